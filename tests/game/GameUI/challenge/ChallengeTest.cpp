#include "ChallengeTest.h"

#include "game/data/ArenaData.h"
#include "game/data/ArenaMessageData.h"
#include "game/data/ArenaRankData.h"

namespace challenge_test {

void ChallengeTest::TearDown() {
    RewardWindowTest::TearDown();
    for (auto free : {&ArenaData::freeInstance, &ArenaMessageData::freeInstance, &ArenaRankData::freeInstance}) free();
}

void ChallengeTest::restoreChallenges() {
    full_.challenge.install(server_);
}

}  // namespace challenge_test
