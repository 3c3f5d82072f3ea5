/*
 * Runs battles frame by frame on a controlled clock and keeps a record of what happens in them.
 * The traced battle writes an event in each overridden callback and then hands over to the real
 * handler, while a poll after each frame notices nodes and actions that appear on the field. The
 * fixture prepares the engine, the persistent scene and the game data, and feeds a battle record
 * through the game's own message parser. A test therefore loads a record first, then starts the
 * battle, then steps it. Small builders assemble the records from a fixed cast of generals.
 */
#include "BattleTest.h"

#include <memory>

#include "BattleGallery.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "framework/CCFileManager.h"
#include "framework/CCLocalizedString.h"
#include "framework/CCMPlayer.h"
#include "framework/SoundController.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/BattleData.h"
#include "game/data/ForceData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "support/TempDir.h"

using namespace engine;

namespace battle_test {

namespace {

// One frame at 30 a second. The clock, the main loop and the battle's event time all advance by
// this amount, so they stay together.
constexpr double kFrame = 1.0 / 30;

}  // namespace

TracedBattle* TracedBattle::create() {
    return createWithInit(new TracedBattle(), [](TracedBattle* b) { return b->init(1); });
}

// Gives "-" for a fighter that no longer holds a slot. The null check matters because an empty
// slot is null too and would otherwise match.
std::string TracedBattle::slotName(const MySprite* fighter) const {
    for (int s = 0; s < 2 * kSlots; ++s)
        if (fighter && getFighter(s) == fighter) return std::to_string(s);
    return "-";
}

// As in the other overrides, the event is written before the base call, so it stands ahead of
// events which that call sets off.
void TracedBattle::notifyMySpriteMethodName(MySprite* f) {
    add("name " + slotName(f));
    BattleScene::notifyMySpriteMethodName(f);
}

void TracedBattle::notifyMySpriteAnimateStar(MySprite* f) {
    add("star " + slotName(f));
    BattleScene::notifyMySpriteAnimateStar(f);
}

void TracedBattle::notifyMySpriteAnimateOver(MySprite* f) {
    add("over " + slotName(f));
    BattleScene::notifyMySpriteAnimateOver(f);
}

void TracedBattle::notifyMyDefAnimateOver(MySprite* f) {
    // Writes the slot and the kind of the current effect, as in "hit 13 0". The kind is read
    // before the base handler runs, and a null fighter gives 0.
    add("hit " + slotName(f) + " " + std::to_string(f ? f->getCurEffect().kind : 0));
    BattleScene::notifyMyDefAnimateOver(f);
}

void TracedBattle::notifyMoveAnimate(MySprite* f, CCBinData* clip, const std::vector<std::string>& pictures) {
    add("move " + slotName(f));
    if (f) {
        // Cuts the coordinates to whole numbers, so (126.9, 175.2) is written as "126,175".
        auto point = [](const engine::Point& p) {
            return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
        };
        add("path " + slotName(f) + " " + point(f->getFromPoint()) + ">" + point(f->getToPoint()));
    }
    BattleScene::notifyMoveAnimate(f, clip, pictures);
    // Can only be read after the base call, which may add the clip. Without a clip the earlier
    // start point stays.
    if (Node* travelling = getChildByTag(kTagMoveClip)) clipStart = travelling->getPosition();
}

void TracedBattle::notifyPlayOver(ButtlePlayLayer* layer) {
    add("cutin-over");
    BattleScene::notifyPlayOver(layer);
}

void TracedBattle::notifyBattleShakeOver(MySprite* f) {
    add("shake-report " + slotName(f));
    BattleScene::notifyBattleShakeOver(f);
}

void TracedBattle::notifyButtleNextLogLayerOver(ButtleNextLogLayer* layer) {
    add("clouds-over");
    BattleScene::notifyButtleNextLogLayerOver(layer);
}

void TracedBattle::overGame() {
    ++overs;
    add("overGame");
    BattleScene::overGame();
}

void TracedBattle::poll() {
    // Nodes are known by their object id, never reused as an address can be;
    // only the ones still on the field are kept.
    std::set<unsigned> live;
    // Marks the node as live on every call and tells whether the last poll missed it. It must run
    // for each node of interest in each poll, or a node that is still there would be reported
    // again.
    auto firstSight = [&](const Node* node) {
        live.insert(node->getObjectId());
        return seen_.count(node->getObjectId()) == 0;
    };
    for (int s = 0; s < 2 * kSlots; ++s) {
        MySprite* f = getFighter(s);
        if (!f) continue;
        for (Node* child : each<Node>(f->getChildren())) {
            // The first sight test stands last, so only nodes that pass the other two are
            // remembered.
            if (child->getZOrder() != 2 || dynamic_cast<CCMPlayer*>(child) || !firstSight(child)) continue;
            // A node without a tag is written as a critical hit, one with a tag as a mark with its
            // number.
            if (child->getTag() == kNodeTagInvalid) add("crit " + std::to_string(s));
            else add("mark " + std::to_string(s) + " " + std::to_string(child->getTag()));
        }
    }
    for (Node* child : each<Node>(getChildren())) {
        auto* number = dynamic_cast<LabelAtlas*>(child);
        if (!number && child->getTag() != kTagRoundBanner) continue;
        if (!firstSight(child)) continue;
        if (number) {
            // Stays -1 when the number appears over none of the slots.
            int slot = -1;
            for (int s = 0; s < 2 * kSlots; ++s) {
                Point at = getSlot(s).headPoint;
                // Numbers over the middle column start 30 lower than the head point: slot 4 has
                // its head at (100, 175), so its number is looked for at (100, 145).
                if (s % kSlots >= 3 && s % kSlots <= 5) at.y -= 30;
                if (child->getPosition().fuzzyEquals(at, 0.5f)) slot = s;
            }
            add("number " + std::to_string(slot) + " " + number->getString());
        }
        if (child->getTag() == kTagRoundBanner) add("banner " + std::to_string(getCurRound()));
    }
    seen_ = std::move(live);
    const bool shaking = getActionByTag(kTagShake) != nullptr;
    // A shake is written at both its start and its end; the clouds and the cut-in below are
    // written only when they appear.
    if (shaking != shaking_) add(shaking ? "shake on" : "shake off");
    shaking_ = shaking;
    const bool clouds = getChildByTag(kTagClouds) != nullptr;
    if (clouds && !clouds_) add("clouds " + std::to_string(getStage()));
    clouds_ = clouds;
    const bool cutIn = getChildByTag(kTagCutIn) != nullptr;
    if (cutIn && !cutIn_) add("cutin");
    cutIn_ = cutIn;
}

// Keeps events whose first word is among the kinds, in the order they happened. An event without a
// space, such as "cutin", is compared whole.
std::vector<std::string> TracedBattle::trace(const std::set<std::string>& kinds) const {
    std::vector<std::string> out;
    for (const Event& e : events)
        if (kinds.count(e.what.substr(0, e.what.find(' ')))) out.push_back(e.what);
    return out;
}

// Gives the time of the match numbered n, counted from 0, or -1 if there are too few. The prefix
// is plain text, so "star 1" also finds "star 13"; n goes down only on a match.
double TracedBattle::at(const std::string& prefix, int n) const {
    for (const Event& e : events)
        if (e.what.rfind(prefix, 0) == 0 && n-- == 0) return e.t;
    return -1;
}

void BattleTest::SetUp() {
    RenderTest::SetUp();
    FileUtils& fu = FileUtils::shared();
    // The placeholder pictures and clips of resources/pictures.txt.
    fu.insertSearchPathAtFront(PLACEHOLDER_ART_DIR);
    // Files the game writes go to the test's own temporary directory.
    fu.setWritablePath(data_.path());
    AudioEngine::shared().setBackend(std::make_unique<SilentAudioBackend>());
    Director::instance()->setFrameSize(480, 320);
    // A fixed seed makes the random choices of a battle repeat from run to run.
    Random::shared().seed(7);
    // A failure here leaves SetUp at once, before the scene is fetched and run.
    ASSERT_TRUE(battlegallery::loadCatalogues());
    scene_ = SceneControl::instance()->getCCScene();
    Director::instance()->runWithScene(scene_);
    // One frame of no length brings the scene on before the test body starts.
    Director::instance()->mainLoop(0);
}

void BattleTest::TearDown() {
    // Gives back the reference taken in start() before the singletons the battle may use are
    // freed.
    if (battle_) battle_->release();
    battle_ = nullptr;
    SceneControl::freeInstance();
    CCTipsLayer::freeInstance();
    BattleData::freeInstance();
    ForceData::freeInstance();
    SoundController::purgeInstance();
    CCFileManager::purgeInstance();
    // The backend goes only after the sound controller has been purged.
    AudioEngine::shared().setBackend(nullptr);
    RenderTest::TearDown();
}

void BattleTest::step(double seconds) {
    // The small margin keeps rounding from adding a frame: 0.1 s is three frames, not four. A part
    // of a frame counts as a whole one, so 0.05 s runs two.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) {
        clock_.advanceSeconds(kFrame);
        Director::instance()->mainLoop(static_cast<float>(kFrame));
        if (battle_) {
            battle_->now += kFrame;
            // A battle taken out of the scene still has its time moved on, but its field is no
            // longer examined.
            if (battle_->getParent()) battle_->poll();
        }
    }
}

