// The tutorial overlay over the persistent scene, driven through the real
// dispatcher and the devserver's tutorial progress.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../ScreenFixture.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/UnTouchLayer.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/RmsNovGuideData.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace screen_test {
namespace {

using Pair = std::pair<short, short>;

// Drives the tutorial overlay with chosen guide and step numbers, then checks what it draws, which
// touches it lets through and what it tells the server. Most tests make a fresh overlay through
// at(), set its options, and call setGuideIndex, which moves on one step and draws it. Taps then
// go through the fixture, while a reporter and touch probes count who received them. Overlay and
// guide texts are shared instances, so at() replaces the first and the fixture reloads the second
// for each test.
class Reporter : public NewbieGuideDelegate {
public:
    void touchNewbieGuide() override { ++reports; }
    int reports = 0;
};

const Point kCentre(200, 150);
// Around this centre the target spans x 170 to 230 and y 130 to 170, which the expected positions
// and touch points below build on.
const Size kTarget(60, 40);

class GuideTest : public ScreenTest {
protected:
    // The base fixture is set up before the table is loaded. Steps with a figure take their
    // message from these texts, and without them would show neither bubble nor hand.
    void SetUp() override {
        ScreenTest::SetUp();
        // The world's guide texts, as the loading scene reads them.
        loadWorldTable(7048, CCRmsActionHelper::doAction7048);
    }
    void TearDown() override {
        // One test shortens a guide's texts, so the data is dropped after each test and read anew
        // by the next SetUp.
        RmsNovGuideData::freeInstance();
        ScreenTest::TearDown();
    }
    NewbieGuideLayer* guide() { return NewbieGuideLayer::instance(); }
    // The overlay about to draw small step `step` of guide id.
    NewbieGuideLayer* at(short id, short step) {
        // A new instance drops the flags, delegate and message count of the case before. Options
        // must therefore be set after this call.
        NewbieGuideLayer::freeInstance();
        NewbieGuideLayer* g = guide();
        g->setNoveiceGuideId(id);
        // setGuideIndex raises the step by one before drawing, so the step before the wanted one
        // is stored: for step 3 this is 2.
        g->setSmallStep(static_cast<short>(step - 1));
        // A new instance counts as ended, which is right for a guide about to start. A later step
        // belongs to a guide already running.
        if (step > 1) g->setCurIsEnd(false);
        return g;
    }
    // Waits until the server answered every request so far and the
    // dispatcher read the answers.
    void settle() {
        pumpUntil([] { return ActionLoadLayer::current() == nullptr; });
        advance(100);
    }
    int masksOnScene() const {
        int n = 0;
        // The cast result is added as 0 or 1. Only direct children of the scene count.
        for (Node* child : each<Node>(scene_->getChildren())) n += dynamic_cast<UnTouchLayer*>(child) != nullptr;
        return n;
    }
};

TEST_F(GuideTest, TheServersGuideStartsAndIsHeldWhileItRuns) {
    GameAction::Instance()->ActionRequest(1005);
    ASSERT_TRUE(pumpUntil([&] { return guide()->getNoveiceGuideId() == 110; }));
    // The answer names the guide but draws nothing, so the step is still 0.
    EXPECT_TRUE(guide()->checkGuideIndex(110, 0));
    EXPECT_FALSE(guide()->checkGuideIndex(110, 1));

    guide()->setGuideIndex(kCentre, kTarget);
    EXPECT_TRUE(guide()->checkGuideIndex(110, 1));
    EXPECT_FALSE(guide()->getCurIsEnd());
    // The start goes to the server, which moves the account on and names 120.
    ASSERT_TRUE(waitForRequests(1071, 1));
    // (the query's items go out sorted by name)
    EXPECT_NE(requests(1071)[0].find("NoviceGuideId=110&NoviceType=1&"), std::string::npos) << requests(1071)[0];
    settle();
    // The server is now one guide ahead of the overlay, which still shows 110. The checks below
    // rely on this difference.
    EXPECT_EQ(server().guides.current(account_), 120);
    // Neither that answer nor a new summary changes the running guide.
    GameAction::Instance()->ActionRequest(1005);
    // The count of two includes the 1005 sent at the start of the test.
    ASSERT_TRUE(waitForRequests(1005, 2));
    settle();
    EXPECT_TRUE(guide()->checkGuideIndex(110, 1));
}

TEST_F(GuideTest, Request1071AtAGuidesStartAndAtTheStepsThatEndIt) {
    struct Case {
        Pair pair;
        bool wholeWindow;
        bool touch;
        size_t requests;
        // Ending 110 leaves 120 and ending 200 leaves 210; in the other cases the id stays as it
        // was.
        short guideAfter;  // the id the server's answer leaves
    };
    const Case cases[] = {
        {{120, 1}, false, false, 1, 120},  // a start is told; the guide runs on
        {{1020, 1}, true, false, 0, 1020},  // a forced guide is not
        {{1060, 1}, false, false, 0, 1060},
        {{120, 2}, false, false, 0, 120},  // nor a later step
        {{110, 5}, true, true, 1, 120},    // the overlay ends 110 itself
        {{200, 1}, true, true, 2, 210},    // and 200 (its start was told too)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair.first << "," << c.pair.second);
        // The log is emptied so that each case counts its own requests.
        server().http.clear();
        NewbieGuideLayer* g = at(c.pair.first, c.pair.second);
        // A null target opens the whole window, so the tap at (10, 10) is accepted and can end the
        // guide. With the small target it would fall outside the opening.
        if (c.wholeWindow) g->setGuideIndex(nullptr);
        else g->setGuideIndex(kCentre, kTarget);
        settle();  // the waiting overlay takes touches until the answer
        if (c.touch) tap(10, 10);
        settle();
        const std::vector<std::string> sent = requests(1071);
        ASSERT_EQ(sent.size(), c.requests);
        // Each request has to name the guide that was running, not the one the answer brings. For
        // (200, 1) this covers both the start and the end.
        for (const std::string& r : sent)
            EXPECT_NE(r.find("NoviceGuideId=" + std::to_string(c.pair.first) + "&"), std::string::npos) << r;
        EXPECT_EQ(guide()->getNoveiceGuideId(), c.guideAfter);
        if (c.touch) {
            // Ended: the next guide waits for its first step.
            EXPECT_TRUE(guide()->getCurIsEnd());
            EXPECT_EQ(guide()->getSmallStep(), 0);
            EXPECT_EQ(guide()->getMask(), nullptr);
        }
    }
}

TEST_F(GuideTest, AStepWithoutTargetOpensTheWholeWindow) {
    Reporter screen;
    NewbieGuideLayer* g = at(120, 2);
    // Without this flag (120, 2) would not react to the tap; the table in
    // TouchAnywhereReportsInTheOrderGiven has that case.
    g->setTouchAnyWhere(true);
    g->setDelegate(&screen);
    TouchProbe* below = TouchProbe::create(-128);
    scene_->addChild(below);
    g->setGuideIndex(nullptr);
    ASSERT_NE(g->getTargetFrame(), nullptr);
    // The frame is created even without a target, but stays hidden.
    EXPECT_FALSE(g->getTargetFrame()->isVisible());
    EXPECT_TRUE(g->getHand() == nullptr || !g->getHand()->isVisible());
    // This point is 10 points from the top right corner of the 480 by 320 window, far from any
    // usual target.
    tap(470, 310);
    EXPECT_EQ(screen.reports, 1);
    EXPECT_EQ(below->touches, 0) << "the reported touch is swallowed";
    EXPECT_EQ(g->getMask(), nullptr);
    // The reporter lives on the test's stack, so the overlay must not keep a pointer to it once
    // the step is over.
    EXPECT_EQ(g->getDelegate(), nullptr);
    EXPECT_EQ(masksOnScene(), 0);
}

TEST_F(GuideTest, OnlyTouchesInsideTheOpeningReachTheControl) {
    TouchProbe* control = TouchProbe::create(-128);
    scene_->addChild(control);
    at(120, 2)->setGuideIndex(kCentre, kTarget);
    struct Case {
        Point touch;
        int reached;
    };
    // The opening is x 170 to 230 and y 130 to 170 without its edges: (171, 131) is inside, while
    // x = 170 is already blocked.
    const Case cases[] = {
        {kCentre, 1},
        {Point(171, 131), 1},  // just inside the corner
        {Point(170, 150), 0},  // on the edge
        {Point(100, 150), 0},
        {Point(200, 300), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.touch.x << "," << c.touch.y);
        // The probe's counter runs on through all the cases, so only the difference belongs to
        // this tap.
        const int before = control->touches;
        tap(c.touch.x, c.touch.y);
        EXPECT_EQ(control->touches - before, c.reached);
    }
    EXPECT_NE(guide()->getMask(), nullptr) << "nothing ends a step with a target";
}

TEST_F(GuideTest, TouchAnywhereReportsInTheOrderGiven) {
    struct Case {
        Pair pair;
        bool anywhere;
        int reports;
        bool removed;
    };
    // Certain steps report by themselves and the flag adds a report of its own. (140, 3) therefore
    // gives 1 without the flag and 2 with it, while (120, 2) gives 0 and 1.
    const Case cases[] = {
        {{140, 3}, false, 1, true}, {{1020, 1}, false, 1, true}, {{1050, 1}, false, 1, true},
        {{150, 4}, false, 0, false}, {{120, 2}, true, 1, true},  {{140, 3}, true, 2, true},
        {{120, 2}, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair.first << "," << c.pair.second << " anywhere " << c.anywhere);
        Reporter screen;
        NewbieGuideLayer* g = at(c.pair.first, c.pair.second);
        g->setTouchAnyWhere(c.anywhere);
        g->setDelegate(&screen);
        g->setGuideIndex(nullptr);
        tap(240, 160);
        EXPECT_EQ(screen.reports, c.reports);
        EXPECT_EQ(g->getMask() == nullptr, c.removed);
        // The delegate is cleared even where nothing was reported and the mask stays, as on (150,
        // 4). The next case's reporter is a new object.
        EXPECT_EQ(g->getDelegate(), nullptr);
    }
}

TEST_F(GuideTest, TheFigureAndItsMessageAreLeftOutOfTwentyOneSteps) {
    const Pair without[] = {{110, 4}, {140, 2}, {140, 4}, {140, 5}, {140, 6}, {150, 3}, {150, 4},
                            {160, 2}, {160, 3}, {180, 2}, {190, 2}, {190, 3}, {210, 2}, {210, 4},
                            {220, 5}, {1020, 2}, {1020, 3}, {1030, 2}, {1040, 2}, {1040, 3}, {1050, 2}};
    for (const Pair& p : without) {
        SCOPED_TRACE(testing::Message() << p.first << "," << p.second);
        NewbieGuideLayer* g = at(p.first, p.second);
        g->setGuideIndex(kCentre, kTarget);
        EXPECT_EQ(g->getGuideFigure(), nullptr);
        EXPECT_EQ(g->getBubble(), nullptr);
        // A step without figure uses up no message, so the next figure still gets the text that is
        // due.
        EXPECT_EQ(g->getMessageIndex(), 0);
    }
    for (const Pair& p : {Pair{110, 1}, Pair{140, 1}, Pair{150, 2}, Pair{1040, 4}}) {
        SCOPED_TRACE(testing::Message() << p.first << "," << p.second);
        NewbieGuideLayer* g = at(p.first, p.second);
        g->setGuideIndex(kCentre, kTarget);
        EXPECT_NE(g->getGuideFigure(), nullptr);
        // The index counts the figures this instance has drawn and not the step number: (1040, 4)
        // on a new overlay gives 1, not 4.
        EXPECT_EQ(g->getMessageIndex(), 1);
    }
}

TEST_F(GuideTest, TheHandStandsBelowTheTargetOnNineStepsAndWhenAsked) {
    const Pair below[] = {{150, 4}, {160, 3}, {180, 1}, {180, 2}, {190, 3}, {220, 6}, {1060, 1}, {1070, 1}, {1080, 1}};
    // An ASSERT inside the lambda leaves only the lambda, so the steps after a failed one are
    // still checked.
    auto check = [&](NewbieGuideLayer* g, bool flipped) {
        g->setGuideIndex(kCentre, kTarget);
        Sprite* hand = g->getHand();
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->isFlipY(), flipped);
        EXPECT_EQ(hand->getPosition().x, kCentre.x - 10);
        // The anchor is the bottom middle of the hand. Flipped, its top touches the target's lower
        // edge, so y is 130 less the hand's height; otherwise it stands on the upper edge at 170.
        const float y = flipped ? kCentre.y - kTarget.height / 2 - hand->getContentSize().height
                                : kCentre.y + kTarget.height / 2;
        EXPECT_EQ(hand->getPosition().y, y);
        EXPECT_EQ(hand->getAnchorPoint(), Point(0.5f, 0));
    };
    for (const Pair& p : below) {
        SCOPED_TRACE(testing::Message() << p.first << "," << p.second);
        check(at(p.first, p.second), true);
    }
    for (const Pair& p : {Pair{110, 1}, Pair{150, 3}, Pair{1060, 2}}) {
        SCOPED_TRACE(testing::Message() << p.first << "," << p.second);
        check(at(p.first, p.second), false);
    }
    NewbieGuideLayer* asked = at(120, 2);
    // (120, 2) is not among the nine steps, so the flip comes from this flag alone.
    asked->setHandFlipY(true);
    check(asked, true);
    // (140, 3) opens the whole window and shows no hand; noArrow none at all.
    NewbieGuideLayer* g = at(140, 3);
    g->setGuideIndex(kCentre, kTarget);
    // The target passed in does not matter on this step: the hand stays away even with a centre
    // and size given.
    EXPECT_EQ(g->getHand(), nullptr);
    g = at(120, 2);
    g->setNoArrow(true);
    g->setGuideIndex(kCentre, kTarget);
    EXPECT_EQ(g->getHand(), nullptr);
}

