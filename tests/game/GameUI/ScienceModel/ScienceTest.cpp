// The technology window against the devserver: the grid and the chosen
// technology, upgrades against the shown points, the animation that runs
// once at a time, a list of another length, guide 1210, and refused, cut
// and late answers.
#include "FloatingTips.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/ScienceModel/ScienceLayer.h"
#include "game/GameUI/ScienceModel/ScienceModel.h"
#include "game/data/GotScienceData.h"
#include "game/data/MainCityData.h"
#include "support/WireWriter.h"
#include "tools/devserver/ScienceState.h"

using namespace engine;

namespace storage_test {
namespace {

// Opens the technology window through the city scene and plays upgrades against the devserver,
// comparing three places: the server's record, the client's own point count and the labels on
// screen. An upgrade sends 1016, and a success is followed by a new 1015 list from which the grid
// and the right side are filled again. Tests change the server's record directly or script an
// answer to reach cases that play would not give. Most steps settle before checking; those about
// waiting or timing call the handler bare.
constexpr int kTechnologies = 10;  // in the world's 7011

class ScienceTest : public FloatingTipsTest {
protected:
    // The guide layer is a singleton and can outlive the window that raised it, so it is freed
    // before the scene goes.
    void TearDown() override {
        NewbieGuideLayer::freeInstance();
        FloatingTipsTest::TearDown();
    }
    // Returns null when the opened window is not the technology window. The settle lets the first
    // list arrive, so callers can read the grid and the labels at once.
    ScienceLayer* open() {
        auto* w = dynamic_cast<ScienceModel*>(MainCityScene::openModelByModelId(ScienceModel::kModule));
        if (!w) return nullptr;
        settle();
        return w->scienceLayer();
    }
    static std::string label(Node* parent, int tag) {
        auto* l = parent ? dynamic_cast<LabelTTF*>(parent->getChildByTag(tag)) : nullptr;
        return l ? l->getString() : "<none>";
    }
    void upgrade(ScienceLayer* s) {
        s->btnCallBack(nullptr);
        settle();
    }
    // This is the server's own record by reference: writing to it changes what the server will
    // decide, but not the points the client shows, which live in MainCityData.
    nlohmann::json& record() { return full_.players.of("10001"); }
    int serverLevel(int kjId) { return full_.sciences.level(record(), kjId); }
};

TEST_F(ScienceTest, TheGridShowsEveryTechnologyAndTheFirstOnTheRight) {
    ScienceLayer* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sent(1015), 1);
    EXPECT_EQ(s->getGrid()->getAllCount(), kTechnologies);
    // Ten technologies at nine a page need a second page for the last one.
    EXPECT_EQ(s->getGrid()->getPageCount(), 2);  // nine a page
    EXPECT_EQ(s->getGrid()->getChooseType(), kChooseTypeMoving);
    EXPECT_TRUE(hasText(s->getGrid()->getCell(0), "Smithing"));
    EXPECT_TRUE(hasText(s->getGrid()->getCell(0), "Lv 1"));
    EXPECT_EQ(label(s, ScienceLayer::kTagName), "Smithing");
    EXPECT_EQ(label(s, ScienceLayer::kTagLevel), "Level 1");
    EXPECT_EQ(label(s, ScienceLayer::kTagDetails), "Next level: +4%\nCost: 500 points\nRaises the attack of every hero.");
    EXPECT_EQ(label(s, ScienceLayer::kTagPoints), std::to_string(MainCityData::instance()->resource));
    // Choosing another fills the right side with it.
    s->getGrid()->setSelectIndex(9);
    s->gridScrollClick(s->getGrid());
    EXPECT_EQ(s->getSelected(), 9);
    EXPECT_EQ(label(s, ScienceLayer::kTagName), "Scouting");
}

// The shown points fall only when the cost is below them; the server pays
// from its own count each time.
TEST_F(ScienceTest, AnUpgradeLowersTheShownPointsOnlyWhenTheCostIsBelowThem) {
    // The cost is 500. From 501 the shown points fall to 1; 500 is not above the cost and stays,
    // and so does 499.
    const struct {
        int points, shownAfter;
    } cases[] = {{501, 1}, {500, 500}, {499, 499}};
    int level = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        // The server has plenty, so it accepts the upgrade even where the shown points would not
        // pay for it. Technology 1 is set back to level 1 as well, so every round rises from 1 to
        // 2 at the same cost.
        record()["summary"]["resource"] = 100000;
        record()["sciences"]["1"] = 1;
        MainCityData::instance()->resource = c.points;
        ScienceLayer* s = open();
        ASSERT_NE(s, nullptr);
        // Opening the window asks for a list too, so the count is taken after it and the upgrade
        // must add exactly one.
        const int lists = sent(1015);
        upgrade(s);
        EXPECT_EQ(item(lastQuery(1016), "KJID"), "1");
        EXPECT_EQ(serverLevel(1), level + 1);
        EXPECT_EQ(record()["summary"]["resource"], 100000 - 500);
        EXPECT_EQ(s->getPoints(), c.shownAfter);
        EXPECT_EQ(label(s, ScienceLayer::kTagPoints), std::to_string(c.shownAfter));
        EXPECT_EQ(sent(1015), lists + 1);
        EXPECT_EQ(label(s, ScienceLayer::kTagLevel), "Level 2");
        // The whole list is compared, so a tip left over from the round before would fail here.
        EXPECT_EQ(tips(), std::vector<std::string>{"Smithing rose to level 2."});
        ASSERT_NE(s->getUpgradeSprite(), nullptr);
        EXPECT_TRUE(s->getUpgradeSprite()->isVisible());
        // This is well past the 1.3 s of the animation, whose sprite is hidden at its end and not
        // removed.
        advance(3000);
        EXPECT_FALSE(s->getUpgradeSprite()->isVisible());
        dynamic_cast<TabModelLayer*>(topWindow())->closeCallBack(nullptr);
        settle();
    }
}

