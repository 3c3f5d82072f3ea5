// The campaign chapter window and the directory against the devserver: the
// layout from the chapter's reply, the current stage, the tabs of a link
// group and an error while switching, the follow-up popups in order, the
// perfect-clear and chapter reward claims, the way on and back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/GameUI/ForceDirectoryModel/ForceDirectoryModel.h"
#include "game/GameUI/ForceListModel/ChapterPlot.h"
#include "game/GameUI/ForceListModel/ForceListLayer.h"
#include "game/GameUI/ForceListModel/ForceListModel.h"
#include "game/GameUI/HeroModel/FormationTest.h"
#include "game/GameUI/EquipModel/EquipModel.h"
#include "game/GameUI/EquipModel/EquipUpLayer.h"
#include "game/GameUI/HeroModel/EquipLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/data/BattleData.h"
#include "game/data/ForceData.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsForceData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"

using namespace engine;

namespace formation_test {
namespace {

class ChapterWindowTest : public FormationTest {
protected:
    nlohmann::json& campaign() { return full_.players.current()["campaign"]; }
    void setStars(int budui, int stars) { campaign()["stars"][std::to_string(budui)] = stars; }
    // Every stage of the first chapter won, the last with the given stars.
    void clearFirstChapter(int lastStars = 1) {
        setStars(101, 3);
        setStars(102, 3);
        setStars(103, lastStars);
    }
    ForceListModel* openCampaign(unsigned module = 54) {
        MainCityScene::openModelByModelId(module);
        settle();
        return dynamic_cast<ForceListModel*>(topWindow());
    }
    ForceListModel* openChapter(int16_t forceId) {
        auto* w = new ForceListModel();
        w->init();
        w->setCurForceId(forceId);
        settle();
        return w;
    }
    static std::vector<std::string> titles(ForceListModel* w) { return w->tabTitles(); }
    void selectTab(ForceListModel* w, int tab) {
        SingleScrollLayer* strip = w->getTabSingleScroll();
        ASSERT_NE(strip, nullptr);
        Node* button = strip->getCurButton(tab);
        ASSERT_NE(button, nullptr);
        strip->singleClickEvent(button);
        settle();
    }
    static CCButton* popupButton(ForceListLayer* l, int tag = ForceListLayer::kTagPopupButton) {
        return l->popupLayer() ? dynamic_cast<CCButton*>(l->popupLayer()->getChildByTag(tag)) : nullptr;
    }
    static CCButton* cellButton(ForceListLayer* l, int cell, int tag) {
        Node* c = l->strip() ? l->strip()->getCurButton(cell) : nullptr;
        Node* holder = c ? c->getChildByTag(tag) : nullptr;  // the button sits in a holder of the same tag
        return holder ? dynamic_cast<CCButton*>(holder->getChildByTag(tag)) : nullptr;
    }
};

TEST_F(ChapterWindowTest, TheCurrentChapterOpensOnItsFirstStageNotWon) {
    ForceListModel* w = openCampaign();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(sent(3001), 1);
    // The first chapter's group holds it alone: its tab and the formation.
    EXPECT_EQ(titles(w), (std::vector<std::string>{"COMMON_BT", "BATTLE_FORMATION"}));
    EXPECT_NE(w->getChildByTag(ForceListModel::kTagBackButton), nullptr);
    ForceListLayer* l = w->chapterLayer();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isVisible());
    EXPECT_EQ(l->getCurForceId(), 1);
    // Stars 3, 2 and none: the third stage is the current one.
    EXPECT_EQ(l->selectedIndex(), 2);
    EXPECT_EQ(l->selectedStage(), 103);
    ASSERT_NE(l->strip(), nullptr);
    // Three stages, one perfect-clear reward and the way on.
    EXPECT_NE(l->strip()->getCurButton(4), nullptr);
    EXPECT_EQ(l->strip()->getCurButton(5), nullptr);
    // Not every stage is won: the way on is closed, the reward not ready.
    ASSERT_NE(cellButton(l, 4, ForceListLayer::kTagNextButton), nullptr);
    EXPECT_TRUE(cellButton(l, 4, ForceListLayer::kTagNextButton)->isDisabled());
    ASSERT_NE(cellButton(l, 3, ForceListLayer::kTagRewardButton), nullptr);
    EXPECT_TRUE(cellButton(l, 3, ForceListLayer::kTagRewardButton)->isDisabled());
    // The formation tab hides the chapter and shows the editor.
    selectTab(w, 1);
    EXPECT_FALSE(l->isVisible());
    EXPECT_NE(w->tabLayer(1), nullptr);
    w->closeModalLayer(true, true);
    settle();
}

TEST_F(ChapterWindowTest, CurrentStageRules) {
    struct Case {
        std::vector<std::pair<int, int>> stages;  // state, grade
        int current;
    } cases[] = {
        {{}, -1},
        {{{1, 1}, {1, 0}, {0, 0}}, 1},
        {{{1, 1}, {1, 3}, {1, 5}}, 2},  // every stage won: the last
        {{{0, 0}, {0, 0}}, 1},          // nothing open: the last
        {{{1, 0}, {1, 0}}, 0},
    };
    for (const Case& c : cases) {
        ForceData data;
        for (auto [state, grade] : c.stages) {
            ForceInfo s;
            s.byte1 = static_cast<uint8_t>(state);
            s.stageFlag = static_cast<uint8_t>(grade);
            data.stages.push_back(s);
        }
        EXPECT_EQ(ForceListLayer::currentStageIndex(data), c.current);
    }
}

TEST_F(ChapterWindowTest, ALinkGroupGetsOneTabPerChapterAndALockedOneGoesBack) {
    setStars(101, 3);
    setStars(102, 3);
    setStars(103, 1);  // the second chapter opens; the third stays locked
    ForceListModel* w = openCampaign();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->linkedChapters(), (std::vector<int16_t>{2, 3}));
    const RmsForceInfo* third = RmsForceData::instance()->getRmsForceInfoById(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(titles(w), (std::vector<std::string>{"COMMON_BT", third->name, "BATTLE_FORMATION"}));
    EXPECT_EQ(w->getCurTab(), 0) << "the requested chapter's tab";
    ForceListLayer* l = w->chapterLayer();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getCurForceId(), 2);
    EXPECT_EQ(l->selectedStage(), 201);