// Checks before each frame, so a condition that already holds costs no time, and once more after
// the last. The result is false when the limit passes.
bool BattleTest::runUntil(const std::function<bool()>& done, double limit) {
    for (double t = 0; t < limit; t += kFrame) {
        if (done()) return true;
        step(kFrame);
    }
    return done();
}

void BattleTest::tap(float x, float y) {
    const int ids[] = {0};
    const float xs[] = {x};
    // Touches count y from the top, the tests from the bottom: 30 becomes 290 in the 320 high
    // window.
    const float ys[] = {320 - y};
    Director::instance()->handleTouchesBegin(1, ids, xs, ys);
    Director::instance()->handleTouchesEnd(1, ids, xs, ys);
}

void BattleTest::load(const devserver::BattleRecord& record, bool plot) {
    wire::WireWriter w;
    w.i8(1).wstr("").i8(1);
    // The record is written in the plot or the ordinary form, and plotIndex is set to agree with
    // it while the message is parsed.
    devserver::writeBattleRecord(w, record, false, plot);
    ByteArray body(static_cast<unsigned>(w.bytes().size() + 1));
    body.copy(w.bytes().data(), static_cast<int>(w.bytes().size()));
    StaticData* statics = StaticData::instance();
    const int16_t plotIndex = statics->plotIndex;
    statics->plotIndex = plot ? 1 : 0;
    AppDatarecive::doAction3010(&body);
    // Restores the caller's value, so a test may set plotIndex before loading.
    statics->plotIndex = plotIndex;
}

