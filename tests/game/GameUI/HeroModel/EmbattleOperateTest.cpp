// The formation editor against the devserver: every mode's load, redraw,
// views and attack; drops and what the server keeps; the long press; the
// hero picker; skills; the kept view; tutorial hooks; the slot purchase;
// short and refused answers.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/ForceEmbattleLayer/FormationHelpers.h"
#include "game/GameUI/ForceEmbattleLayer/SingleEmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/HeroModel/FormationTest.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/data/Card1012Data.h"
#include "game/data/MainCityData.h"
#include "support/WireWriter.h"
#include "tools/devserver/World.h"

using namespace engine;

namespace formation_test {
namespace {

// The id the server keeps the campaign formation under, the same as FightId=1 in the queries
// below.
constexpr int kCampaignFight = 1;
// The hero who stands on pot 1 in the fresh world and whose pot is selected after a load.
constexpr int kLord = 100001;

// Builds an answer in the order the editor reads it: code, text, then one more byte if asked for.
// Code 0 agrees and 1 refuses. A negative extraByte leaves the byte out, while 0 writes it, as the
// 1048 refusal below does.
devserver::Reply result(int id, uint8_t code, const std::string& text, int extraByte = -1) {
    wire::WireWriter w;
    w.u8(code).wstr(text);
    if (extraByte >= 0) w.u8(static_cast<uint8_t>(extraByte));
    return devserver::Reply{200, wire::replyBody(static_cast<int16_t>(id), w.bytes())};
}

// A reply that arrives with status 200 but ends before its code and text.
devserver::Reply emptyBody(int id) { return devserver::Reply{200, wire::replyBody(static_cast<int16_t>(id), "")}; }

class EmbattleOperateTest : public FormationTest {
protected:
    // The editor of a fresh world in mode 1.
    EmbattleOperate* campaign() {
        // The world goes back to its start before the new editor loads, and the old window is
        // closed and settled in between. Any editor pointer from before this call is dead
        // afterwards.
        resetWorld();
        if (host_) host_->closeModalLayer(true, true);
        settle();
        return openEditor(kEmBattleCampaign);
    }
    // A hero's picture is a child of the pot layer tagged with the hero base plus the pot's
    // number, so this tells what is drawn and not what the server holds.
    static bool hasIcon(const EmbattleOperate* e, int pot) {
        return e->getPotLayer()->getChildByTag(formation::kTagHeroBase + pot) != nullptr;
    }
};

// ---------------------------------------------------------------- the mode table

TEST_F(EmbattleOperateTest, EveryModeLoadsRedrawsAndAttacksAsItsRowSays) {
    // What one mode must do: the load it sends, the formation the server answers with, which
    // opponent view it has, and its attack. An attack of 0 means the mode has no attack button and
    // shows the fight strength instead.
    struct Row {
        int mode;
        int load;
        const char* query;
        int fightId;
        bool opponentGrid, bossCard;
        int attack;
        const char* attackQuery;
    };
    const Row rows[] = {
        {1, 1047, "", 1, false, false, 0, ""},
        {2, 3517, "ForceId=1&BuduiID=2", 17, true, false, 3401, "Forceid=1&BuduiID=2"},
        {3, 3516, "FightType=31000", 11, false, true, 1405, "ManageGuid=boss-guid-7&OperType=1"},
        {4, 3516, "FightType=30010", 12, false, false, 0, ""},
        {5, 3516, "FightType=30011", 13, false, false, 0, ""},
        {6, 3516, "FightType=32000", 14, false, false, 0, ""},
        {7, 3516, "FightType=31000", 11, false, false, 0, ""},
        {8, 3516, "FightType=30012", 15, false, false, 0, ""},
        {9, 3516, "FightType=30013", 16, false, false, 0, ""},
        {10, 1769, "FloorId=1&BloodyId=2", 18, true, false, 1767, "FloorId=1&BloodyId=2&BonusId=0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode));
        const int loads = sentWith(r.load, r.query);
        EmbattleOperate* e = openEditor(r.mode);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(sentWith(r.load, r.query), loads + 1);
        // Redrawn from the reply: the server's formation on the pots.
        const auto pots = formation_.pots(r.fightId);
        // An empty formation would let the icon check below pass on a bare grid, and begin() would
        // have nothing to point to.
        ASSERT_FALSE(pots.empty());
        // Checks both ways: a picture on each pot the server has filled and none on the others.
        for (int i = 0; i < formation::kPotCount; ++i) EXPECT_EQ(hasIcon(e, i), pots.count(i) == 1) << "pot " << i;
        // If the lowest filled pot holds the lord, it must be the selected one. Otherwise the
        // value is compared with itself and nothing is required.
        EXPECT_EQ(e->getSelectedPot(), pots.begin()->second == kLord ? pots.begin()->first : e->getSelectedPot());
        ASSERT_NE(e->getCardGrid(), nullptr);
        EXPECT_TRUE(e->getCardGrid()->isVisible());
        EXPECT_EQ(e->getCardGrid()->getAllCount(), 6) << "five slots and the purchase cell";
        EXPECT_EQ(e->getOpponentGrid() != nullptr, r.opponentGrid);
        EXPECT_EQ(e->getBossCard() != nullptr, r.bossCard);
        // The opponent's views exist from the start but stay hidden while the cards are shown.
        if (e->getOpponentGrid()) {
            EXPECT_FALSE(e->getOpponentGrid()->isVisible());
        }
        if (e->getBossCard()) {
            EXPECT_FALSE(e->getBossCard()->isVisible());
        }
        EXPECT_EQ(e->getLineupButton() != nullptr, r.attack != 0) << "view buttons with an opponent";
        if (r.attack == 0) {
            ASSERT_NE(e->getFightLabel(), nullptr);
            const Card1012Data* d = Card1012Data::instance();
            // Mode 1 takes its strength from the first of the loaded fights, the other modes
            // without an attack from the single value beside them.
            const int strength = r.mode == 1 ? d->fights.at(0).int1 : d->int2;
            EXPECT_GT(strength, 0);
            EXPECT_EQ(e->getFightLabel()->getString(), std::to_string(strength));
            EXPECT_EQ(e->getAttackButton(), nullptr);
        } else {
            ASSERT_NE(e->getAttackButton(), nullptr);
            EXPECT_EQ(e->getFightLabel(), nullptr);
            // Counted just before the tap, so the one request more comes from the button.
            const int attacks = sentWith(r.attack, r.attackQuery);
            tapAt(nodePoint(e->getAttackButton()));
            settle();
            EXPECT_EQ(sentWith(r.attack, r.attackQuery), attacks + 1);
            CCTipsLayer::freeInstance();  // the devserver does not fight these yet
        }
        host_->closeModalLayer(true, true);
        settle();
    }
}

TEST_F(EmbattleOperateTest, TheRightHandViewsOfTheOpponentModesAreKeptForTheNextEditor) {
    EmbattleOperate* e = openEditor(kEmBattleEliteStage);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->getLineupButton()->isDisabled()) << "the card view is the one shown";
    tapAt(nodePoint(e->getLookButton()));
    // The chosen view is static, 0 for the cards and 1 for the opponent, so it outlives this
    // editor and is found by the next one even though that one has another mode.
    EXPECT_EQ(EmbattleOperate::m_emBaOpStat, 1);
    EXPECT_FALSE(e->getCardGrid()->isVisible());
    EXPECT_TRUE(e->getOpponentGrid()->isVisible());
    EXPECT_EQ(e->getOpponentGrid()->getCurFightNum(), 2) << "the elite stage's two enemies";
    // A press where the cards were is refused: nothing is dragged.
    const Point card = cardPoint(e, 0);
    down(card.x, card.y);
    // Long enough to lift a card if the cards were showing, so no drag picture means the press was
    // refused and not merely too short.
    runFrames(150);
    EXPECT_EQ(e->getDragSprite(), nullptr);
    up(card.x, card.y);
    host_->closeModalLayer(true, true);
    settle();

    EmbattleOperate* next = openEditor(kEmBattleBloodyFloor);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->getLookButton()->isDisabled());
    EXPECT_FALSE(next->getCardGrid()->isVisible());
    EXPECT_TRUE(next->getOpponentGrid()->isVisible());
    EXPECT_FALSE(next->getOpponentGrid()->getWillShowTips()) << "no info panel on the bloody floor";
    // Switching back also returns the static to 0, so an editor opened later starts on the cards
    // again.
    tapAt(nodePoint(next->getLineupButton()));
    EXPECT_TRUE(next->getCardGrid()->isVisible());
    EXPECT_EQ(EmbattleOperate::m_emBaOpStat, 0);
}

// ---------------------------------------------------------------- drops

TEST_F(EmbattleOperateTest, DropsSendTheChangeTheServerKeeps) {
    // The campaign formation: pot 3 closed, heroes 100001, 100002 and 100003
    // on pots 1, 4 and 7; cards 0 to 2 are those heroes, 3 and 4 empty.
    enum class From { Card, Pot };
    struct Row {
        const char* what;
        From from;
        int index;   // card index or pot
        int target;  // pot, or -1 for beside the grid
        const char* query;  // the 1048 sent, or null for none
        std::map<int, int> after;  // the server's pots afterwards
    };
    // The server's pots in the fresh world. Rows that must change nothing expect exactly this map
    // back.
    const std::map<int, int> start{{1, 100001}, {4, 100002}, {7, 100003}};
    // Optype tells the three changes apart: 1 puts a card's hero on a pot, 2 takes a hero off and
    // 3 moves from pot to pot with GernalID 0. A filled target swaps: card 2 is hero 100003 from
    // pot 7, so dropping it on pot 1 leaves 100003 there and sends 100001 to pot 7.
    const Row rows[] = {
        {"card on an open empty pot", From::Card, 0, 0, "FightId=1&PotIdx=0&GernalID=100001&PotIdX2=0&Optype=1",
         {{0, 100001}, {4, 100002}, {7, 100003}}},
        {"card on a closed pot", From::Card, 1, 3, nullptr, start},
        {"card on an own hero's pot", From::Card, 2, 1, "FightId=1&PotIdx=1&GernalID=100003&PotIdX2=0&Optype=1",
         {{1, 100003}, {4, 100002}, {7, 100001}}},
        {"card beside the grid", From::Card, 0, -1, nullptr, start},
        {"pot to an open empty pot", From::Pot, 4, 2, "FightId=1&PotIdx=4&GernalID=0&PotIdX2=2&Optype=3",
         {{1, 100001}, {2, 100002}, {7, 100003}}},
        {"pot onto a hero", From::Pot, 7, 1, "FightId=1&PotIdx=7&GernalID=0&PotIdX2=1&Optype=3",
         {{1, 100003}, {4, 100002}, {7, 100001}}},
        {"pot onto a closed pot", From::Pot, 4, 3, nullptr, start},
        {"pot back on its own pot", From::Pot, 4, 4, nullptr, start},
        {"pot beside the grid", From::Pot, 7, -1, "FightId=1&PotIdx=7&GernalID=100003&PotIdX2=0&Optype=2",
         {{1, 100001}, {4, 100002}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh world for each row, since every expected map is worked out from the starting
        // one.
        EmbattleOperate* e = campaign();
        ASSERT_NE(e, nullptr);
        const int moves = sentWith(1048, "");
        const int loads = sent(1047);
        const Point from = r.from == From::Card ? cardPoint(e, r.index) : potPoint(e, r.index);
        const Point to = r.target >= 0 ? potPoint(e, r.target) : Point(240, 300);
        drag(from, to);
        // Checked before settle(), so the picture has to go with the finger and not wait for the
        // server.
        EXPECT_EQ(e->getDragSprite(), nullptr) << "the picture goes in every case";
        settle();
        if (r.query) {
            EXPECT_EQ(sentWith(1048, r.query), 1);
            EXPECT_EQ(sent(1047), loads + 1) << "a change reloads";
        } else {
            EXPECT_EQ(sentWith(1048, ""), moves);
        }
        // First the server's own formation, then the redraw from the reload; the icons show only
        // that a pot is filled, not by whom.
        EXPECT_EQ(formation_.pots(kCampaignFight), r.after);
        for (const auto& [pot, gid] : r.after) EXPECT_TRUE(hasIcon(e, pot)) << "pot " << pot;
        if (r.from == From::Pot && r.target < 0) {
            EXPECT_EQ(e->getSelectedPot(), 1) << "back on the lord";
        }
    }
}

TEST_F(EmbattleOperateTest, ARefusedChangeShowsTheServersTextAndReloadsNothing) {
    EmbattleOperate* e = campaign();
    ASSERT_NE(e, nullptr);
    // Code 1 refuses. The editor must then keep the pots it drew from the last load, so hero and
    // icon are still on pot 4.
    server_.script(1048, result(1048, 1, "【The formation is locked】", 0));
    const int loads = sent(1047);
    drag(potPoint(e, 4), potPoint(e, 2));
    settle();
    EXPECT_EQ(toastText(), "【The formation is locked】");
    EXPECT_EQ(sent(1047), loads);
    EXPECT_TRUE(hasIcon(e, 4));

    // An error reply: the dispatcher says it; the next change works as before.
    CCTipsLayer::freeInstance();
    server_.script(1048, devserver::Reply{200, wire::errorReply(0, "【Busy】#0")});
    drag(potPoint(e, 4), potPoint(e, 2));
    settle();
    EXPECT_EQ(toastText(), "【Busy】");
    // Drops the scripted replies and also the record of requests, which is why exactly one 1047 is
    // expected below and not one more than before.
    server_.clear();
    CCTipsLayer::freeInstance();
    drag(potPoint(e, 4), potPoint(e, 2));
    settle();
    EXPECT_EQ(sent(1047), 1) << "reloaded after the change";
    EXPECT_TRUE(hasIcon(e, 2));
    // The change just made moved the hero from pot 4 to pot 2, so the last part needs a fresh
    // world to drag from pot 4 again.
    e = campaign();
    const int before = sent(1047);

    // A reply cut before its text is a refusal too, said plainly.
    CCTipsLayer::freeInstance();
    server_.script(1048, emptyBody(1048));
    drag(potPoint(e, 4), potPoint(e, 2));
    settle();
    EXPECT_EQ(toastText(), CCLocalizedString(kIncompleteKey));
    EXPECT_EQ(sent(1047), before);
}

TEST_F(EmbattleOperateTest, ALiftBeforeTheLongPressDragsNothingAndAnEmptySlotOpensThePicker) {
    EmbattleOperate* e = campaign();
    ASSERT_NE(e, nullptr);
    const Point hero = cardPoint(e, 0);
    down(hero.x, hero.y);
    // Shorter than the hold that starts a drag, so the lift ends it as a plain tap on a filled
    // cell.
    runFrames(50);
    up(hero.x, hero.y);
    runFrames(200);
    EXPECT_EQ(e->getDragSprite(), nullptr);
    EXPECT_EQ(sentWith(1048, ""), 0);
    EXPECT_EQ(topWindow(), host_) << "a hero cell opens nothing";

    tapAt(cardPoint(e, 3));
    settle();  // the picker shows with the storage's heroes
    auto* picker = dynamic_cast<PotModel*>(topWindow());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getheroOpType(), kHeroOpFormation1);
    // The server counts slots from 1, so cell 3 is slot 4. The old hero is 0 because the slot is
    // empty.
    EXPECT_EQ(picker->getCardBitId(), 4);
    EXPECT_EQ(picker->getOldGeneralId(), 0);
    picker->closeModalLayer(true, true);
    settle();
    EXPECT_EQ(topWindow(), host_);
    // The tapped cell stays the current one after the picker has closed without a choice.
    EXPECT_EQ(e->getCardIndex(), 3);

    // The purchase cell only shows its price.
    tapAt(cardPoint(e, 5));
    EXPECT_EQ(topWindow(), host_);
}

TEST_F(EmbattleOperateTest, ThePickerCarriesTheModesCodeAndClosingItReloadsTheOpponentModes) {
    // For each mode, the code its picker must carry and the load sent again when it closes. A 0
    // only means that no reload is checked: mode 3 has an opponent too, yet is not expected to
    // repeat its load.
    const struct {
        int mode;
        HeroOpType op;
        int reload;  // the request its closing sends again, 0 none
    } rows[] = {{1, kHeroOpFormation1, 0},   {2, kHeroOpFormation2, 3517}, {3, kHeroOpFormation3, 0},
                {4, kHeroOpFormation4, 0},   {5, kHeroOpFormation5, 0},    {6, kHeroOpFormation6, 0},
                {7, kHeroOpFormation7, 0},   {8, kHeroOpFormation8, 0},    {9, kHeroOpFormation9, 0},
                {10, kHeroOpFormation10, 1769}};
    for (const auto& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode));
        EmbattleOperate* e = openEditor(r.mode);
        ASSERT_NE(e, nullptr);
        tapAt(cardPoint(e, 4));
        settle();
        auto* picker = dynamic_cast<PotModel*>(topWindow());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->getheroOpType(), r.op);
        EXPECT_EQ(picker->getCardBitId(), 5);
        // Taken while the picker is open, so the load that opened the editor is already in it.
        const int before = r.reload ? sent(r.reload) : 0;
        picker->closeModalLayer(true, true);
        settle();
        if (r.reload) {
            EXPECT_EQ(sent(r.reload), before + 1);
        }
        host_->closeModalLayer(true, true);
        settle();
    }
}

