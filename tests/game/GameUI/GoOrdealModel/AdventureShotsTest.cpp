// The fortune dialog and the board's quiz, card game and treasure box drawn
// on a real GLES2 context with the placeholder pictures, written to
// screenshots/ in the build tree and checked at a few pixels.
#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "SocialSceneTest.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/FortuneModel/FortuneModel.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/GameUI/GoOrdealModel/GoOrdealLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealLuckyCardsLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealOpenLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealQuestionLayer.h"
#include "game/GameUI/LuckyCardsLayer/LuckyCardsLayer.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsGoOrdealData.h"
#include "game/data/RmsGoOrdealQuestionData.h"
#include "net/ByteArray.h"
#include "tools/placeholder-art/PlaceholderArt.h"

using namespace engine;

namespace social_test {
namespace {

::testing::AssertionResult near(const std::array<int, 3>& got, const std::array<int, 3>& want) {
    // Each channel may be off by up to 8: 193 passes for a wanted 200, 191 does not.
    return nearColour(got, want, 8);
}

// Loads the adventure's tables from the devserver's world and draws real frames. The pixel checks
// read the last screenshot but take node positions as they are now, so each check has to follow
// its own screenshot before any further frames move the nodes.
class AdventureShotsTest : public SocialSceneTest {
protected:
    void SetUp() override {
        SocialSceneTest::SetUp();
        // Without a context the test body is skipped but TearDown still runs, so it has to cope
        // with tables that were never loaded.
        if (!startGL()) GTEST_SKIP() << "no offscreen GLES2 context";
        for (int table : {7211, 7215, 7013}) {
            const std::string body = world_.tableBody(table);
            // Each table goes through the action handler as a reply body would, and a table that
            // is refused stops the setup with its number.
            ByteArray b(static_cast<unsigned>(body.size()) + 1);
            b.copy(body.data(), static_cast<int>(body.size()));
            ASSERT_TRUE(CCRmsActionHelper::doAction(table, &b)) << table;
        }
    }
    void TearDown() override {
        RmsGoOrdealQuestionData::freeInstance();
        RmsGoOrdealData::freeInstance();
        RMSAction7013::freeInstance();
        SocialSceneTest::TearDown();
    }
};

// Shows the four dialogs one after another on the same scene. Each of the first three is taken
// away before the next is created, so that it cannot cover the next picture.
TEST_F(AdventureShotsTest, FortuneQuizCardsAndBox) {
    FortuneModel* fortune = FortuneModel::create();
    ASSERT_NE(fortune, nullptr);
    settle();
    screenshot("fortune");
    // The offset is in points from the dialog's lower-left corner; the context draws two pixels
    // per point.
    EXPECT_TRUE(near(pixel(fortune, 110, 120), colourOf("9911")));
    fortune->closeCallBack(nullptr);
    elapse(300);

    GoOrdealQuestionLayer* quiz = GoOrdealQuestionLayer::create(3);
    ASSERT_NE(quiz, nullptr);
    settle();
    screenshot("adventure-quiz");
    // Three answers under the question: each button's left part, then its
    // marker at (-86, 0) from its position.
    ASSERT_EQ(quiz->getAnswerButtons().size(), 3u);
    const char* markers[] = {"555001", "555002", "555003"};
    for (size_t i = 0; i < 3; ++i) {
        Node* b = quiz->getAnswerButtons()[i];
        // A position is given in the parent's space, so the parent has to convert it; the button's
        // own space would add its offset a second time.
        const Point c = b->getParent()->convertToWorldSpace(b->getPosition());
        EXPECT_TRUE(near(pixel(c.x - 110, c.y), colourOf("3006"))) << i;
        EXPECT_TRUE(near(pixel(c.x - 86, c.y), colourOf(markers[i]))) << i;
    }
    // The quiz is removed through its modal layer, without answering a question.
    quiz->getModalLayer()->removeFromParentAndCleanup(true);
    settle();

    GoOrdealLuckyCardsLayer* cards = GoOrdealLuckyCardsLayer::create();
    ASSERT_NE(cards, nullptr);
    settle();
    screenshot("adventure-cards");
    Node* card = cards->getCards()->getGrid()->getCell(4);
    ASSERT_NE(card, nullptr);
    // Measured from the card's own size: 6 points right of the middle and 6 above the lower edge.
    EXPECT_TRUE(near(pixel(card, card->getContentSize().width / 2 + 6, 6), colourOf("28002")));
    cards->closeCallBack(nullptr);
    elapse(300);

    GoOrdealOpenLayer* box = GoOrdealOpenLayer::create(nullptr);
    ASSERT_NE(box, nullptr);
    settle();
    screenshot("adventure-box");
    EXPECT_TRUE(near(pixel(box->getBox(), 4, 4), colourOf("601002002")));
    elapse(1500);
}

// Freezes the board while the hero is walking, then checks his place and the pictures of floor,
// button and figure.
TEST_F(AdventureShotsTest, TheBoardMidWalk) {
    // Set before the board is created, since the hero's figure is expected in the picture b100001,
    // which carries this id.
    MainCityData::instance()->headId = 100001;
    GoOrdealLayer* board = GoOrdealLayer::create();
    ASSERT_NE(board, nullptr);
    // The board does not put itself on the scene as the dialogs do, so the test adds it.
    Director::instance()->getRunningScene()->addChild(board, 10);
    settle();
    board->showBoard(1, 101, 40, 2);
    GoOrdealLayer::Roll roll;
    roll.face = 4;
    // One floor for each step of the face 4, going on from the 101 given to showBoard.
    roll.path = {102, 103, 104, 105};
    roll.progress = 72;
    roll.luckyDice = 2;
    board->playRoll(roll);
    // The delay is in seconds. 450 ms past it the hero has set out but not arrived, so the time is
    // fixed here and not left to settle().
    elapse(board->getWalkDelay() * 1000 + 450);
    screenshot("adventure-board-walk");
    // On its way along the bottom row, the floors and the roll button drawn.
    Node* hero = board->getHero();
    ASSERT_NE(hero, nullptr);
    EXPECT_GT(hero->getPositionX(), 50);
    EXPECT_LT(hero->getPositionX(), 210);
    Node* floors = board->getBackground()->getChildByTag(513002);
    ASSERT_NE(floors, nullptr);
    // Floor 106 is one past the end of the path, so the hero does not stand on it.
    Node* ahead = floors->getChildByTag(106);
    ASSERT_NE(ahead, nullptr);
    // Inside its frame, beside the type mark at its centre.
    EXPECT_TRUE(near(pixel(ahead, 4, 18), colourOf("513002")));
    EXPECT_TRUE(near(pixel(board->getRollButton()->imageForState(CCButton::kStateNormal), 3, 3), colourOf("20331")));
    Node* figure = hero->getChildByTag(GoOrdealLayer::kTagHeroFigure);
    ASSERT_NE(figure, nullptr);
    const Size f = figure->getContentSize();
    // Samples at a fifth of the width and half the height, so the point follows the figure's size
    // and its place in the walk.
    EXPECT_TRUE(near(pixel(figure, f.width * 0.2f, f.height * 0.5f), colourOf("b100001")));
    board->removeFromParentAndCleanup(true);
    settle();
}

}  // namespace
}  // namespace social_test
