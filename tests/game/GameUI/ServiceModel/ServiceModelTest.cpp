// The help window: topic chosen by module id, its tip scrolled to the top of
// the page, pages kept while the window is open; the help buttons that open it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ScreenFixture.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCScrollLayerExt.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/ServiceModel/ServiceLayer.h"
#include "game/GameUI/ServiceModel/ServiceModel.h"
#include "game/GameUI/ServiceModel/WebModel.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/RmsGameHelpData.h"
#include "game/data/LoginData.h"
#include "game/data/RmsServiceMessageData.h"
#include "game/protocol/GameAction.h"
#include "net/DesCipher.h"
#include "net/NetService.h"

using namespace engine;

namespace screen_test {
namespace {

// Tells a heading from another label with the same text; heading() asks for both.
const ccColor3B kHeading{184, 60, 35};

// Filler long enough to wrap and make a page scroll: words(2) is "word0 word1 ", with the closing
// space.
std::string words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "word" + std::to_string(i) + " ";
    return s;
}

// Eight topics; topic 3 has five long tips, topic 4 nothing at all.
void helpTable() {
    // The pages are appended to a shared table, so HelpTest frees it after each test; otherwise
    // the next one would find sixteen topics.
    RmsGameHelpData* help = RmsGameHelpData::forceInstance();
    for (int t = 0; t < 8; ++t) {
        RmsGameHelpInfo topic;
        // Topic 0 answers to module 100, topic 4 to 104; topic 3 gets its own ids below, which
        // leaves 103 unused.
        topic.moduleIds = std::to_string(100 + t);
        // Topic 6 has no title, for the test that the window then keeps the title it had.
        topic.title = t == 6 ? "" : "Topic " + std::to_string(t);
        if (t == 3) {
            // Several module ids in one field, parted by #. 41 is also the id of tip 2 below, so
            // opening with 41 both chooses topic 3 and scrolls to that tip, while the other tips
            // have 200, 201, 203 and 204.
            topic.moduleIds = "19#40#41";
            topic.text3 = words(30);
            for (int i = 0; i < 5; ++i)
                topic.tips.push_back({i == 2 ? "41" : std::to_string(200 + i), "Heading " + std::to_string(i),
                                      words(40)});
        } else if (t != 4) {
            topic.tips.push_back({"1", "Only heading", "A short body."});
        }
        help->pages.push_back(topic);
    }
}

class HelpTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        helpTable();
    }
    void TearDown() override {
        RmsGameHelpData::freeInstance();
        ScreenTest::TearDown();
    }
    // The content's top edge in the page's own coordinates.
    static float contentTop(CCScrollLayerExt* page) { return page->getContentLayer()->getPosition().y; }
    // Answers null when no child has both the text and the heading colour, so callers assert on it
    // before use.
    static LabelTTF* heading(CCScrollLayerExt* page, const std::string& text) {
        for (Node* n : each<Node>(page->getContentLayer()->getChildren()))
            if (auto* l = dynamic_cast<LabelTTF*>(n); l && l->getString() == text && l->getColor() == kHeading) return l;
        return nullptr;
    }
    // A failed assertion leaves only this helper, not the test, so callers check the current topic
    // after each tap.
    void tapCell(ServiceModel* help, unsigned i) {
        CCListViewCell* cell = help->getTopicList()->getCellAtIndex(i);
        ASSERT_NE(cell, nullptr);
        const Point p = cell->convertToWorldSpace(Point(cell->getContentSize().width / 2, cell->getContentSize().height / 2));
        tap(p.x, p.y);
        advance(300);  // past the button's repeat guard
    }
};

TEST_F(HelpTest, AModuleInNoTopicOpensTheFirstTopicAtTheTop) {
    ServiceModel* help = ServiceModel::OpenGameHelpModel(3);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getCurrentTopic(), 0);
    // The highlight is a child of the chosen cell, so its parent tells which row is lit.
    EXPECT_EQ(help->getHighlight()->getParent(), help->getTopicList()->getCellAtIndex(0));
    CCScrollLayerExt* page = help->getPage(0);
    ASSERT_NE(page, nullptr);
    // A short page sits inside the view's bounds, its top at its height.
    EXPECT_EQ(contentTop(page), page->getContentLayer()->getContentSize().height);
    EXPECT_EQ(help->getTitleLabel()->getString(), "Topic 0");
    // A row for each topic, the empty one and the unnamed one included.
    EXPECT_EQ(help->getTopicList()->getCellCount(), 8u);
}

