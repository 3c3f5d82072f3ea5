/*
 * Looks up break-through rows by kind and quality, and turns a caller's roll into a resulting
 * quality by summing weights in table order.
 */
#include "game/data/RmsAdvancedData.h"

#include "game/data/DataLookup.h"

const RmsAdvancedInfo* RmsAdvancedData::getRmsAdvancedInfoBy(uint8_t kind, uint8_t quality) const {
    return records::firstMatch(rows, [=](const RmsAdvancedInfo& r) { return r.kind == kind && r.quality == quality; });
}

uint8_t RmsAdvancedData::getRmsAdvancedQuality(uint8_t kind, uint8_t minQuality, int roll) const {
    uint8_t result = minQuality;
    // The sum is 64 bits wide so that adding 32-bit weights does not overflow.
    int64_t sum = 0;
    for (const RmsAdvancedInfo& row : rows) {
        if (row.kind != kind || row.quality < minQuality) continue;
        sum += row.weight;
        // The strict comparison lets a first weight of 50 cover rolls 0 to 49.
        if (sum > roll) {
            if (row.fixFlag == 1) return result > row.quality ? result : row.quality;
            if (result <= row.quality) result = static_cast<uint8_t>(row.quality + 1);
            // With minQuality 1, stopping at a row of quality 1 without the flag gives 2; stopping
            // at quality 2 makes result 3, which is two steps up, so the row's own 2 is returned.
            return result - minQuality > 1 ? row.quality : result;
        }
        // A flagged row that the roll passes still raises the result to its quality, so later rows
        // and the final return start from there.
        if (row.fixFlag == 1 && result <= row.quality) result = row.quality;
    }
    return result;
}
