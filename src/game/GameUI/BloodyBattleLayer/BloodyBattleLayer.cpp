#include "game/GameUI/BloodyBattleLayer/BloodyBattleLayer.h"

#include "engine/core/Director.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/GameUI/common/TabLayerRegistry.h"

using namespace engine;

BloodyBattleLayer* BloodyBattleLayer::create() {
    return createWithInit(new BloodyBattleLayer(), [](BloodyBattleLayer* l) { return l->init(); });
}

bool BloodyBattleLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    window_parts::addLabel(this, CCLocalizedString("BLODDY_BATTLE_XIANGYANG"), "STLiti", 20, window_parts::kWhite,
                           {Point(win.width / 2, win.height / 2), {0.5f, 0.5f}, 1, kTagCaption});
    return true;
}

// The activities hub's tab.
engine::Node* makeBloodyBattleTab(TabModelLayer*, int) {
    return BloodyBattleLayer::create();
}
