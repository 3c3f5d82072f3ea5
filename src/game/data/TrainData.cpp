/*
 * Counts and updates heroes in training by scanning the trains list on each call.
 */
#include "game/data/TrainData.h"

#include <algorithm>

int TrainData::getTrainIngCount() const {
    return static_cast<int>(
        std::count_if(trains.begin(), trains.end(), [](const TrainInfo& t) { return t.remaining > 0; }));
}

void TrainData::replaceTrainInfoById(const TrainInfo& train) {
    auto it = std::find_if(trains.begin(), trains.end(),
                           [&](const TrainInfo& t) { return t.generalId == train.generalId; });
    // Overwrites in place, so the order and length of the list stay the same.
    if (it != trains.end()) *it = train;
}
