#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

// Records of the little-endian animation-set format. Their values have no
// meaning the game uses; they are named by kind and position.
struct CCAnimationKey {
    int32_t int1 = 0, int2 = 0, int3 = 0;
    int16_t short1 = 0, short2 = 0;
    int8_t byte1 = 0;
    float float1 = 0, float2 = 0;
    int32_t ints[8] = {};
    uint16_t ushort1 = 0, ushort2 = 0;
    int16_t short3 = 0, short4 = 0, short5 = 0;  // stored as one byte each
    bool bool1 = false;
};

struct CCAnimationMarker {
    int32_t int1 = 0;
    int16_t short1 = 0;
    int32_t ints[5] = {};
};

struct CCAnimationTrack {
    int32_t int1 = 0, int2 = 0;
    int16_t short1 = 0;
    std::vector<CCAnimationKey> keys;
    std::vector<CCAnimationMarker> markers;
};

struct CCAnimationSprite {
    int32_t int1 = 0, int2 = 0;
    int16_t short1 = 0, short2 = 0;
    int8_t byte1 = 0;
    int32_t ints[4] = {};
    float float1 = 0, float2 = 0;
    uint16_t ushort1 = 0, ushort2 = 0;
    int16_t short3 = 0, short4 = 0, short5 = 0;  // stored as one byte each
    bool bool1 = false, bool2 = false;
};

struct CCAnimationGroup {
    int32_t int1 = 0, int2 = 0;
    std::vector<CCAnimationTrack> tracks;
    std::vector<CCAnimationSprite> sprites;
};

struct CCAnimationSet {
    int32_t id = 0;
    std::vector<CCAnimationTrack> tracks;
    std::vector<CCAnimationGroup> groups;
};

struct CCAnimationData {
    float version = 0;
    std::vector<CCAnimationSet> sets;
};

// Loader of the little-endian animation-set format (the motion files the
// players use are read by CCBinData). Main thread only.
class CCAnimationLoader : public DataSingleton<CCAnimationLoader> {
public:
    static CCAnimationLoader* Instance() { return instance(); }
    static void purgeInstance() { freeInstance(); }

    // The whole tree, or null for a file that cannot be read, ends early or
    // claims more records than it holds.
    std::unique_ptr<CCAnimationData> LoadAnimationData(const std::string& path);
    std::unique_ptr<CCAnimationData> LoadAnimationData(const uint8_t* data, std::size_t size);

private:
    friend class DataSingleton<CCAnimationLoader>;
    CCAnimationLoader() = default;
};
