/*
 * Filters heroes by their battle flag and orders heroes and souls by catalogue quality. The
 * records do not store that quality: it comes from the general catalogue or the market item table,
 * so a sort made before those tables are filled sees 0 for the missing entries.
 */
#include "game/data/GeneralListData.h"

#include <functional>

#include "game/data/DataLookup.h"
#include "game/data/GenarlInfo.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsMarketItemData.h"

const GenarlInfo* GeneralListInfo::definition() const {
    return RMSAction7013::instance()->getRmsGenarlInfoById(generalId);
}

// The raw pointers stay owned by heroes. They survive a sort, which moves only the unique_ptrs,
// but not the removal of their hero.
std::vector<GeneralListInfo*> GeneralListData::getGeneralListIsBattle(uint8_t flag) const {
    std::vector<GeneralListInfo*> out;
    for (const auto& hero : heroes)
        if (hero->inBattle == flag) out.push_back(hero.get());
    return out;
}

// Destroys the records as well, so pointers taken from souls dangle afterwards.
void GeneralListData::clearAllGeneralSouls() {
    souls.clear();
}

namespace {

int generalQuality(const GeneralListInfo* hero) {
    const GenarlInfo* def = hero ? hero->definition() : nullptr;
    return def ? def->quality : 0;
}

int soulQuality(const GeneralSoulInfo* soul) {
    const RmsMarketItemInfo* item =
        soul ? RmsMarketItemData::instance()->getRmsMarketItemInfo(soul->itemId) : nullptr;
    return item ? item->quality : 0;
}

}  // namespace

// The strict comparison puts quality 5 before 3 and returns false both ways for equal qualities,
// as a sort predicate must.
bool GeneralListData::cmpGeneral(const GeneralListInfo* a, const GeneralListInfo* b) {
    return generalQuality(a) > generalQuality(b);
}

bool GeneralListData::cmpSoul(const GeneralSoulInfo* a, const GeneralSoulInfo* b) {
    return soulQuality(a) > soulQuality(b);
}

void GeneralListData::sortHeroes() {
    records::sortByKey(
        heroes, [](const auto& hero) { return generalQuality(hero.get()); }, std::greater<int>());
}

void GeneralListData::sortSouls() {
    records::sortByKey(
        souls, [](const auto& soul) { return soulQuality(soul.get()); }, std::greater<int>());
}
