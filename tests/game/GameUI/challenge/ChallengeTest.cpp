/*
 * Ends a challenge test by running the base fixture's teardown and then freeing the challenge data
 * singletons, and lets a test swap canned replies back for the devserver's own.
 */
#include "ChallengeTest.h"

#include "game/data/ArenaData.h"
#include "game/data/ArenaMessageData.h"
#include "game/data/ArenaRankData.h"
#include "game/data/BossChallengeData.h"
#include "game/data/BossData.h"
#include "game/data/BossPointData.h"
#include "game/data/BossRewardData.h"
#include "game/data/ChampionMatchData.h"
#include "game/data/TopChampionData.h"

namespace challenge_test {

void ChallengeTest::TearDown() {
    RewardWindowTest::TearDown();
    // The braced list needs one pointer type, so a class added here must have a freeInstance of
    // the same signature.
    for (auto free : {&ArenaData::freeInstance, &ArenaMessageData::freeInstance, &ArenaRankData::freeInstance,
                      &BossData::freeInstance, &BossChallengeData::freeInstance, &BossRewardData::freeInstance,
                      &BossPointData::freeInstance, &ChampionMatchData::freeInstance, &TopChampionData::freeInstance})
        free();
}

void ChallengeTest::restoreChallenges() {
    full_.challenge.install(server_);
}

}  // namespace challenge_test