TEST_F(ScienceTest, ARefusalShowsItsMessageAndChangesNothing) {
    // The server's count is put below the cost of 500 while the client's is left alone, so the
    // refusal has to come from the server.
    record()["summary"]["resource"] = 100;
    ScienceLayer* s = open();
    ASSERT_NE(s, nullptr);
    const int points = s->getPoints();
    upgrade(s);
    EXPECT_EQ(tips(), std::vector<std::string>{"You have too few technology points."});
    EXPECT_EQ(serverLevel(1), 1);
    EXPECT_EQ(record()["summary"]["resource"], 100);
    EXPECT_EQ(s->getPoints(), points);
    // Only the list from the opening was asked for: a refusal brings no new one.
    EXPECT_EQ(sent(1015), 1);
    // The sprite may not exist before the first successful upgrade, so null counts as not shown.
    EXPECT_TRUE(s->getUpgradeSprite() == nullptr || !s->getUpgradeSprite()->isVisible());
    // A cut answer is a refusal too; an error reply leaves the window as it is.
    script(1016, "");
    upgrade(s);
    EXPECT_EQ(tips().back(), "The server's answer was incomplete. Nothing was changed.");
    EXPECT_EQ(s->getPoints(), points);
    // The scripted answer is withdrawn so that the next 1016 meets the fault instead.
    unscript();
    server_.setFault(1016, devserver::Fault{.mode = devserver::FaultMode::Http500});
    upgrade(s);
    EXPECT_EQ(serverLevel(1), 1);
    EXPECT_EQ(s->getPoints(), points);
    EXPECT_EQ(label(s, ScienceLayer::kTagName), "Smithing");
}

TEST_F(ScienceTest, ASecondUpgradeDuringTheAnimationDoesNotRestartIt) {
    ScienceLayer* s = open();
    ASSERT_NE(s, nullptr);
    upgrade(s);
    ASSERT_NE(s->getUpgradeSprite(), nullptr);
    // The second upgrade falls inside the 1.3 s of the first. With 700 more, 1500 have passed
    // since the first, so its animation is over, while one restarted here would still be running.
    advance(800);
    upgrade(s);
    // Both upgrades count on the server, 1 to 2 to 3. It is just the picture that does not start
    // again.
    EXPECT_EQ(serverLevel(1), 3);
    EXPECT_TRUE(s->getUpgradeSprite()->isVisible());
    // Thirteen pictures of 0.1 s from the first upgrade: over by now.
    advance(700);
    EXPECT_FALSE(s->getUpgradeSprite()->isVisible());
}

