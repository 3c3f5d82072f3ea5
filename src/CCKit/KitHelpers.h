#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/gl/Text.h"

namespace engine {
class LabelTTF;
class Node;
}  // namespace engine
class CCButton;

// The picture names, labels and buttons the kit and every screen make.

// "name@2x.ext"; a name beginning with "j" is always a "jpg". Empty for a
// null name.
std::string FIT_STR(const char* name, const char* ext);

// A picture or sheet name from data: no folder part, no "..".
bool isPlainResourceName(const std::string& name);

// A system-font label: one line for a zero box size, else wrapped into the
// box with the alignment. extra is not used.
engine::LabelTTF* getLabel(const char* text, const char* extra, const char* font, float size,
                           const engine::Size& box, engine::gl::TextHAlign alignment);

// A button of the three pictures; a title with shadowTitle set becomes a
// caption (tag 2, z 2) coloured (245, 229, 169), shrunk to fit the button.
// extra is not used.
CCButton* getButton(engine::Object* target, engine::ObjectSelector selector, const char* normal, const char* pressed,
                    const char* title, const char* extra, const char* disabled, int priority, const char* font,
                    float size, bool shadowTitle);

// Room a caption leaves at the sides of its button, together.
constexpr float kCaptionInset = 8;

// Scales node down, keeping its proportions, so that its width is at most
// width; a node that fits (or has no width) keeps its scale of 1.
void shrinkToWidth(engine::Node* node, float width);
