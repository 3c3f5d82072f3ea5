// The world bosses against the devserver: the list with its bars, countdowns
// and no-boss page, the one strength purchase, the cool-down, the boss
// screen's fight through the editor, the reward and the activity.
#include <gtest/gtest.h>

#include <array>

#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "ChallengeTest.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/BossModel/BossActivityLayer.h"
#include "game/GameUI/BossModel/BossChallengeLayer.h"
#include "game/GameUI/BossModel/BossListLayer.h"
#include "game/GameUI/BossModel/BossModel.h"
#include "game/GameUI/BossModel/BossRewardLayer.h"
#include "game/GameUI/HeroModel/EmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleModel.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/BarFill.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/BossData.h"
#include "game/data/MainCityData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

using namespace engine;

namespace challenge_test {
namespace {

// Writes a list with strength 4 of 10 and one record for each {health, maximum, state}, named g1,
// g2 and so on. The count comes from the vector, so an empty one gives the page without bosses.
std::string bossList(int32_t coolDown, std::vector<std::array<int32_t, 3>> bosses) {
    wire::WireWriter w;
    w.i32(4).i32(10).i32(coolDown).i16(static_cast<int16_t>(bosses.size()));
    int n = 0;
    for (const auto& [health, maximum, state] : bosses)
        w.wstr("g" + std::to_string(++n)).wstr("status").wstr("h100005").wstr("text").i32(health).i32(maximum).i16(1)
            .u8(static_cast<uint8_t>(state)).i32(0).recordEnd();
    return w.bytes();
}

// The same layout serves the price question and the purchase. A code of 0 is a success, and the
// strength at the end may be taken over only after a purchase.
std::string strengthAnswer(uint8_t code, const std::string& message, int32_t strength) {
    wire::WireWriter w;
    w.u8(code).wstr(message).i32(strength);
    return w.bytes();
}

// Opens the boss window on its list tab and goes on from there to the boss screen, the formation
// editor and the battle. Replies are either the devserver's world or canned ones, which stay until
// restoreChallenges() or another answer replaces them.
class BossTest : public ChallengeTest {
protected:
    // Null when the window failed to open or shows another tab; window_ keeps the window for the
    // checks on which one is on top.
    BossListLayer* open() {
        window_ = openWindow<BossModel>(64);
        return window_ ? dynamic_cast<BossListLayer*>(window_->shownTabLayer()) : nullptr;
    }
    static CCListViewCell* row(BossListLayer* l, unsigned i) { return l->getList()->getCellAtIndex(i); }
    // Multiplies by the scale, because a fill can be stretched instead of resized. A missing cell
    // or fill gives -1, which no bar can have, as an empty one is still 7 wide.
    static float fillWidth(CCListViewCell* cell) {
        Node* fill = cell ? cell->getChildByTag(1922) : nullptr;
        return fill ? fill->getContentSize().width * fill->getScaleX() : -1;
    }
    // The battle counts as running while its layer hangs in the scene, which holds until the scene
    // goes back to layer 2.
    static bool battleUp() {
        Scene* scene = SceneControl::instance()->getCCScene();
        return scene && scene->getChildByTag(SceneControl::kTagBattleLayer);
    }
    // Taps the button of the first row, which in the devserver's world belongs to boss-north. The
    // screen is searched for after the settle, since it opens with the server's reply.
    BossChallengeLayer* openBoss(BossListLayer* l) {
        l->btnCallBack(row(l, 0)->getChildByTag(0));
        settle();
        return anywhere<BossChallengeLayer>();
    }
    BossModel* window_ = nullptr;
};

// Checks the world's two bosses first, then the fill formula alone, then both together with a
// canned list of odd values.
TEST_F(BossTest, TheListShowsTheMetBossesWithTheirBarsAndCountdowns) {
    BossListLayer* l = open();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(sent(3510), 1) << "the entry's request only";
    EXPECT_EQ(textOf(l->getStrengthLabel()), "4/10");
    EXPECT_EQ(l->getNoBossPage(), nullptr);
    ASSERT_EQ(l->getList()->getCellCount(), 2u);
    EXPECT_FLOAT_EQ(fillWidth(row(l, 0)), 240) << "full health";
    EXPECT_FLOAT_EQ(fillWidth(row(l, 1)), 7) << "health 0";
    EXPECT_NE(row(l, 0)->getChildByTag(BossListLayer::kTagRowTimerBase), nullptr) << "the escape countdown";
    // The timer's tag is the base plus the row index, so row 1 is asked for its own tag and not
    // for that of row 0.
    EXPECT_EQ(row(l, 1)->getChildByTag(BossListLayer::kTagRowTimerBase + 1), nullptr);
    EXPECT_TRUE(hasText(row(l, 0), "The Iron Warden"));
    EXPECT_TRUE(hasText(row(l, 0), "Challenge"));
    EXPECT_TRUE(hasText(row(l, 1), "Claim"));

    // The fills: a maximum of 0 is empty, every fill stays between empty and full.
    const struct {
        int health, maximum;
        float fill;
    } bars[] = {{0, 0, 7}, {50, 0, 7}, {-5, 100, 7}, {300, 100, 240}, {50, 100, 7 + 233 / 2.0f}};
    // The fill is 7 plus the share of 233: 50 of 100 gives 7 + 116.5 = 123.5, and 300 of 100 stops
    // at 240. A maximum of 0 gives 7 without dividing.
    for (const auto& b : bars) EXPECT_FLOAT_EQ(barFill(b.health, b.maximum, 233, 7), b.fill) << b.health << "/" << b.maximum;
    // The first boss has a maximum of 0 and the second more health than its maximum, so the bars
    // must come out at 7 and 240. State 7 is one the list has no button title for.
    answer(3510, bossList(0, {{0, 0, 1}, {9, 3, 7}}));
    l->sendBosses();
    settle();
    EXPECT_FLOAT_EQ(fillWidth(row(l, 0)), 7);
    EXPECT_FLOAT_EQ(fillWidth(row(l, 1)), 240);
    EXPECT_FALSE(hasText(row(l, 1), "Challenge")) << "a state other than 1 or 2: an untitled button";
    // Row 1 is tapped through both tags, and neither tap may open a window.
    l->btnCallBack(row(l, 1)->getChildByTag(1));
    l->btnCallBack(row(l, 1)->getChildByTag(0));
    settle();
    EXPECT_EQ(topWindow(), window_) << "it does nothing";

    // Revisiting the tab asks again.
    const int lists = sent(3510);
    showTab(window_, 1);
    showTab(window_, 0);
    EXPECT_EQ(sent(3510), lists + 1);
}

// With no boss in the reply the list puts up a page whose buttons carry the module to open as
// their tag.
TEST_F(BossTest, NoBossShowsTheShortcutsToTheAdventureAndTheFriends) {
    answer(3510, bossList(0, {}));
    BossListLayer* l = open();
    ASSERT_NE(l, nullptr);
    Node* page = l->getNoBossPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(hasText(page, "Meet a world boss on the adventure board."));
    auto* friends = dynamic_cast<CCButton*>(page->getChildByTag(BossListLayer::kModuleFriends));
    ASSERT_NE(friends, nullptr);
    ASSERT_NE(page->getChildByTag(BossListLayer::kModuleAdventure), nullptr);
    // Two checks follow, since a missing window would also differ from window_.
    l->goBtnCallBack(friends);
    settle();
    EXPECT_NE(topWindow(), nullptr);
    EXPECT_NE(topWindow(), window_) << "the friends' window instead";
}

// A purchase takes two replies to the same request: OpType 3 asks the price and raises the
// question, OpType 4 buys. The screen has to remember which one it waits for, and the later parts
// feed it replies that match neither.
TEST_F(BossTest, TheStrengthPurchaseActsOnlyOnTheScreensOwnQuestion) {
    BossListLayer* l = open();
    ASSERT_NE(l, nullptr);
    StrengthPurchase& buy = l->getPurchase();
    // The price, the confirmation, the purchase.
    l->buyBtnCallBack(nullptr);
    settle();
    EXPECT_EQ(valueOf(1774, "OpType"), "3");
    ASSERT_NE(buy.getAlert(), nullptr);
    EXPECT_TRUE(hasText(buy.getAlert(), "Buy 5 strength for 20 ZEV coins?"));
    buy.getAlert()->sureCallBack(nullptr);
    settle();
    EXPECT_EQ(valueOf(1774, "OpType"), "4");
    // 4 + 5 = 9, taken from the reply of the purchase. The next one stops at the maximum of 10
    // instead of reaching 14.
    EXPECT_EQ(MainCityData::instance()->challengePoints, 9);
    EXPECT_EQ(textOf(l->getStrengthLabel()), "9/10");
    EXPECT_EQ(MainCityData::instance()->premium, 500) << "no window subtracts a price";

    // Up to the maximum; at the maximum the purchase is refused.
    for (int i = 0; i < 2; ++i) {
        l->buyBtnCallBack(nullptr);
        settle();
        ASSERT_NE(buy.getAlert(), nullptr);
        buy.getAlert()->sureCallBack(nullptr);
        settle();
    }
    EXPECT_EQ(toastText(), "Your strength is full.");
    EXPECT_EQ(textOf(l->getStrengthLabel()), "10/10");
    CCTipsLayer::freeInstance();

    // The strength of 77 in these replies is bait: it would show in challengePoints if a reply to
    // the price question were taken for a purchase. The cut reply begins with the success code 0,
    // so the code alone must not raise the question.
    const struct {
        const char* what;
        std::string body;
        bool alert;
        std::string toast;
    } answers[] = {
        {"refusal", strengthAnswer(1, "No strength for sale.", 77), false, "No strength for sale."},
        {"empty message", strengthAnswer(0, "", 77), false, ""},
        {"cut", std::string("\0\3\0", 3), false, "The server's answer was incomplete. Nothing was changed."},
        {"price", strengthAnswer(0, "Sure?", 77), true, ""},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.what);
        answer(1774, a.body);
        l->buyBtnCallBack(nullptr);
        settle();
        EXPECT_EQ(buy.getAlert() != nullptr, a.alert);
        EXPECT_EQ(toastText(), a.toast);
        EXPECT_EQ(MainCityData::instance()->challengePoints, 10) << "only a purchase overwrites";
        // An alert left open would still be there in the next round and spoil its check.
        if (buy.getAlert()) buy.getAlert()->cancelCallBack(nullptr);
        CCTipsLayer::freeInstance();
        settle();
    }
    // Another screen's answer, and one heard while the list is hidden.
    answer(1774, strengthAnswer(0, "Bought", 3));
    // Sends the purchase past the screen, which has asked nothing itself. The reply is a success
    // with strength 3, and the 10 must survive it.
    GameAction::Instance()->Action1774(4);
    settle();
    EXPECT_EQ(MainCityData::instance()->challengePoints, 10);
    EXPECT_EQ(buy.getAlert(), nullptr);
    l->buyBtnCallBack(nullptr);
    // Hidden after the request and before the settle, so the reply arrives while the list is out
    // of sight.
    l->setVisible(false);
    settle();
    EXPECT_EQ(buy.getAlert(), nullptr) << "a hidden list hears nothing";
    l->setVisible(true);
}

// A cool-down of 3 takes four ticks: 3 is shown after the first second, then 2 and 1, and the tick
// that shows 0 sends the list request.
TEST_F(BossTest, TheCoolDownTicksToTheListsRequest) {
    answer(3510, bossList(3, {{10, 10, 1}}));
    BossListLayer* l = open();
    ASSERT_NE(l, nullptr);
    // The canned list has done its work once the window is open. The request at the end of the
    // countdown has to reach the world, or the same 3 s would start again.
    restoreChallenges();
    const int lists = sent(3510);
    play(1100);
    EXPECT_EQ(textOf(l->getCoolDownLabel()), "Cool-down: 0 min 3 s");
    // 3.1 s have passed with this step and the label stands at 1. The next second brings the 0 and
    // with it the request.
    play(2000);
    EXPECT_EQ(sent(3510), lists) << "not before the 0 tick";
    play(1000);
    EXPECT_EQ(sent(3510), lists + 1);
    EXPECT_EQ(textOf(l->getCoolDownLabel()), "Cool-down: 0 min 0 s");
}

// Takes one real fight reply and changes its grade byte, so a defeat and a kill can be played
// without depending on the strength of the line-up. The screens are then checked after the return
// from the battle, when the boss screen reacts to the result.
TEST_F(BossTest, AKillOpensTheRewardAfterTheBattleAndADefeatRefreshesTheBossScreen) {
    BossListLayer* l = open();
    ASSERT_NE(l, nullptr);
    BossChallengeLayer* boss = openBoss(l);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(valueOf(3511, "ManageGuid"), "boss-north");
    EXPECT_TRUE(hasText(boss->getRight(), "5000/5000"));
    EXPECT_TRUE(hasText(boss->getHurtList(), "Mira Cole"));
    EXPECT_EQ(textOf(boss->getCostLabel()), "Cost: 1");

    // A fight of the world, answered with the grade each row wants.
    const devserver::Reply worldFight = full_.challenge.bossFight([] {
        devserver::Request r;
        r.items = {{"ManageGuid", "boss-north"}};
        return r;
    }());
    // The grade is written at offset 4 + 3 = 7 below, so the body needs at least eight bytes.
    // Offset 4 holds the code that tells a fight from a refusal.
    ASSERT_GT(worldFight.body.size(), 7u);
    ASSERT_EQ(worldFight.body[4], 0) << "a fight, not a refusal";
    const struct {
        uint8_t grade;
        bool kill;
    } fights[] = {{6, false}, {5, true}};
    for (const auto& f : fights) {
        SCOPED_TRACE(static_cast<int>(f.grade));
        devserver::Reply fight = worldFight;
        fight.body[4 + 3] = static_cast<char>(f.grade);
        // The handler takes its own copy of the reply, because it outlives this round of the loop.
        server_.setHandler(1405, [fight](const devserver::Request&) { return fight; });
        boss->btnCallBack(boss->getRight()->getChildByTag(BossChallengeLayer::kTagChallenge));
        settle();
        // The challenge button opens the editor and sends no fight itself; the fight starts with
        // the editor's attack button.
        ASSERT_NE(boss->getEditor(), nullptr);
        auto* editor = dynamic_cast<EmbattleModel*>(topWindow());
        ASSERT_NE(editor, nullptr);
        StaticData::instance()->battleType = 1;
        // Counted before the attack, so a refresh during the battle would be noticed as well as
        // the one after it.
        const int screens = sent(3511);
        editor->getEmbattleLayer()->getEditor()->attackCallBack(nullptr);
        settle();
        EXPECT_EQ(valueOf(1405, "ManageGuid"), "boss-north");
        EXPECT_TRUE(battleUp());
        EXPECT_EQ(StaticData::instance()->battleType, BossChallengeLayer::kBattleType);
        SceneControl::instance()->changeLayer(2);
        settle();
        if (!f.kill) {
            EXPECT_EQ(sent(3511), screens + 1);
            EXPECT_EQ(topWindow(), boss->getWindow()) << "the boss screen stays";
            continue;
        }
        // After a kill the reward takes the place of the boss screen and the editor. Both windows
        // have to be gone, or they would lie under the reward and come back when it closes.
        auto* reward = anywhere<BossRewardLayer>();
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(topWindow(), reward->getWindow()) << "the reward window is on screen after the return";
        EXPECT_TRUE(reward->getWindow()->getModalLayer()->isVisible());
        EXPECT_EQ(anywhere<BossChallengeLayer>(), nullptr) << "the boss screen's window went";
        EXPECT_EQ(anywhere<EmbattleOperate>(), nullptr) << "so did the editor's";
    }
}

// First hands the screen a fight reply it never asked for, then plays a real fight to see the
// cool-down it leaves.
TEST_F(BossTest, TheBossScreenFightsOnlyAfterItsEditorAndShowsItsCoolDown) {
    BossListLayer* l = open();
    BossChallengeLayer* boss = openBoss(l);
    ASSERT_NE(boss, nullptr);
    // A fight reply this screen did not open the editor for.
    const int screens = sent(3511);
    // A well-formed reply of eight bytes, with the length given because of its zeros. It must be
    // ignored for want of an editor opened by this screen and not because it cannot be read.
    answer(1405, std::string("\0\0\0\6\0\0\0\0", 8));
    GameAction::Instance()->Action1405("boss-north", 1);
    settle();
    EXPECT_FALSE(battleUp());
    EXPECT_EQ(sent(3511), screens);
    // A real fight leaves the cool-down on the button, with its speed-up.
    restoreChallenges();
    boss->btnCallBack(boss->getRight()->getChildByTag(BossChallengeLayer::kTagChallenge));
    settle();
    auto* editor = dynamic_cast<EmbattleModel*>(topWindow());
    ASSERT_NE(editor, nullptr);
    editor->getEmbattleLayer()->getEditor()->attackCallBack(nullptr);
    settle();
    SceneControl::instance()->changeLayer(2);
    settle();
    // A dead boss leaves no cool-down to look at, so the rest of the test applies only while the
    // status is still 1. The skip leaves the test at this point.
    if (full_.challenge.bossStatus("boss-north") != 1) GTEST_SKIP() << "the fight killed the boss";
    ASSERT_NE(boss->getCoolDownLabel(), nullptr);
    auto* challenge = dynamic_cast<CCButton*>(boss->getRight()->getChildByTag(BossChallengeLayer::kTagChallenge));
    ASSERT_NE(challenge, nullptr);
    // During the cool-down the button stays in its place but is disabled, with the speed-up beside
    // it. The label's kind ties the countdown to the boss fight.
    EXPECT_TRUE(challenge->isDisabled());
    EXPECT_NE(boss->getRight()->getChildByTag(BossChallengeLayer::kTagSpeedUp), nullptr);
    EXPECT_EQ(boss->getCoolDownLabel()->getColdInfo().coldType, BossChallengeLayer::kCoolDownKind);
    // The world's boss-north starts at 5000, so this fight took 2000.
    EXPECT_EQ(full_.challenge.bossHealth("boss-north"), 3000);
    // Closing the screen refreshes the list below.
    const int lists = sent(3510);
    // Closing the screen makes the list below ask again. A wounded boss stays in it, so there are
    // still two rows.
    boss->getWindow()->closeModalLayer(true, true);
    settle();
    EXPECT_EQ(sent(3510), lists + 1);
    EXPECT_EQ(l->getList()->getCellCount(), 2u);
}

}  // namespace
}  // namespace challenge_test