TEST_F(HelpTest, TopicThreeTipTwoScrollsToItsHeadingAndKeepsTheScroll) {
    ServiceModel* help = ServiceModel::OpenGameHelpModel(41);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getCurrentTopic(), 3);
    EXPECT_EQ(help->getHighlight()->getParent(), help->getTopicList()->getCellAtIndex(3));
    CCScrollLayerExt* page = help->getPage(3);
    ASSERT_NE(page, nullptr);
    LabelTTF* h2 = heading(page, "Heading 2");
    ASSERT_NE(h2, nullptr);
    // The mark, 8 points above the heading, meets the view's top edge.
    const float ch = page->getContentLayer()->getContentSize().height;
    // The content's top less its height is its bottom edge in the page, from which the heading's
    // own y counts. With a content 1000 high and a heading at 600, 20 high, its top edge is at
    // 620; it lands 8 under the view's top when the content's top is kPageHeight + 372.
    const float headingTop = contentTop(page) - ch + h2->getPositionY() + h2->getContentSize().height;
    EXPECT_FLOAT_EQ(headingTop + 8, ServiceModel::kPageHeight);
    EXPECT_FALSE(page->getContentLayer()->numberOfRunningActions() > 0) << "no glide";
    // Built bottom-up: the general text on top, 4 points below the page's top.
    float top = 0;
    for (Node* n : each<Node>(page->getContentLayer()->getChildren()))
        top = std::max(top, n->getPositionY() + n->getContentSize().height);
    EXPECT_FLOAT_EQ(top + 4, ch);

    // Scrolled by the player, left for another topic and back: as it was.
    page->setContentOffset(Point(ServiceModel::kPageWidth / 2, contentTop(page) + 50), false);
    // Read back instead of computed, so the comparison below holds whatever bounds the page puts
    // on the offset.
    const float scrolled = contentTop(page);
    tapCell(help, 1);
    EXPECT_EQ(help->getCurrentTopic(), 1);
    EXPECT_FALSE(page->isVisible());
    tapCell(help, 3);
    EXPECT_EQ(help->getCurrentTopic(), 3);
    // The same pointer as before the switch: the page was hidden, not built anew, which is how its
    // scroll position survives.
    EXPECT_EQ(help->getPage(3), page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(contentTop(page), scrolled);
    EXPECT_EQ(help->getHighlight()->getParent(), help->getTopicList()->getCellAtIndex(3));
}

TEST_F(HelpTest, AnEmptyTopicHasAPageOfHeightZeroAndAnUnnamedOneKeepsTheTitle) {
    ServiceModel* help = ServiceModel::OpenGameHelpModel(104);
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->getCurrentTopic(), 4);
    CCScrollLayerExt* page = help->getPage(4);
    ASSERT_NE(page, nullptr);
    // Only the height falls to zero; the width stays that of a filled page.
    EXPECT_EQ(page->getContentLayer()->getContentSize(), Size(270, 0));
    EXPECT_EQ(page->getContentLayer()->getChildrenCount(), 0u);
    help->loadRight(6, 0);
    // The title stays but the topic does change to 6, as the last check shows. Index 8 is past the
    // topics 0 to 7 and changes nothing.
    EXPECT_EQ(help->getTitleLabel()->getString(), "Topic 4");
    help->loadRight(8, 0);  // no such topic
    EXPECT_EQ(help->getCurrentTopic(), 6);
}

