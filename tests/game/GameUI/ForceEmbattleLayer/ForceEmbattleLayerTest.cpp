// The stage pre-battle screen against the devserver: the build in the view
// last shown, the storm rules, the fight reply, sweeps, strategies and their
// reports, summoning and removing a friend, a cool-down that ends, skills
// with their target marks, and leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/ForceEmbattleLayer/ForceEmbattleLayer.h"
#include "game/GameUI/ForceEmbattleLayer/FormationHelpers.h"
#include "game/GameUI/ForceEmbattleLayer/SingleEmbattleLayer.h"
#include "game/GameUI/HeroModel/FormationTest.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/RechargeModel/RechargeModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/BattleData.h"
#include "game/data/ForceData.h"
#include "game/data/ForceEmbattleData.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsMartialData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "support/TempDir.h"
#include "support/WireWriter.h"
#include "tools/devserver/BattleRecordWriter.h"
#include "tools/devserver/World.h"

using namespace engine;

namespace formation_test {
namespace {

constexpr int kStage = 101;
constexpr int kStormStage = 103;  // no attempt left
constexpr int kLineUp = 1000 + kStage;

// A stage fight's answer with these results and an empty record.
devserver::Reply fightReply(int gainedExp, int level, int vip) {
    wire::WireWriter w;
    w.i8(1).wstr("").i8(1).i32(gainedExp).i32(0).i32(0).i16(static_cast<int16_t>(level));
    w.i16(static_cast<int16_t>(vip)).i32(0).wstr("").i16(0);
    devserver::writeBattleRecord(w, devserver::BattleRecord{}, false, false);
    w.wstr("stage-101").wstr("").wstr("").i32(0).wstr("").i8(0).wstr("").i16(0).i16(0);
    return devserver::Reply{200, wire::replyBody(3002, w.bytes())};
}

struct Gain {
    int type, id, count;
};

devserver::Reply sweepReply(int code, int confirm, const std::vector<Gain>& gains, int level, int vip,
                            const std::string& text = "") {
    wire::WireWriter w;
    w.i8(static_cast<int8_t>(code)).wstr(text).i8(static_cast<int8_t>(confirm)).i16(2).i16(4).i16(39);
    w.i16(static_cast<int16_t>(gains.size()));
    for (const Gain& g : gains) w.i16(static_cast<int16_t>(g.type)).i32(g.id).i32(g.count).recordEnd();
    w.i16(static_cast<int16_t>(level)).i16(static_cast<int16_t>(vip));
    return devserver::Reply{200, wire::replyBody(3100, w.bytes())};
}

class ForceEmbattleLayerTest : public FormationTest {
protected:
    // The screen over a window that stands for the chapter window.
    ForceEmbattleLayer* open(int buduiId = kStage) {
        if (!host_) {
            host_ = new TabModelLayer();
            host_->initWithBg("");
        }
        GameAction::Instance()->Action3001(1);
        settle();
        const ForceInfo* stage = ForceData::instance()->getForceInfoByBuduiId(static_cast<int16_t>(buduiId));
        ForceEmbattleLayer* w = ForceEmbattleLayer::create(1, 1, static_cast<short>(buduiId), stage ? stage->attempts : 0);
        settle();
        return w;
    }
    static CCAlertLayer* alert() {
        for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
            if (auto* a = dynamic_cast<CCAlertLayer*>(child)) return a;
        return nullptr;
    }
    static int alertButtons(CCAlertLayer* a) {
        int n = 0;
        for (Node* child : each<Node>(a->getChildren()))
            if (auto* b = dynamic_cast<CCButton*>(child); b && b->getChildByTag(CCButton::kTagCaption)) ++n;
        return n;
    }
    static CCButton* rowButton(ForceEmbattleLayer* w, unsigned row) {
        CCListViewCell* cell = w->getSummonList() ? w->getSummonList()->cellAtIndex(row) : nullptr;
        return cell ? dynamic_cast<CCButton*>(cell->getChildByTag(ForceEmbattleLayer::kTagRowButton)) : nullptr;
    }
    static std::string caption(CCButton* b) {
        auto* c = b ? dynamic_cast<CCLabelExtShadow*>(b->getChildByTag(CCButton::kTagCaption)) : nullptr;
        return c ? c->getString() : "(none)";
    }
    static bool icon(SingleEmbattleLayer* g, int pot) {
        return g->getPotLayer()->getChildByTag(formation::kTagHeroBase + pot) != nullptr;
    }
    static bool battleUp() {
        Scene* scene = SceneControl::instance()->getCCScene();
        return scene && scene->getChildByTag(SceneControl::kTagBattleLayer);
    }
};

// ---------------------------------------------------------------- build and views

TEST_F(ForceEmbattleLayerTest, TheScreenOpensOnTheStageInTheViewLastShown) {
    ForceEmbattleLayer* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(sentWith(3007, "ForceId=1&BuduiID=101"), 1);
    auto* title = dynamic_cast<CCLabelExtShadow*>(w->getChildByTag(TabModelLayer::kTagTitle));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Stage 1-1 (5/5)");
    SingleEmbattleLayer* own = w->ownGrid();
    SingleEmbattleLayer* enemy = w->enemyGrid();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(enemy, nullptr);
    EXPECT_FALSE(own->isActive()) << "the grid hears replies from the screen only";
    EXPECT_FALSE(enemy->isActive());
    for (int pot : {1, 4, 7}) EXPECT_TRUE(icon(own, pot));
    EXPECT_TRUE(icon(enemy, 4)) << "the stage's one enemy";
    EXPECT_EQ(own->getSelectedPot(), 1) << "the lord";
    EXPECT_EQ(w->getPotId(), 1);
    // The summon list first (nothing shown before), its rows as the server has them.
    EXPECT_EQ(ForceEmbattleLayer::m_bEmbattle, ForceEmbattleLayer::kViewSummon);
    EXPECT_TRUE(w->getRightPanel()->isVisible());
    EXPECT_FALSE(w->getEnemyContainer()->isVisible());
    EXPECT_TRUE(w->viewButton(ForceEmbattleLayer::kViewSummon)->isDisabled());
    ASSERT_NE(w->getSummonList(), nullptr);
    EXPECT_EQ(caption(rowButton(w, 0)), CCLocalizedString("SUMMON_BT"));
    EXPECT_TRUE(rowButton(w, 1)->isDisabled()) << "Wren Ashby rests";
    ASSERT_NE(w->getSummonList()->cellAtIndex(1)->getChildByTag(ForceEmbattleLayer::kTagCountdownBase + 1), nullptr);

    tapAt(nodePoint(w->viewButton(ForceEmbattleLayer::kViewEnemy)));
    EXPECT_TRUE(w->getEnemyContainer()->isVisible());
    EXPECT_FALSE(w->getRightPanel()->isVisible());
    w->closeModalLayer(true, true);
    settle();
    // The next screen opens on the enemy view.
    ForceEmbattleLayer* next = open();
    EXPECT_TRUE(next->getEnemyContainer()->isVisible());
    EXPECT_EQ(ForceEmbattleLayer::m_bEmbattle, ForceEmbattleLayer::kViewEnemy);
}

TEST_F(ForceEmbattleLayerTest, AnEmptySummonListOpensOnTheEnemiesAndACutLineUpSaysSo) {
    wire::WireWriter empty;
    empty.i16(kLineUp).i16(511).i16(0).i16(0).i16(511).i16(0).i16(0).i16(0).i16(3);
    server_.script(3007, devserver::Reply{200, wire::replyBody(3007, empty.bytes())});
    ForceEmbattleLayer* w = open();
    EXPECT_EQ(ForceEmbattleLayer::m_bEmbattle, ForceEmbattleLayer::kViewEnemy);
    EXPECT_TRUE(w->getEnemyContainer()->isVisible());
    EXPECT_EQ(w->getSummonList(), nullptr);
    EXPECT_EQ(toastText(), "");
    w->closeModalLayer(true, true);
    settle();

    server_.script(3007, devserver::Reply{200, wire::replyBody(3007, std::string("\x01\x00", 2))});
    open();
    EXPECT_EQ(toastText(), CCLocalizedString(kIncompleteKey));
    EXPECT_EQ(ForceEmbattleData::instance()->ours.size(), 0u);
}

TEST_F(ForceEmbattleLayerTest, StrategiesListTheirReportsWhichPlayAsStoredRecords) {
    ForceEmbattleLayer* w = open();
    tapAt(nodePoint(w->viewButton(ForceEmbattleLayer::kViewStrategy)));
    CCMyListView* list = w->getStrategyList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getCellCount(), 3u) << "two strategies and the reward hint";
    EXPECT_TRUE(w->getRightPanel()->isVisible());
    auto* report = dynamic_cast<CCButton*>(list->getCellAtIndex(0)->getChildByTag(ForceEmbattleLayer::kTagRowButton));
    ASSERT_NE(report, nullptr);
    w->lookBattleResultCallback(report);
    settle();
    EXPECT_EQ(sentWith(3010, "Guid=strategy%2d101%2d1"), 1);
    EXPECT_EQ(StaticData::instance()->battleType, 3);
    EXPECT_TRUE(battleUp());
    SceneControl::instance()->changeLayer(2);
    EXPECT_EQ(topWindow(), w) << "the screen stays for another look";
}

// ---------------------------------------------------------------- attack

TEST_F(ForceEmbattleLayerTest, AStormAttackNeedsTheVipLevelThenTheFlowersThenAYes) {
    ForceEmbattleLayer* w = open(kStormStage);
    ASSERT_NE(w, nullptr);
    MainCityData* city = MainCityData::instance();
    ASSERT_EQ(ForceData::instance()->stormVip, 2);
    ASSERT_EQ(ForceData::instance()->stormPrice, 50);

    city->vipLevel = 1;
    w->attackCallBack(nullptr);
    CCAlertLayer* a = alert();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(alertButtons(a), 1) << "one middle button";
    a->closeCallBack(nullptr);
    EXPECT_EQ(sentWith(3002, ""), 0);

    city->vipLevel = 2;
    city->resource = 10;
    w->attackCallBack(nullptr);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(toastText(), CCLocalizedString("NO_FLROWER"));
    CCTipsLayer::freeInstance();

    city->resource = 7000;
    w->attackCallBack(nullptr);
    a = alert();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(alertButtons(a), 2);
    settle();
    EXPECT_EQ(sentWith(3002, ""), 0) << "nothing before the yes";
    cityState_.editSummary([](nlohmann::json& s) { s["vipLevel"] = 2; });
    a->sureCallBack(nullptr);
    settle();
    EXPECT_EQ(sentWith(3002, "ForceId=1&BuduiID=103&ForceFight=1"), 1);
    EXPECT_TRUE(battleUp());
    EXPECT_EQ(cityState_.summary()["resource"], 7000 - 50) << "the server took the flowers";
}

TEST_F(ForceEmbattleLayerTest, TheVipButtonOfTheStormAlertLeadsToTheRechargeWindow) {
    ForceEmbattleLayer* w = open(kStormStage);
    MainCityData::instance()->vipLevel = 0;
    w->attackCallBack(nullptr);
    CCAlertLayer* a = alert();
    ASSERT_NE(a, nullptr);
    a->midCallBack(nullptr);
    settle();
    EXPECT_NE(dynamic_cast<RechargeModel*>(topWindow()), nullptr);
    EXPECT_EQ(TabModelLayer::openCount(), 1) << "every other window closed";
}

TEST_F(ForceEmbattleLayerTest, TheFightReplyClosesUpdatesThePlayerAndStartsTheBattle) {
    const RmsMartialData* levels = RmsMartialData::instance();
    auto need = [levels](int level) {
        const RmsMartialInfo* r = levels->getRmsMartialInfoByLevel(static_cast<int16_t>(level));
        return r ? r->int1 : 0;
    };
    struct Row {
        const char* what;
        int level, exp, stamina;     // before
        int gained, levelAfter, vip;  // the reply
        int wantLevel, wantExp, wantStamina;
    };
    const Row rows[] = {
        {"no level", 12, 100, 40, 50, 12, 3, 12, 150, 39},
        {"one level", 12, 100, 40, need(12), 13, 1, 13, 100, 39},
        {"two levels at once", 12, 0, 40, need(12) + need(13) + 5, 14, 1, 14, 5, 39},
        {"a level without a record asks nothing", 300, 10, 40, 5, 301, 1, 301, 15, 39},
        {"never below zero", 12, 0, 0, 0, 14, 1, 14, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ForceEmbattleLayer* w = open();
        MainCityData* city = MainCityData::instance();
        city->level = static_cast<int16_t>(r.level);
        city->exp = r.exp;
        city->stamina = static_cast<int16_t>(r.stamina);
        server_.script(3002, fightReply(r.gained, r.levelAfter, r.vip));
        const int chapters = sent(3001);
        tapAt(nodePoint(w->getAttackButton()));
        settle();
        city = MainCityData::instance();
        EXPECT_EQ(sentWith(3002, "ForceId=1&BuduiID=101&ForceFight=0"), 1);
        EXPECT_EQ(city->level, r.wantLevel);
        EXPECT_EQ(city->exp, r.wantExp);
        EXPECT_EQ(city->stamina, r.wantStamina);
        EXPECT_EQ(city->vipLevel, r.vip) << "the reply's VIP level";
        const StaticData* statics = StaticData::instance();
        EXPECT_EQ(statics->stageId, kStage);
        EXPECT_EQ(statics->stageFlag, 1) << "the stage's best grade: three stars";
        EXPECT_EQ(statics->battleType, 1);
        EXPECT_TRUE(battleUp());
        EXPECT_EQ(sent(3001), chapters + 2) << "once by the reply, once on leaving";
        EXPECT_NE(topWindow(), w);
        SceneControl::instance()->changeLayer(2);
        server_.clear();
        settle();
    }
}

// The server's own fight reply keeps the stage's campaign value (the result
// screen's question about the helping friend) and its reply switches.
TEST_F(ForceEmbattleLayerTest, TheServersFightKeepsTheStagesCampaignValue) {
    const struct {
        int stage;
        int campaignValue;
    } rows[] = {{101, 0}, {102, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stage);
        BattleData::instance()->campaignValue = -1;
        ForceEmbattleLayer* w = open(r.stage);
        ASSERT_NE(w, nullptr);
        w->attackCallBack(nullptr);
        settle();
        EXPECT_EQ(sentWith(3002, "BuduiID=" + std::to_string(r.stage) + "&ForceFight=0"), 1);
        EXPECT_TRUE(battleUp());
        EXPECT_EQ(BattleData::instance()->campaignValue, r.campaignValue);
        SceneControl::instance()->changeLayer(2);
        server_.clear();
        settle();
    }
}

TEST_F(ForceEmbattleLayerTest, ATutorialFightLeavesTheChapterToTheWindowsClosing) {
    NewbieGuideLayer::instance()->setNoveiceGuideId(110);
    NewbieGuideLayer::instance()->setSmallStep(3);
    ForceEmbattleLayer* w = open();
    const int chapters = sent(3001);
    server_.script(3002, fightReply(0, 12, 1));
    w->attackCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(3001), chapters + 1) << "only the closing's";
}

// ---------------------------------------------------------------- sweep

TEST_F(ForceEmbattleLayerTest, SweepsGainOnlyWhenTheyWork) {
    ForceEmbattleLayer* w = open();
    MainCityData* city = MainCityData::instance();
    const int coins = city->coins, exp = city->exp;
    tapAt(nodePoint(w->getSweepButton()));
    settle();
    EXPECT_EQ(sentWith(3100, "Forceid=1&BuduiID=101&MopUpNum=1&IsForceAttack=0"), 1);
    EXPECT_NE(w->getRewardWindow(), nullptr);
    EXPECT_EQ(formation_.freeSweeps(), 2);
    EXPECT_EQ(formation_.attempts(kStage), 4);
    EXPECT_EQ(w->getRemainNum(), 4);
    EXPECT_EQ(ForceEmbattleData::instance()->short5, 2);
    EXPECT_EQ(city->coins, coins + 10100 / 10);
    EXPECT_EQ(city->exp, exp + 1010 / 10);
    EXPECT_EQ(city->stamina, cityState_.summary()["stamina"].get<int>());
    auto* title = dynamic_cast<CCLabelExtShadow*>(w->getChildByTag(TabModelLayer::kTagTitle));
    EXPECT_EQ(title->getString(), "Stage 1-1 (4/5)");
    w->btnReceiveCallBack(nullptr);
    EXPECT_EQ(w->getRewardWindow(), nullptr);

    // With no free sweep left the server asks first; the yes forces it.
    for (int i = 0; i < 2; ++i) {
        w->mopCallBack(nullptr);
        settle();
        w->btnReceiveCallBack(nullptr);
    }
    ASSERT_EQ(formation_.freeSweeps(), 0);
    w->mopCallBack(nullptr);
    settle();
    CCAlertLayer* a = alert();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(w->getRewardWindow(), nullptr);
    a->sureCallBack(nullptr);
    settle();
    EXPECT_EQ(sentWith(3100, "IsForceAttack=1"), 1);
    EXPECT_NE(w->getRewardWindow(), nullptr);
    EXPECT_EQ(formation_.attempts(kStage), 1);
}

TEST_F(ForceEmbattleLayerTest, ARefusedSweepGainsNothingAndAnEmptyWinStillShowsTheRewards) {
    struct Row {
        const char* what;
        devserver::Reply reply;
        bool rewards, alert, toast;
        int coins, level, vip;  // deltas and values wanted
    };
    MainCityData* city = MainCityData::instance();
    const int level = city->level, vip = city->vipLevel;
    const Row rows[] = {
        {"refused with gains, a level and a VIP", sweepReply(1, 0, {{3, 0, 500}, {11, 0, 900}}, level + 2, vip + 3, "No"),
         false, false, true, 0, level, vip},
        {"refused, to be confirmed", sweepReply(1, 1, {{3, 0, 500}}, level, vip, "Pay?"), false, true, false, 0, level,
         vip},
        {"a win without gains", sweepReply(0, 0, {}, level, vip), true, false, false, 0, level, vip},
        {"a higher VIP level", sweepReply(0, 0, {{3, 0, 7}}, level, vip + 1), true, false, false, 7, level, vip + 1},
        {"two levels at once", sweepReply(0, 0, {{11, 0, 5}}, level + 2, vip), true, false, false, 0, level + 2, vip},
        {"cut in its gains", devserver::Reply{200, wire::replyBody(3100, std::string("\x00\x00\x00\x00\x00", 5))}, false,
         false, true, 0, level, vip},
    };
    ForceEmbattleLayer* w = open();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const int coins = city->coins;
        city->level = static_cast<int16_t>(level);
        city->vipLevel = static_cast<int16_t>(vip);
        server_.script(3100, r.reply);
        w->mopCallBack(nullptr);
        settle();
        EXPECT_EQ(w->getRewardWindow() != nullptr, r.rewards);
        EXPECT_EQ(alert() != nullptr, r.alert);
        EXPECT_EQ(!toastText().empty(), r.toast);
        EXPECT_EQ(city->coins, coins + r.coins);
        EXPECT_EQ(city->level, r.level);
        EXPECT_EQ(city->vipLevel, r.vip);
        w->btnReceiveCallBack(nullptr);
        if (CCAlertLayer* a = alert()) a->closeCallBack(nullptr);
        CCTipsLayer::freeInstance();
    }
}

