#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

// One entry of the configuration-table version list.
struct RmsUpdateInfo {
    int16_t tableId = 0;
    int16_t version = 0;
    std::string versionText;  // stored; nothing reads it
    int16_t zipFlag = 0;      // 1 = the table's body comes gzip-compressed
};

// The configuration-table version list (reply 7003).
class RmsUpdateData : public DataSingleton<RmsUpdateData> {
public:
    uint8_t forceFlag = 0;  // 1 = show noticeText in an alert when the list arrives
    std::string headText;   // stored; nothing reads it
    int16_t entryCount = 0;  // number of entries read
    std::vector<RmsUpdateInfo> entries;
    std::string noticeText;
    uint8_t picturesFlag = 0;  // 1 = the loading scene skips its bar redraw

    // Tells the table inflation (CCZipHelper) to ask the list in memory.
    RmsUpdateData();

    // The first entry for the table, or null.
    RmsUpdateInfo* getRmsUpdateInfoByType(int16_t tableId);
    const RmsUpdateInfo* getRmsUpdateInfoByType(int16_t tableId) const;
};
