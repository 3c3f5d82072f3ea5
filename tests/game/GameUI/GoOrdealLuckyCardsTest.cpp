// The adventure's lucky-card game over the devserver with scripted 1411
// answers: won entries first, a touch before arming or while asking sends
// nothing, a turn that goes on, the final turn and its close, and an empty
// answer that ends the game as it stands.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "CityTest.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/GameUI/GoOrdealModel/GoOrdealLuckyCardsLayer.h"
#include "game/GameUI/LuckyCardsLayer/LuckyCardsLayer.h"
#include "game/data/SharedRecords.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"

using namespace engine;

namespace city_test {
namespace {

// Plays the lucky-card game against the devserver with prepared answers. A list of Entry values is
// packed into a reply body, queued for command 1411 and fetched by the next touch on a card; the
// test then looks at the turned cards and counts the requests sent. An answer must therefore be
// queued before the touch that is to receive it.
struct Entry {
    int id, count;
    uint8_t won;
};

// Writes the number of entries, each entry's id, count and won flag, and last the continue value.
// With entries present, 0 makes the turn the final one.
std::string turnBody(const std::vector<Entry>& entries, int16_t goOn) {
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(entries.size()));
    for (const Entry& e : entries) w.i32(e.id).i32(e.count).u8(e.won).recordEnd();
    w.i16(goOn);
    return w.bytes();
}

class GoOrdealLuckyCardsTest : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        if (HasFatalFailure()) return;
        enterCity();
        closeAlerts();
        game_ = GoOrdealLuckyCardsLayer::create();
        ASSERT_NE(game_, nullptr);
        // Closing takes the layer off its parent, and the tests still read it afterwards; TearDown
        // gives this reference back.
        game_->retain();  // to look at it once it has gone
        settle();
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped early, and game_ is still null then.
        if (game_) game_->release();
        CityTest::TearDown();
    }
    void answer(const std::vector<Entry>& entries, int16_t goOn) {
        server_.script(1411, devserver::Reply{200, wire::replyBody(1411, turnBody(entries, goOn))});
    }
    // Calls the click handler directly instead of tapping a point. The index is set first because
    // the handler is given nothing but the grid; settling afterwards lets the reply arrive.
    void touch(int index) {
        GridScrollLayer* grid = game_->getCards()->getGrid();
        grid->setSelectIndex(index);
        game_->getCards()->gridScrollClick(grid);
        settle();
    }
    // Null both while the close area has not been made and after the modal layer has gone.
    CCButton* closeArea() const {
        return game_->getModalLayer()
                   ? dynamic_cast<CCButton*>(game_->getModalLayer()->getChildByTag(GoOrdealLuckyCardsLayer::kTagCloseArea))
                   : nullptr;
    }
    GoOrdealLuckyCardsLayer* game_ = nullptr;
};

TEST_F(GoOrdealLuckyCardsTest, WonEntriesComeFirstALaterOneBeforeAnEarlierOne) {
    const std::string body = turnBody({{1, 1, 0}, {2, 2, 1}, {3, 3, 0}, {4, 4, 1}}, 7);
    ByteArray b(static_cast<unsigned>(body.size()) + 1);
    b.copy(body.data(), static_cast<int>(body.size()));
    const GoOrdealLuckyCardsLayer::Turn turn = GoOrdealLuckyCardsLayer::readTurn(&b);
    std::vector<int> ids;
    for (const _MOVE_ITEM_INFO_& i : turn.items) ids.push_back(i.id);
    // Won entries go to the front and the others to the back: 1, then 2 1, then 2 1 3, then 4 2 1
    // 3.
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(turn.continueValue, 7);
    // Cut inside the second entry: the first alone, no continue value.
    ByteArray cut(20);
    // The count and the fields of the first entry take 2 + 9 bytes, so 14 bytes end within the
    // second, although the count still says 4.
    cut.copy(body.data(), 14);
    const GoOrdealLuckyCardsLayer::Turn part = GoOrdealLuckyCardsLayer::readTurn(&cut);
    ASSERT_EQ(part.items.size(), 1u);
    EXPECT_EQ(part.items[0].id, 1);
    EXPECT_EQ(part.continueValue, 0);
}

TEST_F(GoOrdealLuckyCardsTest, AnUnarmedGameSendsNothingAndAnArmedOneAsksOnceATouch) {
    touch(0);
    EXPECT_EQ(sent(1411), 0) << "the board's preview";
    game_->setCanClick(true);
    // A continue value of 1 keeps the game open, so only the touched card turns and no close area
    // appears.
    answer({{101, 2, 1}}, 1);
    touch(4);
    EXPECT_EQ(sent(1411), 1);
    EXPECT_EQ(game_->getCards()->getTurned(), std::vector<int>{4});
    touch(4);
    EXPECT_EQ(sent(1411), 1) << "a turned card is not asked about";
    EXPECT_EQ(closeArea(), nullptr);
}

TEST_F(GoOrdealLuckyCardsTest, TheFinalTurnShowsTheRestAndATouchAnywhereCloses) {
    game_->setCanClick(true);
    answer({{102, 1, 0}, {101, 5, 1}}, 0);
    touch(2);
    EXPECT_EQ(game_->getCards()->getTurned(), std::vector<int>{2});
    // After the final turn the other cards follow by themselves, nine in all, and the close area
    // comes only after that.
    advance(1000);
    EXPECT_EQ(game_->getCards()->getTurned().size(), 9u);
    advance(600);
    CCButton* area = closeArea();
    ASSERT_NE(area, nullptr);
    touch(3);
    EXPECT_EQ(sent(1411), 1) << "the game is over";
    tapNode(area);
    advance(300);
    EXPECT_EQ(game_->getModalLayer(), nullptr);
    EXPECT_EQ(game_->getParent(), nullptr);
}

TEST_F(GoOrdealLuckyCardsTest, AnEmptyAnswerLocksTheCardsAndLetsATouchClose) {
    game_->setCanClick(true);
    // The continue value says to go on, but without entries the game ends all the same and no card
    // turns.
    answer({}, 1);
    touch(6);
    EXPECT_TRUE(game_->getCards()->getTurned().empty());
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(game_->getCards()->getGrid()->getCell(i)->getIsCanClick()) << i;
    ASSERT_NE(closeArea(), nullptr);
    // touch() goes past the cells' own flags, so this shows that the handler refuses as well.
    touch(1);
    EXPECT_EQ(sent(1411), 1);
    game_->closeCallBack(nullptr);
    advance(300);
    EXPECT_EQ(game_->getParent(), nullptr);
}

}  // namespace
}  // namespace city_test
