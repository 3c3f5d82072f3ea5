/*
 * Builds a settings panel of two boxed sections and routes its buttons through one callback. init
 * creates the sound switches with their sliders, then the row of function buttons; each button
 * carries a tag that btnCallback switches on. Sound changes go straight to SoundController. The
 * real-name and play-time buttons instead raise a flag in LoginData and ask for a token, and when
 * the answer reaches cmdHandle that flag decides which host call is made. Gift-code answers arrive
 * through the same handler and close the popup this layer holds.
 */
#include "game/GameUI/SystemModel/SystemLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/extension/ControlSlider.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/HostCalls.h"
#include "framework/SoundController.h"
#include "game/GameUI/CDKeyLayer/CDKeyLayer.h"
#include "game/GameUI/ChangePSWLayer/ChangePSWLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/ServiceModel/ServiceModel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/TokenRefresh.h"
#include "game/data/LoginData.h"
#include "game/data/RecordReader.h"
#include "game/data/RoleData.h"
#include "game/data/SharedRecords.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr int kGiftCodeReply = 1060;
constexpr int kTokenReply = 20008;
constexpr ccColor3B kCaptionColour{245, 229, 169};
constexpr float kSliderWidth = 200;
constexpr Size kSliderSize(268, 21);
// The sections stand this far in from each side of the window.
constexpr float kSectionInset = 30;
// Between the function buttons; each caption has this much room.
constexpr float kFunctionStep = 70;

float winWidth() {
    return Director::instance()->getWinSize().width;
}

// Adds a section's box and heading, both centred across the window. The box leaves 30 free on each
// side, so a window 480 wide gives a box of 420. Either part can fail to load without affecting
// the other.
void titled(Node* parent, float y, float height, const char* key, float titleY) {
    const float w = winWidth();
    const Size size(w - 2 * kSectionInset, height);
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("3004", "png"), size)) {
        box->setPosition(w / 2, y);
        parent->addChild(box);
    }
    if (LabelTTF* title = getLabel(CCLocalizedString(key), nullptr, "STLiti", 18, Size(), gl::TextHAlign::Center)) {
        title->setColor(kColorWhite);
        title->setPosition(w / 2, titleY);
        parent->addChild(title);
    }
}

}  // namespace

SystemLayer::~SystemLayer() {
    // Balances the retain in btnCallback. handle1060 clears the pointer when it releases the popup
    // itself, so the popup is not released twice.
    safeRelease(giftCodePopup_);
}

bool SystemLayer::init() {
    if (!Layer::init()) return false;
    loadTop();
    loadBottom();
    return true;
}

void SystemLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void SystemLayer::onExit() {
    // Undoes the call in onEnter, in reverse order around the base class.
    LeaveNetCommand();
    Layer::onExit();
}

// Makes a volume slider. The caller's value runs from 0 to 1 and the control's from 0 to 100, so
// 0.5 is set as 50 and ValueChanged divides it back.
ControlSlider* SystemLayer::slider(float trackWidth, float y, float value, bool enabled) {
    ControlSlider* s =
        ControlSlider::create(FIT_STR("1331", "png"), FIT_STR("1332", "png"), FIT_STR("1333", "png"));
    if (!s) return nullptr;
    s->setContentSize(kSliderSize);
    if (Sprite* track = s->getBackgroundSprite()) {
        const Size t = track->getContentSize();
        // The picture's size is the divisor below, so an empty one is left unscaled. A track 134
        // wide stretched to 268 gets a factor of 2.
        if (t.width > 0 && t.height > 0) {
            track->setScaleX(trackWidth / t.width);
            track->setScaleY(kSliderSize.height / t.height);
        }
        track->setPositionX(track->getPositionX() - 12);
    }
    s->setAnchorPoint(Point(0, 0.5f));
    s->setPosition(170, y);
    // Shrinks the whole control, track included, from 268 to 200 wide, a factor of about 0.75.
    s->setScale(kSliderWidth / kSliderSize.width);
    // The range is set before the value, so that a value up to 100 falls inside it.
    s->setMaximumValue(100);
    s->setValue(value * 100);
    s->setTouchPriority(-128);
    s->setEnabled(enabled);
    // Attached after the starting value is set, so building the slider does not report a volume
    // change.
    s->addTargetWithActionForControlEvents(this, controlSelector(&SystemLayer::ValueChanged),
                                           kControlEventValueChanged);
    addChild(s);
    return s;
}

