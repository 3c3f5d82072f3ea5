/*
 * Lets the player change the password of an account in a popup held by a modal layer.
 * btnCallBack() reads the three boxes, has checkPasswords() test the two passwords against
 * LoginData and the length limits, and either shows what is wrong or sends the account and the new
 * password with 20009. cmdHandle() turns the answer's code into an alert through resultKey() and
 * closes the popup on success. onEnter() and onExit() pair the calls that start and stop the
 * handling of net commands.
 */
#include "game/GameUI/ChangePSWLayer/ChangePSWLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/extension/EditBox.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/StandInPopup.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/LoginData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr int kPasswordReply = 20009;
constexpr Size kSize(380, 240);

void closeOf(Node* popup) {
    if (auto* modal = dynamic_cast<CCModalLayer*>(popup->getParent())) modal->dimiss(0.1f);
}

}  // namespace

bool ChangePSWLayer::init() {
    if (!Node::init()) return false;
    const Size win = Director::instance()->getWinSize();
    modalLayer_ = showDimmedModalLayer(120);
    if (!modalLayer_) return false;
    setContentSize(kSize);
    // The centre anchor puts the middle of the 380 by 240 popup on the middle of the screen, so
    // inside it the panel is centred at 190, 120.
    setAnchorPoint(Point(0.5f, 0.5f));
    setPosition(win.width / 2, win.height / 2);
    modalLayer_->addChild(this);

    if (NineSliceSprite* panel = NineSliceSprite::create(FIT_STR("1006", "png"), kSize)) {
        panel->setPosition(190, 120);
        addChild(panel);
    }
    if (CCButton* close = getButton(this, sel(&ChangePSWLayer::closeBtnCallBack), FIT_STR("20201", "png").c_str(),
                                    FIT_STR("20202", "png").c_str(), nullptr, nullptr, nullptr, -128, "STLiti", 16,
                                    false)) {
        close->setPosition(358, 218);
        addChild(close);
    }
    if (LabelTTF* title = getLabel(CCLocalizedString("CHANGE_PASSWOD_TITLE"), nullptr, "STLiti", 20, Size(),
                                   gl::TextHAlign::Center)) {
        title->setPosition(190, 204);
        addChild(title);
    }
    // These heights must match those in loadEditBox(), which puts a box beside each label at 160,
    // 124 and 88.
    const std::pair<const char*, float> labels[] = {
        {"PASS_NUMBER", 160}, {"CURRENT_PASSWORD", 124}, {"NEW_PASSWORD", 88}};
    for (const auto& [key, y] : labels) {
        if (LabelTTF* label = getLabel(CCLocalizedString(key), nullptr, "Arial", 16, Size(), gl::TextHAlign::Left)) {
            label->setAnchorPoint(Point(0, 0.5f));
            label->setPosition(50, y);
            addChild(label);
        }
    }
    if (CCButton* sure = getButton(this, sel(&ChangePSWLayer::btnCallBack), FIT_STR("20301", "png").c_str(),
                                   FIT_STR("20302", "png").c_str(), CCLocalizedString("SURE_PASSWORD"), nullptr,
                                   nullptr, -128, "STLiti", 16, true)) {
        sure->setPosition(190, 36);
        addChild(sure);
    }
    loadEditBox();
    return true;
}

void ChangePSWLayer::loadEditBox() {
    auto box = [this](float y) -> EditBox* {
        EditBox* b = EditBox::create(Size(200, 20), NineSliceSprite::create(FIT_STR("8061", "png"), Size(200, 20)));
        if (!b) return nullptr;
        b->setPosition(230, y);
        b->setFont("Arial", 12);
        b->setTouchPriority(-128);
        addChild(b);
        return b;
    };
    accountBox_ = box(160);
    // Starts with the passportId of the login but can be edited; unlike the password boxes it gets
    // no length limit here.
    if (accountBox_) accountBox_->setText(LoginData::instance()->passportId);
    // Pairs the member of each password box with its height and hint, so the loop can set the
    // member through the pointer, to null when the box could not be made.
    const std::pair<EditBox**, std::pair<float, const char*>> passwords[] = {
        {&currentBox_, {124, "INPUT_CURRENT_PASSWORD_DESC"}}, {&newBox_, {88, "INPUT_PASSWORD_LIMIT"}}};
    for (const auto& [field, place] : passwords) {
        EditBox* b = box(place.first);
        *field = b;
        if (!b) continue;
        b->setMaxLength(kMaxPasswordLength);
        // Passwords are never shown as typed.
        b->setInputFlag(kEditBoxInputFlagPassword);
        b->setReturnType(kKeyboardReturnTypeDone);
        b->setPlaceHolder(CCLocalizedString(place.second));
        b->setPlaceholderFont("Arial", 12);
    }
}

void ChangePSWLayer::onEnter() {
    Node::onEnter();
    IntoDealNetCommand();
}

void ChangePSWLayer::onExit() {
    LeaveNetCommand();
    Node::onExit();
}

std::string ChangePSWLayer::checkPasswords(const std::string& current, const std::string& fresh) const {
    std::string key;
    // The order decides which message wins: the length test comes second and overwrites this key,
    // so a wrong current password together with a new one of 3 characters reports the length.
    if (current != LoginData::instance()->password) key = "CURRENT_PASSWORD_IS_WRONG_DESC";
    // Lengths of 4 and 12 are both allowed. size() counts bytes, so a character stored in several
    // bytes uses up more of the limit.
    auto badLength = [](const std::string& p) { return p.size() < kMinPassword || p.size() > kMaxPassword; };
    if (badLength(fresh) || badLength(current)) key = "PLEASE_INPUT_FIX_LENGTH_PASSWORD";
    return key;
}

void ChangePSWLayer::btnCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    const std::string account = accountBox_ ? accountBox_->getText() : std::string();
    const std::string current = currentBox_ ? currentBox_->getText() : std::string();
    const std::string fresh = newBox_ ? newBox_->getText() : std::string();
    const std::string wrong = checkPasswords(current, fresh);
    if (!wrong.empty()) {
        window_parts::toast(CCLocalizedString(wrong.c_str()));
        return;
    }
    GameAction::Instance()->Action20009(account.c_str(), fresh.c_str());
}

void ChangePSWLayer::closeBtnCallBack(Object*) {
    closeOf(this);
}

const char* ChangePSWLayer::resultKey(int code) {
    // Here 1 is success and 0 is failure, the reverse of the claim code in BossRewardLayer. An
    // unknown code gives an empty string, not null, since cmdHandle() reads its first character.
    switch (code) {
        case 0: return "SET_PASSWORD_FAILED";
        case 1: return "SET_PASSWORD_SUCCESSFULLY";
        case 2: return "PORTID_NOT_EXISTED";
        case 3: return "UNBIND_DEVICE_PORT";
        default: return "";
    }
}

void ChangePSWLayer::cmdHandle(ByteArray* reply) {
    if (!gate_.hear(reply) || reply->cmd != kPasswordReply) return;
    // Closing can release the popup while this method still runs, so it is held until the end.
    RetainGuard<ChangePSWLayer> keep(this);
    const uint8_t code = reply->read_uchar();
    const char* key = resultKey(code);
    const std::string text = *key ? CCLocalizedString(key) : "";
    if (CCAlertLayer* alert = CCAlertLayer::create()) {
        // An alert without text would have no button and never close.
        alert->loadAlertLayer(text.empty() ? std::string(" ") : text, "BUTTON_SURE", true);
    }
    // After any other code the popup stays open for another try.
    if (code == 1) closeOf(this);
}
