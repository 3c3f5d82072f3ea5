// The companion window against the devserver: the pages and their three
// states, sending a companion into battle (and a refusal that rebuilds the
// pages), feeding to a level-up, the last level, the favour bar's bounds,
// no companion types, cut answers, and the check box file as both readers
// see it.
#include <fstream>
#include <iterator>

#include "CCKit/CCButton.h"
#include "FloatingTips.h"
#include "engine/label/LabelTTF.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/BattleScene/BattleScene.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/SuccubusModel/SuccubusConfig.h"
#include "game/GameUI/SuccubusModel/SuccubusLayer.h"
#include "game/GameUI/SuccubusModel/SuccubusModel.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/data/CastraData.h"
#include "game/data/MainCityData.h"
#include "support/TempDir.h"
#include "support/WireWriter.h"

using namespace engine;

namespace storage_test {
namespace {

// Runs the companion window against the devserver and checks its pages, buttons and favour bar
// after each kind of answer. Opening asks for the state with 3500; sending into battle is 3501 and
// feeding is 3502, and a success of either is followed by a new state that redraws the pages. The
// player's companion record on the server can be changed in place to set up levels and favour. The
// writable path points to a temporary folder while a test runs, as the window keeps its check box
// there.
class SuccubusTest : public FloatingTipsTest {
protected:
    void SetUp() override {
        FloatingTipsTest::SetUp();
        // The writable path belongs to the whole process, so the old one is kept and put back in
        // TearDown. Without that, later tests would write into a folder that is gone.
        savedWritable_ = FileUtils::shared().getWritablePath();
        FileUtils::shared().setWritablePath(data_.path());
    }
    void TearDown() override {
        FileUtils::shared().setWritablePath(savedWritable_);
        FloatingTipsTest::TearDown();
    }
    // Returns null when another window was opened. After the settle the first state has been
    // answered and the pages are built.
    SuccubusLayer* open() {
        auto* w = dynamic_cast<SuccubusModel*>(MainCityScene::openModelByModelId(SuccubusModel::kModule));
        if (!w) return nullptr;
        settle();
        return w->succubusLayer();
    }
    // Closes the top window only if it is the companion's, and settles either way so that answers
    // still under way come in.
    void closeWindow() {
        if (auto* w = dynamic_cast<SuccubusModel*>(topWindow())) w->close();
        settle();
    }
    void tapBattle(SuccubusLayer* s) {
        s->callback(nullptr);
        settle();
    }
    void feed(SuccubusLayer* s) {
        s->callback2(nullptr);
        settle();
    }
    // Calls the scroll handler directly, as if the grid had come to rest on that page.
    void turnTo(SuccubusLayer* s, int page) { s->gridScrollToPage(s->getGrid(), page); }
    static std::string text(LabelTTF* label) { return label ? label->getString() : "<none>"; }
    static bool shown(Node* n) { return n && n->isVisible(); }
    // A missing grid or cell also counts as not covered, so a false result says something only
    // where the page is known to exist.
    static bool covered(SuccubusLayer* s, int page) {
        Node* cell = s->getGrid() ? s->getGrid()->getCell(page) : nullptr;
        return cell && cell->getChildByTag(SuccubusLayer::kTagCover);
    }
    // The server's record by reference: a change shows in the window once the server next answers
    // from it.
    nlohmann::json& companion() { return full_.companion.companion(full_.players.of("10001")); }
    // Reads every byte as it stands. A missing file gives "" just like an empty one.
    std::string file() const {
        std::ifstream in(succubus_config::path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testing_support::TempDir data_;
    std::string savedWritable_;
};

TEST_F(SuccubusTest, EachPageShowsItsState) {
    SuccubusLayer* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sent(3500), 1);
    ASSERT_NE(s->getGrid(), nullptr);
    EXPECT_EQ(s->getGrid()->getPageCount(), 3);
    EXPECT_EQ(s->getPage(), 0);
    EXPECT_FALSE(covered(s, 0));
    EXPECT_TRUE(covered(s, 1));
    EXPECT_TRUE(covered(s, 2));
    // Feeding uses up one of these ten, which the feeding test sees as 9.
    EXPECT_EQ(text(s->getCountLabel()), "10");
    // The three pages cover the three states, and the buttons follow from them: the one in battle
    // can be fed, an owned one can be sent into battle, and one not owned shows how to obtain it.
    const struct {
        int state;
        const char* name;
        const char* description;  // "" when hidden
        bool battle, feed, bar, obtain;
    } pages[] = {
        {SuccubusLayer::kInBattle, "Sky Falcon\n", "Attack of every hero +3%.", false, true, true, false},
        {SuccubusLayer::kOwned, "Hill Tiger\n", "Defence of every hero +3%.", true, false, false, false},
        {SuccubusLayer::kNotOwned, "Lake Crane\n", "", false, false, false, true},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        turnTo(s, i);
        EXPECT_EQ(s->getCurCastratoSata(i), pages[i].state);
        EXPECT_EQ(text(s->getNameLabel()), pages[i].name);
        EXPECT_EQ(text(s->getLevelLabel()), "（Lv 1）");
        EXPECT_EQ(shown(s->getDescription()), *pages[i].description != 0);
        // A hidden description may still hold the text of another page, so its words are compared
        // only where it is shown.
        if (*pages[i].description) {
            EXPECT_EQ(text(s->getDescription()), pages[i].description);
        }
        EXPECT_EQ(shown(s->getBattleButton()), pages[i].battle);
        EXPECT_EQ(shown(s->getFeedButton()), pages[i].feed);
        EXPECT_EQ(shown(s->getFavourBar()), pages[i].bar);
        EXPECT_EQ(shown(s->getObtainText()), pages[i].obtain);
    }
    // The loop ended on the page not owned, so the text belongs to that companion.
    EXPECT_EQ(text(s->getObtainText()), "Sold in the mall at VIP 3");
    turnTo(s, 0);
    EXPECT_EQ(text(s->getBarText()), "Favour 0/100");
    EXPECT_EQ(s->fillWidth(), 0);
}

TEST_F(SuccubusTest, AnOwnedCompanionGoesIntoBattleAndARefusalRebuildsThePages) {
    SuccubusLayer* s = open();
    ASSERT_NE(s, nullptr);
    // Pages count from 0 and companion types from 1, so page 1 sends type 2.
    turnTo(s, 1);
    tapBattle(s);
    EXPECT_EQ(item(lastQuery(3501), "CurUseType"), "2");
    EXPECT_EQ(companion()["inBattle"], 2);
    // The success asks for the state again, the second time after the opening. The new pages come
    // up at the companion now in battle and move the cover to the one it replaced.
    EXPECT_EQ(sent(3500), 2);
    EXPECT_EQ(s->getPage(), 1);  // the one in battle
    EXPECT_FALSE(covered(s, 1));
    EXPECT_TRUE(covered(s, 0));
    EXPECT_TRUE(shown(s->getFeedButton()));
    EXPECT_TRUE(toastTexts().empty());  // a success says nothing
    // A refusal: told, and the pages come again with the cover back.
    wire::WireWriter no;
    // A result byte other than 0 is a refusal, and its message follows.
    no.u8(1).wstr("Not now.");
    script(3501, no.bytes());
    turnTo(s, 0);
    tapBattle(s);
    // A refusal here asks for the state too, so that the pages go back to what the server holds:
    // type 2 in battle on page 1, and page 0 covered.
    EXPECT_EQ(sent(3500), 3);
    EXPECT_TRUE(toastSays("Not now."));
    EXPECT_EQ(s->getPage(), 1);
    EXPECT_TRUE(covered(s, 0));
    EXPECT_EQ(companion()["inBattle"], 2);
    // The server refuses a type the player does not own.
    unscript();
    // The button is hidden on this page, but the handler called directly still sends type 3, which
    // leaves the decision to the server.
    turnTo(s, 2);
    tapBattle(s);
    EXPECT_EQ(item(lastQuery(3501), "CurUseType"), "3");
    EXPECT_TRUE(toastSays("You do not own this companion."));
    EXPECT_TRUE(covered(s, 2));
}

TEST_F(SuccubusTest, FeedingRaisesTheFavourAndALevelUpPlaysItsEffect) {
    SuccubusLayer* s = open();
    ASSERT_NE(s, nullptr);
    // The coins are read before the feed, to check its price of 1000 against them.
    const int coins = full_.players.of("10001")["summary"]["coins"];
    feed(s);
    EXPECT_EQ(sent(3502), 1);
    EXPECT_EQ(full_.players.of("10001")["summary"]["coins"], coins - 1000);
    EXPECT_EQ(tips(), std::vector<std::string>{"The favour rose."});
    EXPECT_NE(s->getChildByTag(SuccubusLayer::kTagFeedEffect), nullptr);
    EXPECT_EQ(text(s->getBarText()), "Favour 50/100");
    // A favour of 50 out of 100 fills half the bar.
    EXPECT_FLOAT_EQ(s->fillWidth(), s->barWidth() / 2);
    EXPECT_EQ(text(s->getCountLabel()), "9");
    EXPECT_EQ(s->getChildByTag(SuccubusLayer::kTagBanner), nullptr);
    // At 90 of 100 the next feed levels up: the effect and the banner.
    companion()["favour"] = 90;
    // Time for the first feed's effect to run out before the next one starts.
    advance(2000);
    feed(s);
    EXPECT_EQ(companion()["level"], 2);
    EXPECT_EQ(text(s->getLevelLabel()), "（Lv 2）");
    // One feed adds 50: 90 + 50 = 140, of which 100 go into the level and 40 are left over. The
    // next level needs 300.
    EXPECT_EQ(text(s->getBarText()), "Favour 40/300");
    EXPECT_NE(s->getChildByTag(SuccubusLayer::kTagUpEffect), nullptr);
    Node* banner = s->getChildByTag(SuccubusLayer::kTagBanner);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(hasText(banner, "Your companion reached level 2!"));
    // The banner takes itself away after a while; nobody has to close it.
    advance(2000);
    EXPECT_EQ(s->getChildByTag(SuccubusLayer::kTagBanner), nullptr);
    // A cut answer is a refusal: the tip, nothing asked again.
    script(3502, "");
    // Counted just before the feed, as the two successful feeds have already asked for new states.
    const int states = sent(3500);
    feed(s);
    EXPECT_EQ(tips().back(), "The server's answer was incomplete. Nothing was changed.");
    EXPECT_EQ(sent(3500), states);
}

TEST_F(SuccubusTest, TheLastLevelShowsAFullBarAndRefusesFeeds) {
    // The record is changed before the window opens, so the first state already carries the last
    // level.
    companion()["level"] = 3;
    companion()["favour"] = 70;
    SuccubusLayer* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text(s->getBarText()), "Highest level");
    // At the last level the bar is full whatever the favour; the 70 in the record does not show.
    EXPECT_FLOAT_EQ(s->fillWidth(), s->barWidth());
    const int coins = full_.players.of("10001")["summary"]["coins"];
    feed(s);
    EXPECT_EQ(tips(), std::vector<std::string>{"Your companion is at its highest level."});
    EXPECT_EQ(full_.players.of("10001")["summary"]["coins"], coins);
    // A refused feed asks for no new state, unlike a refused battle.
    EXPECT_EQ(sent(3500), 1);
}

TEST_F(SuccubusTest, TheFavourFillStaysInsideTheBar) {
    // One value lies beyond the end of the bar and one before its start: 500 must stop at the full
    // width and -40 at 0.
    for (int favour : {500, -40}) {
        SCOPED_TRACE(favour);
        wire::WireWriter w;
        w.i16(1).i32(favour).i16(1).i32(3).i16(1).i16(1).recordEnd().wstr("a").wstr("b").u8(0);
        script(3500, w.bytes());
        SuccubusLayer* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->fillWidth(), favour > 0 ? s->barWidth() : 0);
        // The window is closed so that the next round opens a new one and asks for the other
        // scripted state.
        closeWindow();
    }
}

TEST_F(SuccubusTest, NoCompanionTypesNoPagesAndEmptyTexts) {
    // The pages are made from these types, so the list has to be empty before the window opens.
    CastraData::instance()->types.clear();
    SuccubusLayer* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getGrid(), nullptr);
    EXPECT_EQ(text(s->getNameLabel()), "");
    EXPECT_EQ(text(s->getLevelLabel()), "");
    EXPECT_FALSE(shown(s->getBattleButton()));
    EXPECT_FALSE(shown(s->getFeedButton()));
    // The button is hidden, but the handler must also cope with having no page to act on, and
    // sends nothing.
    tapBattle(s);
    EXPECT_EQ(sent(3501), 0);
}