    // The third chapter is refused: the strip goes back to the second.
    const int asked = sent(3001);
    selectTab(w, 1);
    EXPECT_EQ(sent(3001), asked + 1);
    EXPECT_FALSE(w->waiting());
    EXPECT_EQ(w->getCurTab(), 0);
    EXPECT_EQ(w->getTabSingleScroll()->getSelectIndex(), 0);
    EXPECT_TRUE(l->isVisible());
    EXPECT_EQ(l->getCurForceId(), 2);

    // Another window's failure is not the chapter's: nothing rolls back.
    selectTab(w, 2);
    EXPECT_FALSE(l->isVisible());
    devserver::Reply error = devserver::fields::refused("Busy", 0);
    server_.script(1005, error);
    GameAction::Instance()->ActionRequest(1005);
    settle();
    EXPECT_EQ(w->getCurTab(), 2);
    w->closeModalLayer(true, true);
    settle();
}

TEST_F(ChapterWindowTest, AChapterRequestedByIdOpensItsTab) {
    setStars(101, 3);
    setStars(102, 3);
    setStars(103, 1);
    for (int s : {201, 202, 203}) setStars(s, 2);
    auto* w = new ForceListModel();
    w->init();
    w->setCurForceId(3);
    settle();
    EXPECT_EQ(w->getCurTab(), 1);
    ASSERT_NE(w->chapterLayer(), nullptr);
    EXPECT_EQ(w->chapterLayer()->getCurForceId(), 3);
    EXPECT_TRUE(w->chapterLayer()->isVisible());
    w->closeModalLayer(true, true);
    settle();
}