TEST_F(GuideTest, TheFiguresPlaceAndFacing) {
    const float W = 480;
    struct Case {
        Pair pair;
        // An input to the overlay; the fields after it are the expected result.
        bool faceToLeft;
        bool low;  // y 14 instead of 94
        bool right;
        bool mirrored;
    };
    // The first seven steps put the figure low on the left, and the next four put it on the right,
    // all without the flag. The flag moves (120, 1) to the right, but on (150, 1) it only mirrors
    // the figure, which stays low on the left.
    const Case cases[] = {
        {{110, 3}, false, true, false, false},  {{110, 5}, false, true, false, false},
        {{120, 4}, false, true, false, false},  {{130, 2}, false, true, false, false},
        {{140, 3}, false, true, false, false},  {{150, 1}, false, true, false, false},
        {{170, 2}, false, true, false, false},  {{110, 2}, false, false, true, true},
        {{120, 3}, false, false, true, true},   {{210, 3}, false, false, true, true},
        {{1070, 1}, false, false, true, true},  {{120, 1}, true, false, true, true},
        {{110, 1}, false, false, false, false}, {{150, 1}, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair.first << "," << c.pair.second);
        NewbieGuideLayer* g = at(c.pair.first, c.pair.second);
        g->setFaceToLeft(c.faceToLeft);
        g->setGuideIndex(kCentre, kTarget);
        CCMPlayer* figure = g->getGuideFigure();
        ASSERT_NE(figure, nullptr);
        // The figure's near side is 55 points from the window's edge. On the right the same
        // distance is measured back from 480, so both places are mirror images.
        const float x0 = figure->getContentSize().width / 2 + 55;
        EXPECT_EQ(figure->getPosition(), Point(c.right ? W - x0 : x0, c.low ? 14 : 94));
        EXPECT_EQ(figure->getFaceTo(), c.mirrored ? 1 : 0);
        // The bubble beside it, flipped only on (120, 3).
        ASSERT_NE(g->getBubble(), nullptr);
        EXPECT_EQ(g->getBubble()->isFlipX(), c.pair == Pair(120, 3));
        // The bubble starts 10 points right of the figure's centre, cut to a whole number. For a
        // mirrored figure it moves left by its own width and 40 more, which brings it to the other
        // side.
        const float bx = std::trunc(figure->getPosition().x + 10) -
                         (c.mirrored ? g->getBubble()->getContentSize().width + 40 : 0);
        EXPECT_EQ(g->getBubble()->getPosition().x, bx);
        // Its text on the screen: inside the bubble and clear of the figure,
        // which is drawn over the bubble's near end.
        ASSERT_NE(g->getBubbleText(), nullptr);
        const float scale = g->getBubble()->getScaleX();
        // The text's position is in the bubble's own coordinates, so it is multiplied by the
        // bubble's scale before it is compared with the scene.
        const float left = bx + scale * g->getBubbleText()->getPosition().x;
        const float right = left + g->getBubbleText()->getContentSize().width;
        const float figureLeft = figure->getPosition().x - figure->getContentSize().width / 2;
        const float figureRight = figure->getPosition().x + figure->getContentSize().width / 2;
        EXPECT_GE(left, bx);
        EXPECT_LE(right, bx + scale * g->getBubble()->getContentSize().width);
        // The text has to lie wholly to one side of the figure. Either side will do, since
        // mirrored figures have it on their left.
        EXPECT_TRUE(right <= figureLeft || left >= figureRight)
            << left << ".." << right << " under the figure " << figureLeft << ".." << figureRight;
    }
}

