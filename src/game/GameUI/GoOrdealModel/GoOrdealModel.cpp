/*
 * Sets up a window of four tabs and links it to the tutorial. While the window is on stage it
 * listens for 1071 and, at the matching tutorial step, points the guide at the last tab's button.
 * Closing the window removes the current guide and may report a finished step.
 */
#include "game/GameUI/GoOrdealModel/GoOrdealModel.h"

#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

bool GoOrdealModel::init() {
    // The order of the titles matters: cmdHandle takes the last one as the tutorial's target.
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"GO_ORDEAL_BT", "BOSS_BT", "BOSS_ACTIVITY", "EXPLORE_FORMATION"}, {18, 64, 64, 115});
    return true;
}

void GoOrdealModel::onEnter() {
    LazyTabWindow::onEnter();
    IntoDealNetCommand();
}

void GoOrdealModel::onExit() {
    LeaveNetCommand();
    LazyTabWindow::onExit();
}

void GoOrdealModel::cmdHandle(ByteArray* reply) {
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    if (!reply || reply->cmd != 1071 || !guide || !guide->checkGuideIndex(1060, 0)) return;
    SingleScrollLayer* strip = getTabSingleScroll();
    if (!strip || tabTitles().empty()) return;
    // The strip is locked first, so the button stays where the guide marks it.
    strip->setSingleCanMove(false);
    Node* last = strip->getCurButton(static_cast<int>(tabTitles().size()) - 1);
    if (!last) return;
    guide->setGuideIndex(strip->getPosition() + last->getPosition(), last->getContentSize());
}

void GoOrdealModel::closeCallBack(Object* sender) {
    if (NewbieGuideLayer* guide = NewbieGuideLayer::existing()) {
        guide->removeCurGuide();
        if (guide->checkGuideIndex(220, 6)) {
            guide->setCurIsEnd(true);
            GameAction::Instance()->Action1071(1, 220);
        }
    }
    LazyTabWindow::closeCallBack(sender);
}