// ---------------------------------------------------------------- skills

TEST_F(EmbattleOperateTest, ASkillIsTheHerosOnlyOnceTheServerAgrees) {
    EmbattleOperate* e = campaign();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->getSelectedPot(), 1) << "the lord's pot";
    const CardInfo* lord = Card1012Data::instance()->getCardInfoByGenarlId(kLord);
    ASSERT_NE(lord, nullptr);
    ASSERT_EQ(lord->skills.size(), 2u);
    EXPECT_EQ(e->getSkillIndex(), 0);

    // Skill 1 is the lord's second, method 1003, and the request names it by its storage id. The
    // index must follow only when the reply has come.
    tapAt(nodePoint(e->getSkillStrip()->getCurButton(1)));
    settle();
    EXPECT_EQ(sentWith(1709, "StorageId=mn-1003-a"), 1);
    // Looked up again after the reply, so the checks read the card as it is stored now. byte1
    // marks the skill in use: it has to be set on the new one and cleared on the old one.
    lord = Card1012Data::instance()->getCardInfoByGenarlId(kLord);
    EXPECT_EQ(e->getSkillIndex(), 1);
    EXPECT_EQ(lord->skills[1].byte1, 1);
    EXPECT_EQ(lord->skills[0].byte1, 0);
    EXPECT_EQ(lord->methodId, 1003);
    EXPECT_EQ(e->getPopup(), nullptr) << "the skill text goes with the finger";

    // A refused skill changes nothing and can be asked for again.
    server_.script(1709, result(1709, 1, "【Not now】"));
    tapAt(nodePoint(e->getSkillStrip()->getCurButton(0)));
    settle();
    EXPECT_EQ(toastText(), "【Not now】");
    EXPECT_EQ(e->getSkillIndex(), 1);
    EXPECT_EQ(Card1012Data::instance()->getCardInfoByGenarlId(kLord)->skills[1].byte1, 1);
    CCTipsLayer::freeInstance();
    server_.script(1709, result(1709, 0, ""));
    tapAt(nodePoint(e->getSkillStrip()->getCurButton(0)));
    settle();
    // Two requests for the same skill: the one refused above and the one agreed to now.
    EXPECT_EQ(sentWith(1709, "StorageId=mn-1001-a"), 2);
    EXPECT_EQ(e->getSkillIndex(), 0);
    // A cut answer says so.
    server_.script(1709, emptyBody(1709));
    tapAt(nodePoint(e->getSkillStrip()->getCurButton(1)));
    settle();
    EXPECT_EQ(toastText(), CCLocalizedString(kIncompleteKey));
    EXPECT_EQ(e->getSkillIndex(), 0);
}