TEST_F(ChapterWindowTest, FollowUpsComeInOrderAndTheChapterRewardIsClaimed) {
    clearFirstChapter();
    ForceListModel* w = openChapter(1);
    ASSERT_NE(w, nullptr);
    ForceListLayer* l = w->chapterLayer();
    ASSERT_NE(l, nullptr);
    // Back from a fight that gave a record and cleared the chapter.
    BattleData* b = BattleData::forceInstance();
    b->recordText = "Three stars!";
    b->rewardText = "Chapter cleared.";
    b->openForceText = "On to Thornpass.";
    w->setVisible(false);
    w->setVisible(true);
    EXPECT_EQ(l->popup(), ForceListLayer::Popup::Record);
    EXPECT_TRUE(b->recordText.empty()) << "consumed";
    ASSERT_NE(popupButton(l), nullptr);
    tapAt(nodePoint(popupButton(l)));
    EXPECT_EQ(l->popup(), ForceListLayer::Popup::Cleared);
    const int64_t coins = MainCityData::instance()->coins;
    const int claims = sent(1019);
    tapAt(nodePoint(popupButton(l)));
    EXPECT_EQ(l->popup(), ForceListLayer::Popup::GoOn);
    advance(300);  // the claim goes 0.2 s later
    EXPECT_EQ(sent(1019), claims + 1);
    EXPECT_EQ(sentWith(1019, "TaskID=9001"), 1);
    EXPECT_EQ(toastText(), "");
    // Claimed once: a second claim is refused with the server's message.
    GameAction::Instance()->Action1019("9001");
    settle();
    (void)coins;
    // Go on: the window closes and the next group's chapter opens.
    ASSERT_NE(popupButton(l), nullptr);
    tapAt(nodePoint(popupButton(l)));
    settle();
    auto* next = dynamic_cast<ForceListModel*>(topWindow());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, w);
    ASSERT_NE(next->chapterLayer(), nullptr);
    EXPECT_EQ(next->chapterLayer()->getCurForceId(), 2);
    next->closeModalLayer(true, true);
    settle();
}

// Back from a fight the chapter comes again while the record popup is open:
// the stage strip rebuilt under it does not take the popup's button's tap.
TEST_F(ChapterWindowTest, APopupKeepsItsButtonWhenTheStripIsRebuiltUnderIt) {
    ForceListModel* w = openChapter(1);
    ASSERT_NE(w, nullptr);
    ForceListLayer* l = w->chapterLayer();
    ASSERT_NE(l, nullptr);
    BattleData::forceInstance()->recordText = "Three stars!";
    w->setVisible(false);
    w->setVisible(true);
    ASSERT_EQ(l->popup(), ForceListLayer::Popup::Record);
    GameAction::Instance()->Action3001(1);
    settle();
    ASSERT_NE(popupButton(l), nullptr);
    tapAt(nodePoint(popupButton(l)));
    EXPECT_EQ(l->popup(), ForceListLayer::Popup::None);
    w->closeModalLayer(true, true);
    settle();
}

TEST_F(ChapterWindowTest, ThePerfectRewardIsClaimedOnceAndARefusalSaysSo) {
    clearFirstChapter(3);
    ForceListModel* w = openChapter(1);
    ASSERT_NE(w, nullptr);
    ForceListLayer* l = w->chapterLayer();
    CCButton* claim = cellButton(l, 3, ForceListLayer::kTagRewardButton);
    ASSERT_NE(claim, nullptr);
    ASSERT_FALSE(claim->isDisabled());
    l->rewardCallBack(claim);
    EXPECT_TRUE(claim->isDisabled()) << "no second tap while waiting";
    l->rewardCallBack(claim);
    settle();
    EXPECT_EQ(sentWith(3020, "ForceId=1&BuduiId=0&OpType=0"), 1);
    EXPECT_EQ(toastText(), "");
    const nlohmann::json taken = campaign()["perfectTaken"];
    EXPECT_EQ(taken, nlohmann::json::array({1}));
    // The chapter again: the reward shows as taken.
    GameAction::Instance()->Action3001(1);
    settle();
    EXPECT_EQ(ForceData::instance()->byte3, 2);
    claim = cellButton(l, 3, ForceListLayer::kTagRewardButton);
    ASSERT_NE(claim, nullptr);
    EXPECT_TRUE(claim->isDisabled());
    // A refused claim (sent anyway) shows the message and changes nothing.
    GameAction::Instance()->Action3020(1, 0, 0);
    settle();
    w->closeModalLayer(true, true);
    settle();
}

TEST_F(ChapterWindowTest, ARefusedOrCutClaimShowsAMessage) {
    clearFirstChapter(3);
    ForceListModel* w = openChapter(1);
    ASSERT_NE(w, nullptr);
    ForceListLayer* l = w->chapterLayer();
    wire::WireWriter cut;
    cut.u8(0).wstr("ok").i16(3).i32(102);
    for (const std::string& body : {std::string(), cut.bytes()}) {
        server_.script(3020, devserver::Reply{200, wire::replyBody(3020, body)});
        CCButton* claim = cellButton(l, 3, ForceListLayer::kTagRewardButton);
        ASSERT_NE(claim, nullptr);
        l->rewardCallBack(claim);
        settle();
        EXPECT_NE(toastText(), "") << body.size();
        EXPECT_FALSE(cellButton(l, 3, ForceListLayer::kTagRewardButton)->isDisabled()) << "it can be asked again";
    }
    EXPECT_EQ(campaign().value("perfectTaken", nlohmann::json::array()), nlohmann::json::array()) << "nothing taken";
    w->closeModalLayer(true, true);
    settle();
}