// ---------------------------------------------------------------- friends

TEST_F(ForceEmbattleLayerTest, AFriendIsSummonedOntoTheServersPotAndRemovedAgain) {
    ForceEmbattleLayer* w = open();
    SingleEmbattleLayer* own = w->ownGrid();
    // A refused summon changes nothing and leaves the next one free.
    server_.script(1048, devserver::Reply{200, wire::replyBody(1048, std::string("\x01\x00\x00\x00", 4))});
    w->summonCallBack(rowButton(w, 0));
    settle();
    EXPECT_EQ(own->getFriendRow(), -1);
    EXPECT_FALSE(icon(own, 0));
    EXPECT_EQ(ForceEmbattleData::instance()->ours.size(), 3u);
    server_.clear();

    w->summonCallBack(rowButton(w, 0));
    settle();
    EXPECT_EQ(sentWith(1048, "FightId=1101&PotIdx=0&GernalID=0&PotIdX2=0&Optype=5&InviteUserId=604"), 1);
    EXPECT_EQ(formation_.summonedFriend(kStage), 100005);
    ASSERT_TRUE(icon(own, 0)) << "on the first open empty pot";
    const ForceEmbattleInfo* f = ForceEmbattleData::instance()->getForceEmbattleInfoByPotId(true, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->generalId, 100005);
    EXPECT_EQ(f->int4, 604) << "the friend's user id marks him";
    EXPECT_EQ(f->text2, "Joren Pike");
    EXPECT_EQ(own->getSelectedPot(), 0);
    EXPECT_EQ(caption(rowButton(w, 0)), CCLocalizedString("DOWN_BATTLE"));
    EXPECT_EQ(ForceEmbattleData::instance()->invites[0].short8, 1);

    w->summonCallBack(rowButton(w, 0));
    settle();
    EXPECT_EQ(sentWith(1048, "FightId=1101&PotIdx=0&GernalID=100005&PotIdX2=0&Optype=6"), 1);
    EXPECT_EQ(formation_.summonedFriend(kStage), 0);
    EXPECT_FALSE(icon(own, 0));
    EXPECT_EQ(own->getSelectedPot(), 1) << "back on the lord";
    EXPECT_EQ(caption(rowButton(w, 0)), CCLocalizedString("SUMMON_BT"));
    const auto& ours = ForceEmbattleData::instance()->ours;
    EXPECT_TRUE(std::any_of(ours.begin(), ours.end(),
                            [](const ForceEmbattleInfo& h) {
                                return h.int4 == 604 && static_cast<uint8_t>(h.pot) == formation::kOffGrid;
                            }));
}