TEST_F(SuccubusTest, ACutStateShowsNothingOwnedAndAsksNothing) {
    // The answer breaks off after five bytes, so the state cannot be read whole. The window then
    // treats no companion as owned and hides both buttons.
    server_.setFault(3500, devserver::Fault{.mode = devserver::FaultMode::Truncate, .keep = 5});
    SuccubusLayer* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPage(), 0);
    EXPECT_FALSE(shown(s->getFeedButton()));
    EXPECT_FALSE(shown(s->getBattleButton()));
    EXPECT_EQ(sent(3501) + sent(3502), 0);
}

// Both readers of the file agree: missing, empty or 0 plays the intro,
// any other byte does not; the check box opens ticked on the latter.
TEST_F(SuccubusTest, TheCheckBoxFileAsBothReadersSeeIt) {
    // The zero byte is built with a count because a string made from the literal "\0" would end at
    // once and be the empty case again.
    const struct {
        const char* name;
        bool exists;
        std::string bytes;
        bool doNotShow;
    } cases[] = {{"missing", false, "", false},
                 {"empty", true, "", false},
                 {"zero", true, std::string(1, '\0'), false},
                 {"one", true, "\x01", true},
                 {"two", true, "\x02", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the file of the round before, without which the missing case would find one.
        std::remove(succubus_config::path().c_str());
        // The stream is a temporary and closes at the end of the statement, so the byte is on disk
        // before either reader looks.
        if (c.exists) std::ofstream(succubus_config::path(), std::ios::binary) << c.bytes;
        EXPECT_EQ(SuccubusLayer::readSuccubusConfig(), c.doNotShow);
        EXPECT_EQ(BattleScene::readSuccubusConfig(), c.doNotShow);
        SuccubusLayer* s = open();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->getCheckBox(), nullptr);
        // The window reads the file when it opens, so each round needs a new one.
        EXPECT_EQ(s->getCheckBox()->getState(), c.doNotShow ? CCButton::kStatePressed : CCButton::kStateNormal);
        closeWindow();
    }
    // Ticking writes 1, unticking 0: one byte each time.
    std::remove(succubus_config::path().c_str());
    SuccubusLayer* s = open();
    ASSERT_NE(s, nullptr);
    // Every call turns the box over and writes the file at once. From a missing file it starts
    // unticked, so the first call writes 1 and the second 0.
    s->markCallBack(s->getCheckBox());
    EXPECT_EQ(file(), "\x01");
    EXPECT_TRUE(BattleScene::readSuccubusConfig());
    s->markCallBack(s->getCheckBox());
    EXPECT_EQ(file(), std::string(1, '\0'));
    EXPECT_EQ(s->getCheckBox()->getState(), CCButton::kStateNormal);
    EXPECT_FALSE(BattleScene::readSuccubusConfig());
}

