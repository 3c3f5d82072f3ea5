// The fighting-strength panel: grade marks at their bounds, what can still be
// gained, five categories on three rows, a hidden module's grey button, the
// city paused while it is open and the close guides 180 and 190.
#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "SocialSceneTest.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PlayerSwordLayer/PlayerSwordLayer.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/CityHooks.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/RmsSwordData.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"

using namespace engine;

namespace social_test {
namespace {

// These tests load the sword table, open the fighting-strength panel on a served rating, and check
// its rows, its buttons and the way it closes. The panel stops the city through a shared hook when
// it opens and resumes it when it goes; the calls are kept here in order, true for stop and false
// for resume. The list stands outside the fixture, so the hook can write to it without capturing a
// test object, and it must be emptied before a test.
std::vector<bool> pauses;

class SwordPanelTest : public SocialSceneTest {
protected:
    // The base comes first because the table body is read from its world. The table must be loaded
    // before a panel is opened, and a failed load ends the set-up.
    void SetUp() override {
        SocialSceneTest::SetUp();
        const std::string body = world_.tableBody(7069);
        ByteArray b(static_cast<unsigned>(body.size()) + 1);
        b.copy(body.data(), static_cast<int>(body.size()));
        ASSERT_TRUE(CCRmsActionHelper::doAction(7069, &b));
        pauses.clear();
        CityHooks::shared().pauseCity = [](bool stop) { pauses.push_back(stop); };
    }
    // The hook is removed before the rest is torn down, so a late close no longer writes to the
    // list. Freeing the shared guide and table data keeps one test's guide step out of the next.
    void TearDown() override {
        CityHooks::shared().pauseCity = nullptr;
        NewbieGuideLayer::freeInstance();
        RmsSwordData::freeInstance();
        SocialSceneTest::TearDown();
    }
    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. On
    // return the rating reply has been handled and the rows exist.
    PlayerSwordLayer* open() {
        PlayerSwordLayer* p = PlayerSwordLayer::create();
        EXPECT_NE(p, nullptr);
        settle();
        return p;
    }
    // Entries are numbered through the whole list, two to a row, so entry 3 is in row 1 and entry
    // 4 in row 2. A missing row gives null.
    static Node* box(PlayerSwordLayer* p, unsigned row, int entry) {
        CCListViewCell* cell = p->getList()->getCellAtIndex(row);
        return cell ? cell->getChildByTag(PlayerSwordLayer::kTagBox + entry) : nullptr;
    }
    static std::string text(Node* box, int tag) {
        auto* l = box ? dynamic_cast<LabelTTF*>(box->getChildByTag(tag)) : nullptr;
        return l ? l->getString() : "<none>";
    }
};

// Upper bounds belong to the lower grade: 200 still has the first mark and 201 the second, 600 the
// third and 601 the fourth. Scores of -1 and 1001 fall outside and have no mark.
TEST_F(SwordPanelTest, GradeMarksAndWhatCanStillBeGained) {
    const struct {
        int score;
        const char* mark;
    } marks[] = {{-1, ""}, {0, "546001"}, {200, "546001"}, {201, "546002"}, {600, "546003"},
                 {601, "546004"}, {1000, "546005"}, {1001, ""}};
    for (const auto& m : marks) EXPECT_EQ(PlayerSwordLayer::getMarkName(m.score), m.mark) << m.score;
    // Large gains are shown in whole multiples, so 150 becomes 1 with the unit and the half is
    // dropped; 99 is still a percentage.
    EXPECT_EQ(PlayerSwordLayer::raiseText(150), std::string("1") + CCLocalizedString("UNIT_DOUBLE"));
    EXPECT_EQ(PlayerSwordLayer::raiseText(50), "50%");
    EXPECT_EQ(PlayerSwordLayer::raiseText(99), "99%");
}

TEST_F(SwordPanelTest, FiveCategoriesOnThreeRowsAndAHiddenModuleGreys) {
    // Has to be set before the panel opens, since the buttons are made with the rows.
    HiddenScreenData::instance()->screens = {HiddenScreenInfo{55}};
    PlayerSwordLayer* p = open();
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=3530"}));
    EXPECT_EQ(pauses, (std::vector<bool>{true}));  // the city's poll (1005) stops
    EXPECT_EQ(p->getTotalLabel()->getString(), "4200");
    ASSERT_EQ(p->getList()->getCellCount(), 3u);
    EXPECT_NE(box(p, 2, 4), nullptr);
    // Five entries leave the second place of the last row empty; no box may be made for it.
    EXPECT_EQ(p->getList()->getCellAtIndex(2)->getChildByTag(PlayerSwordLayer::kTagBox + 5), nullptr);
    // Score -1: no mark; 150 to gain; 200 the first mark, 50%; 201 the
    // second, full; 1000 the fifth; 1001 none.
    const struct {
        unsigned row;
        int entry;
        bool mark;
        std::string raise, amount;
    } rows[] = {
        {0, 0, false, CCLocalizedString("ALSO_ENHANCE"), std::string("1") + CCLocalizedString("UNIT_DOUBLE")},
        {0, 1, true, CCLocalizedString("ALSO_ENHANCE"), "50%"},
        {1, 2, true, CCLocalizedString("SCORE_FULL"), "<none>"},
        {1, 3, true, CCLocalizedString("ALSO_ENHANCE"), "20%"},
        {2, 4, false, CCLocalizedString("ALSO_ENHANCE"), "10%"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.entry);
        Node* b = box(p, r.row, r.entry);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getChildByTag(PlayerSwordLayer::kTagMark) != nullptr, r.mark);
        EXPECT_EQ(text(b, PlayerSwordLayer::kTagRaise), r.raise);
        EXPECT_EQ(text(b, PlayerSwordLayer::kTagRaiseAmount), r.amount);
        // Inside a box the raise button is found by the entry number itself, not by a fixed tag.
        auto* raise = dynamic_cast<CCButton*>(b->getChildByTag(r.entry));
        ASSERT_NE(raise, nullptr);
        EXPECT_EQ(raise->isDisabled(), r.entry == 4);  // module 55 is hidden
    }
    EXPECT_EQ(text(box(p, 0, 0), PlayerSwordLayer::kTagName), "Heroes");
    // Nothing polls while it is open; closing resumes the city.
    p->closeCallBack(nullptr);
    settle();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    // The fixture's tear-down does not free this list, so the hidden module would otherwise stay
    // hidden in later tests.
    HiddenScreenData::freeInstance();
}

// With guide 180 active, closing first reports the guide and waits. The panel goes, and the city
// resumes, once the reply is in and guide 190 is current.
TEST_F(SwordPanelTest, TheCloseGuideReportsAndTheNextGuideCloses) {
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    guide->setNoveiceGuideId(PlayerSwordLayer::kGuideClose);
    guide->setSmallStep(2);
    guide->setCurIsEnd(false);
    PlayerSwordLayer* p = open();
    newRequests();
    wire::WireWriter next;  // the server's answer to the report: guide 190 next
    next.i16(PlayerSwordLayer::kGuideNext).wstr("");
    // Must be scripted before the close call, which is what sends the report.
    server_.script(1071, devserver::Reply{200, wire::replyBody(1071, next.bytes())});
    ASSERT_NE(p->getModalLayer(), nullptr);
    // Closing removes the panel from the scene, which could free it; this extra reference keeps
    // the checks below valid and is given back at the end.
    p->retain();  // to look at it once it has gone
    p->closeCallBack(nullptr);
    // Still open directly after the close call, as nothing has been answered yet.
    EXPECT_NE(p->getModalLayer(), nullptr);
    // The panel stays until the report is answered and guide 190 is next.
    guide->setNoveiceGuideId(PlayerSwordLayer::kGuideNext);
    guide->setSmallStep(0);
    settle();
    std::vector<std::string> sent = newRequests();
    // Guards the access to the first request below.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(itemOf(sent[0], "ActionID"), "1071");
    EXPECT_EQ(itemOf(sent[0], "NoviceGuideId"), "180");
    EXPECT_EQ(p->getModalLayer(), nullptr);  // closed
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    p->release();
}

// A reply that ends early must still give a usable panel: the total that was read is shown, at
// most one row is made, and it can be closed.
TEST_F(SwordPanelTest, ACutRatingShowsWhatItHolds) {
    // The length of 7 is given because the body holds zero bytes, at which a plain C string would
    // end. The first four bytes are 16 in little-endian order, the total expected below.
    server_.script(3530, devserver::Reply{200, wire::replyBody(3530, std::string("\x10\x00\x00\x00\x05\x00\x01", 7))});
    PlayerSwordLayer* p = open();
    EXPECT_EQ(p->getTotalLabel()->getString(), "16");
    EXPECT_LE(p->getList()->getCellCount(), 1u);
    p->closeCallBack(nullptr);
    settle();
}

}  // namespace
}  // namespace social_test
