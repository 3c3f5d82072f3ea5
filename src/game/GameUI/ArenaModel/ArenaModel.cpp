/*
 * Sets up the two-tab arena window and leads a new player from the arena tab to the formation tab.
 * The steps share pendingGuideId in MainCityData: while it is 1150, tabMenuClick starts the
 * touch-anywhere guide, and touchNewbieGuide then points a fresh guide at the formation tab's
 * button. A click on that tab removes the current guide and, if it stood at the expected step,
 * marks it ended and sends action 1071.
 */
#include "game/GameUI/ArenaModel/ArenaModel.h"

#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/data/MainCityData.h"
#include "game/protocol/GameAction.h"

using namespace engine;

bool ArenaModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false}, {"ARENA", "PK_FORMATION"}, {19, 111});
    return true;
}

void ArenaModel::tabMenuClick() {
    if (getCurTab() == kTabFormation) {
        if (NewbieGuideLayer* guide = NewbieGuideLayer::existing()) {
            guide->removeCurGuide();
            if (guide->checkGuideIndex(kGuideFormation, 1)) {
                guide->setCurIsEnd(true);
                GameAction::Instance()->Action1071(6, kGuideFormation);
            }
        }
    }
    LazyTabWindow::tabMenuClick();
    if (MainCityData::instance()->pendingGuideId == kGuideArena)
        NewbieGuideLayer::instance()->startTouchAnywhere(kGuideArena, this);
}

void ArenaModel::touchNewbieGuide() {
    NewbieGuideLayer::freeInstance();
    MainCityData* city = MainCityData::instance();
    if (city->pendingGuideId == kGuideArena) {
        if (SingleScrollLayer* strip = getTabSingleScroll()) {
            strip->setSingleCanMove(false);
            if (Node* button = strip->getCurButton(kTabFormation)) {
                NewbieGuideLayer* guide = NewbieGuideLayer::instance();
                guide->setNoveiceGuideId(kGuideFormation);
                guide->resetSmallStep();
                guide->setGuideIndex(strip->getPosition() + button->getPosition(), button->getContentSize());
            }
        }
    }
    // Cleared whichever id was pending, so that the next tab click does not start the arena guide
    // again.
    city->pendingGuideId = -1;
}
