// The arena, the boss list, a boss screen and the championship's matching
// panel drawn on a real offscreen GLES2 context against the devserver, kept
// as PNGs in the build folder (challenge-shots/) and checked at a few pixels.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "ChallengeTest.h"
#include "OffscreenShots.h"
#include "game/GameUI/ArenaModel/ArenaLayer.h"
#include "game/GameUI/ArenaModel/ArenaModel.h"
#include "game/GameUI/BossModel/BossChallengeLayer.h"
#include "game/GameUI/BossModel/BossListLayer.h"
#include "game/GameUI/BossModel/BossModel.h"
#include "game/GameUI/UnrealChampionshipModel/UnrealChampionshipLayer.h"
#include "game/GameUI/UnrealChampionshipModel/UnrealChampionshipModel.h"
#include "game/GameUI/common/CCMyListView.h"
#include "support/WireWriter.h"

using namespace engine;

namespace challenge_test {
namespace {

class ChallengeShotsTest : public city_test::OffscreenShots<ChallengeTest> {
protected:
    bool entersCity() const override { return false; }
    void shoot(const std::string& name) {
        frames(600);  // past every slide and pop-in
        city_test::OffscreenShots<ChallengeTest>::shoot("challenge-shots", name);
    }
    void closeTop() {
        if (TabModelLayer* w = topWindow()) w->closeModalLayer(true, true);
        settle();
    }
};

TEST_F(ChallengeShotsTest, ArenaBossesAndTheMatchingPanel) {
    enterCity();
    closeAlerts();

    auto* arena = openWindow<ArenaModel>(19);
    ASSERT_NE(arena, nullptr);
    auto* a = dynamic_cast<ArenaLayer*>(arena->shownTabLayer());
    ASSERT_NE(a, nullptr);
    shoot("arena");
    // A challenge button of the top row and the reward button's picture.
    Node* reward = a->widget(ArenaLayer::kTagReward);
    ASSERT_NE(reward, nullptr);
    expectColour(inNode(reward, 4, 4), "20311", 24);
    closeTop();

    auto* bosses = openWindow<BossModel>(64);
    ASSERT_NE(bosses, nullptr);
    auto* list = dynamic_cast<BossListLayer*>(bosses->shownTabLayer());
    ASSERT_NE(list, nullptr);
    shoot("boss-list");
    CCListViewCell* row = list->getList()->getCellAtIndex(0);
    ASSERT_NE(row, nullptr);
    Node* fill = row->getChildByTag(1922);
    ASSERT_NE(fill, nullptr);
    expectColour(inNode(fill, 120, 10), "1922", 24);

    list->btnCallBack(row->getChildByTag(0));
    settle();
    BossChallengeLayer* boss = anywhere<BossChallengeLayer>();
    ASSERT_NE(boss, nullptr);
    shoot("boss-screen");
    Node* challenge = boss->getRight()->getChildByTag(BossChallengeLayer::kTagChallenge);
    ASSERT_NE(challenge, nullptr);
    expectColour(inNode(challenge, 4, 4), "20301", 24);
    closeTop();
    closeTop();

    // A match in progress: the panel slid in over the formation.
    wire::WireWriter w;
    w.i32(3).i32(1).i16(12).i32(4).i32(10).u8(1).i32(60).u8(1).i16(0).i16(1).u8(5).i32(100001).i16(10).recordEnd();
    w.i16(3);
    for (int i = 0; i < 3; ++i) w.i32(100001 + i).i16(10).i16(0).wstr("Hero").recordEnd();
    answer(3600, w.bytes());
    auto* ship = openWindow<UnrealChampionshipModel>(40);
    ASSERT_NE(ship, nullptr);
    auto* c = dynamic_cast<UnrealChampionshipLayer*>(ship->shownTabLayer());
    ASSERT_NE(c, nullptr);
    shoot("matching");
    ASSERT_NE(c->getMatchingPanel(), nullptr);
    EXPECT_FLOAT_EQ(c->getMatchingPanel()->getPositionX(), 0);
    expectColour(Point(60, 200), "33121", 40);  // the ground, beside the search
    closeTop();
}

}  // namespace
}  // namespace challenge_test
