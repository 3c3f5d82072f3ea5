/*
 * Scans the skill records for one that matches both skill id and level.
 */
#include "game/data/RmsSkillData.h"

#include "game/data/DataLookup.h"

const RmsSkillInfo* RmsSkillData::getRmsSkillInfoByIdAndLv(int32_t skillId, int16_t level) const {
    return records::firstMatch(skills, [=](const RmsSkillInfo& s) { return s.skillId == skillId && s.level == level; });
}
