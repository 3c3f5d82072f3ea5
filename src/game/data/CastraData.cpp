/*
 * Finds companion types and levels through a FirstIndex each, which rebuilds when its list is
 * replaced or resized; a type's own level texts are scanned.
 */
#include "game/data/CastraData.h"

#include "game/data/DataLookup.h"

const CastraTypeInfo* CastraData::getCastraTypeInfoByType(int16_t castraType) const {
    return typesByCastraType_.find(types, castraType, [](const CastraTypeInfo& t) { return t.castraType; });
}

const CastraTypeToLvInfo* CastraData::getCastraTypeInfoToLvInfo(const CastraTypeInfo* type, int16_t level) const {
    // Lets a failed type lookup be passed straight in.
    if (!type) return nullptr;
    return records::firstMatch(type->levels, [level](const CastraTypeToLvInfo& l) { return l.level == level; });
}

const CastratoLvInfo* CastraData::getCastraLvInfoToLv(int16_t level) const {
    return levelsByLevel_.find(levels, level, [](const CastratoLvInfo& l) { return l.level; });
}