TEST_F(ForceEmbattleLayerTest, ASummonOverAHeroReplacesItAndACoolDownEndsWithoutARequest) {
    ForceEmbattleLayer* w = open();
    SingleEmbattleLayer* own = w->ownGrid();
    // The server puts the friend on the hero of pot 4.
    server_.script(1048, devserver::Reply{200, wire::replyBody(1048, std::string("\x00\x00\x00\x04", 4))});
    w->summonCallBack(rowButton(w, 0));
    settle();
    const ForceEmbattleInfo* f = ForceEmbattleData::instance()->getForceEmbattleInfoByPotId(true, 4);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->generalId, 100005);
    EXPECT_EQ(ForceEmbattleData::instance()->ours.size(), 3u) << "the hero's record went";
    EXPECT_TRUE(icon(own, 4));
    server_.clear();

    CCButton* resting = rowButton(w, 1);
    ASSERT_TRUE(resting->isDisabled());
    const int requests = sentWith(1048, "");
    advance(46000);
    EXPECT_EQ(sentWith(1048, ""), requests) << "the countdown's end asks nothing";
    EXPECT_EQ(ForceEmbattleData::instance()->invites[1].int2, 0);
    EXPECT_FALSE(rowButton(w, 1)->isDisabled());
}

TEST_F(ForceEmbattleLayerTest, ARedrawOfTheSummonRowsKeepsEachFriendsRestRunning) {
    ForceEmbattleLayer* w = open();
    auto countdown = [w] {
        CCListViewCell* cell = w->getSummonList()->cellAtIndex(1);
        auto* t = cell ? dynamic_cast<CCTimerLabel*>(cell->getChildByTag(ForceEmbattleLayer::kTagCountdownBase + 1))
                       : nullptr;
        return t ? t->getTime() : -1;
    };
    const int rest = countdown();
    ASSERT_GT(rest, 30) << "Wren Ashby rests";
    advance(20000);
    // Summoning Joren redraws every row.
    w->summonCallBack(rowButton(w, 0));
    settle();
    ASSERT_EQ(caption(rowButton(w, 0)), CCLocalizedString("DOWN_BATTLE"));
    EXPECT_NEAR(countdown(), rest - 20, 2);
    advance(static_cast<double>(rest - 20) * 1000 + 1500);
    EXPECT_FALSE(rowButton(w, 1)->isDisabled()) << "at the server's time, not 20 s later";
}

