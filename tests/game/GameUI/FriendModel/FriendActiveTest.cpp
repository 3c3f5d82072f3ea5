// The weekly friend activity: the ranking, the player's place and rewards
// looked up by group size and rank, and the reward popups.
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCModalLayer.h"
#include "SocialSceneTest.h"
#include "engine/core/Director.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/FriendModel/FriendActiveLayer.h"
#include "game/GameUI/FriendModel/FriendLayer.h"
#include "game/GameUI/FriendModel/FriendModel.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/data/ActiveWeekData.h"
#include "game/data/RmsMarketItemData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace social_test {
namespace {

// Rankings are fed to the weekly activity tab, either from the test server's world or built row by
// row here, and the tests read back the player's rank, group size, reward buttons and popups. A
// row list becomes a reply body through ranking() and is pushed into the open window, so one layer
// goes through many rankings and must rebuild its panel each time. The order of the rows matters,
// since the rank comes from the player's place in them.
struct Rank {
    int userId;
    int activity;
    bool lastWeek;
};

// A ranking reply 2001 of these rows.
std::string ranking(const std::vector<Rank>& rows) {
    // The fields have to be written in the order in which reply 2001 is read. What varies is the
    // id, the name made from it, the last-week flag and the activity; the rest is filler shared by
    // all rows.
    wire::WireWriter w;
    w.wstr("").i16(static_cast<int16_t>(rows.size()));
    for (const Rank& r : rows) {
        w.wstr("")
            .i32(r.userId)
            .wstr("h100001")
            .wstr("Player " + std::to_string(r.userId))
            .i16(10)
            .wstr("")
            .i16(1);
        w.i32(0).i16(0).u8(r.lastWeek ? 1 : 0).i16(0).i32(r.activity).i32(1000).recordEnd();
    }
    return w.bytes();
}

class FriendActiveTest : public SocialSceneTest {
protected:
    FriendActiveLayer* open() {
        window_ = openFriendWindow(FriendModel::kTabActivity);
        return window_->getFriendActiveLayer();
    }
    static std::string labelText(Node* root, const std::string& prefix) {
        // Finds labels by how they start, since the rest often holds a number. No match gives an
        // empty string, which the tests use as "not shown".
        for (LabelTTF* l : all<LabelTTF>(root))
            if (l->getString().rfind(prefix, 0) == 0) return l->getString();
        return "";
    }
    static int popups() {
        int n = 0;
        for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren())) {
            auto* m = dynamic_cast<CCModalLayer*>(child);
            // The friend window stands in a modal layer too, but that one has a child tagged
            // kTagWindow. Leaving it out makes 0 mean that no popup is open.
            if (m && !m->getChildByTag(TabModelLayer::kTagWindow)) ++n;
        }
        return n;
    }
    FriendModel* window_ = nullptr;
};

TEST_F(FriendActiveTest, TheWorldsRankingWithBothRewards) {
    FriendActiveLayer* l = open();
    // The player is third in the rows, and the person named as next higher is the one in the row
    // before.
    EXPECT_EQ(l->getRank(), 3);
    EXPECT_EQ(l->getParticipants(), 5);  // the two last-week rows do not count
    EXPECT_EQ(l->getActivityValue(), 180);
    EXPECT_EQ(l->getHigherName(), "Mira Cole");
    ASSERT_NE(l->getPanel(), nullptr);
    EXPECT_EQ(labelText(l->getPanel(), "My activity"),
              strFormatChecked(CCLocalizedString("FRIEND_OACTIVE_VALUE"), 180));
    EXPECT_EQ(labelText(l->getPanel(), "My rank"),
              strFormatChecked(CCLocalizedString("FRIEND_OACTIVE_RANKING"), 3));
    ASSERT_NE(l->getRewardButton(FriendActiveLayer::kTagCurrentReward), nullptr);
    // A reward button carries its item id as its tag, so the tag tells which tier was picked: 102
    // for the place held and 103 for the one above.
    EXPECT_EQ(l->getRewardButton(FriendActiveLayer::kTagCurrentReward)->getTag(), 102);
    EXPECT_EQ(l->getRewardButton(FriendActiveLayer::kTagNextReward)->getTag(), 103);
    EXPECT_EQ(l->getRewardStrip()->getCurButton(2) != nullptr, true);  // the three groups' first places
    EXPECT_EQ(l->getRewardStrip()->getCurButton(3), nullptr);
    // A tier's plate, reward frame and caption stand centred on its drawn cell, inside its height.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Node* cell = l->getRewardStrip()->getCurButton(i);
        // The cell's box is in its parent's space and each part's box in the cell's. Both are
        // taken to world space by their corners, so that a scale on the way is included, and half
        // a point is allowed for rounding.
        const Rect box = cell->boundingBox();
        const Point lo = cell->getParent()->convertToWorldSpace(Point(box.getMinX(), box.getMinY()));
        const Point hi = cell->getParent()->convertToWorldSpace(Point(box.getMaxX(), box.getMaxY()));
        ASSERT_EQ(cell->getChildrenCount(), 3u);
        for (Node* part : each<Node>(cell->getChildren())) {
            const Rect p = part->boundingBox();
            const Point plo = cell->convertToWorldSpace(Point(p.getMinX(), p.getMinY()));
            const Point phi = cell->convertToWorldSpace(Point(p.getMaxX(), p.getMaxY()));
            EXPECT_NEAR((plo.x + phi.x) / 2, (lo.x + hi.x) / 2, 0.5f);
            EXPECT_GE(plo.y, lo.y - 0.5f);
            EXPECT_LE(phi.y, hi.y + 0.5f);
        }
    }
    // The rows: a rank badge with its digits, the value in red, last week marked.
    CCListViewCell* third = l->getListView()->cellAtIndex(2);
    ASSERT_NE(third, nullptr);
    // The badge is the one atlas label in the row; cell 2 shows "3" because cells count from 0.
    auto digits = all<LabelAtlas>(third);
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_EQ(digits[0]->getString(), "3");
    auto* text = dynamic_cast<CCLabelExtHTML*>(third->getChildByTag(friend_rows::kTagText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getUrlString(), strFormat("Lord Aren\n  \n%s：<html><t>180<t/><c>250,2,2<c/><html/>",
                                              CCLocalizedString("FRIEND_ACTIVE_CUR_VALUE")));
}

