// The tasks window's activity tab: the fill of the points bar, the gift
// boxes' places and pictures, shortcuts, and opening boxes (also while the
// tab is hidden).
#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "SocialSceneTest.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/TaskModel/ActiveTasksLayer.h"
#include "game/GameUI/TaskModel/TaskModel.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/data/ActiveTaskData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace social_test {
namespace {

class ActiveTasksTest : public SocialSceneTest {
protected:
    ActiveTasksLayer* open() {
        auto* w = new TaskModel();
        EXPECT_TRUE(w->init());
        w->setTabIndex(0, Point(), 0, false);
        settle();
        window_ = w;
        return dynamic_cast<ActiveTasksLayer*>(w->tabLayer(0));
    }
    static CCButton* gift(ActiveTasksLayer* l, int i) {
        return dynamic_cast<CCButton*>(l->getGiftArea()->getChildByTag(ActiveTasksLayer::kTagGift + i));
    }
    TaskModel* window_ = nullptr;
};

TEST_F(ActiveTasksTest, TheFillRunsFromSevenToSixShortOfTheEnd) {
    const float bar = 340;
    const struct {
        int points;
        float width;
    } fills[] = {{0, 7}, {-5, 7}, {50, 7 + 327 / 2.0f}, {100, bar - 6}, {150, bar - 6}};
    for (const auto& f : fills) EXPECT_FLOAT_EQ(ActiveTasksLayer::fillWidth(bar, f.points), f.width) << f.points;
}

TEST_F(ActiveTasksTest, TasksGiftsAndShortcuts) {
    ActiveTasksLayer* l = open();
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=1087"}));
    ASSERT_EQ(l->getList()->getCellCount(), 7u);
    // The four headings stand above the list, none reaching into its first row.
    const Rect list = l->getList()->boundingBox();
    int headings = 0;
    for (Node* n : each<Node>(l->getList()->getParent()->getChildren()))
        if (auto* heading = dynamic_cast<LabelTTF*>(n)) {
            ++headings;
            EXPECT_GE(heading->boundingBox().origin.y, list.origin.y + list.size.height) << heading->getString();
        }
    EXPECT_EQ(headings, 4);
    // "Sign in" has no shortcut: a black text, no button.
    CCListViewCell* signIn = l->getList()->getCellAtIndex(3);
    EXPECT_EQ(dynamic_cast<CCButton*>(signIn->getChildByTag(ActiveTasksLayer::kTagShortcut)), nullptr);
    auto* plain = dynamic_cast<LabelTTF*>(signIn->getChildByTag(ActiveTasksLayer::kTagShortcut));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getColor(), (ccColor3B{0, 0, 0}));
    auto* go = dynamic_cast<CCButton*>(l->getList()->getCellAtIndex(0)->getChildByTag(ActiveTasksLayer::kTagShortcut));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getButtonTagVal(), 17);
    // A shortcut of module 0 does nothing.
    go->setButtonTagVal(0);
    l->quickEnter(go);
    settle();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(newRequests().empty());

    // The bar at 60 points.
    Node* bar = l->getGiftArea()->getChildByTag(ActiveTasksLayer::kTagBar);
    Node* fill = l->getGiftArea()->getChildByTag(ActiveTasksLayer::kTagFill);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->boundingBox().size.width, ActiveTasksLayer::fillWidth(bar->getContentSize().width, 60));
    // Five gifts from x 30 by 64: opened, two openable, two locked in grey.
    const struct {
        bool grey;
        bool opened;
    } states[] = {{false, true}, {false, false}, {false, false}, {true, false}, {true, false}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        CCButton* b = gift(l, i);
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->getPositionX(), 30 + 64.0f * i);
        Node* image = b->imageForState(CCButton::kStateNormal);
        EXPECT_EQ(dynamic_cast<BYGraySprite*>(image) != nullptr, states[i].grey);
        EXPECT_EQ(image->getContentSize(), states[i].opened ? Size(40, 40) : image->getContentSize());
    }
    EXPECT_EQ(ActiveTaskData::instance()->gifts[1].byte1, 1);
    // An openable box opens: its items fly and the list comes again.
    l->giftBtnCallBack(gift(l, 1));
    settle();
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=1088&GiftID=2", "ActionID=1087"}));
    EXPECT_EQ(ActiveTaskData::instance()->gifts[1].byte1, 2);
    EXPECT_TRUE(takeToast().empty());
    // A locked one is refused with the server's message; nothing is redrawn.
    l->giftBtnCallBack(gift(l, 4));
    settle();
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=1088&GiftID=5"}));
    EXPECT_NE(takeToast().find("Not enough activity points yet."), std::string::npos);
}

TEST_F(ActiveTasksTest, RepliesAreTakenWhileHidden) {
    ActiveTasksLayer* l = open();
    window_->setVisible(false);
    wire::WireWriter no;
    no.u8(1).wstr("Come back tomorrow.");
    push(1088, no.bytes());
    EXPECT_NE(takeToast().find("Come back tomorrow."), std::string::npos);
    wire::WireWriter one;
    one.i16(1).wstr("").i8(0).wstr("").wstr("Only task").i16(1).i16(0).i16(1).wstr("-").i8(0).i8(0).recordEnd();
    one.i32(100).wstr("100/100").i16(0);
    push(1087, one.bytes());
    EXPECT_EQ(l->getList()->getCellCount(), 1u);
    EXPECT_EQ(gift(l, 0), nullptr);
    window_->setVisible(true);
    // A cut list reads what it holds.
    push(1087, std::string("\x05\x00", 2));
    EXPECT_EQ(l->getList()->getCellCount(), 0u);
}

}  // namespace
}  // namespace social_test