TEST_F(GuideTest, DimLayersAroundTheTargetNeverRunNegative) {
    struct Case {
        Point centre;
        Size size;
        Pair pair;
        // above, left, right, below: size and bottom-left corner
        Size sizes[4];
        // Index 0 is above, 1 left, 2 right and 3 below, the same order getDimLayer uses.
        Point corners[4];
        uint8_t opacity;
    };
    // Above spans the full width, left and right run from the bottom up to the target's top, and
    // below fills the gap under it. The target at (470, 310) covers x 450 to 490 and y 295 to 325:
    // above would be 320 - 325 = -5 high and right 480 - 490 = -10 wide, so both become 0, and the
    // right layer's corner stops at 480.
    const Case cases[] = {
        {{200, 150}, {60, 40}, {120, 2},
         {{480, 150}, {170, 170}, {250, 170}, {60, 130}},
         {{0, 170}, {0, 0}, {230, 0}, {170, 0}}, 160},
        {{200, 150}, {60, 40}, {180, 2},
         {{480, 150}, {170, 170}, {250, 170}, {60, 130}},
         {{0, 170}, {0, 0}, {230, 0}, {170, 0}}, 70},
        // Reaching past the top and right edges.
        {{470, 310}, {40, 30}, {120, 2},
         {{480, 0}, {450, 325}, {0, 325}, {40, 295}},
         {{0, 325}, {0, 0}, {480, 0}, {450, 0}}, 160},
        // Reaching past the left and bottom edges.
        {{10, 5}, {40, 30}, {120, 2},
         {{480, 300}, {0, 20}, {450, 20}, {40, 0}},
         {{0, 20}, {0, 0}, {30, 0}, {-10, 0}}, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.y);
        NewbieGuideLayer* g = at(c.pair.first, c.pair.second);
        g->setGuideIndex(c.centre, c.size);
        for (int i = 0; i < 4; ++i) {
            LayerColor* dim = g->getDimLayer(i);
            ASSERT_NE(dim, nullptr);
            EXPECT_EQ(dim->getContentSize(), c.sizes[i]) << "layer " << i;
            EXPECT_EQ(dim->getPosition(), c.corners[i]) << "layer " << i;
            // Step (180, 2) is dimmed more lightly, at 70 instead of 160; its layers are otherwise
            // the same as in the first case.
            EXPECT_EQ(dim->getOpacity(), c.opacity);
            EXPECT_EQ(dim->getColor(), (ccColor3B{1, 1, 1}));
        }
        NineSliceSprite* frame = g->getTargetFrame();
        ASSERT_NE(frame, nullptr);
        // 20 points are added on each side. The frame is not cut at the window's edge, unlike the
        // dim layers.
        EXPECT_EQ(frame->getContentSize(), Size(c.size.width + 40, c.size.height + 40));
        EXPECT_EQ(frame->getPosition(), c.centre);
    }
    // (150, 4) places none.
    NewbieGuideLayer* g = at(150, 4);
    g->setGuideIndex(kCentre, kTarget);
    EXPECT_EQ(g->getDimLayer(0), nullptr);
}

