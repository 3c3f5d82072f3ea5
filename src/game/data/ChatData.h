#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

// One chat entry; types 3 and 6 carry an extension block on the wire.
struct ChatInfo {
    static constexpr uint8_t kBattleReport = 4;
    static constexpr uint8_t kItem = 6;

    uint8_t type = 0;
    int32_t userId = 0;
    std::string name;
    int32_t int1 = 0;
    std::string text1;
    std::string text2;
    std::string text3;
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    // Type 3.
    int16_t short5 = 0;
    int16_t short6 = 0;
    std::string text4;
    uint8_t byte1 = 0;
    uint8_t byte2 = 0;
    std::string text5;
    int16_t short7 = 0;
    // Type 6.
    int32_t int2 = 0;
    int16_t short8 = 0;
    int32_t int3 = 0;
    std::string text6;
    std::string text7;
};

// A page of a chat channel (reply 2010).
class ChatData : public DataSingleton<ChatData> {
public:
    int16_t short1 = 0;
    int16_t short2 = 0;
    int32_t int1 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int16_t short5 = 0;
    int16_t short6 = 0;
    // Chat entries read (both the same); iterate the list.
    int16_t total = 0;
    int16_t count = 0;
    std::vector<ChatInfo> chats;
};