TEST_F(EmbattleOperateTest, ACancelledTouchClosesTheInfoPanelAndTheSkillText) {
    struct Case {
        const char* name;
        int mode;
        bool onSkill;  // else on the lord's pot
    };
    // The panel is tried on pot 1 of an elite stage and the skill text in the campaign, so both
    // kinds of popup go through the same press and cancel.
    for (const Case& c : {Case{"hero panel", kEmBattleEliteStage, false}, Case{"skill text", kEmBattleCampaign, true}}) {
        SCOPED_TRACE(c.name);
        EmbattleOperate* e = c.mode == kEmBattleCampaign ? campaign() : openEditor(c.mode);
        ASSERT_NE(e, nullptr);
        const Point at = c.onSkill ? nodePoint(e->getSkillStrip()->getCurButton(1)) : potPoint(e, 1);
        down(at.x, at.y);
        // Enough for a popup to open but too short for a drag to begin.
        runFrames(50);
        ASSERT_NE(e->getPopup(), nullptr) << "open while the finger is down";
        cancel(at.x, at.y);
        // Asked with no frames in between: a cancelled touch gets no lift afterwards, so the popup
        // has to go at once or it would stay on screen.
        EXPECT_EQ(e->getPopup(), nullptr);
        settle();
        // The editor takes touches again: the next press shows the panel anew.
        down(at.x, at.y);
        runFrames(50);
        EXPECT_NE(e->getPopup(), nullptr);
        up(at.x, at.y);
        settle();
        host_->closeModalLayer(true, true);
        settle();
        // The window is closed already, and campaign() would close it a second time if the pointer
        // were kept.
        host_ = nullptr;
    }
}

