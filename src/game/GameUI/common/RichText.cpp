/*
 * Replaces markup characters in a single pass, so the ampersands it inserts are not escaped again.
 */
#include "game/GameUI/common/RichText.h"

std::string richTextEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}
