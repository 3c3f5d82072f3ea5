/*
 * Gives bounds-checked access to a synthesis by position, as a pointer into the list.
 */
#include "game/data/SkillSynData.h"

const SkillSynInfo* SkillSynData::getInfoPointerByIndex(unsigned i) const {
    return i < syntheses.size() ? &syntheses[i] : nullptr;
}
