// The friend window: its tabs, their requests and which tab acts on a reply.
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCListView.h"
#include "SocialSceneTest.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/FriendModel/AddFriendLayer.h"
#include "game/GameUI/FriendModel/BattlefieldLayer.h"
#include "game/GameUI/FriendModel/EnemyLayer.h"
#include "game/GameUI/FriendModel/FriendActiveLayer.h"
#include "game/GameUI/FriendModel/FriendApplyLayer.h"
#include "game/GameUI/FriendModel/FriendLayer.h"
#include "game/GameUI/FriendModel/FriendModel.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/data/HiddenScreenData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace social_test {
namespace {

// The tests tap through the window's tabs and compare the requests sent, the layer shown and the
// texts of the rows. Four of the five tabs use request 2001 and differ in its OpType, so a reply
// alone does not tell whose list it is, and the tests check that just the shown tab acts on it. A
// tab has a fixed number and also a place in the strip; the two part ways once a module is hidden.
class FriendModelTest : public SocialSceneTest {
protected:
    FriendModel* open(int tab) { return openFriendWindow(tab); }
    // Takes the place in the strip, not the tab's number. A failed ASSERT_NE leaves just this
    // helper, so the calling test runs on.
    void tapTab(FriendModel* w, int visibleIndex) {
        SingleScrollLayer* strip = w->getTabSingleScroll();
        ASSERT_NE(strip, nullptr);
        tapNode(strip->getCurButton(visibleIndex));
    }
    // "ActionID OpType" of each request, or "2012 page" for a report page.
    std::vector<std::string> sent() {
        std::vector<std::string> out;
        for (const std::string& r : newRequests()) {
            const std::string id = itemOf(r, "ActionID");
            // Report pages have no list kind worth comparing, so their page number takes its
            // place; reading also empties the log for the next step.
            out.push_back(id + " " + itemOf(r, id == "2012" ? "PageIndex" : "OpType"));
        }
        return out;
    }
    // The text of the row on screen at index i.
    static std::string rowText(FriendPubliclayer* layer, unsigned i) {
        // Each link may be missing: a tab not opened yet, a list not built, a row out of view. All
        // end in "<no row>", which no name search matches and which reads well in a failure.
        CCListViewCell* cell = layer && layer->getListView() ? layer->getListView()->cellAtIndex(i) : nullptr;
        Node* text = cell ? cell->getChildByTag(friend_rows::kTagText) : nullptr;
        // Some tabs write their rows as rich text and others as plain labels, so both classes are
        // tried.
        if (auto* rich = dynamic_cast<CCLabelExtHTML*>(text)) return rich->getUrlString();
        if (auto* plain = dynamic_cast<LabelTTF*>(text)) return plain->getString();
        return "<no row>";
    }
};

TEST_F(FriendModelTest, EachTabAsksForItsListOnEveryShow) {
    FriendModel* w = open(0);
    EXPECT_EQ(sent(), (std::vector<std::string>{"2012 0"}));
    const struct {
        int tab;
        const char* request;
    } steps[] = {{1, "2001 3"}, {2, "2001 1"}, {3, "2001 2"}, {4, "2001 6"}, {0, "2012 0"}, {2, "2001 1"}};
    // Tabs 0 and 2 come up a second time at the end, to show that a return visit asks again and
    // does not rely on the rows held.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tab);
        tapTab(w, s.tab);
        EXPECT_EQ(sent(), (std::vector<std::string>{s.request}));
        // Listed by tab number and read anew in each step, since a layer may be null until its tab
        // is first shown; the loop below skips those.
        Node* layers[] = {w->getBattlefieldLayer(), w->getFriendApplyLayer(), w->getFriendLayer(),
                          w->getEnemyLayer(), w->getFriendActiveLayer()};
        ASSERT_NE(layers[s.tab], nullptr);
        EXPECT_EQ(w->getShownLayer(), layers[s.tab]);
        for (int t = 0; t < 5; ++t) {
            if (layers[t]) {
                EXPECT_EQ(layers[t]->isVisible(), t == s.tab) << t;
            }
        }
    }
}

TEST_F(FriendModelTest, ModuleIdsOpenTheirTabs) {
    // Modules 8 to 11 open tabs 0 to 3, module 53 the friends.
    const struct {
        unsigned module;
        int tab;
        const char* request;
    } routes[] = {
        {8, 0, "2012 0"}, {9, 1, "2001 3"}, {10, 2, "2001 1"}, {11, 3, "2001 2"}, {53, 2, "2001 1"}};
    for (const auto& r : routes) {
        SCOPED_TRACE(r.module);
        auto* w = dynamic_cast<FriendModel*>(MainCityScene::openModelByModelId(r.module));
        ASSERT_NE(w, nullptr);
        // The request goes out while the window settles, so it is read after this.
        settle();
        EXPECT_EQ(sent(), (std::vector<std::string>{r.request}));
        EXPECT_EQ(w->getCurTab(), r.tab);
        // With nothing hidden, the place in the strip equals the tab's number.
        EXPECT_EQ(w->getTabSingleScroll()->getSelectIndex(), r.tab);
        w->closeModalLayer(true, true);
        settle();
        sent();
    }
}

