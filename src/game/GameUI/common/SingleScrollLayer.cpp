/*
 * Lays out a horizontal strip of buttons in a scroll menu and reports which one is chosen.
 * loadSingleScroll builds it and may be called again: it drops the old menu, makes tabs or slots,
 * lets delegate_ fill the slots and selects selectIndex_ once more. A click runs singleClickEvent,
 * which moves the highlight and tells the delegate, while the arrows go through arrowStep. A
 * button is found by its tag, kTagButtonBase plus its index. Arrow visibility and scrolling are
 * both computed from selectIndex_, buttonWidth_ and visibleWidth_.
 */
#include "game/GameUI/common/SingleScrollLayer.h"

#include <cmath>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCScrollButton.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/GridScrollLayer.h"

using namespace engine;

namespace {
constexpr int kMenuStartMargin = 6;
constexpr int kMaxDragVal = 22;
// Tabs narrow down to this factor to fit the visible width; more tabs scroll.
constexpr float kMinTabScale = 0.7f;

// The factor by which count buttons of width w with the gap between them
// and the menu's margins at both ends fit into the visible width; 1 when
// they fit as they are.
float fittingScale(int count, float w, float gap, float visible) {
    if (count < 1 || w <= 0) return 1.0f;
    const float room = visible - 2 * kMenuStartMargin - (count - 1) * gap;
    const float s = room / (count * w);
    if (s >= 1.0f) return 1.0f;
    // Five tabs of 100 with gaps of 5 in 420 leave 420 - 12 - 20 = 388, so the factor is 0.776.
    // Six leave 383 for 600, about 0.64, which is below the limit: they keep full size and the
    // strip scrolls.
    return s < kMinTabScale ? 1.0f : s;
}
}  // namespace

SingleScrollLayer::~SingleScrollLayer() {
    delegate_ = nullptr;
    // Gives back the reference taken in setChooseType.
    if (animateSprite_) animateSprite_->release();
}

bool SingleScrollLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    showRect_ = Rect(30, win.height - 108, 420, 60);
    return true;
}

// Acts on the present menu only and stores nothing, so a call before loadSingleScroll has no
// effect and a reload does not carry the setting over.
void SingleScrollLayer::setSingleCanMove(bool v) {
    if (scrollMenu_) scrollMenu_->setCanMoveBt(v);
}

Node* SingleScrollLayer::getCurButton(int i) const {
    if (!scrollMenu_ || !scrollMenu_->getContentLayer()) return nullptr;
    return scrollMenu_->getContentLayer()->getChildByTag(kTagButtonBase + i);
}

// Has the delegate fill an existing button again, without rebuilding the strip.
void SingleScrollLayer::updateObjectByIndex(int i) {
    Node* button = getCurButton(i);
    if (button && delegate_) delegate_->singleScrollLoad(this, button, i);
}

void SingleScrollLayer::setChooseType(SingleChooseType type) {
    chooseType_ = type;
    if (type != kSingleChooseMarker) return;
    if (animateSprite_) {
        animateSprite_->removeFromParentAndCleanup(true);
        animateSprite_->release();
    }
    animateSprite_ = SingleGridAnimateOfMovingAround::create();
    if (!animateSprite_) return;
    // The marker moves from button to button and is without a parent in between, so the layer
    // holds its own reference.
    animateSprite_->retain();
    animateSprite_->setAnchorPoint(Point(0.5f, 0.5f));
}

