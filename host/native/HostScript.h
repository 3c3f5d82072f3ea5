#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace host {

// What a script does at one frame. Input comes before that frame is drawn,
// a screenshot after.
struct ScriptAction {
    enum class Kind { Down, Move, Up, Text, Backspace, Return, Screenshot };
    Kind kind = Kind::Down;
    long frame = 1;
    float x = 0, y = 0;  // frame pixels, origin top-left
    std::string text;    // the text, or the screenshot's file name (without ".png")
    int line = 0;
};

// A script: one command per line, "#" starts a comment line. Frames count
// from 1; a cursor says at which frame a command happens.
//   at N [COMMAND]          the cursor goes to frame N (and COMMAND runs there)
//   wait N                  the cursor moves N frames on
//   tap X Y                 a touch down and up at frame pixel (X, Y)
//   down X Y | move X Y | up X Y
//   drag X1 Y1 X2 Y2 [F]    down now, moves over the next F frames (10), up at the last
//   text TEXT               the rest of the line, typed as one insertion
//   key backspace | key return
//   screenshot NAME         NAME.png in the screenshot folder (letters, digits, ".", "_", "-")
struct Script {
    std::vector<ScriptAction> actions;  // by frame, then by line
    long lastFrame() const { return actions.empty() ? 0 : actions.back().frame; }
    bool hasScreenshots() const;
};

// False with "line N: what is wrong" in *error.
bool parseScript(std::string_view content, Script* out, std::string* error);

// Digits only (no sign), at most 9 of them.
bool parseWholeNumber(std::string_view text, long* out);
// A finite decimal number.
bool parseCoordinate(std::string_view text, float* out);
// A name that stays inside its folder.
bool isPlainFileName(std::string_view name);

}  // namespace host
