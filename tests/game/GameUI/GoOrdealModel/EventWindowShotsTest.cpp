// The board's encounter card (a player met and a boss) and its travelling
// shop with an item's details, drawn on a real GLES2 context with the
// placeholder pictures, written to screenshots/ in the build tree and
// checked at a few pixels.
#include "CCKit/CCButton.h"
#include "CCKit/CCListView.h"
#include "CCKit/CCListViewCell.h"
#include "CCKit/CCModalLayer.h"
#include "SocialSceneTest.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/GoOrdealModel/GoOrdealRusultLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealShopLayer.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsBossData.h"
#include "game/data/RmsShopMessageData.h"
#include "net/ByteArray.h"

using namespace engine;

namespace social_test {
namespace {

::testing::AssertionResult near(const std::array<int, 3>& got, const std::array<int, 3>& want) {
    // The 8 goes into each colour comparison below, so changing it here loosens or tightens all
    // the pixel checks together.
    return nearColour(got, want, 8);
}

// A button draws its pictures about its position: a point inside its
// picture's lower right corner.
Point lowerRight(Node* b) {
    // The position is in the parent's space, so the parent converts it, and y grows upwards, so
    // the lower edge is found by subtracting. The 4 keeps the point off the very edge: a 60 by 20
    // button at world (100, 50) gives (126, 44).
    const Point c = b->getParent()->convertToWorldSpace(b->getPosition());
    const Size s = b->getContentSize();
    return Point(c.x + s.width / 2 - 4, c.y - s.height / 2 + 4);
}

class EventWindowShotsTest : public SocialSceneTest {
protected:
    void SetUp() override {
        SocialSceneTest::SetUp();
        // The skip returns from here before the tables are read and the test body does not run,
        // but TearDown() still does.
        if (!startGL()) GTEST_SKIP() << "no offscreen GLES2 context";
        for (int table : {7203, 7205}) {
            const std::string body = world_.tableBody(table);
            ByteArray b(static_cast<unsigned>(body.size()) + 1);
            b.copy(body.data(), static_cast<int>(body.size()));
            // A table that fails to load ends SetUp() with a fatal failure, so the test body never
            // looks for a boss or a shop item in empty tables.
            ASSERT_TRUE(CCRmsActionHelper::doAction(table, &b)) << table;
        }
    }
    void TearDown() override {
        // Both tables live in singletons, so they are freed here or their rows would carry over
        // into the next test.
        RmsShopMessageData::freeInstance();
        RmsBossData::freeInstance();
        SocialSceneTest::TearDown();
    }
};

TEST_F(EventWindowShotsTest, EncounterBossAndShop) {
    ArenaUserInfo met;
    met.userId = 601;
    met.name = "Mira Cole";
    met.short2 = 31;
    met.byte2 = 1;
    met.text4 = "On the road you beat Mira Cole.";
    GoOrdealRusultLayer* card = GoOrdealRusultLayer::create(&met);
    ASSERT_NE(card, nullptr);
    // The first shot comes before the result: both fighters must still be there. Once
    // resultDelay(), in seconds, has passed as well, the right fighter is gone and the stamp has
    // come.
    elapse(1000);
    screenshot("adventure-encounter-fight");
    EXPECT_TRUE(near(pixel(card->getLeftFighter(), 36, 4), colourOf("555031")));
    EXPECT_TRUE(near(pixel(card->getRightFighter(), 41, 4), colourOf("555032")));
    elapse(GoOrdealRusultLayer::resultDelay() * 1000);
    screenshot("adventure-encounter");
    ASSERT_NE(card->getStamp(), nullptr);
    EXPECT_EQ(card->getRightFighter(), nullptr);
    EXPECT_TRUE(near(pixel(card->getStamp(), 110, 4), colourOf("w_6004")));
    // The point is written as an offset from (240, 160), so this reads (390, 210).
    EXPECT_TRUE(near(pixel(240 + 150, 160 + 50), colourOf("20375")));
    card->close();

    const RmsBossInfo* boss = RmsBossData::instance()->getRmsBossInfoById(1);
    ASSERT_NE(boss, nullptr);
    GoOrdealRusultLayer* bossCard = GoOrdealRusultLayer::create(boss, "The Iron Warden bars the road.");
    ASSERT_NE(bossCard, nullptr);
    settle();
    screenshot("adventure-boss");
    // Counted because the loop skips every other button: without the count, a card lacking both
    // captions would pass with nothing checked.
    int captioned = 0;
    for (CCButton* b : all<CCButton>(bossCard)) {
        const std::string caption = captionOf(b);
        if (caption != CCLocalizedString("CHALLENGE") && caption != CCLocalizedString("PASS_BY")) continue;
        ++captioned;
        const Point at = lowerRight(b);
        EXPECT_TRUE(near(pixel(at.x, at.y), colourOf("20301"))) << caption;
    }
    EXPECT_EQ(captioned, 2);
    bossCard->close();

    MainCityData::instance()->premium = 4321;
    std::vector<RmsMarketItemInfo> goods(4);
    const int ids[] = {101, 102, 205, 206};
    // Only the ids are set here; the other fields of each item keep their defaults.
    for (size_t i = 0; i < goods.size(); ++i) goods[i].id = ids[i];
    GoOrdealShopLayer* shop = GoOrdealShopLayer::create(goods);
    ASSERT_NE(shop, nullptr);
    settle();
    screenshot("adventure-shop");
    EXPECT_TRUE(near(pixel(40, 260), colourOf("1006")));
    CCListViewCell* row = shop->getList()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    auto* buy = dynamic_cast<CCButton*>(row->getChildByTag(GoOrdealShopLayer::kTagSnapUp));
    ASSERT_NE(buy, nullptr);
    // Kept for the whole shop part: the same point must show 20301 before the purchase and 20303
    // after it.
    const Point buyAt = lowerRight(buy);
    EXPECT_TRUE(near(pixel(buyAt.x, buyAt.y), colourOf("20301")));
    shop->snapUp(buy);
    // The icon is found by tag 101, which is the id of the first item, the one in row 0.
    auto* icon = dynamic_cast<CCButton*>(row->getChildByTag(101));
    ASSERT_NE(icon, nullptr);
    // A touch begun and not yet ended stands for a finger held on the icon, so the details are
    // checked and drawn before CCButtonTouchEnded() is called below.
    shop->CCButtonTouchBegan(icon);
    settle();
    screenshot("adventure-shop-item");
    EXPECT_TRUE(near(pixel(buyAt.x, buyAt.y), colourOf("20303"))) << "bought: disabled";
    ASSERT_NE(shop->getInfoPopup(), nullptr);
    EXPECT_TRUE(near(pixel(260 + 160, 160 - 50), colourOf("6022")));
    shop->CCButtonTouchEnded(icon);
    elapse(300);
    shop->closePressed(nullptr);
    settle();
}

}  // namespace
}  // namespace social_test
