/*
 * Scans the activity's days for a record on which day and active type both match; one equal field
 * is not enough.
 */
#include "game/data/RmsSigninActivityData.h"

#include "game/data/DataLookup.h"

const RmsSigninActivityInfo* RmsSigninActivityData::getRmsSigninActivityInfoByCurDayAndActiveType(
    int16_t curDay, uint8_t activeType) const {
    return records::firstMatch(days, [=](const RmsSigninActivityInfo& d) {
        return d.curDay == curDay && d.activeType == activeType;
    });
}
