/*
 * Shows which page of several is current, either by pressing one dot in a row or by writing a
 * text. The style is fixed at initWithTotalNum, which builds the children and finds them again by
 * tag later. Nothing is marked until showPageIndicator is called, so the text style starts out
 * blank.
 */
#include "game/GameUI/common/PageLayer.h"

#include "CCKit/CCButton.h"
#include "engine/label/LabelTTF.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

PageLayer* PageLayer::create(int total, bool dots) {
    return createWithInit(new PageLayer(), [&](PageLayer* p) { return p->initWithTotalNum(total, dots); });
}

PageLayer::~PageLayer() { safeRelease(dots_); }

bool PageLayer::initWithTotalNum(int total, bool dots) {
    totalNum_ = total;
    style_ = dots;
    if (!dots_) {
        // Retained because create returns an autoreleased array; the destructor gives this
        // reference back.
        dots_ = Array::create();
        dots_->retain();
    }
    setAnchorPoint(Point(0.5f, 0.5f));
    if (dots) {
        const std::string normal = FIT_STR("6202", "png"), pressed = FIT_STR("6201", "png");
        float x = 0, h = 0;
        for (int i = 0; i < total; ++i) {
            if (getChildByTag(kTagFirstDot + i)) continue;
            CCButton* dot = getButton(this, sel(&PageLayer::dotClicked), normal.c_str(), pressed.c_str(), nullptr,
                                      nullptr, nullptr, -128, "STLiti", 16, false);
            if (!dot) continue;
            const Size s = dot->getContentSize();
            // Dots stand edge to edge: three of width 20 have their centres at 10, 30 and 50, and
            // the node becomes 60 wide.
            dot->setPosition(x + s.width / 2, s.height / 2);
            x += s.width;
            h = s.height;
            addChild(dot, 0, kTagFirstDot + i);
            dots_->addObject(dot);
        }
        setContentSize(Size(x, h));
    } else {
        LabelTTF* label = LabelTTF::create(" ", "Arial", 12);
        if (label) {
            label->setPosition(label->getContentSize().width / 2, label->getContentSize().height / 2);
            addChild(label, 0, kTagText);
            setContentSize(label->getContentSize());
        }
    }
    return true;
}

void PageLayer::showPageIndicator(short page) {
    // Pages count from 0, and one out of range leaves the indicator as it was.
    if (page < 0 || page >= totalNum_) return;
    if (style_) {
        // All dots are reset first, so the former page needs no remembering.
        for (CCButton* dot : each<CCButton>(dots_)) dot->setState(CCButton::kStateNormal);
        if (auto* dot = dynamic_cast<CCButton*>(getChildByTag(kTagFirstDot + page))) dot->setState(CCButton::kStatePressed);
        return;
    }
    auto* label = dynamic_cast<LabelTTF*>(getChildByTag(kTagText));
    if (!label) return;
    // Page 0 of 3 reads "1/3". The new text may differ in width, so position and content size are
    // set again to keep it centred on the anchor.
    label->setString(strFormat("%d/%d", page + 1, totalNum_));
    const Size s = label->getContentSize();
    label->setPosition(s.width / 2, s.height / 2);
    setContentSize(s);
}

void PageLayer::setPageTextColor(const ccColor3B& colour) {
    if (auto* label = dynamic_cast<LabelTTF*>(getChildByTag(kTagText))) label->setColor(colour);
}
