/*
 * Builds the meal tab, with an animated shopkeeper, a message, the meal picture and two time
 * boxes, and fills it from DelicacyData. Entering sends request 1629, whose reply runs load.
 * Touching the meal sends 1630, and a successful reply to that asks for 1629 again, so the picture
 * and texts are redrawn from fresh data. The shopkeeper's animation plays once per start and is
 * started again by a repeating schedule.
 */
#include "game/GameUI/ActivitiesModel/DelicacyLayer.h"

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/support/FileUtils.h"
#include "framework/GameResManager.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/DelicacyData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr const char* kShopkeeper = "28033";
constexpr const char* kMealPicture = "601002008";
const Point kMealAt(404, 170);

}  // namespace

DelicacyLayer* DelicacyLayer::create() {
    return createWithInit(new DelicacyLayer(), [](DelicacyLayer* l) { return l->init(); });
}

// Returns a player that is set up but not started or placed; that is left to the caller. The
// result is null when the motion data or the player cannot be had, so callers must check it.
CCMPlayer* DelicacyLayer::createShopkeeper(CCMPlayerDelegate* delegate) {
    const std::string path = FileUtils::shared().fullPathForFilename(std::string(kShopkeeper) + "@2x.anu");
    GameResManager* res = GameResManager::Instance();
    // Motion data already held by the resource manager is reused, and the file is loaded only when
    // the lookup finds nothing.
    CCBinData* motion = res->getCCBinData(path);
    if (!motion) motion = res->addCCBinData(path.c_str());
    if (!motion) return nullptr;
    CCMPlayer* player = CCMPlayer::CCMPlayerWithConfigure(motion, {FIT_STR(kShopkeeper, "png")}, delegate, true);
    if (!player) return nullptr;
    player->setAnimation(0);
    player->setUpdateElapsed(0.1f);
    player->setLoopOffset(-1);  // once; the owner plays it again
    return player;
}

// Accepts null, so the repeating schedule may run even when no shopkeeper could be made.
void DelicacyLayer::replay(CCMPlayer* player) {
    if (!player) return;
    player->setAnimation(0);
    player->startAnimation();
}

bool DelicacyLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    addBox(this, "1006", Size(win.width + 12, 296), {Point(win.width / 2, 142)});
    shopkeeper_ = createShopkeeper(this);
    if (shopkeeper_) {
        shopkeeper_->setPosition(120, 10);
        shopkeeper_->setScale(1.8f);
        shopkeeper_->startAnimation();
        addChild(shopkeeper_, 1);
    }
    schedule(sel(&DelicacyLayer::replayShopkeeper), kReplayInterval);
    addPicture(this, "w_5014", {Point(250, 222), {0.5f, 0.5f}, 1});
    message_ = addLabel(this, "", "Arial", 12, kBlack, {Point(250, 232), {0.5f, 0.5f}, 2, kTagMessage}, 142);
    addBox(this, "20101", Size(104, 104), {kMealAt, {0.5f, 0.5f}, 1});
    const float boxX[] = {278, 408};
    for (int i = 0; i < 2; ++i) {
        addBox(this, "1009", Size(126, 78), {Point(boxX[i], 48), {0.5f, 0.5f}, 1});
        // The label shares the centre of its box and wraps at 96, inside the box width of 126.
        times_[i] = addLabel(this, "", "Arial", 14, kBlack, {Point(boxX[i], 48), {0.5f, 0.5f}, 2, kTagTimeBase + i}, 96,
                             gl::TextHAlign::Center);
    }
    return true;
}

void DelicacyLayer::onEnter() {
    const ReplyGate::Asking asking(gate_);
    Layer::onEnter();
    IntoDealNetCommand();
    GameAction::Instance()->ActionRequest(1629);
}

void DelicacyLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// Leaves the shopkeeper standing at animation 0 until the next scheduled replay.
void DelicacyLayer::notifyCCMPlayerEndAnimation(CCMPlayer* player, int) {
    player->stopAnimation();
    player->setAnimation(0);
}

void DelicacyLayer::replayShopkeeper(float) {
    replay(shopkeeper_);
}

void DelicacyLayer::cmdHandle(ByteArray* msg) {
    if (!gate_.hear(msg)) return;
    if (msg->cmd == 1629) {
        load();
    } else if (msg->cmd == 1630) {
        const ReplyResult result = readResult(msg);
        // Only a success asks for the data again, while the message is shown either way.
        if (result.ok()) gate_.send([] { GameAction::Instance()->ActionRequest(1629); });
        toast(result.message);
    }
}

void DelicacyLayer::load() {
    const DelicacyData* d = DelicacyData::instance();
    // The old node goes first, so repeated replies leave a single meal on the layer. The pointer
    // is cleared because creating the new node may fail.
    if (meal_) meal_->removeFromParent();
    meal_ = nullptr;
    if (d->byte1 != 0) {
        const std::string file = FIT_STR(kMealPicture, "png");
        CCButton* button = getButton(this, sel(&DelicacyLayer::mealCallBack), file.c_str(), file.c_str(), nullptr, nullptr,
                                     nullptr, -128, "STLiti", 16, false);
        if (button) {
            // The button sits in a plain node of its own size, so the position and scale set below
            // act on the holder and leave the button's own values alone.
            Node* holder = Node::create();
            holder->setContentSize(button->getContentSize());
            holder->addChild(button);
            meal_ = holder;
        }
    } else {
        // The gray picture has no callback, so touching it sends no request.
        meal_ = BYGraySprite::create(FIT_STR(kMealPicture, "png").c_str());
    }
    if (meal_) {
        meal_->setPosition(kMealAt);
        meal_->setScale(2.0f);
        addChild(meal_, 2, kTagMeal);
    }
    if (message_) message_->setString(d->text1);
    // With fewer than two entries both time labels keep their texts; entries after the second are
    // not shown.
    if (d->delicacies.size() < 2) return;
    for (size_t i = 0; i < 2; ++i) {
        if (!times_[i]) continue;
        times_[i]->setString(d->delicacies[i].text1);
        times_[i]->setColor(d->delicacies[i].byte1 != 0 ? kBrown : kBlack);
    }
}

void DelicacyLayer::mealCallBack(Object*) {
    // Nothing changes on screen here; the meal is redrawn only when the replies lead back to load.
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->ActionRequest(1630);
}

// The activities hub's tab.
engine::Node* makeDelicacyTab(TabModelLayer*, int) {
    return DelicacyLayer::create();
}