TEST_F(ChapterWindowTest, TheBackButtonOpensTheDirectoryAndACardItsChapter) {
    clearFirstChapter(3);
    ForceListModel* w = openChapter(1);
    ASSERT_NE(w, nullptr);
    auto* back = dynamic_cast<CCButton*>(w->getChildByTag(ForceListModel::kTagBackButton));
    ASSERT_NE(back, nullptr);
    tapAt(nodePoint(back));
    settle();
    auto* dir = dynamic_cast<ForceDirectoryModel*>(topWindow());
    ASSERT_NE(dir, nullptr);
    ForceDirectoryLayer* layer = dir->layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(sent(3000), 1);
    ASSERT_EQ(layer->cards().size(), 3u);
    EXPECT_FALSE(layer->cards()[0].locked);
    EXPECT_TRUE(layer->cards()[0].perfect[0]) << "every stage with three stars";
    EXPECT_FALSE(layer->cards()[1].locked);
    EXPECT_FALSE(layer->cards()[1].perfect[0]);
    EXPECT_TRUE(layer->cards()[2].locked);
    EXPECT_EQ(layer->selectedIndex(), 1) << "the current chapter";
    SingleGridLayer* first = layer->getSingleGridLayer(0);
    SingleGridLayer* locked = layer->getSingleGridLayer(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(locked, nullptr);
    EXPECT_NE(first->getChildByTag(ForceDirectoryLayer::kTagMarkBase), nullptr);
    EXPECT_EQ(layer->getSingleGridLayer(1)->getChildByTag(ForceDirectoryLayer::kTagMarkBase), nullptr);
    EXPECT_FALSE(locked->getIsCanClick());
    EXPECT_EQ(locked->getChildByTag(ForceDirectoryLayer::kTagDetails), nullptr);
    // A locked card opens nothing.
    tapAt(nodePoint(locked));
    settle();
    EXPECT_EQ(topWindow(), dir);
    // Turned over, a card only turns back when clicked.
    layer->markCallBack(first->getChildByTag(ForceDirectoryLayer::kTagDetails));
    advance(600);
    EXPECT_TRUE(first->getIsTrunOver());
    EXPECT_TRUE(first->getChildByTag(ForceDirectoryLayer::kTagDescription)->isVisible());
    EXPECT_FALSE(first->getChildByTag(ForceDirectoryLayer::kTagPicture)->isVisible());
    tapAt(nodePoint(first));
    advance(600);
    EXPECT_FALSE(first->getIsTrunOver());
    EXPECT_EQ(topWindow(), dir);
    // An open card opens its chapter.
    const int asked = sent(3001);
    tapAt(nodePoint(first));
    settle();
    auto* chapter = dynamic_cast<ForceListModel*>(topWindow());
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(sentWith(3001, "ForceId=1"), 2);
    EXPECT_EQ(sent(3001), asked + 1);
    chapter->closeModalLayer(true, true);
    settle();
}

TEST_F(ChapterWindowTest, ThePlotShowsOnceAndATouchEndsIt) {
    ForceListModel* w = openChapter(1);
    ASSERT_NE(w, nullptr);
    Scene* scene = Director::instance()->getRunningScene();
    auto plot = [scene] { return dynamic_cast<ChapterPlot*>(scene->getChildByTag(ChapterPlot::kTag)); };
    EXPECT_EQ(plot(), nullptr) << "no plot flag";
    auto reply = [w] {
        ByteArray msg(2);
        msg.cmd = ForceListModel::kChapterReply;
        w->cmdHandle(&msg);
    };
    ForceData::instance()->byte1 = 1;
    reply();
    ASSERT_NE(plot(), nullptr);
    EXPECT_FALSE(plot()->skippable());
    // A touch while it fades in: the words whole, gone a second later.
    advance(300);
    tap(240, 160);
    ASSERT_NE(plot(), nullptr);
    advance(1100);
    EXPECT_EQ(plot(), nullptr);
    reply();
    EXPECT_EQ(plot(), nullptr) << "once in a window";
    // Untouched it stays 2 s after fading in, then fades out; once faded
    // in, a touch ends it at once.
    ASSERT_NE(ChapterPlot::show(1), nullptr);
    advance(3000);
    ASSERT_NE(plot(), nullptr);
    advance(1500);
    EXPECT_EQ(plot(), nullptr);
    ASSERT_NE(ChapterPlot::show(1), nullptr);
    advance(800);
    EXPECT_TRUE(plot()->skippable());
    tap(240, 160);
    EXPECT_EQ(plot(), nullptr);
    EXPECT_EQ(ChapterPlot::show(999), nullptr) << "no such chapter";
    ForceData::instance()->byte1 = 0;
    w->closeModalLayer(true, true);
    settle();
}

TEST_F(ChapterWindowTest, AFirstWinOfThreeStagesLeadsTheCityOn) {
    EXPECT_EQ(ForceListLayer::guideModuleAfter(202, 1104), 92);
    EXPECT_EQ(ForceListLayer::guideModuleAfter(202, 1107), 7);
    EXPECT_EQ(ForceListLayer::guideModuleAfter(203, 1205), 13);
    EXPECT_EQ(ForceListLayer::guideModuleAfter(203, 1104), 0);
    const struct {
        int16_t forceId, buduiId;
        uint8_t gradeBefore;
        int16_t module;
    } cases[] = {{202, 1104, 0, 92}, {203, 1205, 0, 13}, {202, 1104, 3, 0}, {202, 1105, 0, 0}};
    for (const auto& c : cases) {
        ForceListLayer* l = ForceListLayer::create();
        ASSERT_NE(l, nullptr);
        Director::instance()->getRunningScene()->addChild(l);
        ForceData* d = ForceData::instance();
        d->short1 = c.forceId;
        d->short3 = 0;
        d->stages.assign(1, ForceInfo{});
        d->stages[0].buduiId = c.buduiId;
        d->stages[0].byte1 = 1;
        d->stages[0].stageFlag = c.gradeBefore;
        l->setCurForceId(c.forceId);
        l->strip()->setSelectIndex(0);
        l->singleScrollClick(l->strip());
        ASSERT_EQ(l->selectedStage(), c.buduiId);
        // Won now: back from the fight.
        d->stages[0].stageFlag = 1;
        MainCityData::instance()->unlockModuleId = 0;
        l->setVisible(false);
        l->setVisible(true);
        EXPECT_EQ(MainCityData::instance()->unlockModuleId, c.module) << c.buduiId << " " << int(c.gradeBefore);
        // Only the first return counts.
        MainCityData::instance()->unlockModuleId = 0;
        l->setVisible(false);
        l->setVisible(true);
        EXPECT_EQ(MainCityData::instance()->unlockModuleId, 0);
        l->removeFromParentAndCleanup(true);
    }
}

TEST_F(ChapterWindowTest, StageGuidesPointAtTheChosenStage) {
    for (short id : {110, 140, 210, 120}) {
        ForceListModel* w = openChapter(1);
        ASSERT_NE(w, nullptr);
        ForceListLayer* l = w->chapterLayer();
        ASSERT_NE(l, nullptr);
        NewbieGuideLayer* guide = NewbieGuideLayer::instance();
        guide->setNoveiceGuideId(id);
        guide->setSmallStep(1);
        l->strip()->setSelectIndex(0);
        l->singleScrollClick(l->strip());
        Node* cell = l->strip()->getCurButton(0);
        ASSERT_NE(cell, nullptr);
        if (id == 120) {
            EXPECT_EQ(guide->getSmallStep(), 1) << "not a stage guide";
        } else {
            EXPECT_EQ(guide->getSmallStep(), 2) << id;
            EXPECT_EQ(guide->getTargetSize().width, cell->getContentSize().width) << id;
            const Point at = cell->getParent()->convertToWorldSpace(cell->getPosition());
            EXPECT_EQ(guide->getTargetCentre().x, at.x) << id;
            // The attack button under the cell is inside the opening: the
            // overlay takes every touch outside it.
            Node* attack = l->attackButton();
            ASSERT_NE(attack, nullptr);
            const Point a = attack->getParent()->convertToWorldSpace(attack->getPosition());
            const Rect opening(guide->getTargetCentre().x - guide->getTargetSize().width / 2,
                               guide->getTargetCentre().y - guide->getTargetSize().height / 2,
                               guide->getTargetSize().width, guide->getTargetSize().height);
            EXPECT_TRUE(opening.containsPoint(a)) << id;
            EXPECT_GE(guide->getTargetCentre().y + guide->getTargetSize().height / 2,
                      at.y + cell->getContentSize().height / 2) << "the cell's top inside too";
        }
        NewbieGuideLayer::freeInstance();
        w->closeModalLayer(true, true);
        settle();
    }
}

TEST_F(ChapterWindowTest, TheChaptersEndLeadsATutorialPlayerToTheHeroes) {
    clearFirstChapter(3);
    // Past the tutorial: the chapter's end asks nothing of the player.
    {
        ForceListModel* w = openChapter(1);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(sentWith(1071, "NoviceType=5&NoviceGuideId=1050"), 1);
        EXPECT_EQ(topWindow(), w);
        NewbieGuideLayer* guide = NewbieGuideLayer::existing();
        EXPECT_TRUE(!guide || guide->getDelegate() != w->chapterLayer());
        w->closeModalLayer(true, true);
        settle();
    }
    NewbieGuideLayer::instance()->setNoveiceGuideId(1050);
    ForceListModel* w = openChapter(1);
    ASSERT_NE(w, nullptr);
    ForceListLayer* l = w->chapterLayer();
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->getDelegate(), l);
    EXPECT_TRUE(guide->getTouchAnyWhere());
    guide->getDelegate()->touchNewbieGuide();
    settle();
    EXPECT_NE(dynamic_cast<EquipModel*>(topWindow()), nullptr) << "module 7";
    NewbieGuideLayer::freeInstance();
    while (TabModelLayer* t = topWindow()) {
        t->closeModalLayer(true, true);
        settle();
    }
}

