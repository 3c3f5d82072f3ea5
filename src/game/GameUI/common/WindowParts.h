#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/gl/Text.h"

namespace engine {
class LabelTTF;
class Node;
class Sprite;
class NineSliceSprite;
}  // namespace engine
class CCButton;
class CCLabelExtShadow;

// Small pieces the feature windows lay out again and again: a label, a
// picture or a stretched box put on a parent at a point with an anchor, a
// captioned button, the feature toast and the rising reward icon. Each
// returns null (and adds nothing) when its picture or text cannot be made.
namespace window_parts {

constexpr engine::ccColor3B kBlack{0, 0, 0};
constexpr engine::ccColor3B kWhite{255, 255, 255};
constexpr engine::ccColor3B kRed{255, 0, 0};
constexpr engine::ccColor3B kBrown{184, 60, 35};  // captions and highlighted texts
constexpr engine::ccColor3B kYellow{254, 254, 10};
constexpr int kNoTag = -1;
constexpr int kButtonPriority = -128;

struct Place {
    engine::Point at;
    engine::Point anchor{0.5f, 0.5f};
    int z = 0;
    int tag = kNoTag;
};

// A system-font label; wrapped to width when it is above 0.
engine::LabelTTF* addLabel(engine::Node* parent, const std::string& text, const char* font, float size,
                           const engine::ccColor3B& colour, const Place& place, float width = 0,
                           engine::gl::TextHAlign align = engine::gl::TextHAlign::Left);
// A shadowed label with a stroke colour, its text placed by the anchor.
CCLabelExtShadow* addShadowLabel(engine::Node* parent, const std::string& text, const char* font, float size,
                                 const engine::ccColor3B& textColour, const engine::ccColor3B& strokeColour,
                                 const Place& place);
// The picture of a base name ("png").
engine::Sprite* addPicture(engine::Node* parent, const char* base, const Place& place);
// The picture stretched as a nine-slice box.
engine::NineSliceSprite* addBox(engine::Node* parent, const char* base, const engine::Size& size,
                                const Place& place);
// The caption button: two pictures (and an optional disabled one) with a
// localised caption in "STLiti", at priority -128 unless given; not added
// anywhere.
CCButton* captionButton(engine::Object* target, engine::ObjectSelector selector, const char* key,
                        const char* normal = "20301", const char* pressed = "20302",
                        const char* disabled = nullptr, float fontSize = 16, int priority = kButtonPriority);
// A grey copy of the picture as the button's disabled look; the button.
CCButton* greyWhenDisabled(CCButton* button, const char* picture);
// The button with the tag; null stays null.
CCButton* tagged(CCButton* button, int tag);
// The same with a caption text as it stands.
CCButton* textButton(engine::Object* target, engine::ObjectSelector selector, const std::string& caption,
                     const char* normal = "20301", const char* pressed = "20302", const char* disabled = nullptr,
                     float fontSize = 16);
// A new caption for a button made above.
void setCaption(CCButton* button, const std::string& caption);
// An invisible touch area of the given size at priority -128.
CCButton* touchArea(engine::Object* target, engine::ObjectSelector selector, const engine::Size& size);

// The feature windows' toast: 3 s at z-order 999999.
void toast(const std::string& text);

// A reward icon on its way up: it rises by height in 1 s while fading out
// over 2.5 s and then goes; its children start the same fade after 1 s.
void riseAndFade(engine::Node* node, float height, bool childrenToo);

}  // namespace window_parts
