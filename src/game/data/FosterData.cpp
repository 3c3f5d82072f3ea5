/*
 * Searches the two fostering lists, heroes by id and free counts by mode; each lookup gives the
 * first match or null.
 */
#include "game/data/FosterData.h"

#include "game/data/DataLookup.h"

const FosterInfo* FosterData::getFosterInfoById(int id) const {
    return records::firstMatch(fosters, [id](const FosterInfo& f) { return f.id == id; });
}

const FosterFreeInfo* FosterData::getFosterFreeInfoById(uint8_t mode) const {
    return records::firstMatch(frees, [mode](const FosterFreeInfo& f) { return f.mode == mode; });
}