TEST_F(ForceEmbattleLayerTest, ASummonedFriendIsTheRecordHeCameFromNotAHeroOfHisGeneral) {
    // Joren fights with the general of the player's hero on pot 4.
    const std::string folder = devserver::World::defaultFolder();
    std::ifstream in(folder + "formation.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string joren = "\"head\": \"h100005\", \"generalId\": 100005";
    ASSERT_NE(text.find(joren), std::string::npos);
    text.replace(text.find(joren), joren.size(), "\"head\": \"h100005\", \"generalId\": 100002");
    testing_support::TempDir copy;
    copy.write("formation.json", text);
    std::ifstream player(folder + "player.json");
    copy.write("player.json", std::string(std::istreambuf_iterator<char>(player), std::istreambuf_iterator<char>()));
    std::string error;
    ASSERT_TRUE(formation_.load(copy.path(), world_, game_, &error)) << error;

    ForceEmbattleLayer* w = open();
    w->summonCallBack(rowButton(w, 0));
    settle();
    ASSERT_EQ(formation_.summonedFriend(kStage), 100002);
    // The screen again: the line-up now comes from the server.
    w->closeModalLayer(true, true);
    settle();
    open();
    const ForceEmbattleInfo* own = ForceEmbattleData::instance()->getForceEmbattleInfoByPotId(true, 4);
    const ForceEmbattleInfo* joined = ForceEmbattleData::instance()->getForceEmbattleInfoByPotId(true, 0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(own->generalId, 100002);
    EXPECT_EQ(own->int4, 0) << "the player's own hero";
    EXPECT_EQ(joined->generalId, 100002);
    EXPECT_EQ(joined->int4, 604);
}

// ---------------------------------------------------------------- skills

TEST_F(ForceEmbattleLayerTest, SkillsChangeOnTheServersYesAndMarkTheirTargets) {
    ForceEmbattleLayer* w = open();
    SingleEmbattleLayer* enemy = w->enemyGrid();
    // The lord's blade strikes the first enemy of the search order.
    EXPECT_NE(enemy->getPotLayer()->getChildByTag(formation::kTagTargetBase + 4), nullptr);
    ASSERT_EQ(w->getSelectedSkillIndex(), 0);
    tapAt(nodePoint(w->getSkillStrip()->getCurButton(1)));
    settle();
    EXPECT_EQ(sentWith(1709, "StorageId=mn-1003-a"), 1);
    EXPECT_EQ(w->getSelectedSkillIndex(), 1);
    const ForceEmbattleInfo* lord = ForceEmbattleData::instance()->getForceEmbattleInfoByPotId(true, 1);
    EXPECT_EQ(lord->short8, 1003);
    EXPECT_EQ(lord->headMark, 3) << "the manual's kind";
    // Arrow Rain marks the front column that holds the enemy's column: 3 to 5.
    for (int pot = 0; pot < 9; ++pot)
        EXPECT_EQ(enemy->getPotLayer()->getChildByTag(formation::kTagTargetBase + pot) != nullptr, pot >= 3 && pot <= 5)
            << "pot " << pot;

    server_.script(1709, devserver::Reply{200, wire::replyBody(1709, std::string("\x01\x00\x00", 3))});
    tapAt(nodePoint(w->getSkillStrip()->getCurButton(0)));
    settle();
    EXPECT_EQ(w->getSelectedSkillIndex(), 1) << "refused";
    CCTipsLayer::freeInstance();
    server_.clear();
    tapAt(nodePoint(w->getSkillStrip()->getCurButton(0)));
    settle();
    EXPECT_EQ(w->getSelectedSkillIndex(), 0) << "asked again";
}

TEST_F(ForceEmbattleLayerTest, ACancelledTouchClosesTheSkillText) {
    ForceEmbattleLayer* w = open();
    const Point at = nodePoint(w->getSkillStrip()->getCurButton(1));
    down(at.x, at.y);
    ASSERT_NE(w->getSkillPopup(), nullptr) << "open while the finger is down";
    cancel(at.x, at.y);
    EXPECT_EQ(w->getSkillPopup(), nullptr);
    settle();
    // The screen takes touches again: the view buttons answer.
    tapAt(nodePoint(w->viewButton(ForceEmbattleLayer::kViewEnemy)));
    EXPECT_TRUE(w->getEnemyContainer()->isVisible());
}

TEST_F(ForceEmbattleLayerTest, LeavingAsksForTheChapterAndAClosedWindowIgnoresItsAnswers) {
    ForceEmbattleLayer* w = open();
    const int chapters = sent(3001);
    server_.setFault(1048, devserver::Fault{300, devserver::FaultMode::None, 0});
    w->summonCallBack(rowButton(w, 0));
    w->closeModalLayer(true, true);
    settle();
    runFrames(100);
    EXPECT_EQ(sent(3001), chapters + 1);
    EXPECT_EQ(formation_.summonedFriend(kStage), 100005) << "the server kept it; the screen is gone";
}

}  // namespace
}  // namespace formation_test
