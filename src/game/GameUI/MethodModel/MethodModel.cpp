/*
 * Builds the window with the manual tabs and carries the tutorial steps that lead to its defence
 * tab. The window handles net replies only while it is on screen: a 1071 reply at the guide's step
 * 0 makes the guide point at the defence tab, and showing that tab at step 1 ends the tutorial and
 * reports it. The make functions at the end create the layer behind each tab.
 */
#include "game/GameUI/MethodModel/MethodModel.h"

#include "game/GameUI/HeroModel/EmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/MethodModel/MethodSynLayer.h"
#include "game/GameUI/MethodModel/MethodUpgradeLayer.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

bool MethodModel::init() {
    // The titles stand in the order of the Tab enum; "PIUNDER_FORMATION" sits at index 2, which is
    // the kTabDefence that cmdHandle looks up on the strip.
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"UIBUTTON_LETTER_11", "SYNTHESIS", "PIUNDER_FORMATION"}, {68, 33, 116});
    return true;
}

void MethodModel::onEnter() {
    LazyTabWindow::onEnter();
    IntoDealNetCommand();
}

void MethodModel::onExit() {
    LeaveNetCommand();
    LazyTabWindow::onExit();
}

void MethodModel::cmdHandle(ByteArray* msg) {
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    if (!msg || msg->cmd != 1071 || !guide || !guide->checkGuideIndex(kGuide, 0)) return;
    SingleScrollLayer* strip = getTabSingleScroll();
    if (!strip) return;
    // Dragging is switched off before the guide is attached, so the tab it points at cannot be
    // scrolled away from under it.
    strip->setCanDrag(false);
    if (Node* tab = strip->getCurButton(kTabDefence)) guide->setGuideIndex(tab);
}

namespace {

// The wearing tab asks for the cards each time it is shown.
class WearingTab : public MethodUpgradeLayer, public TabShownDelegate {
public:
    static WearingTab* create() {
        return createWithInit(new WearingTab(), [](WearingTab* l) { return l->init(); });
    }
    void tabShown(TabModelLayer*, int) override { GameAction::Instance()->ActionRequest(1710); }
};

// The plunder-defence formation; its first showing ends the tutorial's
// step that leads to it.
class PlunderDefenceTab : public EmbattleLayer {
public:
    static PlunderDefenceTab* create() {
        return createWithInit(new PlunderDefenceTab(), [](PlunderDefenceTab* l) { return l->init(); });
    }
    void tabShown(TabModelLayer* window, int tab) override {
        if (NewbieGuideLayer* guide = NewbieGuideLayer::existing()) {
            // The step is tested before removeCurGuide clears the guide. The guide goes at every
            // showing, but only a showing at step 1 marks the end and sends 1071.
            const bool atStep = guide->checkGuideIndex(MethodModel::kGuide, 1);
            guide->removeCurGuide();
            if (atStep) {
                guide->setCurIsEnd(true);
                GameAction::Instance()->Action1071(6, MethodModel::kGuide);
            }
        }
        EmbattleLayer::tabShown(window, tab);
    }
};

}  // namespace

engine::Node* makeManualWearingTab(TabModelLayer*, int) {
    return WearingTab::create();
}

engine::Node* makeManualSynthesisTab(TabModelLayer*, int) {
    return MethodSynLayer::create();
}

engine::Node* makePlunderDefenceTab(TabModelLayer*, int) {
    PlunderDefenceTab* layer = PlunderDefenceTab::create();
    if (layer) layer->setEmBattleOp(kEmBattlePlunderDefence);
    return layer;
}