TracedBattle* BattleTest::start() {
    if (battle_) battle_->release();
    battle_ = TracedBattle::create();
    // Keeps the pointer usable after the battle leaves the scene. The reference is dropped by the
    // next start() or by TearDown.
    battle_->retain();
    scene_->addChild(battle_, 0, SceneControl::kTagBattleLayer);
    return battle_;
}

TracedBattle* BattleTest::startFight() {
    TracedBattle* b = start();
    // The intro (2.1 s), the fly-in and at most 1.5 u of bonuses.
    step(2.2);
    runUntil([&] { return b->getLeftLayer() != nullptr; }, 5);
    // Waits 1.7 time units and two frames; with a unit of 1 s that is about 1.77 s.
    step(0.2 * b->getTimeUnit() + 1.5 * b->getTimeUnit() + 2 * kFrame);
    return b;
}

bool BattleTest::battleRunning() const {
    return battle_ && battle_->getParent() != nullptr;
}

devserver::BattleGeneral BattleTest::general(int32_t owner, int32_t id, int slot, int32_t hp, int16_t anger) {
    static const struct {
        int32_t id;
        int32_t soldier;
        int16_t type, method;
        const char* name;
    } kWorld[] = {{kAren, 1, 1, 1001, "Aren Vale"},  {kBryn, 2, 2, 1002, "Bryn Hollow"},
                  {kCael, 1, 3, 1001, "Cael Stone"}, {kDara, 4, 4, 1004, "Dara Quill"},
                  {kEdric, 3, 5, 1003, "Edric Fenn"}, {kFara, 2, 1, 1002, "Fara Swift"}};
    devserver::BattleGeneral g;
    g.ownerId = owner;
    g.generalId = id;
    g.slot = static_cast<int8_t>(slot);
    // With no hit points given, the maximum is still 1000, so it is never zero.
    g.maxHp = hp > 0 ? hp : 1000;
    g.hp = hp;
    g.anger = anger;
    g.name = "Unknown";
    // An id outside the table keeps the name "Unknown" and the default soldier, type and method.
    for (const auto& w : kWorld) {
        if (w.id != id) continue;
        g.soldierId = w.soldier;
        g.generalType = w.type;
        g.methodId = w.method;
        g.name = w.name;
    }
    return g;
}

devserver::BattleSide BattleTest::side(int32_t userId, std::vector<devserver::BattleGeneral> generals) {
    devserver::BattleSide s;
    s.userId = userId;
    s.generals = std::move(generals);
    return s;
}

devserver::BattleEffect BattleTest::effect(int32_t owner, int32_t id, int32_t value, int8_t kind, int16_t anger,
                                           int8_t dead) {
    // The record takes the kind before the value, the reverse of this function's parameters, so
    // the order here matters.
    return devserver::BattleEffect{owner, id, {}, kind, value, anger, dead};
}

devserver::BattleAction BattleTest::action(int side, int32_t attackerOwner, int32_t attacker, int32_t targetOwner,
                                           int32_t target, std::vector<devserver::BattleEffect> effects1,
                                           std::vector<devserver::BattleEffect> effects2, int32_t round,
                                           int16_t skill, int8_t strike) {
    devserver::BattleAction a;
    a.side = static_cast<int8_t>(side);
    a.attackerOwnerId = attackerOwner;
    a.attackerGeneralId = attacker;
    a.targetOwnerId = targetOwner;
    a.targetGeneralId = target;
    a.effects1 = std::move(effects1);
    a.effects2 = std::move(effects2);
    a.round = round;
    a.skillId = skill;
    a.strike = strike;
    return a;
}

// Side 1 has Aren in slot 1 and Bryn in slot 4. Side 2, owned by 0, has Fara in slot 4 and Cael in
// slot 1, which are field slots 13 and 10.
devserver::BattleRecord BattleTest::twoOnTwo(std::vector<devserver::BattleAction> actions) {
    devserver::BattleRecord r;
    r.side1 = side(kPlayer, {general(kPlayer, kAren, 1), general(kPlayer, kBryn, 4)});
    r.side2 = side(0, {general(0, kFara, 4), general(0, kCael, 1)});
    r.actions = std::move(actions);
    return r;
}

}  // namespace battle_test
