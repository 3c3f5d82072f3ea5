// The adventure board from the city against the devserver: the map, the
// hero and the counters, the roll bodies per event, the throw and walk, the
// event zoom and its windows, the touch blocker's life, the gift and the
// next map, lucky dice, the tutorial's throws, the outcomes of the event
// windows and cut replies.
#include <gtest/gtest.h>

#include <functional>

#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "CCKit/CCModalLayer.h"
#include "ChallengeTest.h"
#include "engine/base/Random.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/SpriteBatchNode.h"
#include "game/GameUI/GoOrdealModel/GoOrdealLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealLuckyCardsLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealModel.h"
#include "game/GameUI/GoOrdealModel/GoOrdealOpenLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealQuestionLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealRusultLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealShopLayer.h"
#include "game/GameUI/HeroModel/EmbattleModel.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/data/MainCityData.h"
#include "game/data/StaticData.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

using namespace engine;

namespace challenge_test {
namespace {

using Tail = std::function<void(wire::WireWriter&)>;

// A 1413 body: strength 7, the third counter 55, level 12, then the throw.
std::string rollBody(int face, const std::vector<int>& path, int progress, int dice, int event, const Tail& tail = {}) {
    // The layout is fixed up to the event byte: three counters, the face, the path as a count with
    // one record per grid id, the progress, the lucky dice and the event. What follows differs per
    // event and is left to the tail.
    wire::WireWriter w;
    w.i32(7).i32(55).i16(12).u8(static_cast<uint8_t>(face)).i16(static_cast<int16_t>(path.size()));
    for (int g : path) w.i32(g).recordEnd();
    w.u8(static_cast<uint8_t>(progress)).i32(dice).u8(static_cast<uint8_t>(event));
    // An empty Tail tests false, so events 0 and 11 end right after the event byte.
    if (tail) tail(w);
    return w.bytes();
}

// The tests follow these values through the board: the 3 is read as short1 and sent as
// ToUserQuHao, won becomes byte2, and report-1 becomes text3 and the Guid of the replay. One item,
// 101 twice, closes the encounter. The arguments are captured by value because the tail runs after
// this function has returned.
Tail metPlayer(int userId, uint8_t won) {
    return [=](wire::WireWriter& w) {
        w.i32(userId).i16(3).wstr("Mira Cole").wstr("h100002").i16(14).wstr("unused").u8(won).wstr("report-1")
            .wstr("You won.").i16(1).i32(101).i32(2).recordEnd();
    };
}
// One item after an empty message; the string at the record's end is read back as text5.
Tail boxItems(int itemId, int count) {
    return [=](wire::WireWriter& w) { w.wstr("").i16(1).i32(itemId).i32(count).i16(0).wstr("piece-9").recordEnd(); };
}
// Two goods and then a balance, which readRoll gives as coins and the board stores as the city's
// premium.
Tail shopGoods() {
    return [](wire::WireWriter& w) { w.wstr("").i16(2).i32(102).i32(1).recordEnd().i32(211).i32(1).recordEnd().i32(777); };
}
// The tests use 1 for a boss the board can show and 77 for an unknown one.
Tail boss(int16_t id) {
    return [=](wire::WireWriter& w) { w.i16(id).wstr("ordeal-boss-1").wstr("The warden waits."); };
}
// The body carries just the question's id; the tests use 3 for one that opens and 999 for one that
// is missing.
Tail quiz(int id) {
    return [=](wire::WireWriter& w) { w.i32(id); };
}

std::string boardBody(int map, int grid, int progress, int guideFlag, int dice) {
    // The 1414 body in its reading order. The progress travels in one byte, so a value over 100
    // such as 150 can still be sent to test the bar's limit.
    wire::WireWriter w;
    w.i32(map).i32(grid).u8(static_cast<uint8_t>(progress)).i16(static_cast<int16_t>(guideFlag)).i32(dice);
    return w.bytes();
}

// readRoll takes a ByteArray, so the body is copied into one with its own length, and a shortened
// body really ends early. The caller owns the buffer.
std::unique_ptr<ByteArray> bytes(const std::string& body) {
    auto b = std::make_unique<ByteArray>(static_cast<unsigned>(body.size()) + 1);
    b->copy(body.data(), static_cast<int>(body.size()));
    return b;
}

// Fixture for the adventure board: it opens and reopens the window, feeds canned throws and
// reaches the player's server record. The tests drive the board through its callbacks and let fake
// time run the animations.
class GoOrdealBoardTest : public ChallengeTest {
protected:
    void TearDown() override {
        // The tutorial test leaves a guide id and a step in this singleton; freed here, they
        // cannot steer the throws of the next test.
        NewbieGuideLayer::freeInstance();
        ChallengeTest::TearDown();
    }
    // May give null, and window_ then is null too, so tests assert the result before using either.
    GoOrdealLayer* open() {
        window_ = openWindow<GoOrdealModel>(18);
        return window_ ? dynamic_cast<GoOrdealLayer*>(window_->shownTabLayer()) : nullptr;
    }
    // A reference into the server's own state: what a test writes here before opening the board is
    // what the next 1414 is answered from.
    nlohmann::json& record() { return full_.players.current(); }
    // Closes the old window and lets it settle first, so that the board returned is a new one
    // built from a fresh 1414.
    GoOrdealLayer* reopen() {
        if (window_) window_->closeModalLayer(true, true);
        settle();
        return open();
    }
    // Puts the server's own board handlers back after a canned reply.
    void restoreBoard() { full_.board.install(server_); }
    // A throw the server answers with this body, played to its end.
    void throwWith(GoOrdealLayer* board, const std::string& body, double ms = 8000) {
        // The reply has to be set before the roll is asked. The default of 8 seconds leaves time
        // for the flight, the walk and the event's zoom, so callers see the final state.
        answer(1413, body);
        board->rollCallBack(nullptr);
        play(ms);
    }
    template <class T>
    T* onTop() {
        return anywhere<T>();
    }
    void press(GoOrdealRusultLayer* card, int tag) {
        // The card tells its buttons apart by tag, so a bare node with the right tag stands in for
        // a tap.
        Node* b = Node::create();
        b->setTag(tag);
        card->buttonPressed(b);
        settle();
    }
    static bool battleUp() {
        Scene* scene = SceneControl::instance()->getCCScene();
        // A missing scene counts as no battle.
        return scene && scene->getChildByTag(SceneControl::kTagBattleLayer);
    }
    GoOrdealModel* window_ = nullptr;
};

// Opens the board on the server's default record and checks what is drawn from it, then the gift
// dialog below 100 % and what the tabs ask for when shown again.
TEST_F(GoOrdealBoardTest, TheBoardShowsTheMapTheHeroAndTheCounters) {
    GoOrdealLayer* board = open();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(sent(1414), 1);
    EXPECT_EQ(board->getMapTypeId(), 1);
    EXPECT_EQ(board->getCurGridId(), 101);
    // 255 is the face before any throw; the cut-reply test relies on it as well.
    EXPECT_EQ(board->getFace(), 255) << "no throw yet";
    ASSERT_NE(board->getBackground(), nullptr);
    // Floors in one batch per picture, type marks in one per type.
    auto* floors = dynamic_cast<SpriteBatchNode*>(board->getBackground()->getChildByTag(513001));
    ASSERT_NE(floors, nullptr);
    EXPECT_EQ(floors->getChildrenCount(), 15u);
    // A floor sprite carries its grid id as tag, which is how a cell such as 101 is found in the
    // batch.
    EXPECT_NE(floors->getChildByTag(101), nullptr);
    for (int type = 1; type <= 10; ++type)
        EXPECT_NE(board->getBackground()->getChildByTag(GoOrdealLayer::kTagTypeBatchBase + type), nullptr) << type;
    ASSERT_NE(board->getHero(), nullptr);
    EXPECT_EQ(board->getHero()->getPosition(), Point(50, 50));
    // The view is clamped to the map.
    const Point o = board->getScrollView()->getContentOffset();
    // Offset 0 shows the left edge of the map and kViewWidth - 720 the right edge of its 720
    // points; beyond either the view would show ground outside the map.
    EXPECT_LE(o.x, 0);
    EXPECT_GE(o.x, GoOrdealLayer::kViewWidth - 720);
    EXPECT_LE(o.y, 0);
    EXPECT_EQ(textOf(board->getStrengthLabel()), "4/10");
    EXPECT_TRUE(board->getLuckyButton()->isVisible());
    EXPECT_EQ(textOf(board->getLuckyCount()), "2");
    EXPECT_EQ(textOf(board->getGiftWidget()->getChildByTag(GoOrdealLayer::kTagPercent)), "0%");
    EXPECT_EQ(board->getGiftWidget()->getChildByTag(GoOrdealLayer::kTagGlow), nullptr);
    EXPECT_FLOAT_EQ(board->getBarWidth(), 44 + 12);

    // Below 100 % the gift dialog only closes.
    board->giftCallBack(nullptr);
    ASSERT_NE(board->getModalLayer(), nullptr);
    EXPECT_TRUE(hasText(board->getModalLayer(), "Walk the whole road to earn the Bronze Blade."));
    board->giftDialogCallBack(nullptr);
    settle();
    EXPECT_EQ(board->getModalLayer(), nullptr);
    EXPECT_EQ(sent(1415), 0);

    // Re-shown tabs ask again: 3510 for tabs 0 and 1, 3514 for tab 2.
    showTab(window_, 1);
    // Counted after the second tab was opened, so its first request is not mistaken for the one
    // sent on the way back.
    const int lists = sent(3510);
    showTab(window_, 0);
    EXPECT_EQ(sent(3510), lists + 1);
    showTab(window_, 2);
    const int points = sent(3514);
    showTab(window_, 0);
    showTab(window_, 2);
    EXPECT_EQ(sent(3514), points + 1);
}

// Reads a body for each event from 0 to 11 directly with readRoll, whole and one byte short, and
// then sends shop throws with bad faces through the board.
TEST_F(GoOrdealBoardTest, RollBodiesAreReadPerEventType) {
    const struct {
        int event;
        Tail tail;
        size_t items;
    } cases[] = {
        {1, metPlayer(601, 1), 1}, {2, metPlayer(602, 0), 1}, {3, boxItems(205, 1), 1}, {4, shopGoods(), 2},
        {5, boss(1), 0},           {6, boxItems(201, 1), 1},  {7, boxItems(602, 3), 1}, {8, boxItems(101, 5), 1},
        {9, quiz(3), 0},           {10, [](wire::WireWriter& w) { w.i16(0); }, 0},     {0, {}, 0},
        {11, {}, 0},
    };
    for (const auto& c : cases) {
        // The part before the tail is the same in all cases, so a field that reads wrongly points
        // at the event's own tail.
        const std::string body = rollBody(4, {102, 103, 104, 105}, 20, 1, c.event, c.tail);
        auto b = bytes(body);
        const GoOrdealLayer::Roll r = GoOrdealLayer::readRoll(b.get());
        SCOPED_TRACE(c.event);
        EXPECT_FALSE(r.cut);
        EXPECT_EQ(r.strength, 7);
        EXPECT_EQ(r.resource, 55);
        EXPECT_EQ(r.level, 12);
        EXPECT_EQ(r.face, 4);
        EXPECT_EQ(r.path, (std::vector<int>{102, 103, 104, 105}));
        EXPECT_EQ(r.progress, 20);
        EXPECT_EQ(r.luckyDice, 1);
        EXPECT_EQ(r.event, c.event);
        EXPECT_EQ(r.items.size(), c.items);
        if (c.event == 1) {
            EXPECT_EQ(r.player.userId, 601);
            EXPECT_EQ(r.player.short1, 3);
            EXPECT_EQ(r.player.name, "Mira Cole");
            EXPECT_EQ(r.player.byte2, 1);
            EXPECT_EQ(r.player.text3, "report-1");
            EXPECT_EQ(r.player.text4, "You won.");
        }
        if (c.event == 3) {
            EXPECT_EQ(r.items[0].text5, "piece-9");
        }
        if (c.event == 4) {
            EXPECT_EQ(r.coins, 777);
        }
        if (c.event == 5) {
            EXPECT_EQ(r.bossGuid, "ordeal-boss-1");
        }
        if (c.event == 9) {
            EXPECT_EQ(r.questionId, 3);
        }
        // Cut anywhere: read as cut.
        auto cut = bytes(body.substr(0, body.size() - 1));
        // Checked just for events with a tail; in the bodies of 0 and 11 the lost byte would be
        // the event itself.
        if (c.tail) {
            EXPECT_TRUE(GoOrdealLayer::readRoll(cut.get()).cut);
        }
    }

    // Through the board: counters stored; faces 0 and 7 start nothing.
    GoOrdealLayer* board = open();
    ASSERT_NE(board, nullptr);
    // A die shows 1 to 6, so these are the nearest values outside on both sides. The reply is
    // otherwise complete, with a path and a shop, so the face alone must stop the throw.
    for (int face : {0, 7}) {
        answer(1413, rollBody(face, {102}, 5, 0, 4, shopGoods()));
        board->rollCallBack(nullptr);
        settle();
        EXPECT_EQ(board->getBlocker(), nullptr) << face;
        EXPECT_EQ(board->getFlyingDie(), nullptr);
        EXPECT_EQ(board->getZoom(), nullptr);
        // Waits in case something was started with a delay, then checks that neither the shop nor
        // the walk to 102 came.
        play(2000);
        EXPECT_EQ(board->getOpenEvent(), nullptr);
        EXPECT_EQ(board->getCurGridId(), 101) << "no walk";
    }
    const MainCityData* city = MainCityData::instance();
    // The throw did not start, yet its counters are the server's newest and are kept, even the
    // balance from the shop's tail.
    EXPECT_EQ(city->challengePoints, 7);
    EXPECT_EQ(city->resource, 55);
    EXPECT_EQ(city->level, 12);
    EXPECT_EQ(city->premium, 777) << "the shop's ZEV coins";
    EXPECT_EQ(textOf(board->getStrengthLabel()), "7/10");
    EXPECT_FALSE(board->getLuckyButton()->isVisible()) << "no lucky dice left";
}

// Tests the two pure formulas first, then a real throw over three cells, checked in flight, during
// the walk and at its end.
TEST_F(GoOrdealBoardTest, ThrowAndWalkFollowTheirFormulas) {
    // Bounces from the widest: D i^2/k^2, 0.05 i^2 + 0.06 i (5 + r)/k^2 s, 10 i^2 + i (5 + r) / k high.
    const Point d(90, -30);
    const std::vector<GoOrdealLayer::Jump> three = GoOrdealLayer::throwJumps(3, d, {4, 0, 2});
    // The third argument holds the random part r of each bounce, widest bounce first. For i = 3
    // and r = 4 that gives the full 90 across, 0.45 + 0.18 = 0.63 seconds and a height of 90 + 27
    // / 3 = 99.
    ASSERT_EQ(three.size(), 3u);
    const struct {
        int i, r;
    } rows[] = {{3, 4}, {2, 0}, {1, 2}};
    for (size_t n = 0; n < 3; ++n) {
        const int i = rows[n].i, r = rows[n].r;
        EXPECT_FLOAT_EQ(three[n].delta.x, 90.0f * i * i / 9);
        EXPECT_FLOAT_EQ(three[n].duration, 0.05f * i * i + 0.06f * i * (5 + r) / 9);
        // The division is done in whole numbers before the cast. For i = 2 and r = 0 the height is
        // 40 + 10 / 3 = 43, not 43.33.
        EXPECT_FLOAT_EQ(three[n].height, static_cast<float>(10 * i * i + (i * (5 + r)) / 3));
    }
    EXPECT_FLOAT_EQ(three[2].height, 12) << "whole-number division: 10 + 7/3";
    EXPECT_EQ(GoOrdealLayer::throwJumps(2, d, {0, 0}).size(), 2u);
    // Nearly upright throws are pushed out to 60.
    const struct {
        // The die aims at x 238.5. From 200 it would travel 38.5, which becomes 60; from 260 it is
        // -21.5 and becomes -60; from 100 the 138.5 is long enough and stays. No distance at all
        // counts as rightward.
        float fromX, dx;
    } pushes[] = {{238.5f, 60}, {200, 60}, {238.4f, 60}, {260, -60}, {100, 138.5f}, {400, -161.5f}};
    for (const auto& p : pushes)
        EXPECT_FLOAT_EQ(GoOrdealLayer::throwDisplacement(Point(p.fromX, 0)).x, p.dx) << p.fromX;

    GoOrdealLayer* board = open();
    ASSERT_NE(board, nullptr);
    // The bounces use random numbers; a fixed seed gives the same flight, and so the same walk
    // delay, in each run.
    Random::shared().seed(5);
    answer(1413, rollBody(3, {102, 103, 104}, 15, 2, 0));
    board->rollCallBack(nullptr);
    settle();
    ASSERT_NE(board->getFlyingDie(), nullptr);
    EXPECT_NE(board->getBlocker(), nullptr);
    EXPECT_EQ(board->getFace(), 3);
    const float walk = board->getWalkDelay();
    EXPECT_GT(walk, 0.5f);
    EXPECT_LT(walk, 2.0f);
    // A tap during the throw asks nothing.
    board->rollCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(1413), 1);
    // 450 ms into the walk the hero must have left its cell at (50, 50).
    play(walk * 1000 + 450);
    EXPECT_NE(board->getHero()->getPosition(), Point(50, 50)) << "walking";
    // Allows 300 ms for each of the three cells and 400 ms to spare.
    play(3 * 300 + 400);
    // Three cells on from x 50 is x 170, 40 points a cell.
    EXPECT_EQ(board->getHero()->getPosition(), Point(170, 50));
    EXPECT_EQ(board->getCurGridId(), 104);
    EXPECT_EQ(board->getBlocker(), nullptr) << "event 0: nothing shown";
    EXPECT_FALSE(board->isDisplayBusy());
}

// The blocker holds back touches during a throw, so a path out of the animation that forgot it
// would leave the board dead. The cases send throws whose walk or event cannot be carried out, and
// the blocker must be gone after all of them.
TEST_F(GoOrdealBoardTest, TheBlockerGoesWhateverTheThrowBrings) {
    GoOrdealLayer* board = open();
    ASSERT_NE(board, nullptr);
    const struct {
        const char* what;
        // Ids 9001 and 9002 are not on the map and one path is empty: the walk has nowhere to go,
        // but the event must still open.
        std::vector<int> path;
        int event;
        Tail tail;
        // False where the event has nothing to show, such as a question or a boss that does not
        // exist.
        bool opens;
    } cases[] = {
        {"a shop", {102}, 4, shopGoods(), true},
        {"no cell of the map", {9001, 9002}, 4, shopGoods(), true},
        {"an empty path", {}, 4, shopGoods(), true},
        {"a missing quiz", {102}, 9, quiz(999), false},
        {"a met player without id", {102}, 1, metPlayer(0, 1), false},
        {"an unknown boss", {102}, 5, boss(77), false},
        {"an unknown event", {102}, 11, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        throwWith(board, rollBody(2, c.path, 10, 1, c.event, c.tail));
        EXPECT_EQ(board->getBlocker(), nullptr);
        EXPECT_FALSE(board->isDisplayBusy());
        EXPECT_EQ(board->getZoom(), nullptr);
        EXPECT_EQ(board->getOpenEvent() != nullptr, c.opens);
        // An open shop would keep its event on the board, so it is closed before the next case
        // throws.
        if (auto* shop = anywhere<GoOrdealShopLayer>()) shop->closePressed(nullptr);
        if (anywhere<GoOrdealOpenLayer>()) play(2000);
        settle();
    }

    // A box tapped during its zoom opens at once.
    answer(1413, rollBody(1, {102}, 10, 1, 3, boxItems(101, 2)));
    board->rollCallBack(nullptr);
    settle();
    // 800 ms after the walk starts the single step is done and the box is still growing.
    play(board->getWalkDelay() * 1000 + 800);
    ASSERT_NE(board->getZoom(), nullptr);
    // No frames run between the tap and the checks, so zoom and blocker must go within the call
    // itself.
    board->boxTappedCallBack(nullptr);
    EXPECT_EQ(board->getZoom(), nullptr);
    EXPECT_EQ(board->getBlocker(), nullptr);
    EXPECT_NE(anywhere<GoOrdealOpenLayer>(), nullptr);
    play(1500);
    EXPECT_EQ(anywhere<GoOrdealOpenLayer>(), nullptr) << "the box opened and went";
    EXPECT_EQ(board->getOpenEvent(), nullptr);
}

// Throws one event of each window kind and looks twice, in the middle of the zoom and after it.
TEST_F(GoOrdealBoardTest, TheEventZoomsInAndOpensItsWindow) {
    GoOrdealLayer* board = open();
    ASSERT_NE(board, nullptr);
    const struct {
        int event;
        Tail tail;
        // A function and not a value, because the window does not exist until the throw has been
        // played.
        std::function<bool()> shown;
    } cases[] = {
        {1, metPlayer(601, 1), [] { return anywhere<GoOrdealRusultLayer>() != nullptr; }},
        {5, boss(1), [] { return anywhere<GoOrdealRusultLayer>() && anywhere<GoOrdealRusultLayer>()->isBoss(); }},
        {4, shopGoods(), [] { return anywhere<GoOrdealShopLayer>() != nullptr; }},
        {9, quiz(3), [] { return anywhere<GoOrdealQuestionLayer>() != nullptr; }},
        {10, [](wire::WireWriter& w) { w.i16(0); },
         [] { return anywhere<GoOrdealLuckyCardsLayer>() && anywhere<GoOrdealLuckyCardsLayer>()->getCanClick(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        answer(1413, rollBody(1, {102}, 10, 1, c.event, c.tail));
        board->rollCallBack(nullptr);
        settle();
        // Timed from the walk delay, which differs from throw to throw, so this moment stays
        // inside the zoom; the 1200 ms below carry it past the end.
        play(board->getWalkDelay() * 1000 + 800);
        ASSERT_NE(board->getZoom(), nullptr) << "zooming";
        EXPECT_TRUE(board->isDisplayBusy());
        EXPECT_NE(board->getBlocker(), nullptr);
        EXPECT_GT(board->getZoom()->getScale(), 0.3f);
        play(1200);
        EXPECT_EQ(board->getZoom(), nullptr);
        EXPECT_EQ(board->getBlocker(), nullptr);
        EXPECT_TRUE(c.shown());
        // The windows go as the player closes them.
        if (auto* r = anywhere<GoOrdealRusultLayer>()) r->close();
        // Whichever window the case opened is closed here; one left behind would still be found by
        // anywhere() in a later case.
        if (auto* s = anywhere<GoOrdealShopLayer>()) s->closePressed(nullptr);
        if (auto* q = anywhere<GoOrdealQuestionLayer>()) q->getModalLayer()->dimiss(0);
        if (auto* l = anywhere<GoOrdealLuckyCardsLayer>()) l->getModalLayer()->dimiss(0);
        settle();
    }
}

// Starts with the road fully walked, takes the gift and follows the change to map 2 in stages: the
// new state first, then the clouds, the new map under them and the clear view at the end.
TEST_F(GoOrdealBoardTest, TheGiftBringsTheNextMapBehindClouds) {
    // Written before open(), since the board's first 1414 is answered from this record.
    record()["ordeal"] = {{"map", 1}, {"grid", 101}, {"progress", 100}, {"luckyDice", 0}, {"guide", 0},
                          {"rolls", 0}, {"turns", 0}};
    GoOrdealLayer* board = open();
    ASSERT_NE(board, nullptr);
    EXPECT_NE(board->getGiftWidget()->getChildByTag(GoOrdealLayer::kTagGlow), nullptr);
    EXPECT_FALSE(board->getLuckyButton()->isVisible());
    board->luckyDiceCallBack(nullptr);
    EXPECT_EQ(board->getModalLayer(), nullptr) << "no lucky dice: no panel";
    board->giftCallBack(nullptr);
    ASSERT_NE(board->getModalLayer(), nullptr);
    EXPECT_TRUE(hasText(board->getModalLayer(), "Receive"));
    EXPECT_TRUE(hasText(board->getModalLayer(), "Bronze Blade"));
    board->giftDialogCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(1415), 1);
    // The gift reply does not bring the new map; the board asks for it with a second 1414.
    EXPECT_EQ(sent(1414), 2) << "the next map asked";
    EXPECT_TRUE(board->isMapChangePending());
    // The id changes as soon as the reply is read, while the pending flag stays up until the map
    // has been swapped behind the clouds.
    EXPECT_EQ(board->getMapTypeId(), 2);
    play(600);
    EXPECT_NE(board->getChildByTag(GoOrdealLayer::kTagTransition), nullptr) << "clouds";
    EXPECT_NE(board->getBlocker(), nullptr);
    EXPECT_EQ(board->getCurGridId(), 201);
    play(600);
    EXPECT_FALSE(board->isMapChangePending());
    EXPECT_EQ(board->getCurGridId(), 201);
    EXPECT_EQ(board->getHero()->getPosition(), Point(70, 60));
    // The new map starts with its own progress, so the glow of the full gift must not be carried
    // over.
    EXPECT_EQ(board->getGiftWidget()->getChildByTag(GoOrdealLayer::kTagGlow), nullptr);
    play(2000);
    EXPECT_EQ(board->getChildByTag(GoOrdealLayer::kTagTransition), nullptr);
    EXPECT_EQ(board->getBlocker(), nullptr);
    // A second claim is refused with the server's message.
    board->giftCallBack(nullptr);
    board->giftDialogCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(1415), 1) << "below 100 nothing is asked";

    // A progress above 100 fills the bar only to full.
    answer(1414, boardBody(2, 201, 150, 0, 0));
    MainCityScene::openModelByModelId(18);
    settle();
    auto* again = dynamic_cast<GoOrdealLayer*>(dynamic_cast<GoOrdealModel*>(topWindow())->shownTabLayer());
    ASSERT_NE(again, nullptr);
    auto* clip = again->getGiftWidget()->getChildByTag(GoOrdealLayer::kTagBarClip);
    ASSERT_NE(clip, nullptr);
    // Drawn in proportion, 150 would make the clip half as wide again as the bar.
    EXPECT_FLOAT_EQ(clip->getContentSize().width, again->getBarWidth());
}

// Chooses a face with a lucky die and buys strength, both answered by the devserver itself.
TEST_F(GoOrdealBoardTest, LuckyDiceAndTheStrengthPurchase) {
    GoOrdealLayer* board = open();
    ASSERT_NE(board, nullptr);
    board->luckyDiceCallBack(nullptr);
    CCModalLayer* panel = board->getModalLayer();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(hasText(panel, "Lucky dice"));
    // The panel's face buttons carry the face as tag, and luckyFaceCallBack sends that tag as
    // SieveNum.
    Node* four = findTag(panel, 4);
    ASSERT_NE(four, nullptr);
    board->luckyFaceCallBack(four);
    settle();
    EXPECT_EQ(board->getModalLayer(), nullptr);
    EXPECT_EQ(valueOf(1413, "SieveNum"), "4");
    EXPECT_EQ(valueOf(1413, "IsDiceItem"), "1");
    play(6000);
    EXPECT_EQ(board->getFace(), 4);
    // The server has taken one of the two dice it starts with, and label and count must both
    // follow its answer.
    EXPECT_EQ(board->getLuckyDice(), 1);
    EXPECT_EQ(textOf(board->getLuckyCount()), "1");

    // The shared purchase: the price, the confirmation, the new strength.
    board->buyStrengthCallBack(nullptr);
    settle();
    // The purchase takes two requests: OpType 3 fetches the price for the alert, and confirming
    // sends OpType 4, which buys.
    EXPECT_EQ(valueOf(1774, "OpType"), "3");
    ASSERT_NE(board->getPurchase().getAlert(), nullptr);
    board->getPurchase().getAlert()->sureCallBack(nullptr);
    settle();
    EXPECT_EQ(valueOf(1774, "OpType"), "4");
    const MainCityData* city = MainCityData::instance();
    // Compared with the city's data and not with fixed numbers, so the label is shown to follow
    // what the purchase stored.
    EXPECT_EQ(textOf(board->getStrengthLabel()),
              std::to_string(city->challengePoints) + "/" + std::to_string(city->challengePointsMax));
}

// Sets the guide's id and step by hand to reach each point of the tutorial, and checks the face
// asked for and what is reported to the server.
TEST_F(GoOrdealBoardTest, TheTutorialThrowsAThreeAndASix) {
    // The guide flag of 1414 ends the step and reports guide 1060.
    answer(1414, boardBody(1, 101, 0, 1, 2));
    GoOrdealLayer* board = open();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(valueOf(1071, "NoviceType"), "5");
    EXPECT_EQ(valueOf(1071, "NoviceGuideId"), "1060");
    // The canned 1414 would keep raising the guide flag for the boards made below.
    restoreBoard();

    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    guide->setNoveiceGuideId(220);
    guide->setSmallStep(1);
    // Created without a window: building the layer is enough to move guide 220 from step 1 to step
    // 2.
    GoOrdealLayer* fresh = GoOrdealLayer::create();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(guide->getSmallStep(), 2) << "the guide on the roll button";

    // Step 2 throws a 3; the next reward opens the surprise whatever its type.
    answer(1413, rollBody(3, {102, 103, 104}, 15, 2, 8, boxItems(101, 5)));
    // The older board can throw here because the guide is a singleton and its step holds for any
    // board.
    board->rollCallBack(nullptr);
    settle();
    EXPECT_EQ(valueOf(1413, "SieveNum"), "3");
    play(8000);
    EXPECT_NE(anywhere<SurpriseLayer>(), nullptr) << "a coin pouch in the guided surprise";
    // Called directly in place of the player closing the surprise; id and step are then set anew,
    // so the second throw does not depend on where that left the guide.
    board->guidedSurpriseClosed(nullptr);
    guide->setNoveiceGuideId(220);
    guide->setSmallStep(4);
    board->rollCallBack(nullptr);
    settle();
    // Step 4 asks for a 6 where step 2 asked for a 3.
    EXPECT_EQ(valueOf(1413, "SieveNum"), "6");
    // Guide 220 ends at the close button.
    guide->setNoveiceGuideId(220);
    guide->setSmallStep(6);
    window_->closeCallBack(nullptr);
    settle();
    EXPECT_EQ(valueOf(1071, "NoviceType"), "1");
    EXPECT_EQ(valueOf(1071, "NoviceGuideId"), "220");
}

// Takes the card's and the shop's outcomes one after another through the board: befriending,
// attack, replay, boss challenge and purchase.
TEST_F(GoOrdealBoardTest, EventOutcomesGoThroughTheBoard) {
    GoOrdealLayer* board = open();
    ASSERT_NE(board, nullptr);
    throwWith(board, rollBody(1, {102}, 10, 1, 1, metPlayer(601, 1)));
    auto* card = anywhere<GoOrdealRusultLayer>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getPlayer().userId, 601);

    // Befriending: the tip, then the encounter's rewards.
    answer(2003, refusal("A request went out.", 0));
    answer(3055, [] {
        wire::WireWriter w;
        w.wstr("").i16(1).i32(101).i32(2).recordEnd();
        return w.bytes();
    }());
    // One press sets off two requests: the friend request 2003, and the 3055 that fetches the
    // encounter's reward.
    press(card, GoOrdealRusultLayer::kTagMakeFriend);
    EXPECT_EQ(anywhere<GoOrdealRusultLayer>(), nullptr) << "the card closes";
    EXPECT_EQ(valueOf(2003, "OpType"), "5");
    EXPECT_EQ(valueOf(2003, "DefUserId"), "601");
    EXPECT_EQ(valueOf(3055, "OpType"), "1");
    ASSERT_EQ(board->getEventItems().size(), 1u);
    // The 2 comes from the canned 3055, whose single item replaces what the board held for the
    // event.
    EXPECT_EQ(board->getEventItems()[0].count, 2);

    // The attack on a met player and the replay start battles 7 and 3.
    restoreWorld();
    board->NotifyActackCallBack(card);
    settle();
    EXPECT_EQ(valueOf(3004, "ToUserId"), "601");
    EXPECT_EQ(valueOf(3004, "ToUserQuHao"), "3");
    // Whether the server lets this attack start is left open; if it does, the battle is left again
    // so that the replay starts from the board.
    if (battleUp()) {
        EXPECT_EQ(StaticData::instance()->battleType, GoOrdealLayer::kBattleEncounter);
        SceneControl::instance()->changeLayer(2);
        settle();
    }
    board->NotifyLookUpBattleCallBack(card);
    settle();
    // The hyphen of report-1 travels percent-encoded, so the raw request value reads %2d.
    EXPECT_EQ(valueOf(3010, "Guid"), "report%2d1") << toastText();
    EXPECT_TRUE(battleUp());
    EXPECT_EQ(StaticData::instance()->battleType, GoOrdealLayer::kBattleReplay);
    SceneControl::instance()->changeLayer(2);
    settle();

    // A boss met: its challenge opens the formation editor in the boss mode;
    // a 1405 the board did not ask for starts nothing.
    ByteArray stray(16);
    // Handed straight to the board's handler, as a reply to someone else's request would reach it.
    stray.cmd = 1405;
    board->cmdHandle(&stray);
    settle();
    EXPECT_FALSE(battleUp()) << "a boss fight the board did not ask for";
    throwWith(board, rollBody(1, {103}, 10, 1, 5, boss(1)));
    auto* bossCard = anywhere<GoOrdealRusultLayer>();
    ASSERT_NE(bossCard, nullptr);
    EXPECT_TRUE(bossCard->isBoss());
    press(bossCard, GoOrdealRusultLayer::kTagAttack);
    EXPECT_NE(dynamic_cast<EmbattleModel*>(topWindow()), nullptr);

    // The shop's purchase: the new balances overwrite, the message shows.
    answer(5001, [] {
        wire::WireWriter w;
        // Result 0, the message, then the coins and the premium in that order, as the checks on
        // 900 and 321 show.
        w.u8(0).wstr("Bought.").i32(900).i32(321).i32(6);
        return w.bytes();
    }());
    RmsMarketItemInfo goods;
    // The id is all the test needs to fill in, as it is what goes out as ShopId.
    goods.id = 102;
    board->NotifyGoOrdealShopLayerBuy(&goods);
    settle();
    EXPECT_EQ(valueOf(5001, "ShopId"), "102");
    EXPECT_EQ(MainCityData::instance()->premium, 321);
    EXPECT_EQ(MainCityData::instance()->coins, 900);
    EXPECT_EQ(toastText(), "Bought.");
}

// Cuts or refuses one reply after another and checks that the old values stand and that the board
// can still be used, then closes the window with a throw on its way.
TEST_F(GoOrdealBoardTest, CutAndRefusedRepliesLoseNothing) {
    GoOrdealLayer* board = open();
    ASSERT_NE(board, nullptr);
    const int strength = MainCityData::instance()->challengePoints;
    // A roll cut before its event: the message, nothing stored, no blocker.
    const std::string whole = rollBody(2, {102, 103}, 10, 1, 4, shopGoods());
    // The fields before the path take 13 bytes, so 20 ends the body among the path's records. The
    // counters have arrived by then and still must not be stored.
    answer(1413, whole.substr(0, 20));
    board->rollCallBack(nullptr);
    settle();
    EXPECT_EQ(board->getBlocker(), nullptr);
    EXPECT_EQ(board->getFace(), 255);
    EXPECT_EQ(MainCityData::instance()->challengePoints, strength);
    EXPECT_FALSE(toastText().empty());
    // An error reply (no strength): the next roll can be asked.
    server_.setHandler(1413, [](const devserver::Request&) {
        // The refusal is in the body; the HTTP status is still 200, so this is not a failed
        // connection.
        return devserver::Reply{200, wire::errorReply(0, "No strength.")};
    });
    board->rollCallBack(nullptr);
    settle();
    answer(1413, whole);
    board->rollCallBack(nullptr);
    settle();
    // All three rolls reached the server, so neither the cut reply nor the error left the board
    // waiting for an answer.
    EXPECT_EQ(sent(1413), 3);
    EXPECT_EQ(board->getFace(), 2);
    // Plays the good throw to its end before the window is closed and opened again.
    play(6000);

    // A cut board state keeps the map; a cut gift keeps the map and says so.
    answer(1414, boardBody(2, 201, 0, 0, 0).substr(0, 6));
    board = reopen();
    ASSERT_NE(board, nullptr);
    // A new board has map id 0 until a whole 1414 is read. Six bytes hold the map id and half of
    // the grid id, and the half state is not used.
    EXPECT_EQ(board->getMapTypeId(), 0) << "nothing built from a cut state";
    EXPECT_EQ(board->getBackground(), nullptr);
    answer(1415, std::string(1, '\0'));
    // Progress 100 is needed here, because below it the dialog closes without asking for the gift.
    answer(1414, boardBody(1, 103, 100, 0, 0));
    board = reopen();
    ASSERT_NE(board, nullptr);
    board->giftCallBack(nullptr);
    board->giftDialogCallBack(nullptr);
    settle();
    EXPECT_FALSE(board->isMapChangePending());
    EXPECT_EQ(board->getMapTypeId(), 1);
    EXPECT_FALSE(toastText().empty());

    // A cut purchase keeps the balances.
    MainCityData* city = MainCityData::instance();
    city->premium = 450;
    // Three bytes end well before the balances, so there is nothing to overwrite the 450 with.
    answer(5001, std::string("\0\0\0", 3));
    RmsMarketItemInfo goods;
    goods.id = 102;
    board->NotifyGoOrdealShopLayerBuy(&goods);
    settle();
    EXPECT_EQ(city->premium, 450);
    EXPECT_EQ(toastText(), "The server's answer was incomplete. Nothing was changed.");

    // The window closed while its throw is asked: the answer finds no board.
    answer(1413, rollBody(2, {104, 105}, 10, 1, 4, shopGoods()));
    board->rollCallBack(nullptr);
    // Closed without settling first, so the reply is handled when the board is already gone.
    window_->closeModalLayer(true, true);
    // Cleared because the window no longer exists and reopen() would use the old pointer.
    window_ = nullptr;
    play(3000);
    EXPECT_EQ(anywhere<GoOrdealShopLayer>(), nullptr);
    EXPECT_EQ(anywhere<GoOrdealLayer>(), nullptr);
}

}  // namespace
}  // namespace challenge_test
