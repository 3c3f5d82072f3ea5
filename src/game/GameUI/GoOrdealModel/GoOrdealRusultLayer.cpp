#include "game/GameUI/GoOrdealModel/GoOrdealRusultLayer.h"

#include "game/GameUI/GoOrdealModel/GoOrdealRusultLayerDelegate.h"
#include "game/data/RmsBossData.h"

using namespace engine;

GoOrdealRusultLayer* GoOrdealRusultLayer::create(const ArenaUserInfo* player, GoOrdealRusultLayerDelegate* delegate) {
    auto* layer = new GoOrdealRusultLayer();
    layer->delegate_ = delegate;
    if (layer->init(player)) return layer;
    layer->release();
    return nullptr;
}

GoOrdealRusultLayer* GoOrdealRusultLayer::create(const RmsBossInfo* boss, const char* text,
                                                 GoOrdealRusultLayerDelegate* delegate) {
    auto* layer = new GoOrdealRusultLayer();
    layer->delegate_ = delegate;
    if (layer->init(boss, text)) return layer;
    layer->release();
    return nullptr;
}

bool GoOrdealRusultLayer::init(const ArenaUserInfo* player) {
    if (!player || !MaskLayer::init(ccColor4B{0, 0, 0, 120})) return false;
    player_ = *player;
    return true;
}

bool GoOrdealRusultLayer::init(const RmsBossInfo* boss, const char* /*text*/) {
    if (!boss || !MaskLayer::init(ccColor4B{0, 0, 0, 120})) return false;
    boss_ = true;
    return true;
}

void GoOrdealRusultLayer::buttonPressed(Object*) { close(); }

void GoOrdealRusultLayer::fightOver() {}
