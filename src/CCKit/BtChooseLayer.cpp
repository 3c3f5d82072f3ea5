/*
 * Builds toggle buttons with text labels and moves the pressed look to the one that is tapped. The
 * caller gives the disabled list and the preselected index first, then loadBtChoose makes the
 * buttons and tags each with its index. A tap comes back through btChooseCallBack, which reads
 * that tag, changes the states and tells the delegate. The buttons are in toggle mode, so touches
 * do not change their state by themselves.
 */
#include "CCKit/BtChooseLayer.h"

#include <algorithm>

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "CCKit/KitHelpers.h"
#include "engine/label/LabelTTF.h"

using namespace engine;

bool BtChooseLayer::init() {
    if (!Layer::init()) return false;
    verDisHeight_ = 3;
    lockBelow_ = false;
    selected_ = nullptr;
    // A preselected index has to be set after init, since this resets it.
    currentIndex_ = 0;
    return true;
}

void BtChooseLayer::loadBtChoose(const Rect& rect, const std::vector<std::string>& titles, int perRow,
                                 bool lockBelow) {
    lockBelow_ = lockBelow;
    if (perRow < 1) perRow = 1;
    const std::string normal = FIT_STR("6031", "png"), pressed = FIT_STR("6032", "png");
    float y = 0;
    for (size_t i = 0; i < titles.size(); ++i) {
        const int index = static_cast<int>(i);
        const int column = index % perRow;
        // Columns are half the rectangle apart: in a width of 200, column 1 starts 100 to the
        // right.
        const float x = rect.origin.x + column * rect.size.width * 0.5f;
        CCButton* button = getButton(this, sel(&BtChooseLayer::btChooseCallBack), normal.c_str(), pressed.c_str(),
                                     nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
        float w = 0, h = 0, by = y;
        if (button && button->imageForState(CCButton::kStateNormal)) {
            button->setIsToggle(true);
            if (BYGraySprite* grey = BYGraySprite::create(normal.c_str()))
                button->setImageForState(grey, CCButton::kStateDisabled);
            w = button->getContentSize().width;
            h = button->getContentSize().height;
            by = y - h / 2;
            // The button's touch rectangle is centred on its origin, hence the half width and half
            // height.
            button->setPosition(x + w / 2, by);
            addChild(button, 0, index);
            if (index == currentIndex_) {
                button->setState(CCButton::kStatePressed);
                selected_ = button;
            }
            if (std::find(disabled_.begin(), disabled_.end(), static_cast<short>(index)) != disabled_.end())
                button->setState(CCButton::kStateDisabled);
        } else {
            // A button without a normal picture is not added; its label still is, with w and h at
            // zero.
            button = nullptr;
        }
        if (LabelTTF* label = getLabel(titles[i].c_str(), nullptr, "Arial", 12, Size(), gl::TextHAlign::Center)) {
            label->setAnchorPoint(Point(0, 0.5f));
            label->setPosition(x + w, by);
            label->setColor({0, 0, 0});
            // A long title narrows to end before the next column.
            shrinkToWidth(label, (perRow > 1 ? rect.size.width * 0.5f : rect.size.width) - w - 2);
            addChild(label);
        }
        if (column != 0) y -= h + 2;
    }
}

void BtChooseLayer::btChooseCallBack(Object* sender) {
    auto* button = dynamic_cast<CCButton*>(sender);
    if (!button) return;
    const int index = button->getTag();
    // A tap on the current choice changes nothing and is not reported.
    if (index == currentIndex_) return;
    currentIndex_ = index;
    if (lockBelow_ && index < initialIndex_) return;
    if (selected_) selected_->setState(CCButton::kStateNormal);
    if (button->getState() == CCButton::kStatePressed) {
        button->setState(CCButton::kStateNormal);
    } else {
        button->setState(CCButton::kStatePressed);
        selected_ = button;
    }
    if (delegate_) delegate_->btChooseClick(getTag(), currentIndex_);
}