void SystemLayer::loadTop() {
    titled(this, 210, 120, "GAME_SETTING_TITLE", 250);
    SoundController* sound = SoundController::Instance();
    struct Switch {
        int tag;
        float y;
        const char* pressed;
        const char* label;
        bool on;
        // Points at the member that receives this row's mark, which lets one loop fill both.
        Sprite** mark;
    };
    const Switch switches[] = {
        {kTagMusic, 220, "6032", "BG_SOUND", sound->getBgSound(), &musicMark_},
        {kTagEffects, 180, nullptr, "EFFECT_SOUND", sound->getEfSound(), &effectsMark_},
    };
    for (const Switch& s : switches) {
        // The string needs a name of its own because getButton is given a pointer into it; a row
        // without a pressed picture passes null instead.
        const std::string pressed = s.pressed ? FIT_STR(s.pressed, "png") : std::string();
        if (CCButton* b = getButton(this, sel(&SystemLayer::btnCallback), FIT_STR("6031", "png").c_str(),
                                    s.pressed ? pressed.c_str() : nullptr, nullptr, nullptr, nullptr, -128,
                                    "STLiti", 16, false)) {
            b->setTag(s.tag);
            b->setPosition(80, s.y);
            addChild(b);
        }
        if (Sprite* mark = getCCSprite(FIT_STR("6032", "png").c_str(), nullptr)) {
            mark->setTag(kTagMusic);
            mark->setPosition(80, s.y);
            // The mark's visibility is the switch's state on screen: btnCallback reads it to
            // decide what the next tap does.
            mark->setVisible(s.on);
            addChild(mark);
            *s.mark = mark;
        }
        if (LabelTTF* label =
                getLabel(CCLocalizedString(s.label), nullptr, "STLiti", 12, Size(), gl::TextHAlign::Left)) {
            label->setColor(kColorWhite);
            label->setAnchorPoint(Point(0, 0.5f));
            label->setPosition(100, s.y);
            addChild(label);
        }
    }
    // The slider of a sound that is switched off starts disabled; the matching switch enables it.
    musicSlider_ = slider(268, 220, sound->getBgSoundVol(), sound->getBgSound());
    effectsSlider_ = slider(267, 180, sound->getEfSoundVol(), sound->getEfSound());
}

void SystemLayer::loadBottom() {
    titled(this, 80, 130, "SYSTEM_FUNCTION_TITLE", 126);
    struct Function {
        const char* picture;
        int tag;
        const char* label;
    };
    const Function functions[] = {
        {"20831", kTagGiftCode, "ACTIVATION_BT"},   {"20812", kTagService, "ONLINE_CUSTOMER"},
        {"33003", kTagHelp, "GAME_HELP_TITLE"},     {"33002", kTagRealName, "REAL_NAME_REGIST"},
        {"33004", kTagAddiction, "ANTI_ADDICTION"}, {"20818", kTagBindPhone, "BINGING_PHONE"},
    };
    std::vector<CCButton*> row;
    for (const Function& f : functions) {
        const std::string picture = FIT_STR(f.picture, "png");
        CCButton* b = getButton(this, sel(&SystemLayer::btnCallback), picture.c_str(), picture.c_str(), nullptr,
                                nullptr, nullptr, -128, "STLiti", 14, false);
        // A button that could not be made, or has no width, never enters the row, so the others
        // close up without a gap.
        if (!b || b->getContentSize().width <= 0) continue;
        b->setTag(f.tag);
        addChild(b);
        if (CCLabelExtShadow* label = CCLabelExtShadow::create(CCLocalizedString(f.label), "STLiti", 14)) {
            label->setTextColor(kCaptionColour);
            label->setPosition(0, -20);
            // Keeps a long translated caption within its button's step, so it does not run into
            // its neighbour.
            shrinkToWidth(label, kFunctionStep - kCaptionInset);
            b->addChild(label);
        }
        row.push_back(b);
    }
    // From w / 2 - 140; a row whose last caption would pass the section's
    // right edge moves left just enough to keep it inside.
    const float w = winWidth();
    // Six buttons make this 5 * 70 = 350. In a window 480 wide the start is the smaller of 100 and
    // 480 - 30 - 35 - 350 = 65, so the last button stands at 415 and its caption room ends at 450.
    // In one 800 wide the start is 260. The empty test keeps the unsigned size from wrapping below
    // 0.
    const float last = kFunctionStep * static_cast<float>(row.empty() ? 0 : row.size() - 1);
    float x = std::min(w / 2 - 140, w - kSectionInset - kFunctionStep / 2 - last);
    for (CCButton* b : row) {
        b->setPosition(x, 80);
        x += kFunctionStep;
    }
}

