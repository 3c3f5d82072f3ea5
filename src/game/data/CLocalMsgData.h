#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"

struct LocalMsgInfo {
    int32_t seconds = 0;
    std::string text;
};

// The local-notification schedule of the version list, read back by the host.
class CLocalMsgData : public DataSingleton<CLocalMsgData> {
public:
    int32_t beginTime = 0;
    int32_t endTime = 0;
    std::deque<LocalMsgInfo> messages;

    int getLocalCount() const { return static_cast<int>(messages.size()); }
    // 0 and the empty text for an index outside the list.
    int32_t getLocalSeconds(int index) const;
    std::string getLocalContents(int index) const;
};