TEST_F(GuideTest, ForcedGuidesReadLocalisedKeys) {
    struct Case {
        Pair pair;
        const char* key;
    };
    // Guide 1040 has a text for each step, so the step is part of its key. The others use one key
    // throughout, as (1060, 1) and (1060, 2) show.
    const Case cases[] = {
        {{1040, 1}, "NO_FORCE_GUIDE_1040_1"}, {{1040, 4}, "NO_FORCE_GUIDE_1040_4"},
        {{1040, 5}, "NO_FORCE_GUIDE_1040_5"}, {{1020, 1}, "NO_FORCE_GUIDE_1020"},
        {{1060, 1}, "NO_FORCE_GUIDE_1060"},   {{1060, 2}, "NO_FORCE_GUIDE_1060"},
        {{1080, 3}, "NO_FORCE_GUIDE_1080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        NewbieGuideLayer* g = at(c.pair.first, c.pair.second);
        g->setGuideIndex(kCentre, kTarget);
        ASSERT_NE(g->getBubbleText(), nullptr);
        // A key that is not in the table comes back unchanged. Without this check the comparison
        // below could pass on the bare key.
        EXPECT_STRNE(CCLocalizedString(c.key), c.key) << "the key is in the table";
        EXPECT_EQ(g->getBubbleText()->getUrlString(), CCLocalizedString(c.key));
    }
}

TEST_F(GuideTest, AGuideShortOfMessagesEndsItsStepsWithoutBubbleAndHand) {
    // The world's guide 130 cut to its first text.
    for (RmsNovGuideInfo& guide : RmsNovGuideData::instance()->guides)
        if (guide.guideId == 130 && guide.texts.size() > 1) guide.texts.resize(1);
    // Looked up again through the accessor the overlay's data offers, to be sure that the cut took
    // effect and exactly one text is left.
    const RmsNovGuideInfo* texts = RmsNovGuideData::instance()->getRmsRmsNovGuideInfoById(130);
    ASSERT_NE(texts, nullptr);
    ASSERT_EQ(texts->texts.size(), 1u);
    NewbieGuideLayer* g = at(130, 1);
    g->setGuideIndex(kCentre, kTarget);
    ASSERT_NE(g->getBubbleText(), nullptr);
    EXPECT_EQ(g->getBubbleText()->getUrlString(), texts->texts[0].text);
    ASSERT_NE(g->getHand(), nullptr);
    g->setGuideIndex(kCentre, kTarget);  // (130, 2): a second figure step
    // The index still goes up although there is no second text. The overlay has to notice this and
    // leave the bubble out instead of reading past the end.
    EXPECT_EQ(g->getMessageIndex(), 2);
    EXPECT_EQ(g->getBubble(), nullptr);
    EXPECT_EQ(g->getBubbleText(), nullptr);
    EXPECT_EQ(g->getHand(), nullptr);
    // The step itself goes on: mask and frame stay, so the player can still reach the target.
    ASSERT_NE(g->getMask(), nullptr);
    EXPECT_TRUE(g->getTargetFrame()->isVisible());
    // An id without record fares the same.
    g = at(135, 1);
    g->setGuideIndex(kCentre, kTarget);
    EXPECT_EQ(g->getBubble(), nullptr);
    EXPECT_EQ(g->getHand(), nullptr);
}

TEST_F(GuideTest, NeedHiddenHidesEverythingButTheFrame) {
    NewbieGuideLayer* g = at(120, 2);
    // The flag is set before setGuideIndex, so the parts are created hidden.
    g->setNeedHidden(true);
    g->setGuideIndex(kCentre, kTarget);
    ASSERT_NE(g->getGuideFigure(), nullptr);
    ASSERT_NE(g->getHand(), nullptr);
    // The parts must exist and be hidden, not be left out; figure and hand are checked for null
    // above. The first and last dim layers stand for the four.
    for (Node* n : std::vector<Node*>{g->getGuideFigure(), g->getBubble(), g->getHand(), g->getMask(),
                                      g->getDimLayer(0), g->getDimLayer(3)})
        EXPECT_FALSE(n->isVisible());
    EXPECT_TRUE(g->getTargetFrame()->isVisible());
    // Hidden, the mask lets every touch through.
    TouchProbe* control = TouchProbe::create(-128);
    scene_->addChild(control);
    // (20, 20) is well outside the opening, where a visible mask would keep the touch from the
    // probe.
    tap(20, 20);
    EXPECT_EQ(control->touches, 1);
}

TEST_F(GuideTest, TheHandSitsWhereItShouldAfterManySteps) {
    NewbieGuideLayer* g = at(1060, 2);  // a text for every step
    const Point targets[] = {{100, 100}, {300, 200}, {240, 60}};
    for (int i = 0; i < 30; ++i) {
        const Point& p = targets[i % 3];
        g->setGuideIndex(p, kTarget);
        // The uneven waits of 130 and 270 ms change the step at different points of the hand's
        // bob, so an offset carried over from one step to the next would add up over 30 rounds.
        advance(i % 2 ? 270 : 130);
    }
    g->setGuideIndex(kCentre, kTarget);
    Sprite* hand = g->getHand();
    ASSERT_NE(hand, nullptr);
    const Point base(kCentre.x - 10, kCentre.y + kTarget.height / 2);
    // Compared exactly and before any time passes: the hand must start from its base and not from
    // where the last bob was broken off.
    EXPECT_EQ(hand->getPosition(), base);
    // Half a bob up, then back after the whole bob (the bob's first frame
    // only starts it).
    advance(50);
    // The bob takes one second in all: 15 points up after 500 ms and back at the base after 500
    // more. The 0.5 tolerance allows for frame timing.
    advance(500);
    EXPECT_NEAR(hand->getPosition().y, base.y + 15, 0.5);
    advance(500);
    EXPECT_NEAR(hand->getPosition().y, base.y, 0.5);
    EXPECT_EQ(hand->getPosition().x, base.x);
}

TEST_F(GuideTest, TheFigureMovesOnceEveryThreeSeconds) {
    NewbieGuideLayer* g = at(110, 1);
    g->setGuideIndex(kCentre, kTarget);
    CCMPlayer* figure = g->getGuideFigure();
    ASSERT_NE(figure, nullptr);
    // The clip plays once and stops at its first frame.
    advance(1500);
    // The clip is over well before the three seconds, so the figure rests for the remainder.
    EXPECT_FALSE(figure->getStartPlay());
    EXPECT_EQ(figure->getFrame(), 0);
    // Together with the 1500 ms above this makes 3100 ms, just past the restart.
    advance(1600);
    EXPECT_TRUE(figure->getStartPlay()) << "restarted after 3 s";
    g->removeCurGuide();
    // Removing the step has to stop the timer as well, or it would go on firing for a figure that
    // is gone.
    EXPECT_FALSE(Director::instance()->getScheduler()->isScheduled(sel(&NewbieGuideLayer::playRoleAction), g));
}

TEST_F(GuideTest, TheOverlayIsFreedAtLogoutAndOnTheWaitingOverlaysTimeOut) {
    at(120, 2)->setGuideIndex(kCentre, kTarget);
    EXPECT_EQ(masksOnScene(), 1);
    ActionLoadLayer::instance()->showAction();
    // The two delays are in seconds and advance takes milliseconds. The extra 100 ms carries the
    // clock past the limit.
    advance((ActionLoadLayer::kAnimationDelay + ActionLoadLayer::kTimeOutDelay) * 1000 + 100);
    // existing() looks without creating. instance() would make a new overlay here and hide whether
    // the old one was freed.
    EXPECT_EQ(NewbieGuideLayer::existing(), nullptr);
    EXPECT_EQ(masksOnScene(), 0);
    EXPECT_EQ(alerts().size(), 1u);

    at(120, 2)->setGuideIndex(kCentre, kTarget);
    EXPECT_EQ(masksOnScene(), 1);
    Scene* persistent = scene_;
    // The extra reference keeps the scene alive through the logout, so its children can still be
    // counted afterwards. It is given back once the count is done.
    persistent->retain();
    AppDatarecive::loginOutGame();
    EXPECT_EQ(NewbieGuideLayer::existing(), nullptr);
    int masks = 0;
    // Counted on the scene that was kept, whatever the logout does with the running one.
    for (Node* child : each<Node>(persistent->getChildren())) masks += dynamic_cast<UnTouchLayer*>(child) != nullptr;
    EXPECT_EQ(masks, 0);
    persistent->release();
    // A new instance starts at guide 0.
    EXPECT_EQ(guide()->getNoveiceGuideId(), 0);
    EXPECT_TRUE(guide()->getCurIsEnd());
}

}  // namespace
}  // namespace screen_test
