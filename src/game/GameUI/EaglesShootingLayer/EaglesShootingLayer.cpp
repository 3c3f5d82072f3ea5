/*
 * Shows clouds drifting across the layer and birds that can be tapped for a reward. A summary
 * reply reaches launch, which sends out one or two birds when enough time has passed. A tap runs
 * btnCallBack, which counts it in pendingHits_ and sends a claim if none is under way; readReward
 * takes the answer and sends the next waiting claim. This counter is the link between taps,
 * answers and failures, and keeps claims one at a time.
 */
#include "game/GameUI/EaglesShootingLayer/EaglesShootingLayer.h"

#include <vector>

#include "CCKit/CCButton.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "framework/StringUtils.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/PictureFrames.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/data/RecordReader.h"
#include "game/data/SharedRecords.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr int kReward = 4005;
constexpr int kSummary = 1005;
constexpr int kMenuBar = 4002;

}  // namespace

void EaglesShootingLayer::onEnter() {
    IntoDealNetCommand();
    Layer::onEnter();
    for (int tag = kFirstCloudTag; tag < kFirstCloudTag + 3; ++tag) loadCloudAnimation(nullptr, tag);
}

void EaglesShootingLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// Without a node it creates the cloud for that tag; with one it sends the same node across again
// from the left edge.
void EaglesShootingLayer::loadCloudAnimation(Node* node, int tag) {
    if (!node) {
        // The tag less 1006 is the picture's number, so tag 1007 shows button_yun_1.
        node = picture(strFormat("button_yun_%d", tag - 1006));
        if (!node) return;
        addChild(node, 0, tag);
    }
    // One random number gives both values: 4567 gives a height of 67 + 160 = 227 and a crossing of
    // 7 + 30 = 37 seconds.
    const long r = Random::shared().next();
    const float y = static_cast<float>(r % 100 + 160);
    const float d = static_cast<float>(r % 30 + 30);
    node->setPosition(-30, y);
    node->runAction(Sequence::create(MoveTo::create(d, Point(getContentSize().width + 30, y)),
                                     CallFuncN::create(this, sel(&EaglesShootingLayer::nextCloud))));
}

void EaglesShootingLayer::nextCloud(Node* cloud) {
    // Called when a crossing ends, so each cloud loops for as long as its actions run.
    loadCloudAnimation(cloud, cloud->getTag());
}

void EaglesShootingLayer::eagleComeOut() {
    Sprite* bird = picture("button_bird_1");
    if (!bird) return;
    Animate* flap = animateFrames(pictureFrames(numberedPictures("button_bird_", 1, 5)), 0.3f);
    Animate* rest = animateFrames(pictureFrames({"button_bird_1"}), 1.0f);
    // Four rounds of flapping, then a rest on the first picture, repeated for the whole flight. If
    // either animation is missing, the bird flies as a still picture.
    if (flap && rest) bird->runAction(RepeatForever::create(Sequence::create(Repeat::create(flap, 4), rest)));

    // All the flight's properties come from one number. 127 gives scale (10 - 2) / 10 = 0.8,
    // height 127 + 120 = 247, 12 seconds, and, being odd, a start from the right with the picture
    // mirrored.
    const long r = Random::shared().next();
    const float scale = static_cast<float>(10 - r % 5) / 10;
    const float y = static_cast<float>(r % 150 + 120);
    const float t = static_cast<float>(r % 5 + 10);
    const float w = getContentSize().width;
    const bool fromRight = r % 2 == 1;
    const float startX = fromRight ? w + 30 : -30, endX = fromRight ? -30 : w + 30;
    if (fromRight) bird->setFlipX(true);
    bird->setScale(scale);

    // A button without pictures carries the bird as its child and does the moving, so the touch
    // area travels with the bird. It is sized to the scaled bird, because a child's scale does not
    // change its parent's content size.
    CCButton* button = CCButton::buttonWithFiles(this, sel(&EaglesShootingLayer::btnCallBack), nullptr,
                                                 nullptr, nullptr, "Arial", 12, false, -128);
    if (!button) return;
    const Size s = bird->getContentSize();
    button->setContentSize(Size(s.width * scale, s.height * scale));
    button->addChild(bird, 0, kTagBird);
    button->setPosition(startX, y);
    addChild(button);
    // A bird that nobody hits removes itself beyond the far edge.
    button->runAction(Sequence::create(MoveTo::create(t, Point(endX, y)), RemoveSelf::create()));
}

