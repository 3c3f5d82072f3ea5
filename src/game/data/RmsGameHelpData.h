#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct RmsGameHelpInfoTips {
    std::string tipIds;  // ids joined by "#"
    std::string text2;
    std::string text3;
};

struct RmsGameHelpInfo {
    std::string moduleIds;  // module ids joined by "#"
    std::string title;
    std::string text3;
    std::vector<RmsGameHelpInfoTips> tips;

    // Position of the first tip that lists id; 0 when none does.
    int getRmsTipsIndexById(int id) const;
};

// Help pages.
class RmsGameHelpData : public DataSingleton<RmsGameHelpData> {
public:
    std::vector<RmsGameHelpInfo> pages;
    int32_t currentIndex = 0;

    // The first page that lists moduleId, which also becomes the current page;
    // with no such page the current page is 0 and the answer null.
    const RmsGameHelpInfo* getRmsGameHelpInfoById(int moduleId);
};
