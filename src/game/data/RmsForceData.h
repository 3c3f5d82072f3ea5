#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsRewardInfo {
    int16_t rewardType = 0;
    int32_t int1 = 0;
    int16_t short2 = 0;
};

struct RmsPreForceInfo {
    int16_t forceId = 0;
};

struct RmsDisableLimitIdInfo {
    int16_t id = 0;
};

struct RmsTotalDropInfo {
    int32_t itemId = 0;
    std::string text;
};

struct RmsContainBuduiInfo {
    int16_t buduiId = 0;
};

// A stage of a campaign chapter.
struct RmsBuduiInfo {
    int16_t buduiId = 0;
    std::string name;
    uint8_t byte1 = 0;
    int16_t short1 = 0;
    std::string text2;
    int16_t short2 = 0;
    std::string picture;  // stage icon picture base name
    int16_t short3 = 0;
    int16_t short4 = 0;
    std::string text4;
    int32_t int1 = 0;
    int32_t int2 = 0;
    uint8_t byte2 = 0;
    uint8_t byte3 = 0;
    uint8_t byte4 = 0;
    uint8_t byte5 = 0;
    std::string text5;
    std::vector<RmsDisableLimitIdInfo> disableLimitIds;
    int16_t short5 = 0;
    std::vector<RmsTotalDropInfo> totalDrops;
    uint8_t byte6 = 0;
    std::string background;  // battle background picture
    std::vector<RmsContainBuduiInfo> containBudui;
    int16_t short6 = 0;
    int16_t short7 = 0;
};

// A campaign chapter.
struct RmsForceInfo {
    int16_t forceId = 0;
    std::string linkIds;  // the chapter ids of its link group joined by "#"
    std::string name;
    std::string text3;  // picture
    std::string text4;  // description
    int16_t short1 = 0;  // the next chapter (0: none)
    std::string text5;  // the task id of the chapter reward
    std::vector<RmsRewardInfo> rewards;  // type 1 stage rewards, 2 perfect-clear rewards
    std::vector<RmsPreForceInfo> preForces1;
    std::vector<RmsPreForceInfo> preForces2;
    std::vector<RmsBuduiInfo> stages;
    int16_t short2 = 0;
    std::string text6;

    const RmsBuduiInfo* getRmsBuduiInfoById(int16_t buduiId) const;
    // How many of the chapter's rewards have that type.
    int getRmsRewardTypeByType(int16_t rewardType) const;
};

// Campaign chapters and their stages.
class RmsForceData : public DataSingleton<RmsForceData> {
public:
    std::vector<RmsForceInfo> forces;

    const RmsForceInfo* getRmsForceInfoById(int16_t forceId) const;
    // The first id listed by the first chapter that lists linkId; 0 when none does.
    int16_t getRmsForceIdByLinkId(int16_t linkId) const;
    const RmsForceInfo* getRmsForceInfoByLinkId(int16_t linkId) const;
    // The chapters (table order) none of whose listed ids reads as 0; the
    // argument takes no part in the choice.
    std::vector<const RmsForceInfo*> getRmsForceInfoByType(char type) const;

private:
    records::FirstIndex<int> forcesByForceId_;
};
