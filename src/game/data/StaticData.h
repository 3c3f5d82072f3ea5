#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

// Process-wide values that no reply fills. Freed at logout; the next
// instance() starts again from the values below.
class StaticData : public DataSingleton<StaticData> {
public:
    static constexpr int32_t kDefaultGmUserId = 1373721;

    int16_t stageId = 0;     // battle entry about to be played
    uint8_t stageFlag = 0;   // the stage's byte from the chapter state
    int16_t battleType = 1;  // 1 campaign and intro, 2 team dungeon, 3 replay, 4 world boss and elite,
                             // 5 player challenge, 6 arena, 7 dice board, 8 unreal championship, 9 bloody battle
    int16_t plotIndex = 0;   // above 0: scripted plot battle; 100: plot skipped
    uint8_t firstEntry = 1;
    uint8_t noticeShown = 0;
    int16_t lastLevel = -1;
    int16_t lastVipLevel = -1;
    bool musicOn = false;
    bool effectsOn = false;
    float timeUnit = 0.55f;  // seconds of one battle animation step
    int32_t gmUserId = kDefaultGmUserId;  // customer-service correspondent
    uint8_t rechargeSeen = 0;
    uint8_t cityShown = 0;
    uint8_t storeLogin = 0;
    int16_t fingerCounter = 0;
    std::vector<int16_t> markedActivityIds;
};
