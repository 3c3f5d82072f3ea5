/*
 * Builds a popup for typing a gift code and sends that code with 1060. init() opens a modal layer
 * and adds this layer to it, so the popup is shown and closed with the modal layer. The text in
 * the code box decides, through editBoxTextChanged(), whether the receive button can be pressed.
 * No reply is handled here.
 */
#include "game/GameUI/CDKeyLayer/CDKeyLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/StandInPopup.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/protocol/GameAction.h"

using namespace engine;

bool CDKeyLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    modalLayer_ = showDimmedModalLayer(160);
    // Without a modal layer nothing would hold or show the popup, so init() fails before building
    // any part.
    if (!modalLayer_) return false;
    if (NineSliceSprite* panel = NineSliceSprite::create(FIT_STR("1006", "png"), Size(kWidth, kHeight))) {
        panel->setPosition(win.width / 2, win.height / 2);
        modalLayer_->addChild(panel);
    }
    setContentSize(Size(kWidth, kHeight));
    // The layer's origin lies on the panel's lower left corner, so children use panel coordinates:
    // on a 480 by 320 screen it is at 50, 40, and the title's x of 190 falls on the middle, 240.
    setPosition((win.width - kWidth) / 2, (win.height - kHeight) / 2);
    modalLayer_->addChild(this);

    if (LabelTTF* title =
            getLabel(CCLocalizedString("ACTIVATION_BT"), nullptr, "STLiti", 20, Size(), gl::TextHAlign::Center)) {
        title->setPosition(190, 204);
        addChild(title);
    }
    if (CCButton* close = getButton(this, sel(&CDKeyLayer::closeBtnCallBack), FIT_STR("20201", "png").c_str(),
                                    FIT_STR("20202", "png").c_str(), nullptr, nullptr, nullptr, -128, "STLiti", 16,
                                    false)) {
        close->setPosition(358, 218);
        addChild(close);
    }
    receiveButton_ = getButton(this, sel(&CDKeyLayer::receiveBtnCallBack), FIT_STR("20301", "png").c_str(),
                               FIT_STR("20302", "png").c_str(), CCLocalizedString("RECEIVE_GIFT"), nullptr,
                               FIT_STR("20303", "png").c_str(), -128, "STLiti", 16, true);
    if (receiveButton_) {
        // The box starts empty, so the button starts disabled; the first typed character enables
        // it.
        receiveButton_->setDisable(true);
        receiveButton_->setPosition(190, 36);
        addChild(receiveButton_);
    }
    if (LabelTTF* label =
            getLabel(CCLocalizedString("INPUT_CDKEY"), nullptr, "Arial", 16, Size(), gl::TextHAlign::Right)) {
        label->setColor(kColorBlack);
        label->setAnchorPoint(Point(1, 0.5f));
        label->setPosition(130, 124);
        addChild(label);
    }
    codeBox_ = EditBox::create(Size(200, 20), NineSliceSprite::create(FIT_STR("8061", "png"), Size(200, 20)));
    if (codeBox_) {
        codeBox_->setPosition(230, 124);
        codeBox_->setFontColor(kColorBlack);
        codeBox_->setMaxLength(kMaxCodeLength);
        codeBox_->setInputFlag(kEditBoxInputFlagSensitive);
        codeBox_->setReturnType(kKeyboardReturnTypeDone);
        codeBox_->setPlaceHolder(CCLocalizedString("TOUCH_TO_INPUT_CDKEY"));
        codeBox_->setPlaceholderFont("Arial", 12);
        codeBox_->setTouchPriority(-128);
        codeBox_->setDelegate(this);
        addChild(codeBox_);
    }
    return true;
}

// Closing the keyboard does not send the code; that takes the receive button.
void CDKeyLayer::editBoxReturn(EditBox*) {}

void CDKeyLayer::editBoxTextChanged(EditBox*, const std::string& text) {
    if (receiveButton_) receiveButton_->setDisable(text.empty());
}

void CDKeyLayer::receiveBtnCallBack(Object*) {
    if (codeBox_) GameAction::Instance()->Action1060(codeBox_->getText().c_str());
}

void CDKeyLayer::closeBtnCallBack(Object*) {
    closeModalLayer();
}

// Asks the parent rather than modalLayer_, a plain pointer that would still be set after the modal
// layer has let go of the popup.
void CDKeyLayer::closeModalLayer() {
    // The modal layer that holds the popup; once it has gone there is none.
    if (auto* modal = dynamic_cast<CCModalLayer*>(getParent())) modal->dimiss(0.1f);
}
