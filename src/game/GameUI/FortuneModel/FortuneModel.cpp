/*
 * Shows a small modal dialog with a message and one use button, and keeps the city paused while it
 * is open. Entering the scene requests the current state, and that reply sets the text and whether
 * the button works. Pressing the button sends the use request, whose reply brings the next state
 * along with the new coin totals. Closing and leaving the scene both resume the city, in either
 * order.
 */
#include "game/GameUI/FortuneModel/FortuneModel.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/common/CityHooks.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr Size kDialog{220, 225};
constexpr int kTagMenuBar = 4002;  // the city's menu bar on the scene

}  // namespace

FortuneModel* FortuneModel::create() {
    return createWithInit(new FortuneModel(), [](FortuneModel* p) { return p->init(); });
}

bool FortuneModel::init() {
    if (!Node::init()) return false;
    // Checked before the modal layer is made, so a failed init leaves nothing on screen and the
    // city running.
    if (!Director::instance()->getRunningScene()) return false;
    const Size win = Director::instance()->getWinSize();
    auto* modal = new CCModalLayer(Rect(0, 0, win.width, win.height));  // the scene's once shown
    modal->setTouchEnabled(true);
    modal->show(false);
    modal_ = modal;

    setContentSize(kDialog);
    setAnchorPoint(Point(0.5f, 0.5f));
    setPosition(win.width / 2, win.height / 2);
    // The dialog lives inside the modal layer, so it goes away together with it; closeCallBack()
    // therefore dismisses the modal, not the dialog.
    modal->addChild(this, 1, CCModalLayer::kTagContent);
    addBox(this, "23101", kDialog, {Point(kDialog.width / 2, kDialog.height / 2)});
    if (CCButton* close = getButton(this, sel(&FortuneModel::closeCallBack), FIT_STR("20201", "png").c_str(),
                                    FIT_STR("20202", "png").c_str(), nullptr, nullptr, nullptr, kButtonPriority,
                                    "STLiti", 16, false)) {
        close->setPosition(200, 205);
        addChild(close, 2, kTagClose);
    }
    addShadowLabel(this, CCLocalizedString("FORTUNE_BREAKES"), "STLiti", 20, kWhite, kBlack, {Point(110, 205)});
    addPicture(this, "9911", {Point(110, 145)});
    // Anchored at its top edge, so longer text grows down from y 90 towards the button. A width of
    // 188 centred at 110 runs from 16 to 204 in the 220 wide dialog.
    message_ = addLabel(this, "", "Arial", 14, kWhite, {Point(110, 90), Point(0.5f, 1), 1, kTagMessage}, 188,
                        gl::TextHAlign::Center);
    use_ = tagged(captionButton(this, sel(&FortuneModel::useCallBack), "USE_PROPS", "20301", "20302", "20303"),
                  kTagUse);
    if (use_) {
        use_->setPosition(110, 30);
        addChild(use_, 2);
    }
    CityHooks::pause(true);
    // Remembers that this dialog paused the city, so that it is resumed exactly once.
    cityPaused_ = true;

    if (MainCityData::instance()->pendingGuideId == kGuide) NewbieGuideLayer::instance()->startTouchAnywhere(kGuide, this);
    return true;
}

void FortuneModel::onEnter() {
    // Listening starts before the request is sent, so its reply finds the dialog registered.
    IntoDealNetCommand();
    Node::onEnter();
    gate_.send([] { GameAction::Instance()->Action4007(); });
}

void FortuneModel::onExit() {
    LeaveNetCommand();
    // Taken off the scene by any path: the city runs again.
    resumeCity();
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    // Detaches only if the dialog is still the guide's delegate, so another window's registration
    // survives and the guide keeps no pointer to a dialog that is gone.
    if (guide && guide->getDelegate() == this) guide->setDelegate(nullptr);
    Node::onExit();
}

void FortuneModel::touchNewbieGuide() {
    // Clears the pending step, so the next dialog opened does not start the same guide again.
    MainCityData::instance()->pendingGuideId = -1;
}

void FortuneModel::showState(bool available, const std::string& message) {
    if (message_) message_->setString(message);
    if (use_) use_->setDisable(!available);
}

void FortuneModel::cmdHandle(ByteArray* reply) {
    // Replies that the gate does not accept are dropped before anything is read from them.
    if (!reply || !gate_.hear(reply)) return;
    ReplyReader r(reply);
    if (reply->cmd == kReplyState) {
        const uint8_t available = r.u8();
        const std::string message = r.text();
        showState(available != 0, message);
    } else if (reply->cmd == kReplyUse) {
        // The fields must be read in this order, as each read moves the reader on. All are read
        // before the result is judged, so r.cut() covers the whole reply.
        const int code = r.u8();
        std::string text = r.text();
        const uint8_t available = r.u8();
        const std::string message = r.text();
        const int32_t gold = r.i32();
        const int32_t premium = r.i32();
        const ReplyResult result = finishResult(code, std::move(text), r.cut());
        // Totals and button state change only on success; otherwise the values just read are
        // ignored.
        if (result.ok()) {
            showState(available != 0, message);
            MainCityData* city = MainCityData::instance();
            city->coins = gold;
            city->premium = premium;
            Scene* scene = Director::instance()->getRunningScene();
            if (auto* bar = scene ? dynamic_cast<RollMenuLayer*>(scene->getChildByTag(kTagMenuBar)) : nullptr)
                bar->setCoins(premium, gold, -1, -1);
        }
        if (Scene* scene = Director::instance()->getRunningScene()) {
            if (Sprite* effect = getEffectSprite("491003001", 5, 0.16f)) {
                const Size win = Director::instance()->getWinSize();
                effect->setPosition(win.width / 2, win.height / 2);
                scene->addChild(effect, 30001, kTagEffect);
            }
        }
        if (!result.message.empty())
            TipsActionLayer::ShowTips(result.message, 0.5f, 13, kWhite, FIT_STR("w_2004", "png").c_str());
    }
}

void FortuneModel::notifyResponseState(ByteArray* msg) {
    gate_.failed(msg);
}

void FortuneModel::useCallBack(Object*) {
    // The modal fades for 0.1 seconds after closing, and a tap during that time must not send a
    // use request.
    if (!modal_) return;
    gate_.send([] { GameAction::Instance()->Action4008(); });
}

void FortuneModel::resumeCity() {
    if (!cityPaused_) return;
    // Cleared first, so the later call from onExit() after a close does nothing.
    cityPaused_ = false;
    CityHooks::pause(false);
}

void FortuneModel::closeCallBack(Object*) {
    if (!modal_) return;
    // Dismissing the modal can drop the last reference to this dialog, so it is kept alive until
    // the method returns.
    RetainGuard<FortuneModel> keep(this);
    CCModalLayer* modal = modal_;
    // Cleared before the dismissal, which makes a second tap on close return at the check above.
    modal_ = nullptr;
    resumeCity();
    modal->dimiss(0.1f);
}