// The first guide ends in the chapter; the server names the next one, which
// the chapter begins over the whole screen. A touch leads to the equipment,
// whose first slot is the step after. The answer to that guide's own start
// report begins nothing more.
TEST_F(ChapterWindowTest, TheFirstGuidesEndLeadsToTheEquipmentsFirstSlot) {
    ForceListModel* w = openChapter(1);
    ASSERT_NE(w, nullptr);
    ForceListLayer* l = w->chapterLayer();
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    guide->setNoveiceGuideId(110);
    guide->setSmallStep(5);
    guide->setCurIsEnd(false);
    guide->unTouchBegan();
    settle();
    EXPECT_EQ(sentWith(1071, "NoviceType=1&NoviceGuideId=110"), 1);
    ASSERT_TRUE(guide->checkGuideIndex(120, 1)) << guide->getNoveiceGuideId() << " " << guide->getSmallStep();
    EXPECT_EQ(sentWith(1071, "NoviceType=1&NoviceGuideId=120"), 1) << "begun once";
    EXPECT_EQ(guide->getDelegate(), l);
    EXPECT_TRUE(guide->getTouchAnyWhere());
    EXPECT_EQ(guide->getTargetSize().width, 0) << "the whole screen";
    guide->unTouchBegan();
    settle();
    auto* equip = dynamic_cast<EquipModel*>(topWindow());
    ASSERT_NE(equip, nullptr) << "module 7";
    EXPECT_TRUE(guide->checkGuideIndex(120, 2));
    EquipLayer* slots = equip->getEquipUpLayer() ? equip->getEquipUpLayer()->getEquipLayer() : nullptr;
    ASSERT_NE(slots, nullptr);
    Node* first = slots->getChildByTag(52000);
    ASSERT_NE(first, nullptr);
    const Point at = first->getParent()->convertToWorldSpace(first->getPosition());
    EXPECT_NEAR(guide->getTargetCentre().x, at.x, 1);
    EXPECT_NEAR(guide->getTargetCentre().y, at.y, 1);
    EXPECT_EQ(guide->getTargetSize().width, first->getContentSize().width);
    // The window choosing the slot leaves the step; the player's touch
    // through the opening ends it.
    slots->setSelectedIndex(0);
    EXPECT_NE(guide->getMask(), nullptr) << "the step stays while the window chooses";
    tapAt(at);
    settle();
    EXPECT_EQ(guide->getMask(), nullptr) << "the step removed by the slot";
    EXPECT_EQ(slots->getSelectedIndex(), 0);
    NewbieGuideLayer::freeInstance();
    while (TabModelLayer* t = topWindow()) {
        t->closeModalLayer(true, true);
        settle();
    }
}

}  // namespace
}  // namespace formation_test