TEST_F(ScienceTest, AListOfAnotherLengthRebuildsTheGridAndKeepsTheChoiceInside) {
    ScienceLayer* s = open();
    ASSERT_NE(s, nullptr);
    // The last of the ten is chosen, an index that the shorter list will not have.
    s->getGrid()->setSelectIndex(9);
    s->gridScrollClick(s->getGrid());
    wire::WireWriter w;
    // The count of 3 in the header must match the records that follow. They hold the ids 4 to 6,
    // all at level 7, so the labels below can only come from this list.
    w.u8(0).u8(0).i32(0).u8(0).i16(3);
    for (int id : {4, 5, 6})
        w.i16(static_cast<int16_t>(id)).u8(7).wstr("Fewer.").i16(16).i32(3500).i16(20).recordEnd();
    script(1015, w.bytes());
    upgrade(s);  // its answer asks for the list again
    EXPECT_EQ(s->getGrid()->getAllCount(), 3);
    EXPECT_EQ(s->getGrid()->getPageCount(), 1);
    // The choice of 9 is pulled back to the last index, 3 - 1 = 2, which is id 6. The first cell
    // holds id 4.
    EXPECT_EQ(s->getSelected(), 2);
    EXPECT_EQ(label(s, ScienceLayer::kTagName), "Medicine");
    EXPECT_EQ(label(s, ScienceLayer::kTagLevel), "Level 7");
    EXPECT_TRUE(hasText(s->getGrid()->getCell(0), "Drill"));
    EXPECT_EQ(s->getGrid()->getCell(3), nullptr);
}

TEST_F(ScienceTest, GuideTwelveHundredTenShowsOnceOverTheWholeScreen) {
    // The guide has to be pending before the window opens, since the opening is what raises it.
    MainCityData::instance()->pendingGuideId = ScienceModel::kGuide;
    ScienceLayer* s = open();
    ASSERT_NE(s, nullptr);
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->getTouchAnyWhere());
    EXPECT_EQ(guide->getTargetSize(), Size());
    auto* w = dynamic_cast<ScienceModel*>(topWindow());
    EXPECT_EQ(guide->getDelegate(), w);
    guide->unTouchBegan();
    // Touching the guide clears the pending id to -1, which is why the second opening below does
    // not raise it.
    EXPECT_EQ(MainCityData::instance()->pendingGuideId, -1);
    w->closeCallBack(nullptr);
    settle();
    // The old guide is freed, so whatever existing() returns later was raised after this point.
    NewbieGuideLayer::freeInstance();
    ASSERT_NE(open(), nullptr);
    guide = NewbieGuideLayer::existing();
    // Another guide may be up by now; what matters is that it does not belong to this window.
    EXPECT_TRUE(!guide || guide->getDelegate() != dynamic_cast<NewbieGuideDelegate*>(topWindow()));
}

TEST_F(ScienceTest, AnAnswerAfterTheWindowClosedIsLeftAlone) {
    ScienceLayer* s = open();
    ASSERT_NE(s, nullptr);
    // The handler is called without a settle, so the second tap and the close both come before the
    // answer.
    s->btnCallBack(nullptr);
    s->btnCallBack(nullptr);  // a tap while waiting asks nothing more
    dynamic_cast<TabModelLayer*>(topWindow())->closeCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(1016), 1);
    // The request was already on its way, so the server still carried out the upgrade. The client
    // just shows nothing of it.
    EXPECT_EQ(serverLevel(1), 2);
    EXPECT_TRUE(tips().empty());
}

// A list nobody asked for is taken only while the window is shown.
TEST_F(ScienceTest, AHiddenWindowLeavesAListItDidNotAskFor) {
    ScienceLayer* s = open();
    ASSERT_NE(s, nullptr);
    // Builds a list of n technologies with ids from 1. The lengths differ between the pushes, so
    // the grid's cell count tells which list was taken.
    auto list = [](int n) {
        wire::WireWriter w;
        w.u8(0).u8(0).i32(0).u8(0).i16(static_cast<int16_t>(n));
        for (int id = 1; id <= n; ++id)
            w.i16(static_cast<int16_t>(id)).u8(2).wstr("More.").i16(6).i32(1000).i16(20).recordEnd();
        return w.bytes();
    };
    pushReply(1015, list(3));
    settle();
    EXPECT_EQ(s->getGrid()->getAllCount(), 3);
    ASSERT_NE(MainCityScene::openModelByModelId(56), nullptr);  // the companion over it
    settle();
    pushReply(1015, list(5));
    settle();
    // The list of five came while the companion window was on top, so the grid keeps its three
    // cells.
    EXPECT_EQ(s->getGrid()->getAllCount(), 3);
}

}  // namespace
}  // namespace storage_test