TEST_F(FriendModelTest, AHiddenModuleDropsItsTab) {
    // Set before opening, because the window decides on its tabs as it is built. Module 48 stands
    // for the activity tab, so four titles remain.
    HiddenScreenData::instance()->screens.push_back({48});
    FriendModel* w = open(0);
    EXPECT_EQ(w->tabTitles(),
              (std::vector<std::string>{"REPORT_LETTER", "FRIEND_APPLY", "UIBUTTON_LETTER_4", "ENEMY_BT"}));
    EXPECT_EQ(w->getTabSingleScroll()->getCurButton(4), nullptr);
    w->closeModalLayer(true, true);
    settle();
    // Without the reports, the visible tabs after it stand one place to the left.
    HiddenScreenData::instance()->screens = {{8}};
    w = open(0);
    sent();
    // Tab 0 was asked for but is hidden, so the window starts on the first one left, the
    // applications.
    EXPECT_EQ(w->getCurTab(), 1);
    // The strip now holds tabs 1, 2 and 3, so place 2 is tab 3, the enemies, and the request has
    // OpType 2.
    tapTab(w, 2);
    EXPECT_EQ(sent(), (std::vector<std::string>{"2001 2"}));
    EXPECT_EQ(w->getShownLayer(), w->getEnemyLayer());
}

TEST_F(FriendModelTest, AHiddenTabIgnoresTheListOfTheShownOne) {
    FriendModel* w = open(2);
    FriendLayer* friends = w->getFriendLayer();
    ASSERT_NE(friends->getListView(), nullptr);
    EXPECT_NE(rowText(friends, 0).find("Mira Cole"), std::string::npos) << rowText(friends, 0);
    // The enemies' reply has the same id as the friends' one, and the friends' layer still exists
    // while hidden. Its rows are read again below to show that it let the reply pass.
    tapTab(w, 3);
    EnemyLayer* enemies = w->getEnemyLayer();
    EXPECT_NE(rowText(enemies, 0).find("Rask Ulm"), std::string::npos) << rowText(enemies, 0);
    // The friends' rows were not reloaded from the enemies' reply.
    EXPECT_NE(rowText(friends, 0).find("Mira Cole"), std::string::npos) << rowText(friends, 0);
    tapTab(w, 2);
    EXPECT_NE(rowText(friends, 0).find("Mira Cole"), std::string::npos);
    EXPECT_NE(rowText(enemies, 0).find("Rask Ulm"), std::string::npos) << rowText(enemies, 0);
    EXPECT_EQ(friends->getListView()->getCellsUsed()->count(), 3u);  // 210 points of 70-point rows
}

TEST_F(FriendModelTest, AnEmptyListSaysSoByItsKind) {
    wire::WireWriter empty;
    empty.wstr("").i16(0);
    // This one script answers every list request in the loop, until the server is cleared.
    server_.script(2001, devserver::Reply{200, wire::replyBody(2001, empty.bytes())});
    FriendModel* w = open(1);
    const struct {
        int tab;
        const char* key;
    } kinds[] = {{1, "NO_FRIEND_APPLY_NOW"}, {2, "NO_FRIEND_NOW"}, {3, "NO_ENEMY_NOW"}, {4, "NO_FRIEND_NOW"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.tab);
        // Tab 1 is the one the window opened on, so its list is already in.
        if (k.tab != 1) tapTab(w, k.tab);
        auto* layer = dynamic_cast<FriendPubliclayer*>(w->getShownLayer());
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->getEmptyLabel(), nullptr);
        EXPECT_EQ(layer->getEmptyLabel()->getString(), CCLocalizedString(k.key));
        EXPECT_EQ(layer->getEmptyLabel()->getPosition(), Point(layer->getContentSize().width / 2, 160));
    }
    // The add-friend window's recommendations (list kind 4) have no such label.
    AddFriendLayer* add = AddFriendLayer::create();
    settle();
    ASSERT_NE(add->getListView(), nullptr);
    for (LabelTTF* label : all<LabelTTF>(add))
        EXPECT_NE(label->getString(), CCLocalizedString("NO_FRIEND_NOW"));
    // A list with rows again drops the label.
    server_.clear();
    // The add-friend window lies on top and has to go before the tab strip under it is tapped.
    add->closeModalLayer(true, true);
    settle();
    // The server was cleared first, so this visit gets real rows and the label left by the empty
    // reply must go.
    tapTab(w, 2);
    EXPECT_EQ(w->getFriendLayer()->getEmptyLabel(), nullptr);
}

}  // namespace
}  // namespace social_test
