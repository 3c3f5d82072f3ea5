/*
 * Finds help pages and tips by going through their "#"-joined id lists in order; the page lookup
 * also records the position it found in currentIndex.
 */
#include "game/data/RmsGameHelpData.h"

#include "game/data/DataLookup.h"

int RmsGameHelpInfo::getRmsTipsIndexById(int id) const {
    for (size_t i = 0; i < tips.size(); ++i)
        if (records::listsId(tips[i].tipIds, id)) return static_cast<int>(i);
    // Also the answer for an empty tips list, so check tips before indexing with it.
    return 0;
}

const RmsGameHelpInfo* RmsGameHelpData::getRmsGameHelpInfoById(int moduleId) {
    for (size_t i = 0; i < pages.size(); ++i) {
        if (records::listsId(pages[i].moduleIds, moduleId)) {
            currentIndex = static_cast<int32_t>(i);
            return &pages[i];
        }
    }
    currentIndex = 0;
    return nullptr;
}