void SingleScrollLayer::loadSingleScroll(int count, SingleChooseType type, bool dragDelegate) {
    const Size win = Director::instance()->getWinSize();
    if (scrollMenu_) {
        scrollMenu_->removeFromParentAndCleanup(true);
    } else if (relativePoint_.x != 0 || relativePoint_.y != 0) {
        // The shift changes showRect_ itself, so it belongs to the first load; repeating it on a
        // reload would move the strip again.
        showRect_.origin = Point(showRect_.origin.x - relativePoint_.x, showRect_.origin.y - relativePoint_.y);
    }
    // The frame and the last scaled button were children of the removed menu, so these pointers
    // must not outlive it.
    chooseFrame_ = nullptr;
    scrollMenu_ = nullptr;
    lastScaled_ = nullptr;
    buttonWidth_ = 0;
    arrowMoved_ = false;
    // No index counts as reported now, so a click on the button already selected reaches the
    // delegate. selectIndex_ itself is kept.
    lastIndex_ = -1;
    visibleWidth_ = static_cast<int>(showRect_.size.width);
    buttonCount_ = count < 0 ? 0 : count;
    setChooseType(type);

    if (type != kSingleChooseTab && isHasFrame_ && !stripFrame_) {
        stripFrame_ = NineSliceSprite::create(FIT_STR("1005", "png"), Size(474, 80));
        if (stripFrame_) {
            stripFrame_->setPosition(win.width * 0.5f - relativePoint_.x, win.height - 85 - relativePoint_.y);
            addChild(stripFrame_);
        }
    }

    if (needArrow_) {
        const int y = static_cast<int>(showRect_.origin.y + showRect_.size.height * 0.5f);
        // Arrows are made once and survive reloads, since they are children of this layer and not
        // of the menu.
        if (!leftArrow_) {
            leftArrow_ = getButton(this, sel(&SingleScrollLayer::leftArrowCallBack), FIT_STR("3209", "png").c_str(),
                                   nullptr, nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
            if (leftArrow_) {
                const Size a = leftArrow_->getContentSize();
                leftArrow_->setPosition(showRect_.origin.x - a.width, y);
                // Mirror the faces, not the button: its touch rectangle
                // follows its own scale.
                for (unsigned state : {CCButton::kStateNormal, CCButton::kStatePressed, CCButton::kStateDisabled})
                    if (Node* face = leftArrow_->imageForState(state)) face->setFlipX(true);
                addChild(leftArrow_);
            }
        }
        if (!rightArrow_) {
            rightArrow_ = getButton(this, sel(&SingleScrollLayer::rightArrowCallBack), FIT_STR("3209", "png").c_str(),
                                    nullptr, nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
            if (rightArrow_) {
                const Size a = rightArrow_->getContentSize();
                rightArrow_->setPosition(visibleWidth_ + showRect_.origin.x + a.width, y);
                addChild(rightArrow_);
            }
        }
        arrowVisible();
    }

    scrollMenu_ = CCScrollMenu::CCScrollMenuWithFrame(1, showRect_, btDisWidth_, kMenuStartMargin, -1, true);
    if (!scrollMenu_) return;

    const std::string normalTab = FIT_STR("20391", "png");
    const std::string selectedTab = FIT_STR("20392", "png");
    const std::string slot = FIT_STR("20101", "png");
    for (int i = 0; i < buttonCount_; ++i) {
        CCScrollButton* button = nullptr;
        if (type == kSingleChooseTab) {
            button = getScrollButton(this, sel(&SingleScrollLayer::singleClickEvent), normalTab.c_str(),
                                     selectedTab.c_str(), nullptr, nullptr, nullptr);
            // Must come before the title is made, because the title is shrunk to the button's
            // narrowed width.
            if (button && !needArrow_) narrowTab(button);
            if (button && i < static_cast<int>(btNames_.size())) {
                CCLabelExtShadow* title =
                    CCLabelExtShadow::create(CCLocalizedString(btNames_[i].c_str()), "STLiti", 16);
                if (title) {
                    title->setPosition(0, 0);
                    shrinkToWidth(title, button->getContentSize().width - kCaptionInset);
                    button->addChild(title, 100);
                }
            }
        } else {
            button = getScrollButton(this, sel(&SingleScrollLayer::singleClickEvent), nullptr, nullptr, nullptr,
                                     nullptr, nullptr);
            if (button && isHasFrame_) {
                if (Sprite* face = getCCSprite(slot.c_str(), nullptr)) {
                    face->setPosition(0, 0);
                    button->addChild(face);
                    // Gives a button without a size of its own that of the slot picture, before
                    // the delegate sees it and buttonWidth_ is read.
                    if (button->getContentSize().width == 0 && button->getContentSize().height == 0)
                        button->setContentSize(face->getContentSize());
                }
            }
            if (button && delegate_) delegate_->singleScrollLoad(this, button, i);
            // The strip has one choice frame, hung on the last button; setChooseSprite therefore
            // computes positions relative to that button.
            if (button && type == kSingleChooseFrame && i == buttonCount_ - 1 && !chooseFrame_) {
                chooseFrame_ = NineSliceSprite::create(FIT_STR("21001", "png"), Size(62, 58));
                if (chooseFrame_) button->addChild(chooseFrame_);
            }
        }
        // A button that could not be made leaves a gap in the tags, so the others still match
        // their indexes.
        if (!button) continue;
        scrollMenu_->setTagIndex(kTagButtonBase + i);
        scrollMenu_->addMenuItems(button, nullptr);
        // The first button's width stands for all of them in the arrow and scroll arithmetic, so
        // buttons of mixed widths would throw both off. It is read after narrowing.
        if (buttonWidth_ == 0 && i == 0) buttonWidth_ = static_cast<int>(button->getContentSize().width);
    }

    scrollMenu_->setTouchDispatch(true);
    scrollMenu_->setTarget(this);
    scrollMenu_->setSelector(sel(&SingleScrollLayer::singleClickEvent));
    scrollMenu_->setCanClickRepeat(true);
    scrollMenu_->setMenuItemSelected(kTagButtonBase + selectIndex_);
    scrollMenu_->setShowTip(showTip_);
    scrollMenu_->setCanDrag(canDrag_);
    scrollMenu_->setMaxDragVal(kMaxDragVal);
    addChild(scrollMenu_);
    if (dragDelegate) scrollMenu_->setDelegate(this);

    if (delegate_) delegate_->singleScrollBack(this);
    // Runs last, as it needs the filled menu and buttonWidth_ to bring the selected button into
    // view.
    chechNextVisible(true);
}

void SingleScrollLayer::narrowTab(CCScrollButton* tab) const {
    const Size s = tab->getContentSize();
    const float f = fittingScale(buttonCount_, s.width, btDisWidth_, static_cast<float>(visibleWidth_));
    if (f >= 1.0f) return;
    // Tabs without arrows narrow together so that a strip of five fits its
    // window; with arrows they step through the strip instead.
    for (unsigned state : {CCButton::kStateNormal, CCButton::kStatePressed, CCButton::kStateDisabled})
        if (Node* face = tab->imageForState(state)) face->setScaleX(f);
    // The size has to follow the scaled faces, because the title and buttonWidth_ are measured
    // from it: 100 at 0.776 becomes 77.6.
    tab->setContentSize(Size(s.width * f, s.height));
}

void SingleScrollLayer::singleClickEvent(Object* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    if (auto* sb = dynamic_cast<CCScrollButton*>(button); sb && !sb->getIsCanClick()) return;
    selectIndex_ = button->getTag() - kTagButtonBase;
    // Both the buttons and the menu carry this selector; once an index has been reported, a
    // further call for it ends here.
    if (selectIndex_ == lastIndex_) return;
    setChooseSprite(button);
    arrowVisible();
    if (isOnlyShow_) {
        // The flag serves for one call: the highlight moves but the delegate hears nothing.
        // lastIndex_ stays as it was, so a later click on the same button is still reported.
        isOnlyShow_ = false;
        return;
    }
    lastIndex_ = selectIndex_;
    if (delegate_) delegate_->singleScrollClick(this);
}

void SingleScrollLayer::setChooseSprite(Node* node) {
    switch (chooseType_) {
    case kSingleChooseScale:
        if (!node) return;
        // The former button returns to normal size as the new one grows; the same button clicked
        // again is not shrunk.
        if (lastScaled_ && lastScaled_ != node) lastScaled_->runAction(ScaleTo::create(0.1f, 1.0f));
        node->runAction(ScaleTo::create(0.1f, 1.1f));
        lastScaled_ = node;
        break;
    case kSingleChooseMarker:
        if (!animateSprite_) return;
        if (!node) {
            animateSprite_->setVisible(false);
            return;
        }
        animateSprite_->setVisible(true);
        // Cleanup is off so that the marker's running actions survive the change of parent.
        animateSprite_->removeFromParentAndCleanup(false);
        node->addChild(animateSprite_, kMarkerZ);
        break;
    case kSingleChooseFrame: {
        if (!chooseFrame_ || !node) return;
        const Size f = chooseFrame_->getContentSize();
        const Point b = node->getPosition();
        const float n = static_cast<float>(buttonCount_);
        const float bw = static_cast<float>(buttonWidth_);
        // With 4 buttons of 60, a gap of 5, a frame 62 wide and the chosen button at x 100, this
        // is 100 - 62 - 195 + 30 - 3 = -130. The next button at 165 gives -65, so the frame moves
        // in step with the buttons.
        chooseFrame_->setPosition(b.x - f.width - (n - 1) * (bw + btDisWidth_) + bw * 0.5f - 3,
                                  b.y - f.height * 0.5f + 0.5f);
        break;
    }
    default:
        break;
    }
}

void SingleScrollLayer::arrowVisible() {
    if (!needArrow_) return;
    const float n = static_cast<float>(buttonCount_);
    bool left = true, right = true;
    // In a width of 420 with buttons of 60 and gaps of 5, six need 360 + 35 = 395 and no arrow
    // shows. Seven need 460, so arrows appear, except the left one at index 0 and the right one at
    // index 6.
    if (visibleWidth_ >= n * buttonWidth_ + (n + 1) * btDisWidth_) {
        left = right = false;
    } else if (selectIndex_ == 0) {
        left = false;
    } else if (selectIndex_ == buttonCount_ - 1) {
        right = false;
    }
    if (leftArrow_) leftArrow_->setVisible(left);
    if (rightArrow_) rightArrow_->setVisible(right);
}

void SingleScrollLayer::arrowStep(int step) {
    const int next = selectIndex_ + step;
    // Out of range happens only when a caller steps past an end.
    if (next < 0 || next >= buttonCount_) return;
    arrowMoved_ = true;
    // Set before the calls below, since chechNextVisible and arrowVisible both read it.
    selectIndex_ = next;
    if (scrollMenu_) scrollMenu_->setMenuItemSelected(kTagButtonBase + selectIndex_);
    chechNextVisible(step > 0);
    arrowVisible();
}

void SingleScrollLayer::leftArrowCallBack(Object*) { arrowStep(-1); }
void SingleScrollLayer::rightArrowCallBack(Object*) { arrowStep(1); }

// Scrolls just far enough to show the selected button with its gap. The strip is taken as centred
// on cx, and e is the button's leading edge plus a gap: the right edge when moving forward, the
// left edge otherwise.
void SingleScrollLayer::chechNextVisible(bool forward) {
    if (!scrollMenu_) return;
    const int n = buttonCount_;
    const float bw = static_cast<float>(buttonWidth_);
    const float gap = btDisWidth_;
    const float w = static_cast<float>(visibleWidth_);
    const float cx = scrollMenu_->getScrollCenterPoint().x;
    int half = n / 2;
    float c;
    // With an odd count a button sits in the middle, so edges are half a button from cx; with an
    // even count a gap does, and they are half a gap away on the other side.
    if (n % 2 == 1) {
        c = bw;
        if (forward) half += 1;
    } else {
        c = -gap;
    }
    const int g = static_cast<int>(c * 0.5f);
    float centre = -1;
    if (forward) {
        const int e = static_cast<int>(cx + g + (gap + bw) * (selectIndex_ - half + 1) + gap);
        // Nine buttons of 60 with gaps of 5, index 6, cx 300 and w 420 give e = 300 + 30 + 130 + 5
        // = 465. The centre moves to 255, which puts that edge at 420. The other branch handles a
        // button wholly off the far side and adds its width and both gaps.
        if (w < e) centre = cx + w - e;
        else if (e < 0) centre = cx - e + (2 * gap + bw);
    } else {
        const int e = static_cast<int>(cx - g + (gap + bw) * (selectIndex_ - half) - gap);
        if (e < 0) centre = cx - e;
        else if (w < e) centre = cx + w - e - (2 * gap + bw);
    }
    // Here -1 means that the button is already in view and nothing scrolls.
    if (centre == -1) return;
    scrollMenu_->scrollPointToVisibleRect(Point(centre, 0), false);
}

void SingleScrollLayer::longClickCancelled() {
    if (!delegate_) return;
    // Forgets the reported index, so the next click on the same button reaches the delegate again.
    lastIndex_ = -1;
    delegate_->singleScrollEnd(this);
}

// This and the two methods below pass the menu's drag events on; the menu is given this layer as
// its delegate only when loadSingleScroll was called with dragDelegate.
void SingleScrollLayer::dragTouchBegan(Node* node, const Point& p) {
    if (delegate_) delegate_->singleScrollDragBegan(this, node, p);
}

void SingleScrollLayer::dragTouchMove(const Point& p) {
    if (delegate_) delegate_->singleScrollDragMove(this, p);
}

void SingleScrollLayer::dragTouchEnd(const Point& p, bool inside) {
    if (delegate_) delegate_->singleScrollDragEnd(this, p, inside);
}