TEST_F(HelpTest, TheTopicListScrollsTheChosenTopicIntoView) {
    // Six more, with modules 108 to 113, added before a window is opened so that its list has all
    // fourteen rows.
    for (int i = 8; i < 14; ++i) {
        RmsGameHelpInfo more;
        more.moduleIds = std::to_string(100 + i);
        more.title = "Topic " + std::to_string(i);
        RmsGameHelpData::instance()->pages.push_back(more);
    }
    struct Case {
        short module;
        float offset;  // of the list's content, 14 rows of 252 / 6.5
    };
    const float row = 252 / 6.5f;
    // A row is about 38.77 high and the content about 542.77, so topic 0 at the top needs 252 -
    // 542.77 = -290.77. Topic 5 has nine rows from itself to the end, giving -96.92. Topic 13 at
    // the top would need +213.23, beyond the end of the list, so the offset stops at 0.
    const Case cases[] = {{100, 252 - 14 * row}, {105, 252 - 9 * row}, {113, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        ServiceModel* help = ServiceModel::OpenGameHelpModel(c.module);
        ASSERT_NE(help, nullptr);
        EXPECT_NEAR(help->getTopicList()->getListView()->getContentOffset().y, c.offset, 0.01);
        // Closed, with time for the closing to finish, so each case starts with a window of its
        // own.
        help->closeCallBack(nullptr);
        advance(200);
    }
}

TEST_F(HelpTest, AWindowsHelpButtonOpensTheTopicOfItsModule) {
    MainCityScene::installWindowHooks();  // what the city does when it is made
    auto* window = new TabModelLayer();
    window->init();
    window->loadButton(41, true, true);
    CCButton* helpButton = nullptr;
    // The button has no getter here and is known by its call-back: the one named backCallBack is
    // what opens the help.
    for (Node* n : each<Node>(window->getChildren()))
        if (auto* b = dynamic_cast<CCButton*>(n); b && b->getSelector() == sel(&TabModelLayer::backCallBack)) helpButton = b;
    ASSERT_NE(helpButton, nullptr);
    const Point p = helpButton->convertToWorldSpace(Point());
    tap(p.x, p.y);
    ASSERT_EQ(TabModelLayer::windowStack().size(), 2u);
    // The newest window is last in the stack, and each entry holds its window under kTagWindow.
    // The cast gives null if something other than the help window was opened.
    auto* help = dynamic_cast<ServiceModel*>(TabModelLayer::windowStack().back()->getChildByTag(TabModelLayer::kTagWindow));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getCurrentTopic(), 3);
    EXPECT_FALSE(TabModelLayer::windowStack().front()->isVisible()) << "the window below waits hidden";
}

TEST_F(HelpTest, ServicePopupAndWebWindowNothingOpens) {
    RmsServiceMessageData::forceInstance()->text = "Write to us any time.";
    ServiceLayer* service = ServiceLayer::create();
    ASSERT_NE(service, nullptr);
    ASSERT_NE(service->getModalLayer(), nullptr);
    EXPECT_EQ(service->getParent(), service->getModalLayer());
    EXPECT_EQ(service->getContentSize(), Size(360, 240));
    EXPECT_EQ(service->getPosition(), Point(240, 160));
    // The address it forms, with the query signed by the password cipher
    // (the page addresses come with the server line).
    GameAction::Instance()->selectLine(0);
    NetService::Instance()->setServerURL(LoginData::instance()->gameUrl);
    // The signature covers the query alone, without the sign parameter, so the expected address is
    // built from the same string twice.
    const std::string query = GameAction::Instance()->getUrlStr();
    EXPECT_EQ(service->openWebLayer(2), server().base + "/help?" + query + "&sign=" + DES_String(query.c_str()));
    // rfind with position 0 matches only at the start, so this checks the address and leaves the
    // query open.
    EXPECT_EQ(service->openWebLayer(3).rfind(server().base + "/strategy?", 0), 0u);
    // Closing takes the service off its parent, which may drop the last reference; this one keeps
    // it alive for the getParent check and is given back after it.
    service->retain();
    service->strategyCallBack(nullptr);
    advance(200);
    EXPECT_EQ(service->getParent(), nullptr) << "closed";
    service->release();
    RmsServiceMessageData::freeInstance();

    for (int type : {2, 3, 4}) {
        SCOPED_TRACE(type);
        auto* web = new WebModel();
        ASSERT_TRUE(web->init(type));
        EXPECT_EQ(web->tabTitles().size(), type == 4 ? 0u : 1u);
        // Type 4 has no tabs, and reading element 0 of an empty vector is undefined.
        if (type != 4) {
            EXPECT_EQ(web->tabTitles()[0], type == 2 ? "GAME_HELP_TITLE" : "NEW_STRATEGY");
        }
        web->closeCallBack(nullptr);
        advance(200);
        // Also shows that the strategy call-back above left no window open beneath this one.
        EXPECT_TRUE(TabModelLayer::isAllClose());
    }
}

}  // namespace
}  // namespace screen_test
