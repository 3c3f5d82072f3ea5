#pragma once
#include <string>

#include "framework/DataSingleton.h"

class CCBinData;

// Parses motion files for the animation players. Each parsed object belongs
// to its caller (the player that plays it deletes it), so the manager records
// none of them: two players of one file get two separate objects, and no
// object is ever freed twice. Main thread only.
class GameResManager : public DataSingleton<GameResManager> {
public:
    static GameResManager* Instance() { return instance(); }
    static void purgeInstance() { freeInstance(); }

    // A new parsed object that the caller owns; null for a null path, a path
    // without ".", or a file that is refused.
    CCBinData* addCCBinData(const char* path);
    // The recorded object of path: always null, as nothing is recorded
    // (callers then parse with addCCBinData).
    CCBinData* getCCBinData(const std::string& path) const;
    // Frees a recorded object: there is none, so false.
    bool deleteCCBinData(const std::string& path);
    void clearCCBinDatas() {}

private:
    friend class DataSingleton<GameResManager>;
    GameResManager() = default;
};
