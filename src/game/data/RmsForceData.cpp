/*
 * Searches campaign chapters by their own id or by an id in their "#"-joined linkIds, and stages
 * and rewards within one chapter. Only the lookup by forceId uses the index; the link searches go
 * through the chapter list in table order.
 */
#include "game/data/RmsForceData.h"

#include <algorithm>

#include "game/data/DataLookup.h"

const RmsBuduiInfo* RmsForceInfo::getRmsBuduiInfoById(int16_t buduiId) const {
    return records::firstMatch(stages, [buduiId](const RmsBuduiInfo& s) { return s.buduiId == buduiId; });
}

// Despite its name this returns a count, so 0 means the chapter has no reward of that type.
int RmsForceInfo::getRmsRewardTypeByType(int16_t rewardType) const {
    return static_cast<int>(std::count_if(rewards.begin(), rewards.end(),
                                          [rewardType](const RmsRewardInfo& r) { return r.rewardType == rewardType; }));
}

const RmsForceInfo* RmsForceData::getRmsForceInfoById(int16_t forceId) const {
    return forcesByForceId_.find(forces, forceId, [](const RmsForceInfo& f) { return f.forceId; });
}

int16_t RmsForceData::getRmsForceIdByLinkId(int16_t linkId) const {
    const RmsForceInfo* force = getRmsForceInfoByLinkId(linkId);
    // The answer may differ from the id asked for: if the chapter lists "3#4#5", linkId 5 gives 3.
    return force ? static_cast<int16_t>(records::joinedIds(force->linkIds).front()) : 0;
}

const RmsForceInfo* RmsForceData::getRmsForceInfoByLinkId(int16_t linkId) const {
    return records::firstMatch(forces, [linkId](const RmsForceInfo& f) { return records::listsId(f.linkIds, linkId); });
}

std::vector<const RmsForceInfo*> RmsForceData::getRmsForceInfoByType(char) const {
    std::vector<const RmsForceInfo*> chosen;
    for (const RmsForceInfo& force : forces) {
        std::vector<int> ids = records::joinedIds(force.linkIds);
        // A single zero drops the whole chapter, so "3#0#5" is left out. The stored pointers refer
        // into forces and dangle if that vector reallocates.
        if (std::none_of(ids.begin(), ids.end(), [](int id) { return id == 0; })) chosen.push_back(&force);
    }
    return chosen;
}