// ---------------------------------------------------------------- tutorial

TEST_F(EmbattleOperateTest, TheGuidesPointAtACardAndPlayTheDragThenEndAfterTheChange) {
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    for (short id : {160, 1040}) {
        SCOPED_TRACE("guide " + std::to_string(id));
        // Set before the editor is opened, because the load is what aims the guide at a card and
        // starts the hand.
        guide->setNoveiceGuideId(id);
        guide->setSmallStep(1);
        EmbattleOperate* e = campaign();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getGuidePot(), 0) << "the first open empty pot";
        // Guide 160 points at the second card and guide 1040 at the third; both lead to the same
        // pot 0.
        const int cell = id == 160 ? 1 : 2;
        EXPECT_NEAR(guide->getTargetCentre().x, cardPoint(e, cell).x, 0.5f);
        EXPECT_NEAR(guide->getTargetCentre().y, cardPoint(e, cell).y, 0.5f);

        // It was set to 1 above, so opening the editor has already moved the guide on to the drag.
        EXPECT_EQ(guide->getSmallStep(), 2);
        EXPECT_NE(e->getChildByTag(EmbattleOperate::kTagGuideHand), nullptr) << "the guided drag plays";
        EXPECT_TRUE(guide->getNoArrow());

        const int reports = sentWith(1071, "NoviceType=6&NoviceGuideId=1040");
        // Cleared so that a true value after the drag comes from the change and not from before.
        guide->setCurIsEnd(false);
        drag(cardPoint(e, cell), potPoint(e, 0));
        settle();
        EXPECT_EQ(e->getChildByTag(EmbattleOperate::kTagGuideHand), nullptr);
        if (id == 160) {
            const Size win = Director::instance()->getWinSize();
            // Measured from the top right corner: in a window of 480 by 320 this is (461, 302).
            EXPECT_EQ(guide->getTargetCentre(), Point(win.width - 19, win.height - 18)) << "then the window's close button";
            EXPECT_FALSE(guide->getNoArrow());
        } else {
            // Only this guide ends with the change and reports itself; guide 160 goes on to the
            // close button instead.
            EXPECT_EQ(sentWith(1071, "NoviceType=6&NoviceGuideId=1040"), reports + 1);
            EXPECT_TRUE(guide->getCurIsEnd());
        }
    }
}