void SystemLayer::btnCallback(Object* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    SoundController* sound = SoundController::Instance();
    switch (node->getTag()) {
        case kTagMusic: {
            // The new state is the opposite of the visible mark. A missing mark counts as off, so
            // the tap then turns the music on.
            const bool on = !(musicMark_ && musicMark_->isVisible());
            if (musicMark_) musicMark_->setVisible(on);
            if (musicSlider_) musicSlider_->setEnabled(on);
            sound->setBgSound(on);
            if (on) sound->playStartSound();
            else sound->stopBgSound();
            break;
        }
        case kTagEffects: {
            const bool on = !(effectsMark_ && effectsMark_->isVisible());
            if (effectsMark_) effectsMark_->setVisible(on);
            if (effectsSlider_) effectsSlider_->setEnabled(on);
            sound->setEfSound(on);
            if (on) sound->playEfSound("");
            else sound->stopEfSound();
            break;
        }
        case kTagRealName:
        case kTagAddiction: {
            // Both buttons send the same 20008 request, so the flag is what tells handle20008
            // which of them was tapped.
            LoginData* login = LoginData::instance();
            (node->getTag() == kTagRealName ? login->realNamePending : login->addictionQueryPending) = true;
            gate_.send([] { GameAction::Instance()->Action20008(); });
            break;
        }
        case kTagGiftCode: {
            CDKeyLayer* popup = CDKeyLayer::create();
            // The new popup is retained before the earlier one is released. Holding it lets
            // handle1060 close it later; a null popup just clears the member.
            if (popup) popup->retain();
            safeRelease(giftCodePopup_);
            giftCodePopup_ = popup;
            break;
        }
        case kTagService:
            MainCityScene::openModelByModelId(kModuleService);
            break;
        case kTagHelp:
            ServiceModel::OpenGameHelpModel(0);
            break;
        case kTagBindPhone:
            toBindPhoneNum();
            break;
        case kTagLogout:
            if (CCAlertLayer* alert = CCAlertLayer::create()) {
                // Nothing is logged out yet: that happens in pressSure, which the alert calls on
                // its delegate.
                alert->setDelegate(this);
                alert->loadAlertLayer(CCLocalizedString("QUESTION_TO_CONCIR_EXIT_PORT"), "BUTTON_SURE",
                                      "BUTTON_BACK", nullptr, true);
            }
            break;
        case kTagPassword:
            ChangePSWLayer::create();
            break;
        default:
            break;
    }
}

// Both sliders share this listener and the sender is ignored, so each change writes both volumes,
// the untouched one with the value it already shows.
void SystemLayer::ValueChanged(Object*, unsigned) {
    SoundController* sound = SoundController::Instance();
    if (!sound) return;
    if (musicSlider_) sound->setBgSoundVol(musicSlider_->getValue() / 100);
    if (effectsSlider_) sound->setEfSoundVol(effectsSlider_->getValue() / 100);
}

void SystemLayer::pressSure(CCAlertLayer*) {
    AppDatarecive::loginOutGame();
}

void SystemLayer::cmdHandle(ByteArray* reply) {
    if (!gate_.hear(reply)) return;
    // Keeps the layer alive while the handlers close the popup or call out to other code.
    RetainGuard<SystemLayer> keep(this);
    if (reply->cmd == kGiftCodeReply) handle1060(reply);
    else if (reply->cmd == kTokenReply) handle20008(reply);
}

void SystemLayer::notifyResponseState(ByteArray* reply) {
    // A refused or failed refresh: no later answer acts on these flags.
    if (gate_.failed(reply)) clearPendingFlags();
}

void SystemLayer::handle1060(ByteArray* reply) {
    // The result comes first in the reply and the items after it, so it has to be read before the
    // list.
    const ReplyResult result = readResult(reply);
    if (!result.ok()) {
        TipsActionLayer::ShowTips(result.message, 0.5f, 13, kColorWhite, FIT_STR("w_2004", "png").c_str());
        // After a refused code the popup is kept and stays open.
        return;
    }
    std::vector<_MOVE_ITEM_INFO_> items;
    records::readList(*reply, items, [](ByteArray& b, _MOVE_ITEM_INFO_& item) {
        item.id = b.read_int();
        item.count = b.read_int();
        // The reply carries only an id and a count for each item, so the kind is filled in here.
        item.kind = 0;
    });
    publicMoveItem(items);
    if (giftCodePopup_) {
        CDKeyLayer* popup = giftCodePopup_;
        // Cleared before closing, so anything the close sets off finds no popup here. The local
        // pointer still owns the reference taken in btnCallback, which is released last.
        giftCodePopup_ = nullptr;
        popup->closeModalLayer();
        popup->release();
    }
}

void SystemLayer::handle20008(ByteArray* reply) {
    // A payment pending is not this panel's: nothing is paid here.
    const TokenTexts t = readTokenReply(reply);
    LoginData* login = LoginData::instance();
    // With cut set no host call is made, yet the flags are still cleared below, so the player has
    // to tap again. If both flags are up, the play-time query wins and the real-name call is not
    // made.
    if (!t.cut) {
        if (login->addictionQueryPending) addictionQuery(t.first.c_str(), t.third.c_str());
        else if (login->realNamePending) realNameRegister(t.first.c_str(), t.third.c_str());
    }
    clearPendingFlags();
}