TEST_F(FriendActiveTest, RewardsByGroupSizeAndRank) {
    FriendActiveLayer* l = open();
    // In the second case rank and group size are counted differently. The player's rank is 3,
    // behind 606 and 604, although 604 is a last-week row; the group leaves out 604 and 602, so
    // seven rows give 5 participants. Two rewards then stand at -75 and 75, while a single one
    // stands at 0.
    const struct {
        const char* what;
        std::vector<Rank> rows;
        int rank, participants, current, next;  // item ids, 0 for none
        float currentX;
    } cases[] = {
        {"first of three: one reward, centred",
         {{kSelf, 300, false}, {601, 200, false}, {602, 100, false}},
         1,
         3,
         203,
         0,
         0},
        {"last week's rows stay out of the group",
         {{606, 320, false},
          {604, 410, true},
          {kSelf, 180, false},
          {603, 150, false},
          {605, 90, false},
          {602, 60, true},
          {601, 50, false}},
         3,
         5,
         102,
         103,
         -75},
        {"no tier for that place",
         [] {
             std::vector<Rank> many;
             // The player is put at index 3 of 25, which makes rank 4, with activities falling
             // from 500 by one so that the rows are in ranking order.
             for (int i = 0; i < 25; ++i) many.push_back({i == 3 ? kSelf : 700 + i, 500 - i, false});
             return many;
         }(),
         4, 25, 0, 0, 0},
        {"the player is not ranked", {{601, 200, false}, {602, 100, false}}, 0, 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Pushed without a request from the tab, so the layer replaces the previous case's panel
        // while it stays on screen.
        push(2001, ranking(c.rows));
        EXPECT_EQ(l->getRank(), c.rank);
        EXPECT_EQ(l->getParticipants(), c.participants);
        // Rank 0 means that the player is not in the rows. There is no panel to look into, though
        // the participants are still counted.
        if (c.rank == 0) {
            EXPECT_EQ(l->getPanel(), nullptr);
            continue;
        }
        ASSERT_NE(l->getPanel(), nullptr);
        CCButton* current = l->getRewardButton(FriendActiveLayer::kTagCurrentReward);
        CCButton* next = l->getRewardButton(FriendActiveLayer::kTagNextReward);
        EXPECT_EQ(current ? current->getTag() : 0, c.current);
        EXPECT_EQ(next ? next->getTag() : 0, c.next);
        if (current) {
            // The place belongs to the button's parent, which holds the reward as a group, so the
            // parent's x is compared.
            EXPECT_FLOAT_EQ(current->getParent()->getPositionX(), c.currentX);
        }
        if (next) {
            EXPECT_FLOAT_EQ(next->getParent()->getPositionX(), 75);
        }
        // Both captions must come and go with their reward: the text is empty exactly when the
        // expected id is 0.
        EXPECT_EQ(labelText(l->getPanel(), "Pass ").empty(), c.next == 0);
        EXPECT_EQ(labelText(l->getPanel(), CCLocalizedString("FRIEND_ACTIVE_CURREWARD")).empty(),
                  c.current == 0);
    }
    // An empty ranking: no panel, the list's text.
    push(2001, ranking({}));
    EXPECT_EQ(l->getPanel(), nullptr);
    ASSERT_NE(l->getEmptyLabel(), nullptr);
    EXPECT_EQ(l->getEmptyLabel()->getString(), CCLocalizedString("NO_FRIEND_NOW"));
}

TEST_F(FriendActiveTest, ASecondVisitShowsTheNewWeek) {
    FriendActiveLayer* l = open();
    // The cell is looked up anew on each call, because a pointer kept from before the reload could
    // belong to a cell that now shows something else or is gone.
    auto selfRow = [&] {
        CCListViewCell* cell = l->getListView()->cellAtIndex(2);
        auto* text =
            cell ? dynamic_cast<CCLabelExtHTML*>(cell->getChildByTag(friend_rows::kTagText)) : nullptr;
        return text ? text->getUrlString() : std::string();
    };
    EXPECT_NE(selfRow().find("<t>180<t/>"), std::string::npos);
    // Greeting a friend raises the player's activity on the server.
    tapNode(window_->getTabSingleScroll()->getCurButton(FriendModel::kTabFriends));
    CCListViewCell* mira = window_->getFriendLayer()->getListView()->cellAtIndex(0);
    tapNode(mira->getChildByTag(FriendLayer::kTagInteract));
    // Coming back makes the tab ask again, and this is what brings the 190; the rows held from the
    // first visit still say 180.
    tapNode(window_->getTabSingleScroll()->getCurButton(FriendModel::kTabActivity));
    EXPECT_NE(selfRow().find("<t>190<t/>"), std::string::npos) << selfRow();
    // The panel above the list is made from the same reply and has to change with the row.
    EXPECT_EQ(labelText(l->getPanel(), "My activity"),
              strFormatChecked(CCLocalizedString("FRIEND_OACTIVE_VALUE"), 190));
}

TEST_F(FriendActiveTest, RewardPopups) {
    FriendActiveLayer* l = open();
    // A reward icon shows its item while the finger is down.
    CCButton* icon = l->getRewardButton(FriendActiveLayer::kTagCurrentReward);
    ASSERT_NE(icon, nullptr);
    const Point at =
        icon->convertToWorldSpace(Point(icon->getContentSize().width / 2, icon->getContentSize().height / 2));
    const int ids[] = {0};
    const float xs[] = {at.x};
    // Touches are measured from the top of the 320-point view and world points from its bottom: a
    // world y of 100 becomes a touch y of 220.
    const float ys[] = {320 - at.y};
    // Begin and end are sent apart, not as one tap, because the popup has to be examined between
    // them.
    Director::instance()->handleTouchesBegin(1, ids, xs, ys);
    elapse(20);
    ASSERT_NE(l->getPopup(), nullptr);
    EXPECT_TRUE(l->getPopup()->isTouchEnabled());
    EXPECT_EQ(l->getPopup()->getContentSize(), Size(170, 120));
    const RmsMarketItemInfo* pill = RmsMarketItemData::instance()->getRmsMarketItemInfo(102);
    ASSERT_NE(pill, nullptr);
    EXPECT_FALSE(labelText(l->getPopup(), pill->name).empty());
    EXPECT_EQ(popups(), 1);
    Director::instance()->handleTouchesEnd(1, ids, xs, ys);
    // Leaves time for the popup to go before its pointer and the scene are checked.
    elapse(250);
    EXPECT_EQ(l->getPopup(), nullptr);
    EXPECT_EQ(popups(), 0);
    // A tier of the strip shows its popup until the next one or the end of the touch.
    SingleScrollLayer* strip = l->getRewardStrip();
    // These tiers stand in the same order as the strip's cells, so index i gives the item, in
    // int4, whose name the popup must show.
    const auto& tiers = ActiveWeekData::instance()->type1Grades;
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        tapNode(strip->getCurButton(i));
        ASSERT_NE(l->getPopup(), nullptr);
        // This popup takes no touches, unlike the icon's, so the next tier can be tapped while it
        // is still up.
        EXPECT_FALSE(l->getPopup()->isTouchEnabled());
        EXPECT_EQ(l->getPopup()->getContentSize(), Size(180, 128));
        const RmsMarketItemInfo* item =
            RmsMarketItemData::instance()->getRmsMarketItemInfo(tiers[static_cast<size_t>(i)].int4);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(labelText(l->getPopup(), item->name).empty());
        // The second round replaces the first popup; a count of 2 would mean that the old one was
        // left on the scene.
        EXPECT_EQ(popups(), 1);
    }
    // Called directly in place of the end of a touch on the strip, which is what takes the last
    // popup away.
    l->singleScrollEnd(strip);
    elapse(250);
    EXPECT_EQ(l->getPopup(), nullptr);
    EXPECT_EQ(popups(), 0);
}

}  // namespace
}  // namespace social_test