// ---------------------------------------------------------------- slot purchase

TEST_F(EmbattleOperateTest, TheSlotPurchaseDialogComesOnlyWithAReplyAndBuysOnce) {
    EmbattleOperate* e = campaign();
    ASSERT_NE(e, nullptr);
    wire::WireWriter offer;
    // The offer and the answer to a purchase have the same layout: code, text and slot number.
    // What counts is whether the player has asked: unasked, it opens the dialog; after
    // buyCallBack() it shows its text and reloads.
    offer.u8(0).wstr("Open slot 6 for 120 gold?").i16(6);
    pushReply(1508, offer.bytes());
    ASSERT_NE(e->getBuyDialog(), nullptr);
    const int loads = sent(1047);
    // Closing offers nothing more.
    e->closeCallBack(nullptr);
    EXPECT_EQ(e->getBuyDialog(), nullptr);
    pushReply(1508, offer.bytes());
    ASSERT_NE(e->getBuyDialog(), nullptr);
    wire::WireWriter bought;
    bought.u8(0).wstr("Slot 6 is yours.").i16(6);
    // Scripted before the purchase is sent, since buyCallBack() asks at once.
    server_.script(1508, devserver::Reply{200, wire::replyBody(1508, bought.bytes())});
    e->buyCallBack(nullptr);
    settle();
    // The 6 comes from the offer, so the dialog must have kept the slot number until it was
    // confirmed.
    EXPECT_EQ(sentWith(1508, "CardBitId=6"), 1);
    EXPECT_EQ(toastText(), "Slot 6 is yours.");
    EXPECT_EQ(sent(1047), loads + 1);
    EXPECT_EQ(e->getBuyDialog(), nullptr);
}