void EaglesShootingLayer::btnCallBack(Object* sender) {
    auto* button = dynamic_cast<CCButton*>(sender);
    // A bird counts once: the button is disabled at the first tap.
    if (!button || button->isDisabled()) return;
    button->setDisable(true);
    // This also cancels the removal at the end of the flight, so a new one is scheduled below.
    // Without hit frames hitTime stays 0 and the bird goes at once.
    button->stopAllActions();
    // The 13 hit frames play where the bird was hit; then it goes.
    float hitTime = 0;
    if (Node* bird = button->getChildByTag(kTagBird)) {
        bird->stopAllActions();
        if (Animate* hit = animateFrames(pictureFrames(numberedPictures("", 491000101, 13)), 0.1f)) {
            hitTime = hit->getDuration();
            bird->runAction(hit);
        }
    }
    button->runAction(Sequence::create(DelayTime::create(hitTime), RemoveSelf::create()));
    // One claim per tap, one at a time: the first tap of a run sends, the
    // others wait for the answer before it.
    if (++pendingHits_ == 1) gate_.send([] { GameAction::Instance()->Action4005(); });
}

void EaglesShootingLayer::cmdHandle(ByteArray* msg) {
    const ReplyGate::Heard heard = gate_.hear(msg);
    if (!heard) return;
    // A summary launches birds whoever asked for it, whereas a reward is read just when it answers
    // this layer's own claim, since it lowers pendingHits_.
    if (msg->cmd == kSummary)
        launch();
    else if (msg->cmd == kReward && heard == ReplyGate::kOwnAnswer)
        readReward(msg);
}

void EaglesShootingLayer::notifyResponseState(ByteArray* msg) {
    if (!gate_.failed(msg)) return;
    // A claim that failed gets no answer: the taps waiting for it are dropped
    // so that the next tap claims again.
    pendingHits_ = 0;
}

void EaglesShootingLayer::launch() {
    const int64_t now = Clock::current().epochSeconds();
    // The first summary merely starts the clock. Later ones inside kLaunchGap leave lastLaunch_
    // alone, so the gap is measured from the last launch and not from the last reply.
    if (lastLaunch_ == 0) {
        lastLaunch_ = static_cast<int32_t>(now);
        return;
    }
    if (now - lastLaunch_ <= kLaunchGap) return;
    Random::shared().seed(static_cast<long>(now));
    const long r = Random::shared().next();
    eagleComeOut();
    // An odd number adds a second bird; each bird draws its own number for its flight.
    if (r % 2 == 1) eagleComeOut();
    lastLaunch_ = static_cast<int32_t>(now);
}

void EaglesShootingLayer::readReward(ByteArray* msg) {
    // Holds the layer until the function returns, whatever the calls below release.
    RetainGuard<EaglesShootingLayer> keep(this);
    const ReplyResult result = readResult(msg);
    // The reads follow the order of the reply and are done before the result is judged.
    const int32_t coins = msg->read_int();
    const int32_t premium = msg->read_int();
    const int32_t resource = msg->read_int();
    const int16_t stamina = msg->read_short();
    std::vector<_MOVE_ITEM_INFO_> items;
    records::readList(*msg, items, [](ByteArray& b, _MOVE_ITEM_INFO_& item) {
        item.id = b.read_int();
        item.count = b.read_int();
        item.kind = b.read_byte();
    });
    // Lowered for a refused claim too, so the queue moves on. Three quick taps send one claim; its
    // answer leaves 2 and sends the second, the next leaves 1 and sends the third, and the last
    // leaves 0.
    if (pendingHits_ > 0) --pendingHits_;
    if (pendingHits_ > 0) gate_.send([] { GameAction::Instance()->Action4005(); });
    if (!result.ok()) {
        TipsActionLayer::ShowTips(result.message, 0.5f, 14, {255, 255, 255},
                                  FIT_STR("w_2005", "png").c_str());
        return;
    }
    // While claims are waiting the bar is left alone, and the answer that empties the queue sets
    // it. setCoins takes premium first, although the reply carries coins first.
    if (pendingHits_ == 0) {
        Scene* scene = Director::instance()->getRunningScene();
        if (auto* bar = scene ? dynamic_cast<RollMenuLayer*>(scene->getChildByTag(kMenuBar)) : nullptr)
            bar->setCoins(premium, coins, resource, stamina);
    }
    publicMoveItem(items);
}