TEST_F(SuccubusTest, GuideElevenHundredThirtyAndAnAnswerAfterTheWindowClosed) {
    // Set before the opening, which is when the window looks for its guide.
    MainCityData::instance()->pendingGuideId = SuccubusModel::kGuide;
    SuccubusLayer* s = open();
    ASSERT_NE(s, nullptr);
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->getTouchAnyWhere());
    // The window is cast to the delegate type so that both sides are compared as pointers of the
    // same kind.
    EXPECT_EQ(guide->getDelegate(), dynamic_cast<NewbieGuideDelegate*>(topWindow()));
    guide->unTouchBegan();
    EXPECT_EQ(MainCityData::instance()->pendingGuideId, -1);
    NewbieGuideLayer::freeInstance();
    // A feed asked once however often tapped; closed before its answer.
    s->callback2(nullptr);
    s->callback2(nullptr);
    closeWindow();
    // The second tap came while the first feed was unanswered and sent nothing.
    EXPECT_EQ(sent(3502), 1);
    // The server fed the companion once, from 0 to 50, although the window was gone before the
    // answer. No tip is shown for it, and no new state is asked for.
    EXPECT_EQ(companion()["favour"], 50);
    EXPECT_TRUE(tips().empty());
    EXPECT_EQ(sent(3500), 1);
}

}  // namespace
}  // namespace storage_test
