/*
 * Makes labels, pictures, boxes and buttons from a few settings and gives them the look the
 * windows share. Labels, pictures and boxes end in one helper that sets anchor and position and
 * adds the node to its parent, while captioned buttons go through one builder and are left for the
 * caller to add. The rest changes a button already made, shows a toast or runs the closing
 * animation of a node.
 */
#include "game/GameUI/common/WindowParts.h"

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

namespace window_parts {

namespace {

// Passes a null node through as null, so callers can hand over a failed creation unchecked. With a
// null parent the node is still placed and returned, but not added anywhere.
template <class N>
N* put(Node* parent, N* node, const Place& p) {
    if (!node) return nullptr;
    node->setAnchorPoint(p.anchor);
    node->setPosition(p.at);
    if (parent) parent->addChild(node, p.z, p.tag);
    return node;
}

}  // namespace

LabelTTF* addLabel(Node* parent, const std::string& text, const char* font, float size, const ccColor3B& colour,
                   const Place& place, float width, gl::TextHAlign align) {
    // A width of 0 or below becomes 0, which leaves the text unwrapped; height 0 leaves the height
    // to the text.
    LabelTTF* l = getLabel(text.c_str(), nullptr, font, size, Size(width > 0 ? width : 0, 0), align);
    if (l) l->setColor(colour);
    return put(parent, l, place);
}

CCLabelExtShadow* addShadowLabel(Node* parent, const std::string& text, const char* font, float size,
                                 const ccColor3B& textColour, const ccColor3B& strokeColour, const Place& place) {
    CCLabelExtShadow* l = CCLabelExtShadow::create(text.c_str(), font, size);
    if (!l) return nullptr;
    l->setTextColor(textColour);
    l->setStrokeColor(strokeColour);
    // Its text is drawn centred on its origin: the place's anchor is met by
    // moving it, with the node's own anchor at its origin.
    const Size s = l->getContentSize();
    // Example: an 80 by 20 text with anchor (0, 0.5) at (100, 50) is moved by (40, 0) to (140,
    // 50), so its left edge lands on x = 100. An anchor of 0.5 moves nothing.
    Place centred = place;
    centred.at = place.at + Point((0.5f - place.anchor.x) * s.width, (0.5f - place.anchor.y) * s.height);
    centred.anchor = Point(0, 0);
    return put(parent, l, centred);
}

Sprite* addPicture(Node* parent, const char* base, const Place& place) {
    return put(parent, picture(base), place);
}

NineSliceSprite* addBox(Node* parent, const char* base, const Size& size, const Place& place) {
    return put(parent, NineSliceSprite::create(FIT_STR(base, "png"), size), place);
}

namespace {

CCButton* button(Object* target, ObjectSelector selector, const char* caption, const char* normal,
                 const char* pressed, const char* disabled, float fontSize, int priority) {
    // The names are held in local strings so that the pointers taken from them stay valid through
    // the getButton call.
    const std::string n = FIT_STR(normal, "png"), p = FIT_STR(pressed, "png");
    const std::string d = disabled ? FIT_STR(disabled, "png") : std::string();
    return getButton(target, selector, n.c_str(), p.c_str(), caption, nullptr, disabled ? d.c_str() : nullptr,
                     priority, "STLiti", fontSize, true);
}

}  // namespace

CCButton* captionButton(Object* target, ObjectSelector selector, const char* key, const char* normal,
                        const char* pressed, const char* disabled, float fontSize, int priority) {
    // A null key makes a button without a caption.
    return button(target, selector, key ? CCLocalizedString(key) : nullptr, normal, pressed, disabled,
                  fontSize, priority);
}

CCButton* greyWhenDisabled(CCButton* b, const char* picture) {
    if (!b || !picture) return b;
    // If the grey copy cannot be made, the button keeps the disabled look it had.
    if (BYGraySprite* grey = BYGraySprite::create(FIT_STR(picture, "png").c_str()))
        b->setImageForState(grey, CCButton::kStateDisabled);
    return b;
}

CCButton* tagged(CCButton* b, int tag) {
    if (b) b->setTag(tag);
    return b;
}

CCButton* textButton(Object* target, ObjectSelector selector, const std::string& caption, const char* normal,
                     const char* pressed, const char* disabled, float fontSize) {
    return button(target, selector, caption.c_str(), normal, pressed, disabled, fontSize, kButtonPriority);
}

void setCaption(CCButton* b, const std::string& caption) {
    // A null button, or one whose caption child is missing or of another type, is left unchanged.
    if (auto* label = b ? dynamic_cast<CCLabelExtShadow*>(b->getChildByTag(CCButton::kTagCaption)) : nullptr) {
        label->setString(caption.c_str());
        // Fitted after the new text is set, since the width to shrink is that of the new caption.
        shrinkToWidth(label, b->getContentSize().width - kCaptionInset);
    }
}

CCButton* touchArea(Object* target, ObjectSelector selector, const Size& size) {
    CCButton* b = getButton(target, selector, nullptr, nullptr, nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
    // There is no picture to take a size from, so the touch area gets its size here.
    if (b) b->setContentSize(size);
    return b;
}

void toast(const std::string& text) {
    CCTipsLayer::instance(text, 3, 999999);
}

void riseAndFade(Node* node, float height, bool childrenToo) {
    if (!node) return;
    // The two actions run side by side: the rise ends at 1 s, the fade at 2.5 s, and the second
    // action removes the node at that same moment.
    node->runAction(Spawn::create(MoveBy::create(1.0f, Point(0, height)), FadeOut::create(2.5f)));
    node->runAction(Sequence::create(DelayTime::create(2.5f), RemoveSelf::create()));
    if (!childrenToo) return;
    for (Node* child : each<Node>(node->getChildren()))
        child->runAction(Sequence::create(DelayTime::create(1.0f), FadeOut::create(2.5f)));
}

}  // namespace window_parts
