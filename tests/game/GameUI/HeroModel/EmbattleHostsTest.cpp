// The editor's hosts: the campaign and arena windows' formation tabs, the
// editor window with its titles, and the attack that closes the window so
// the one below comes back when the battle ends.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/ArenaModel/ArenaModel.h"
#include "game/GameUI/ForceListModel/ForceListModel.h"
#include "game/GameUI/HeroModel/EmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleModel.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/HeroModel/FormationTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/StaticData.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"

using namespace engine;

namespace formation_test {
namespace {

// The screen below the editor's window: it starts the battle when the
// attack's answer comes.
class Opener : public TabModelLayer, public CmdHandleDelegate {
public:
    // Takes the command number to wait for. The screen does not listen until IntoDealNetCommand()
    // is called, which lets a test choose whether it registers before or after the editor.
    explicit Opener(int reply) : reply_(reply) {}
    // Stops listening before the object goes, or the dispatcher would be left with a pointer to a
    // freed screen.
    ~Opener() override { LeaveNetCommand(); }
    // Passes over a null message and every other command. For its own it counts the answer, sets
    // the battle type and only then changes to the battle layer, without reading the body.
    void cmdHandle(ByteArray* msg) override {
        if (!msg || msg->cmd != reply_) return;
        ++heard;
        StaticData::instance()->battleType = 4;
        SceneControl::instance()->changeLayer(1);
    }
    int heard = 0;

private:
    int reply_;
};

class EmbattleHostsTest : public FormationTest {
protected:
    // The mode and the ids go in before init(), which builds the window from them. Leaving out the
    // parameters keeps the defaults of EditorParams, for which the table below expects a known
    // boss. The window has had its first load answered when it is returned.
    EmbattleModel* openModel(int mode, const EditorParams& p = {}) {
        auto* w = new EmbattleModel();
        w->setEmBattleOp(mode);
        w->setCurForceId(p.forceId);
        w->setCurBuduiId(p.buduiId);
        w->setManageGuid(p.guid);
        w->setOperType(p.operType);
        w->setBossId(p.bossId);
        w->setFloorId(p.floorId);
        w->setBloodyId(p.bloodyId);
        w->init();
        w->setTabIndex(0, Point(), 0, false);
        settle();
        return w;
    }
    // A window without the label gives "(none)", so it cannot be mistaken for the single space
    // shown when a title is unknown.
    static std::string title(TabModelLayer* w) {
        auto* label = dynamic_cast<CCLabelExtShadow*>(w->getChildByTag(TabModelLayer::kTagTitle));
        return label ? label->getString() : "(none)";
    }
    // Null both for a tab not yet built and for a layer that is not a formation editor; callers
    // assert on it.
    static EmbattleOperate* editorOf(Node* layer) {
        auto* l = dynamic_cast<EmbattleLayer*>(layer);
        return l ? l->getEditor() : nullptr;
    }
    void selectTab(TabModelLayer* w, int tab) {
        SingleScrollLayer* strip = w->getTabSingleScroll();
        ASSERT_NE(strip, nullptr);
        strip->setSelectIndex(tab);
        w->singleScrollClick(strip);
        settle();
    }
    static bool battleUp() {
        Scene* scene = SceneControl::instance()->getCCScene();
        return scene && scene->getChildByTag(SceneControl::kTagBattleLayer);
    }
};

TEST_F(EmbattleHostsTest, TheFormationTabsReloadEachTimeTheyAreSelected) {
    auto* campaign = dynamic_cast<ForceListModel*>(MainCityScene::openModelByModelId(17));
    ASSERT_NE(campaign, nullptr);
    settle();
    // Counted once the window has settled, so each further 1047 comes from selecting the formation
    // tab.
    const int loads = sent(1047);
    selectTab(campaign, 1);
    EXPECT_EQ(sent(1047), loads + 1);
    EmbattleOperate* e = editorOf(campaign->tabLayer(1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getEmBattleOp(), kEmBattleCampaign);
    EXPECT_TRUE(campaign->tabLayer(1)->isVisible());
    // A press on a pot selects it; the next selection of the tab starts over.
    tapAt(potPoint(e, 4));
    EXPECT_EQ(e->getSelectedPot(), 4);
    selectTab(campaign, 0);
    EXPECT_FALSE(campaign->tabLayer(1)->isVisible());
    EXPECT_EQ(sent(1047), loads + 1) << "a hidden tab loads nothing";
    selectTab(campaign, 1);
    EXPECT_EQ(sent(1047), loads + 2);
    // Pot 4 was pressed above, so finding pot 1 here shows that the reload also resets the
    // selection, though the editor is the same object.
    EXPECT_EQ(e->getSelectedPot(), 1) << "back on the lord";
    EXPECT_EQ(e->getCardIndex(), -1);
    campaign->closeModalLayer(true, true);
    settle();

    auto* arena = dynamic_cast<ArenaModel*>(MainCityScene::openModelByModelId(19));
    ASSERT_NE(arena, nullptr);
    // Several modes load with 3516, so the arena's defence is told apart by its fight type.
    const int defence = sentWith(3516, "FightType=30010");
    selectTab(arena, 1);
    EXPECT_EQ(sentWith(3516, "FightType=30010"), defence + 1);
    EmbattleOperate* d = editorOf(arena->tabLayer(1));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getEmBattleOp(), kEmBattleArenaDefence);
    EXPECT_EQ(d->openPots(), 219) << "the arena formation's own open pots";
}

TEST_F(EmbattleHostsTest, TheEditorWindowLoadsWithAndWithoutATitle) {
    // One window to open: its mode and ids, the title it must show, and the load it must send with
    // a part of that request's query.
    struct Row {
        const char* what;
        int mode;
        EditorParams p;
        std::string title;
        int load;
        const char* query;
    };
    // Only the id changes. The boss id does not appear in the expected load, so both boss rows ask
    // for the same thing, while an unknown stage is asked for by its own number, 999.
    EditorParams unknownBoss;
    unknownBoss.bossId = 99;
    EditorParams stage;
    stage.buduiId = 101;
    EditorParams unknownStage;
    unknownStage.buduiId = 999;
    const Row rows[] = {
        {"a known boss", 3, {}, "The Iron Warden", 3516, "FightType=31000"},
        {"an unknown boss", 3, unknownBoss, " ", 3516, "FightType=31000"},
        {"a known stage", 2, stage, "Stage 1-1", 3517, "ForceId=1&BuduiID=101"},
        {"an unknown stage", 2, unknownStage, " ", 3517, "ForceId=1&BuduiID=999"},
        {"a bloody floor", 10, {}, CCLocalizedString("BLOODY_EMBATTLE"), 1769, "FloorId=1&BloodyId=2"},
        {"the team dungeon", 5, {}, CCLocalizedString("TEAM_FORMATION"), 3516, "FightType=30011"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Counted anew for each row, because the two boss rows send the same request and the total
        // keeps growing.
        const int loads = sentWith(r.load, r.query);
        EmbattleModel* w = openModel(r.mode, r.p);
        EXPECT_EQ(title(w), r.title);
        EXPECT_EQ(sentWith(r.load, r.query), loads + 1);
        ASSERT_NE(w->getEmbattleLayer(), nullptr);
        EXPECT_EQ(w->getEmbattleLayer()->getEditor()->getEmBattleOp(), r.mode);
        w->closeModalLayer(true, true);
        // Drops any message the row has brought up, so it does not stay on screen for the next
        // one.
        CCTipsLayer::freeInstance();
        settle();
    }
    // The team dungeon's tab hidden by the server: no title, still an editor.
    HiddenScreenData::instance()->screens.push_back({112});
    const int loads = sentWith(3516, "FightType=30011");
    EmbattleModel* w = openModel(5);
    EXPECT_EQ(title(w), " ");
    EXPECT_EQ(sentWith(3516, "FightType=30011"), loads + 1);
}

TEST_F(EmbattleHostsTest, AnAttackClosesTheWindowAndTheOneBelowIsBackAfterTheBattle) {
    const struct {
        int mode;
        int reply;
        bool openerFirst;  // the screen below hears the answer before the editor
    } rows[] = {{2, 3401, true}, {2, 3401, false}, {3, 1405, true}, {3, 1405, false}, {10, 1767, true}, {10, 1767, false}};
    // Each mode runs twice with the two listeners registered in opposite orders. If the opener
    // hears first, the battle starts while the editor's window is still on top; if the editor
    // does, its window closes first. Both must end the same.
    for (const auto& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + (r.openerFirst ? ", opener first" : ", editor first"));
        auto* below = new Opener(r.reply);
        below->initWithBg("");
        // Registered here, the opener is ahead of the editor, whose window is opened on the next
        // line; registered after that line, it is behind.
        if (r.openerFirst) below->IntoDealNetCommand();
        EmbattleModel* w = openModel(r.mode);
        if (!r.openerFirst) below->IntoDealNetCommand();
        // An empty body is enough: the opener goes by the command alone, and the editor must close
        // its window on it as well.
        server_.script(r.reply, devserver::Reply{200, wire::replyBody(static_cast<int16_t>(r.reply), "")});
        EmbattleOperate* e = w->getEmbattleLayer()->getEditor();
        ASSERT_NE(e->getAttackButton(), nullptr);
        tapAt(nodePoint(e->getAttackButton()));
        settle();
        runFrames(200);
        EXPECT_EQ(below->heard, 1);
        EXPECT_TRUE(battleUp());
        // Asked first because the next check needs a window on the stack.
        ASSERT_FALSE(TabModelLayer::windowStack().empty());
        EXPECT_EQ(topWindow(), below) << "the editor's window closed";
        // Leaves the battle again, which must bring back the window that was hidden for it.
        SceneControl::instance()->changeLayer(2);
        EXPECT_TRUE(below->getModalLayer()->isVisible()) << "the window below is on screen again";
        below->closeModalLayer(true, true);
        // Forgets the scripted reply, so the next case starts with only its own.
        server_.clear();
        settle();
    }
}

TEST_F(EmbattleHostsTest, AnAttackAnswerThatIsNotTheEditorsOwnClosesNothing) {
    EmbattleOperate* embedded = openEditor(kEmBattleCampaign);
    ASSERT_NE(embedded, nullptr);
    // 3401 is the attack answer of mode 2, pushed here without any request from this campaign
    // editor.
    pushReply(3401, "");
    EXPECT_EQ(topWindow(), host_) << "an embedded editor never closes its host";
    host_->closeModalLayer(true, true);
    settle();

    EmbattleModel* w = openModel(kEmBattleEliteStage);
    // For this mode 3401 is the right command, so only the fact that no attack was sent keeps the
    // window open; 1767 belongs to the bloody floor and is foreign to it in any case.
    pushReply(3401, "");
    pushReply(1767, "");
    EXPECT_EQ(topWindow(), w) << "no attack was asked";
}

}  // namespace
}  // namespace formation_test
