/*
 * Fills a lazily built tab window with two championship tabs and one for the decisive battles. The
 * factories at the end choose the layer: tab 1 makes a championship of type 2, and another tab
 * number given to the same factory makes type 1. Each tab click first halts the shown layer's
 * actions, then switches, then starts the newbie guide if it is pending.
 */
#include "game/GameUI/UnrealChampionshipModel/UnrealChampionshipModel.h"

#include "game/GameUI/UnrealChampionshipModel/TopChampionshipLayer.h"
#include "game/GameUI/UnrealChampionshipModel/UnrealChampionshipLayer.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/data/MainCityData.h"

using namespace engine;

bool UnrealChampionshipModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"UNREAL_CHAMPIONSHIP", "TOP_CHAMPIONSHIP", "DECISIVE_BATTLE"}, {40, 41, 42});
    return true;
}

void UnrealChampionshipModel::tabMenuClick() {
    // Leaving a championship ends its match poll; showing it again asks anew.
    if (Node* shown = shownTabLayer()) shown->stopAllActions();
    LazyTabWindow::tabMenuClick();
    if (MainCityData::instance()->pendingGuideId != kGuide) return;
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    guide->setNoveiceGuideId(kGuide);
    guide->resetSmallStep();
    guide->setSmallStep(1);
    guide->setNoArrow(true);
    guide->setDelegate(this);
    guide->setTouchAnyWhere(true);
    guide->setGuideIndex(static_cast<Node*>(nullptr));
}

// Until this resets the id, each tab click sets the guide up again from step 1.
void UnrealChampionshipModel::touchNewbieGuide() { MainCityData::instance()->pendingGuideId = -1; }

// The two championships and the decisive battles.
Node* makeUnrealChampionshipTab(TabModelLayer*, int tab) { return UnrealChampionshipLayer::create(tab == 1 ? 2 : 1); }
Node* makeTopChampionshipTab(TabModelLayer*, int) { return TopChampionshipLayer::create(); }
