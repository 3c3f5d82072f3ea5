// libFuzzer target: random bodies for every routed reply reader. The first
// two bytes are the reply id (little-endian; an id that is not routed picks
// a reader by its remainder), bit 0 of the third byte the plot index of
// StaticData, the rest the body.
#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"
#include "game/data/ColorData.h"
#include "game/data/EquipData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsGemData.h"
#include "game/data/RmsHeroesMapData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"

namespace {

// A few catalogue entries, so that the sorts and look-ups meet both found
// and missing entries.
void installCatalogues() {
    RmsMarketItemData* items = RmsMarketItemData::forceInstance();
    for (int32_t id = 0; id < 8; ++id) {
        RmsMarketItemInfo item;
        item.id = id;
        item.type = static_cast<int16_t>(id % 3 == 0 ? 202 : id);
        item.quality = static_cast<int8_t>(id % 6);
        item.linkedId = 3000 + id;
        items->items.push_back(item);
    }
    for (uint8_t id = 0; id < 6; ++id)
        ColorData::instance()->colors.push_back(ColorInfo{id, id * 0x111111, 0});
    EquipInfo equip;
    equip.id = 3001;
    equip.byte2 = 2;
    EquipData::instance()->equips.push_back(equip);
    for (int32_t id = 0; id < 4; ++id) {
        GenarlInfo general;
        general.generalId = id;
        general.quality = static_cast<int8_t>(id);
        RMSAction7013::instance()->generals.push_back(general);
    }
    RmsGemInfo gem;
    gem.shopId = 1;
    RmsGemData::instance()->gems.push_back(gem);
    RmsHeroesTypeMapInfo type;
    type.typeId = 1;
    type.maps.emplace_back().mapId = 1;
    type.maps.back().effects.emplace_back().effectId = 1;
    RmsHeroesMapData::instance()->types.push_back(type);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setLevel(engine::LogLevel::None);
    installCatalogues();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const auto routes = AppDatarecive::routes();
    const int id = data[0] | (data[1] << 8);
    AppDatarecive::Reader read = AppDatarecive::readerFor(id);
    if (!read) read = routes[static_cast<size_t>(id) % routes.size()].read;
    StaticData::instance()->plotIndex = (data[2] & 1) ? 1 : 0;

    ByteArray body(static_cast<unsigned>(size - 3));
    body.copy(reinterpret_cast<const char*>(data + 3), static_cast<int>(size - 3));
    read(&body);
    // The login replies register their secrets; each input starts without them.
    engine::Log::clearSecrets();
    return 0;
}
