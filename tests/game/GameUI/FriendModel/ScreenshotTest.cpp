// The friend screens drawn on a real GLES2 context with the placeholder
// pictures, written to screenshots/ in the build tree and checked at a few
// pixels against the placeholders' colours.
#include "CCKit/CCButton.h"
#include "SocialSceneTest.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/FriendModel/BattlefieldLayer.h"
#include "game/GameUI/FriendModel/FriendActiveLayer.h"
#include "game/GameUI/FriendModel/FriendLayer.h"
#include "game/GameUI/FriendModel/FriendModel.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/PlayerModel/PlayerInfoLayer.h"
#include "game/GameUI/PlayerModel/PlayerModel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "tools/placeholder-art/PlaceholderArt.h"

using namespace engine;

namespace social_test {
namespace {

::testing::AssertionResult near(const std::array<int, 3>& got, const std::array<int, 3>& want) {
    return nearColour(got, want, 6);
}

class ScreenshotTest : public SocialSceneTest {
protected:
    void SetUp() override {
        SocialSceneTest::SetUp();
        if (!startGL()) GTEST_SKIP() << "no offscreen GLES2 context";
    }
    FriendModel* open(int tab) { return openFriendWindow(tab); }
    // A point inside the node near its lower-left corner, in window points.
    static Point inside(Node* n, float dx = 4, float dy = 4) { return n->convertToWorldSpace(Point(dx, dy)); }
    std::array<int, 3> at(const Point& p) const { return pixel(p.x, p.y); }
    static Node* imageOf(CCButton* b) { return b ? b->getChildByTag(CCButton::kTagImage) : nullptr; }
};

TEST_F(ScreenshotTest, FriendsWithACountdown) {
    FriendModel* w = open(FriendModel::kTabFriends);
    CCListView* list = w->getFriendLayer()->getListView();
    screenshot("friends");
    auto button = [&](unsigned row) {
        return dynamic_cast<CCButton*>(list->cellAtIndex(row)->getChildByTag(FriendLayer::kTagInteract));
    };
    EXPECT_TRUE(near(at(inside(imageOf(button(0)))), colourOf("20301")));  // Mira can be greeted
    EXPECT_TRUE(near(at(inside(imageOf(button(2)))), colourOf("20303")));  // Ilse counts down
    // The head frame's fill shows in the margin around the head picture.
    Node* frame = list->cellAtIndex(0)->getChildByTag(friend_rows::kTagHeadFrame);
    EXPECT_TRUE(near(at(frame->convertToWorldSpace(Point(2.6f, 25))), colourOf("20101")));
    EXPECT_TRUE(near(at(frame->convertToWorldSpace(Point(8, 8))), colourOf("h100002")));
}

TEST_F(ScreenshotTest, Reports) {
    FriendModel* w = open(FriendModel::kTabReports);
    CCListView* list = w->getBattlefieldLayer()->getListView();
    screenshot("reports");
    // The corner marks: Tarn Hale won the first report, the player the second.
    auto corner = [&](unsigned row) {
        CCListViewCell* cell = list->cellAtIndex(row);
        return cell->convertToWorldSpace(Point(4, cell->getContentSize().height - 6));
    };
    EXPECT_TRUE(near(at(corner(0)), colourOf("30003")));
    EXPECT_TRUE(near(at(corner(1)), colourOf("30004")));
}

TEST_F(ScreenshotTest, WeeklyPanel) {
    FriendModel* w = open(FriendModel::kTabActivity);
    FriendActiveLayer* l = w->getFriendActiveLayer();
    ASSERT_NE(l->getPanel(), nullptr);
    screenshot("weekly");
    const Node* panel = l->getPanel();
    EXPECT_TRUE(near(at(panel->convertToWorldSpace(Point(3, 3))), colourOf("1009")));
    CCListViewCell* first = l->getListView()->cellAtIndex(0);
    EXPECT_TRUE(near(at(first->convertToWorldSpace(Point(12, 35))), colourOf("542007")));  // the rank badge
}

TEST_F(ScreenshotTest, Profile) {
    friend_rows::ChildWindow child;
    friend_rows::openProfile(child, kPlayerEnterFriend, 601, 1, nullptr);
    settle();
    auto* w = dynamic_cast<PlayerModel*>(child.get());
    ASSERT_NE(w, nullptr);
    PlayerInfoLayer* info = w->getPlayerInfoLayer();
    screenshot("profile");
    EXPECT_TRUE(near(at(inside(imageOf(info->getFriendButton()))), colourOf("20301")));
    // The card: Mira's soldier portrait over its face, its top at 240.
    Sprite* face = picture("1104");
    ASSERT_NE(face, nullptr);
    const Size cs = face->getContentSize();
    EXPECT_TRUE(near(at(Point(15 + cs.width / 2, 240 - cs.height / 2 + 10)), colourOf("s2")));
    EXPECT_TRUE(near(at(Point(15 + 8, 240 - 30)), colourOf("1104"))) << "the face shows beside the portrait";
}

}  // namespace
}  // namespace social_test