// ---------------------------------------------------------------- bad input

TEST_F(EmbattleOperateTest, ShortLoadsEmptyThePotsAndTapsWaitForTheAnswer) {
    EmbattleOperate* e = campaign();
    ASSERT_NE(e, nullptr);
    // A load reply without a body: no formation, every pot closed, nothing
    // can be dropped and the fight id would be 0.
    pushReply(1047, "");
    for (int i = 0; i < formation::kPotCount; ++i) {
        EXPECT_FALSE(hasIcon(e, i));
        // A closed pot has no picture of its own either, so the whole grid must be bare and not
        // just without heroes.
        EXPECT_EQ(e->getPotLayer()->getChildByTag(formation::kTagPotBase + i), nullptr);
    }
    EXPECT_EQ(e->getCardGrid()->getAllCount(), 1) << "only the purchase cell";
    EXPECT_EQ(e->getCurFightInfo().fightId, 0);

    // While a change is out every tap waits: the second drag sends nothing.
    e = campaign();
    // Holds the answer to the change back without spoiling it, so the second drag falls into the
    // time when the first is still out.
    server_.setFault(1048, devserver::Fault{400, devserver::FaultMode::None, 0});
    drag(potPoint(e, 4), potPoint(e, 2));
    drag(potPoint(e, 7), potPoint(e, 0));
    settle();
    EXPECT_EQ(sentWith(1048, ""), 1);
    // The first change went through, from pot 4 to pot 2, while hero 100003 is still on pot 7
    // because the second was never sent.
    EXPECT_EQ(formation_.pots(kCampaignFight), (std::map<int, int>{{1, 100001}, {2, 100002}, {7, 100003}}));

    // The window closed while its load is out: the answer finds no editor.
    server_.setFault(1047, devserver::Fault{300, devserver::FaultMode::None, 0});
    // Sends a new load whose answer is held back, and the window is closed before it can arrive.
    e->initEmbattleOp(false);
    host_->closeModalLayer(true, true);
    // Forgotten here because the window has just been closed; only the late reply is still to
    // come.
    host_ = nullptr;
    settle();
    runFrames(100);
    // The reply is read into the shared data before any editor is told, so the fight is there
    // although nobody was left to draw it.
    EXPECT_EQ(Card1012Data::instance()->fights.size(), 1u) << "the dispatcher still kept the reply";
}

}  // namespace
}  // namespace formation_test
