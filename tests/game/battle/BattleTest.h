#pragma once
// A running persistent scene on a fixed-step clock with the world's
// catalogues and the battle's generated pictures, records made with the
// devserver's writer and read by the game's reply reader, and a battle
// scene that writes down what happens, when.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/render/RenderFixture.h"
#include "game/GameUI/BattleScene/BattleScene.h"
#include "tools/devserver/BattleRecordWriter.h"

namespace battle_test {

// The world's generals (table 7013 of the devserver's world).
inline constexpr int32_t kAren = 100001;   // type 1, soldier 1, method 1001
inline constexpr int32_t kBryn = 100002;   // type 2, soldier 2, method 1002
inline constexpr int32_t kCael = 100003;   // type 3, soldier 1, method 1001
inline constexpr int32_t kDara = 100004;   // type 4, method 1004: a combo skill
inline constexpr int32_t kEdric = 100005;  // type 5, catalogue kind 5, method 1003: the whole field
inline constexpr int32_t kFara = 100006;   // type 1, soldier 2, method 1002
inline constexpr int32_t kUnknown = 999999;  // in no catalogue
inline constexpr int32_t kPlayer = 501;    // side 1's owner
inline constexpr int32_t kFriend = 777;

struct Event {
    double t;  // seconds since the battle started
    std::string what;
};

// The battle scene, writing down its reports and what shows on each frame.
class TracedBattle : public BattleScene {
public:
    static TracedBattle* create();

    std::vector<Event> events;
    double now = 0;
    int overs = 0;  // overGame calls

    // Looks at the scene after a frame: marks, numbers, banners, shakes,
    // clouds and the cut-in.
    void poll();
    // The events of those kinds (the first word), in order, without times.
    std::vector<std::string> trace(const std::set<std::string>& kinds) const;
    // Time of the n-th event starting with prefix; -1 when missing.
    double at(const std::string& prefix, int n = 0) const;
    std::string slotName(const MySprite* fighter) const;

    void notifyMySpriteMethodName(MySprite* f) override;
    void notifyMySpriteAnimateStar(MySprite* f) override;
    void notifyMySpriteAnimateOver(MySprite* f) override;
    void notifyMyDefAnimateOver(MySprite* f) override;
    void notifyMoveAnimate(MySprite* f, CCBinData* clip, const std::vector<std::string>& pictures) override;
    void notifyPlayOver(ButtlePlayLayer* layer) override;
    void notifyBattleShakeOver(MySprite* f) override;
    void notifyButtleNextLogLayerOver(ButtleNextLogLayer* layer) override;
    void overGame() override;
    // Where the last travelling clip stood when it started.
    engine::Point clipStart;

private:
    void add(const std::string& what) { events.push_back({now, what}); }
    std::set<unsigned> seen_;  // object ids of the marks, numbers and banners on the field
    bool shaking_ = false;
    bool clouds_ = false;
    bool cutIn_ = false;
};

class BattleTest : public render_test::RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Frames of 1/30 s on the fake clock, the battle polled after each.
    void step(double seconds);
    // Frames until done() or limit seconds; answers whether done() came.
    bool runUntil(const std::function<bool()>& done, double limit);
    void tap(float x, float y);

    // BattleData from a record, through the reader of reply 3010 (plot: the
    // intro's form).
    static void load(const devserver::BattleRecord& record, bool plot = false);
    // A traced battle at tag 100002 of the running persistent scene.
    TracedBattle* start();
    // start(), then frames until the first action can play (the intro,
    // the fly-in and the bonuses are over).
    TracedBattle* startFight();
    bool battleRunning() const;

    // Record pieces with the world's generals.
    static devserver::BattleGeneral general(int32_t owner, int32_t id, int slot, int32_t hp = 1000,
                                            int16_t anger = 0);
    static devserver::BattleSide side(int32_t userId, std::vector<devserver::BattleGeneral> generals);
    static devserver::BattleEffect effect(int32_t owner, int32_t id, int32_t value, int8_t kind = 0,
                                          int16_t anger = 0, int8_t dead = 0);
    static devserver::BattleAction action(int side, int32_t attackerOwner, int32_t attacker, int32_t targetOwner,
                                          int32_t target, std::vector<devserver::BattleEffect> effects1,
                                          std::vector<devserver::BattleEffect> effects2, int32_t round = 0,
                                          int16_t skill = 0, int8_t strike = 0);
    // Aren (slot 1) and Bryn (slot 4) against Fara (slot 4) and Cael (slot 1).
    static devserver::BattleRecord twoOnTwo(std::vector<devserver::BattleAction> actions);

    engine::FakeClock clock_;
    engine::ScopedClock scopedClock_{&clock_};
    engine::Scene* scene_ = nullptr;
    TracedBattle* battle_ = nullptr;
    testing_support::TempDir data_;
};

}  // namespace battle_test
