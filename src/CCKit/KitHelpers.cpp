/*
 * Small builders for resource names, labels and buttons. They are independent, except that
 * getButton uses shrinkToWidth to fit its caption.
 */
#include "CCKit/KitHelpers.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/label/LabelTTF.h"

using namespace engine;

std::string FIT_STR(const char* name, const char* ext) {
    if (!name) return std::string();
    const char* e = name[0] == 'j' ? "jpg" : (ext ? ext : "");
    return std::string(name) + "@2x." + e;
}

bool isPlainResourceName(const std::string& name) {
    // Two dots in a row are refused anywhere, so "a..b" fails as well as "..".
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

LabelTTF* getLabel(const char* text, const char*, const char* font, float size, const Size& box,
                   gl::TextHAlign alignment) {
    const std::string t = text ? text : "";
    const std::string f = font ? font : "";
    // Both sides must be 0 for the single-line form; a box with just one side set still takes the
    // wrapping form.
    if (box.width == 0 && box.height == 0) return LabelTTF::create(t, f, size);
    return LabelTTF::create(t, f, size, box, alignment);
}

CCButton* getButton(Object* target, ObjectSelector selector, const char* normal, const char* pressed,
                    const char* title, const char*, const char* disabled, int priority, const char* font, float size,
                    bool shadowTitle) {
    CCButton* button =
        CCButton::buttonWithFiles(target, selector, normal, pressed, disabled, font, size, shadowTitle, priority);
    // The caption is made here only when shadowTitle is set; otherwise title goes unused.
    if (button && title && shadowTitle) {
        if (CCLabelExtShadow* caption = CCLabelExtShadow::create(title, font ? font : "", size)) {
            caption->setTextColor({245, 229, 169});
            shrinkToWidth(caption, button->getContentSize().width - kCaptionInset);
            button->addChild(caption, 2, CCButton::kTagCaption);
        }
    }
    return button;
}

void shrinkToWidth(Node* node, float width) {
    if (!node) return;
    const float w = node->getContentSize().width;
    // Measured on the unscaled content size, so repeated calls do not compound: a node 125 wide
    // with room for 100 gets 0.8 each time. A width of 0 or less resets the scale to 1.
    node->setScale(w > width && w > 0 && width > 0 ? width / w : 1.0f);
}
