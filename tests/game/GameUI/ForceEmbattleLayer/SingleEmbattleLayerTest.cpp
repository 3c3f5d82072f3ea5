// The formation grid of the stage screen: target marks by pattern, attacker
// pot and the enemies' places; moves that apply the server's answer; the
// mirrored opponent side; places off the grid; the first-stage tutorial.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/GameUI/ForceEmbattleLayer/ForceEmbattleLayer.h"
#include "game/GameUI/ForceEmbattleLayer/FormationHelpers.h"
#include "game/GameUI/ForceEmbattleLayer/SingleEmbattleLayer.h"
#include "game/GameUI/HeroModel/FormationTest.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/data/ForceData.h"
#include "game/data/ForceEmbattleData.h"
#include "game/data/MainCityData.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

using namespace engine;

namespace formation_test {
namespace {

constexpr int kLineUp = 1101;

ForceEmbattleInfo hero(int pot, int generalId, const char* head = "h100004") {
    ForceEmbattleInfo h;
    h.pot = static_cast<int8_t>(pot);
    h.generalId = generalId;
    h.headImage = head;
    return h;
}

devserver::Reply moved(int code, int pot) {
    wire::WireWriter w;
    w.u8(static_cast<uint8_t>(code)).wstr(code ? "Refused" : "").u8(static_cast<uint8_t>(pot));
    return devserver::Reply{200, wire::replyBody(1048, w.bytes())};
}

class SingleEmbattleLayerTest : public FormationTest {
protected:
    // A grid of the type on the running scene, drawn from ForceEmbattleData.
    SingleEmbattleLayer* grid(int type) {
        SingleEmbattleLayer* g = SingleEmbattleLayer::create();
        g->setEmbattleType(type);
        Director::instance()->getRunningScene()->addChild(g, 30000);
        return g;
    }
    static std::set<int> marks(SingleEmbattleLayer* g) {
        std::set<int> out;
        for (int i = 0; i < formation::kPotCount; ++i)
            if (g->getPotLayer()->getChildByTag(formation::kTagTargetBase + i)) out.insert(i);
        return out;
    }
    static bool icon(SingleEmbattleLayer* g, int pot) {
        return g->getPotLayer()->getChildByTag(formation::kTagHeroBase + pot) != nullptr;
    }
    Point at(SingleEmbattleLayer* g, int pot) const { return g->getPotLayer()->convertToWorldSpace(g->potCentre(pot)); }
    ForceEmbattleLayer* stage() {
        GameAction::Instance()->Action3001(1);
        settle();
        ForceEmbattleLayer* w = ForceEmbattleLayer::create(1, 1, 101, 5);
        settle();
        return w;
    }
};

TEST_F(SingleEmbattleLayerTest, TargetMarksFollowThePatternTheAttackersRowAndTheEnemies) {
    struct Row {
        std::set<int> enemies;
        int attacker;
        const char* pattern;
        std::set<int> marked;
    };
    const Row rows[] = {
        {{4}, 0, "000010000", {4}},
        {{5, 6}, 0, "000010000", {6}},
        {{5, 6}, 2, "000010000", {5}},
        {{5, 6}, 1, "000010000", {6}},
        {{}, 1, "000010000", {}},
        {{5, 6}, 0, "010010010", {0, 3, 6}},
        {{5, 6}, 2, "010010010", {2, 5, 8}},
        {{5, 6}, 1, "010010010", {0, 3, 6}},
        {{2}, 1, "000111000", {0, 1, 2}},
        {{5, 6}, 1, "000111000", {3, 4, 5}},
        {{7}, 1, "000111000", {6, 7, 8}},
        {{}, 1, "000111000", {6, 7, 8}},
        {{4}, 2, "111111111", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {{4}, 2, "000000000", {}},
        {{4}, 2, "10101", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.pattern) + " from pot " + std::to_string(r.attacker));
        ForceEmbattleData* d = ForceEmbattleData::forceInstance();
        for (int pot : r.enemies) d->enemies.push_back(hero(pot, 100004));
        SingleEmbattleLayer* g = grid(SingleEmbattleLayer::kOpponent);
        g->changeSkillTarget(r.attacker, r.pattern);
        EXPECT_EQ(marks(g), r.marked);
        // An attacker off the grid changes nothing.
        g->changeSkillTarget(9, "111111111");
        g->changeSkillTarget(-1, "111111111");
        EXPECT_EQ(marks(g), r.marked);
        g->removeFromParent();
    }
}

TEST_F(SingleEmbattleLayerTest, TheOpponentSideMirrorsTheColumnsAndPlacesOffTheGridAreSkipped) {
    ForceEmbattleData* d = ForceEmbattleData::forceInstance();
    d->short2 = 511;
    d->ours = {hero(0, 100001), hero(8, 100002), hero(formation::kOffGrid, 100003)};
    d->enemies = {hero(0, 100004), hero(8, 100005), hero(formation::kOffGrid, 100006)};
    SingleEmbattleLayer* own = grid(SingleEmbattleLayer::kOwn);
    SingleEmbattleLayer* opponent = grid(SingleEmbattleLayer::kOpponent);
    EXPECT_EQ(own->potCentre(0), Point(150, 150)) << "the right-hand column faces the opponent";
    EXPECT_EQ(own->potCentre(8), Point(30, 30));
    EXPECT_EQ(opponent->potCentre(0), Point(30, 150)) << "mirrored: the left-hand column";
    EXPECT_EQ(opponent->potCentre(8), Point(150, 30));
    for (SingleEmbattleLayer* g : {own, opponent}) {
        ASSERT_TRUE(icon(g, 0));
        EXPECT_EQ(g->getPotLayer()->getChildByTag(formation::kTagHeroBase + 0)->getPosition(), g->potCentre(0));
        EXPECT_TRUE(icon(g, 8));
        EXPECT_EQ(g->getCurFightNum(), 2) << "the hero off the grid is not counted";
    }
    // The opponent's pots are lit where an enemy stands.
    EXPECT_NE(opponent->getPotLayer()->getChildByTag(formation::kTagPotBase + 0), nullptr);
    // A hero off the grid has no icon and cannot be moved.
    EXPECT_EQ(own->getPotLayer()->getChildByTag(formation::kTagHeroBase + formation::kOffGrid), nullptr);
}

TEST_F(SingleEmbattleLayerTest, MovesAndSwapsApplyTheServersAnswerAndClosedPotsTakeNothing) {
    ForceEmbattleLayer* w = stage();
    SingleEmbattleLayer* g = w->ownGrid();
    ASSERT_NE(g, nullptr);
    drag(at(g, 4), at(g, 2));
    settle();
    EXPECT_EQ(sentWith(1048, "FightId=1101&PotIdx=4&GernalID=0&PotIdX2=2&Optype=4"), 1);
    EXPECT_TRUE(icon(g, 2));
    EXPECT_FALSE(icon(g, 4));
    EXPECT_EQ(ForceEmbattleData::instance()->getForceEmbattleInfoByPotId(true, 2)->generalId, 100002);
    EXPECT_EQ(formation_.pots(kLineUp), (std::map<int, int>{{1, 100001}, {2, 100002}, {7, 100003}}));
    EXPECT_EQ(w->getPotId(), 2);

    drag(at(g, 7), at(g, 1));
    settle();
    EXPECT_EQ(ForceEmbattleData::instance()->getForceEmbattleInfoByPotId(true, 1)->generalId, 100003);
    EXPECT_EQ(ForceEmbattleData::instance()->getForceEmbattleInfoByPotId(true, 7)->generalId, 100001);
    EXPECT_EQ(formation_.pots(kLineUp), (std::map<int, int>{{1, 100003}, {2, 100002}, {7, 100001}}));

    const int moves = sentWith(1048, "");
    drag(at(g, 2), at(g, 3));  // closed and empty
    drag(at(g, 2), Point(240, 300));  // beside the grid
    settle();
    EXPECT_EQ(sentWith(1048, ""), moves);
    EXPECT_TRUE(icon(g, 2));

    server_.script(1048, moved(1, 0));
    drag(at(g, 2), at(g, 0));
    settle();
    EXPECT_EQ(toastText(), "Refused");
    EXPECT_TRUE(icon(g, 2));
    EXPECT_FALSE(icon(g, 0));
    EXPECT_EQ(g->getSelectedPot(), 2) << "the selection goes back";
}

TEST_F(SingleEmbattleLayerTest, ASummonAnsweredOffTheGridChangesNothing) {
    ForceEmbattleLayer* w = stage();
    SingleEmbattleLayer* g = w->ownGrid();
    for (int pot : {9, 255}) {
        server_.script(1048, moved(0, pot));
        g->summonFriend(0);
        settle();
        EXPECT_EQ(ForceEmbattleData::instance()->ours.size(), 3u);
        EXPECT_EQ(g->getFriendRow(), -1);
        EXPECT_EQ(ForceEmbattleData::instance()->invites[0].short8, 0);
    }
}

TEST_F(SingleEmbattleLayerTest, TheFirstStageTutorialsMoveTheHeroesThemselves) {
    for (const short stageId : {1002, 1103}) {
        SCOPED_TRACE("stage " + std::to_string(stageId));
        const short guideId = stageId == 1002 ? 140 : 1020;
        // A first stage of chapter 201 for a young player, hero 4017 in the line-up.
        ForceData* chapter = ForceData::forceInstance();
        chapter->short1 = 201;
        chapter->stages.push_back({stageId, 1, 0, 5, 0, 0});
        MainCityData::instance()->level = 5;
        wire::WireWriter lineUp;
        lineUp.i16(2002).i16(511).i16(2);
        for (const auto& [pot, gid] : {std::pair{4, 100001}, std::pair{7, 4017}}) {
            lineUp.i8(static_cast<int8_t>(pot)).i32(gid).i16(1).i32(100).i32(0).i16(1).i16(1).i16(1).i16(0).i16(0);
            lineUp.i16(0).i16(0).wstr("hero").wstr("h100001").i16(0).recordEnd();
        }
        lineUp.i16(0).i16(511).i16(0).i16(0).i16(0).i16(0);
        server_.script(3007, devserver::Reply{200, wire::replyBody(3007, lineUp.bytes())});
        NewbieGuideLayer* guide = NewbieGuideLayer::instance();
        guide->setCurIsEnd(false);
        ForceEmbattleLayer* w = ForceEmbattleLayer::create(1, 201, stageId, 5);
        settle();
        EXPECT_EQ(sentWith(1071, "NoviceType=5&NoviceGuideId=" + std::to_string(guideId)), 1);
        if (stageId == 1103) {
            EXPECT_TRUE(guide->getCurIsEnd());
        }
        SingleEmbattleLayer* g = w->ownGrid();

        // The server starts the guide: the role goes to the front, then 4017.
        guide->setNoveiceGuideId(guideId);
        guide->setSmallStep(0);
        const int target = stageId == 1002 ? 0 : 1;
        server_.script(1048, moved(0, target));
        pushReply(1071, "");
        settle();
        EXPECT_EQ(sentWith(1048, "FightId=2002&PotIdx=4&PotIdX2=" + std::to_string(target) + "&Optype=4"), 1);
        EXPECT_EQ(sentWith(1048, "FightId=2002&PotIdx=7&PotIdX2=" + std::to_string(1 - target) + "&Optype=4"), 1);
        EXPECT_TRUE(icon(g, target));
        EXPECT_TRUE(icon(g, 1 - target));
        EXPECT_EQ(w->getEnemyContainer()->isVisible(), true) << "the enemy view";
        // Then the overlay opens on pot 4, mirrored, and tells the grid.
        EXPECT_EQ(guide->getDelegate(), g);
        EXPECT_TRUE(guide->getNoArrow());
        const float pot = g->getPotLayer()->getChildByTag(formation::kTagPotBase + 4)->getContentSize().width;
        EXPECT_EQ(guide->getTargetSize().width, stageId == 1103 ? pot + 120 : pot) << "pot 4, widened by pots 1 to 7 in 1020";
        if (stageId == 1103) {
            EXPECT_EQ(guide->getNoveiceGuideId(), 1020);
        }
        guide->setSmallStep(stageId == 1002 ? 3 : 1);
        g->touchNewbieGuide();
        EXPECT_NE(g->getChildByTag(SingleEmbattleLayer::kTagFingerCopy), nullptr) << "the finger shows the drag";
        EXPECT_EQ(guide->getTargetSize(), Size(60, 120)) << "over pots 0 and 1";
        w->closeModalLayer(true, true);
        server_.clear();
        NewbieGuideLayer::freeInstance();
        settle();
    }
}

}  // namespace
}  // namespace formation_test
