/*
 * Holds tutorial guides, with the messages nested in their guide, and one text kept apart from
 * them.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsNovExpandInfo {
    std::string text;
};

struct RmsNovGuideInfo {
    int16_t guideId = 0;
    std::deque<RmsNovExpandInfo> texts;  // the guide's messages in the order shown
};

// Tutorial texts.
class RmsNovGuideData : public DataSingleton<RmsNovGuideData> {
public:
    std::deque<RmsNovGuideInfo> guides;
    std::string text;

    // Null for an unknown guide; a guide that is found can still have an empty texts, so check
    // before taking the first.
    const RmsNovGuideInfo* getRmsRmsNovGuideInfoById(int16_t guideId) const;

private:
    records::FirstIndex<int> guidesByGuideId_;
};
