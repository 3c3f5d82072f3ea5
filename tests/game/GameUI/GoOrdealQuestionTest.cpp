// The adventure's quiz on the world's question table: no question, no quiz;
// the layouts of two and three answers; one 1412 an answer; right, wrong
// and a reply cut before its result.
#include <gtest/gtest.h>

#include <set>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "CityTest.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/GoOrdealModel/GoOrdealQuestionLayer.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "support/WireWriter.h"

using namespace engine;

namespace city_test {
namespace {

// Each test starts in the city with its alerts closed, against a scripted server where it needs a
// certain reply.
class GoOrdealQuestionTest : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        // A failed ASSERT in the base returns only from the base's SetUp(), so it is asked for
        // here; otherwise enterCity() would run on a half-built fixture.
        if (HasFatalFailure()) return;
        enterCity();
        closeAlerts();
    }
    // Looks only at the scene's direct children, which is where a modal layer is put; each match
    // adds 1.
    static int modalsOnScene() {
        int n = 0;
        for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
            n += dynamic_cast<CCModalLayer*>(child) != nullptr;
        return n;
    }
    // Searches each tip on the scene to any depth and returns the first label met, taking the last
    // child first because the stack is popped from its back. Without a tip, or with no label in
    // one, the result is empty.
    static std::string tipText() {
        for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren())) {
            if (!dynamic_cast<TipsActionLayer*>(child)) continue;
            std::vector<Node*> todo{child};
            while (!todo.empty()) {
                Node* n = todo.back();
                todo.pop_back();
                if (auto* l = dynamic_cast<LabelTTF*>(n)) return l->getString();
                for (Node* c : each<Node>(n->getChildren())) todo.push_back(c);
            }
        }
        return "";
    }
    static std::string answerText(CCButton* b) {
        for (Node* c : each<Node>(b->getChildren()))
            if (auto* l = dynamic_cast<LabelTTF*>(c)) return l->getString();
        return "";
    }
    // Scripts the next reply to 1412, so it has to be called before the answer is given. The
    // result byte comes first and is the only part that differs between cases; the record after it
    // is fixed.
    void answer(uint8_t result) {
        wire::WireWriter w;
        w.u8(result).i16(1).i32(101).i32(2).recordEnd();
        server_.script(1412, devserver::Reply{200, wire::replyBody(1412, w.bytes())});
    }
};

TEST_F(GoOrdealQuestionTest, AQuestionTheTableLacksPutsNothingUp) {
    // Compared with the count before rather than with zero, so a modal the city already shows does
    // not matter.
    const int before = modalsOnScene();
    EXPECT_EQ(GoOrdealQuestionLayer::create(99), nullptr);
    settle();
    EXPECT_EQ(modalsOnScene(), before);
}

TEST_F(GoOrdealQuestionTest, TwoAnswersAreTallerThanThreeAndComeInARandomOrder) {
    // The heights and positions belong to the places, from the top down, whichever answer the
    // shuffle puts there: question 3 has places at 100, 66 and 32.
    const struct {
        int question;
        float height;
        std::vector<float> ys;
    } layouts[] = {{1, 48, {96, 50}}, {3, 36, {100, 66, 32}}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.question);
        Random::shared().seed(5);
        GoOrdealQuestionLayer* q = GoOrdealQuestionLayer::create(l.question);
        ASSERT_NE(q, nullptr);
        settle();
        const std::vector<CCButton*>& buttons = q->getAnswerButtons();
        ASSERT_EQ(buttons.size(), l.ys.size());
        std::set<int> ids;
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_FLOAT_EQ(buttons[i]->getPositionY(), l.ys[i]);
            EXPECT_FLOAT_EQ(buttons[i]->getPositionX(), 240);
            EXPECT_EQ(buttons[i]->getContentSize(), Size(260, l.height));
            // The tag is the answer's id, the one sent as AnswerId. The set drops duplicates, so
            // three buttons with tags 1, 2, 2 would leave two ids and fail below.
            ids.insert(buttons[i]->getTag());
            EXPECT_FALSE(answerText(buttons[i]).empty());
        }
        EXPECT_EQ(ids.size(), buttons.size()) << "each answer once";
        q->getModalLayer()->removeFromParentAndCleanup(true);
    }
    // The order comes from the shared generator: another seed, another order
    // for one of a few seeds.
    std::set<std::vector<int>> orders;
    // Three answers have only six orders, so two seeds may well agree; the test asks just for more
    // than one order among the six seeds.
    for (long seed : {1, 2, 3, 4, 5, 6}) {
        Random::shared().seed(seed);
        GoOrdealQuestionLayer* q = GoOrdealQuestionLayer::create(3);
        std::vector<int> tags;
        for (CCButton* b : q->getAnswerButtons()) tags.push_back(b->getTag());
        orders.insert(tags);
        q->getModalLayer()->removeFromParentAndCleanup(true);
    }
    EXPECT_GT(orders.size(), 1u);
    settle();
}

TEST_F(GoOrdealQuestionTest, AnAnswerAsksOnceAndTheReplySaysRightOrWrongAndCloses) {
    // Only result 1 is right; 2 stands for any other value and must read as wrong, just like 0.
    const struct {
        uint8_t result;
        const char* key;
    } cases[] = {{1, "RIGHT_ANSWER"}, {0, "WRONG_ANSWER"}, {2, "WRONG_ANSWER"}};
    int asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        answer(c.result);
        GoOrdealQuestionLayer* q = GoOrdealQuestionLayer::create(1);
        ASSERT_NE(q, nullptr);
        // The quiz takes itself off the scene once answered, so this reference keeps the pointer
        // valid for the checks after that; release() below gives it back.
        q->retain();
        settle();
        CCButton* b = q->getAnswerButtons().front();
        q->answerCallBack(b);
        // The second press comes before the first has its reply and must send nothing, which is
        // why the count grows by one for each case: 1, 2, 3.
        q->answerCallBack(b);
        settle();
        EXPECT_EQ(sent(1412), ++asked);
        const std::vector<std::string> all = requests();
        EXPECT_NE(all.back().find("QuestionId=1"), std::string::npos) << all.back();
        EXPECT_NE(all.back().find("AnswerId=" + std::to_string(b->getTag())), std::string::npos) << all.back();
        EXPECT_EQ(tipText(), CCLocalizedString(c.key));
        // The modal layer is already let go when the reply has been handled, while leaving the
        // parent is checked only after some more time.
        EXPECT_EQ(q->getModalLayer(), nullptr);
        advance(300);
        EXPECT_EQ(q->getParent(), nullptr);
        q->release();
        // Gives the tip time to go, since tipText() returns the first one it finds and the last
        // two cases expect the same text.
        advance(4000);
    }
}

TEST_F(GoOrdealQuestionTest, AReplyCutBeforeItsResultKeepsTheQuizForAnotherAnswer) {
    server_.script(1412, devserver::Reply{200, wire::replyBody(1412, std::string())});
    GoOrdealQuestionLayer* q = GoOrdealQuestionLayer::create(3);
    ASSERT_NE(q, nullptr);
    settle();
    q->answerCallBack(q->getAnswerButtons().front());
    settle();
    EXPECT_NE(q->getModalLayer(), nullptr);
    answer(1);
    // The cut reply must have lifted the guard against a second press: the same quiz sends again,
    // so two 1412 are counted, and this time it closes.
    q->answerCallBack(q->getAnswerButtons().back());
    settle();
    EXPECT_EQ(sent(1412), 2);
    EXPECT_EQ(q->getModalLayer(), nullptr);
    advance(300);
}

}  // namespace
}  // namespace city_test
