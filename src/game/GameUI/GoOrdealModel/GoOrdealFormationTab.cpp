// The adventure's formation tab: the formation editor in the adventure's
// mode, reloaded each time the tab is shown.
#include "game/GameUI/HeroModel/EmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/protocol/GameAction.h"

engine::Node* makeAdventureFormationTab(TabModelLayer*, int) {
    // The tutorial's step that leads here ends on the tab's first show.
    if (NewbieGuideLayer* guide = NewbieGuideLayer::existing()) {
        guide->removeCurGuide();
        if (guide->checkGuideIndex(1060, 1)) {
            guide->setCurIsEnd(true);
            GameAction::Instance()->Action1071(6, 1060);
        }
    }
    EmbattleLayer* layer = EmbattleLayer::create();
    if (layer) layer->setEmBattleOp(kEmBattleAdventure);
    return layer;
}
