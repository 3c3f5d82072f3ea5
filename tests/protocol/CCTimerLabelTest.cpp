// The countdown label in the frame loop with a fake clock: its texts, its
// end, and its speed-up against the devserver on loopback.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "ProtocolSceneTest.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "framework/TimerManager.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "net/NetService.h"
#include "net/transport/TransportTestSupport.h"
#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

using namespace engine;

namespace protocol_test {
namespace {

// Stands in for the screen that owns a label. The shown text is copied before onEnd runs, because
// onEnd may destroy the label and nothing may be read from it afterwards.
class Watcher final : public CCTimerLabelDelegate {
public:
    void timerEnd(CCTimerLabel* label) override {
        ends.push_back(label->getShownString());
        if (onEnd) onEnd(label);
    }
    void addSpeed(CCTimerLabel*) override { ++speeds; }
    std::vector<std::string> ends;  // the text shown at each end
    int speeds = 0;
    std::function<void(CCTimerLabel*)> onEnd;
};

// Reads the English table from the source tree, so the expected texts are those of the resource
// file. A file that cannot be opened gives an empty string, and the text checks then fail.
std::string packagedEnglish() {
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/resources/Localized_en");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Puts labels in a running scene and lets the timer manager tick them from the frame loop, so
// advance() decides how much of a countdown passes.
class TimerLabelTest : public ProtocolSceneTest {
protected:
    void SetUp() override {
        ProtocolSceneTest::SetUp();
        useTable(packagedEnglish());
        TimerManager::Instance()->startSchedule();
    }
    void TearDown() override {
        // Labels leave the scene while the network service still exists.
        scene_->removeAllChildrenWithCleanup(true);
        // Drops the cached strings so that a later test does not see this one's table. The manager
        // goes last, when no label is left to tick.
        PurgeCCLocalizedStringCached();
        ProtocolSceneTest::TearDown();
        TimerManager::purgeInstance();
    }
    // The cache must be purged after the file is written; otherwise texts looked up earlier would
    // still come from the previous table.
    void useTable(const std::string& text) {
        dir_.write("Localized_en", text);
        setLocalizedLanguage(0);
        PurgeCCLocalizedStringCached();
    }
    // The caller gets a label that only the scene holds on to. Once it is removed from the scene
    // it is destroyed, so a test that reads it later must retain it first.
    CCTimerLabel* label(Watcher* watcher) {
        CCTimerLabel* l = CCTimerLabel::initTimerLabel(7);
        l->setDelegate(watcher);
        scene_->addChild(l);
        return l;
    }
    // The values 24, 1, 2 and 3 come back in the query built by SpeedUpTest::request(). The colour
    // flag 1 makes the text red.
    static ColdInfo cooldown(int seconds) {
        ColdInfo c;
        c.coldType = 24;
        c.coldListId = 1;
        c.bossColdType = 2;
        c.seconds = seconds;
        c.colorFlag = 1;
        c.noviceFlag = 3;
        return c;
    }
};

TEST_F(TimerLabelTest, CountdownTexts) {
    struct Case {
        int seconds;
        bool needDay, needHour, stroke;
        const char* shown;
        const char* afterASecond;
    };
    // 90061 s is 86400 + 3600 + 60 + 1, hence one day and 01:01:01. A unit that is switched off
    // runs over into the next smaller one: without days the hours reach 25, and without hours 3600
    // s reads 60:00.
    const Case cases[] = {
        {90061, true, true, false, "1 d 01:01:01", "1 d 01:01:00"},
        {90061, true, true, true, "1 d 01:01:01", "1 d 01:01:00"},
        {90061, false, true, false, "25:01:01", "25:01:00"},
        {3600, false, false, false, "60:00", "59:59"},
        {3600, true, true, false, "01:00:00", "00:59:59"},  // no day text under a day
        {86401, true, false, false, "1 d 00:01", "1 d 00:00"},
        {86400, true, true, false, "1 d 00:00:00", "23:59:59"},  // a whole day left goes on
        {8125, false, true, true, "02:15:25", "02:15:24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + (c.needDay ? " days" : "") + (c.needHour ? " hours" : "") +
                     (c.stroke ? " stroke" : ""));
        Watcher watcher;
        CCTimerLabel* l = label(&watcher);
        l->setNeedDay(c.needDay);
        l->setNeedHour(c.needHour);
        l->setIsStroke(c.stroke);
        l->startTimer(c.seconds);
        EXPECT_EQ(l->getShownString(), c.shown);
        // A stroked text is drawn by the shadow label, any other by the rich label.
        EXPECT_TRUE(c.stroke ? l->getShadowLabel() != nullptr : l->getRichLabel() != nullptr);
        EXPECT_EQ(l->getParent(), scene_);
        // One tick and 100 ms to spare, well short of the second tick.
        advance(1100);
        EXPECT_EQ(l->getShownString(), c.afterASecond);
        EXPECT_EQ(l->getTime(), c.seconds - 1);
        EXPECT_TRUE(watcher.ends.empty());
        l->removeFromParent();
        // The manager lets go of a destroyed label's timer only when it ticks, so frames must run
        // before the count.
        advance(100);  // the manager's next tick
        EXPECT_EQ(TimerManager::Instance()->timerCount(), 0u) << "a destroyed label's timer leaves";
    }
}

TEST_F(TimerLabelTest, LocalisedFormatsThatDoNotFitAreShownAsTheyStand) {
    // The day text is a format for one integer. Only the first table fits; the others ask for
    // strings, a write through %n or a second number, for which there is no argument, so they must
    // appear unformatted.
    const std::pair<const char*, const char*> tables[] = {
        {"\"DAYS\" = \"%d days, \";\n", "1 days, 01:01:01"},
        {"\"DAYS\" = \"%s%s%n \";\n", "%s%s%n 01:01:01"},
        {"\"DAYS\" = \"%d%d \";\n", "%d%d 01:01:01"},
    };
    for (const auto& [table, shown] : tables) {
        SCOPED_TRACE(table);
        useTable(table);
        Watcher watcher;
        CCTimerLabel* l = label(&watcher);
        // Only the day flag is set. The hours in the expected texts come from the label's default.
        l->setNeedDay(true);
        l->startTimer(90061);
        EXPECT_EQ(l->getShownString(), shown);
        l->removeFromParent();
    }
}

TEST_F(TimerLabelTest, TheEndCallsBackOnceWithZero) {
    struct Case {
        int seconds;
        bool withDelegate;
        bool ownerFreesIt;  // the delegate removes and frees the label in its call
    };
    // The second case destroys the label inside its own end call, the third has nobody to tell,
    // and the last must not end after its first second.
    const Case cases[] = {{1, true, false}, {1, true, true}, {1, false, false}, {2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + (c.withDelegate ? " delegate" : "") +
                     (c.ownerFreesIt ? " freed by its owner" : ""));
        Watcher watcher;
        CCTimerLabel* l = label(c.withDelegate ? &watcher : nullptr);
        // With this reference the label can still be examined after it has left the scene.
        l->retain();  // the screen's reference
        if (c.ownerFreesIt)
            watcher.onEnd = [](CCTimerLabel* ended) {
                // These two calls give up the scene's reference and the test's, so the label is
                // gone before timerEnd returns. The loop must not touch l after that, which is why
                // this case leaves through continue.
                ended->removeFromParent();
                ended->release();
            };
        l->startTimer(c.seconds);
        // Stops 50 ms before the end, at 950 ms for a one-second countdown; the 200 ms below carry
        // it to 1150 ms.
        advance(1000.0 * c.seconds - 50);
        EXPECT_TRUE(watcher.ends.empty());
        EXPECT_EQ(l->getParent(), scene_);
        advance(200);
        EXPECT_EQ(TimerManager::Instance()->timerCount(), 0u);
        if (c.withDelegate) {
            EXPECT_EQ(watcher.ends, std::vector<std::string>{"00:00:00"});
        }
        if (c.ownerFreesIt) {
            // Three more seconds, in which a timer still running would report a second end.
            advance(3000);
            EXPECT_EQ(watcher.ends.size(), 1u);
            continue;
        }
        EXPECT_EQ(l->getTime(), 0);
        EXPECT_EQ(l->getShownString(), "00:00:00");
        if (c.withDelegate) {
            EXPECT_EQ(l->getParent(), nullptr);
        } else {
            EXPECT_EQ(l->getParent(), scene_) << "without a delegate it stays, showing zero";
        }
        advance(3000);
        EXPECT_EQ(watcher.ends.size(), c.withDelegate ? 1u : 0u);
        EXPECT_EQ(l->getShownString(), "00:00:00");
        l->removeFromParent();
        l->release();
    }
}

// No frame runs between the start and the checks, so the end has to be reported from within
// startTimer itself. A negative time is shown as zero.
TEST_F(TimerLabelTest, ACountdownThatIsOverAtTheStartEndsOnceAndStartsNoTimer) {
    for (int seconds : {0, -5}) {
        SCOPED_TRACE(seconds);
        Watcher watcher;
        CCTimerLabel* l = label(&watcher);
        // The label leaves the scene during startTimer and would be destroyed there without this
        // reference.
        l->retain();
        l->startTimer(cooldown(seconds), true);
        EXPECT_EQ(l->getShownString(), "00:00:00");
        EXPECT_EQ(watcher.ends.size(), 1u);
        EXPECT_EQ(l->getParent(), nullptr);
        EXPECT_EQ(TimerManager::Instance()->timerCount(), 0u);
        advance(3000);
        EXPECT_EQ(watcher.ends.size(), 1u);
        l->release();
    }
}

TEST_F(TimerLabelTest, ColoursOfARecordAndAFixedColour) {
    Watcher watcher;
    CCTimerLabel* l = label(&watcher);
    EXPECT_EQ(l->getLabelColour(), kColorBlack);
    ColdInfo blue = cooldown(50);
    // Flag 0 gives blue; the records that cooldown() makes carry 1, which gives red.
    blue.colorFlag = 0;
    l->startTimer(blue, true);
    EXPECT_EQ(l->getLabelColour(), (ccColor3B{53, 63, 193}));
    l->startTimer(cooldown(40), true);
    EXPECT_EQ(l->getLabelColour(), (ccColor3B{255, 0, 0}));
    EXPECT_EQ(l->getRichLabel()->getStringColor(), (ccColor3B{255, 0, 0}));
    EXPECT_EQ(l->getColdInfo().seconds, 40);
    // Starting with a bare number goes back to black. It is the third start on this label, and the
    // timer count below shows that they all share one timer.
    l->startTimer(30);
    EXPECT_EQ(l->getLabelColour(), kColorBlack);
    EXPECT_EQ(l->getColdInfo().seconds, 40) << "a plain countdown keeps the record";
    EXPECT_EQ(TimerManager::Instance()->timerCount(), 1u);

    // From here the fixed colour wins over the red that the record's flag would give.
    l->setUseColor({255, 0, 255});
    l->startTimer(cooldown(20), true);
    EXPECT_EQ(l->getLabelColour(), (ccColor3B{255, 0, 255})) << "the fixed colour stays";
    // The colour is expected in the drawn text only after the next tick, so a second has to pass
    // first.
    l->setLabelColor({0, 255, 0});
    advance(1100);
    EXPECT_EQ(l->getRichLabel()->getStringColor(), (ccColor3B{0, 255, 0}));
}

TEST_F(TimerLabelTest, TheSpeedUpButtonGoesRightOfTheTextOnce) {
    // The picture's size gives the numbers below: half of 35 is the 17.5 between the end of the
    // text and the button's centre, and 60 + 35 makes the width 95.
    writePicture("main_2001_12@2x.png", 35, 20, render_test::kWhite);
    Watcher watcher;
    CCTimerLabel* l = label(&watcher);
    l->setNeedClockSpAndBtn(true);
    EXPECT_EQ(l->getSpeedButton(), nullptr) << "no text yet";
    // A size set by hand survives startTimer; without one the label takes the size of its text, as
    // the anchor test shows.
    l->setContentSize(Size(60, 20));
    l->startTimer(100);
    l->setNeedClockSpAndBtn(false);
    EXPECT_EQ(l->getSpeedButton(), nullptr);
    l->setNeedClockSpAndBtn(true);
    CCButton* button = l->getSpeedButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getParent(), l);
    EXPECT_EQ(button->getZOrder(), CCTimerLabel::kZSpeedButton);
    EXPECT_EQ(button->getContentSize(), Size(35, 20));
    EXPECT_FLOAT_EQ(button->getPosition().x, l->getRichLabel()->getContentSize().width + 17.5f);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 95);
    EXPECT_FALSE(button->isDisabled());
    // The effect is the reverse of what the name suggests: true disables the button.
    l->setCanClick(true);
    EXPECT_TRUE(button->isDisabled());
    // Asking again must keep the same button and not widen the label a second time, which would
    // give 130.
    l->setNeedClockSpAndBtn(true);
    EXPECT_EQ(l->getSpeedButton(), button);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 95);
}

TEST_F(TimerLabelTest, AnAnchorPlacesTheText) {
    Watcher watcher;
    CCTimerLabel* l = label(&watcher);
    // Anchored at the middle of its right edge. In the label's own coordinates that is (width,
    // height / 2), so this point must land on the position 100, 50 whatever the width of the text.
    l->setAnchorPoint(Point(1, 0.5f));
    l->setPosition(100, 50);
    l->startTimer(3600);
    ASSERT_TRUE(l->getRichLabel());
    const Size t = l->getRichLabel()->getContentSize();
    EXPECT_GT(t.width, 0);
    EXPECT_EQ(l->getContentSize(), t);
    // Right-aligned: the text ends at the label's position.
    const Point end = l->convertToWorldSpace(Point(t.width, t.height / 2));
    EXPECT_FLOAT_EQ(end.x, 100);
    EXPECT_FLOAT_EQ(end.y, 50);
}

// The speed-up against the devserver: 1017 with Optype 1 asks the price,
// Optype 2 buys the cooldown off.
class SpeedUpTest : public TimerLabelTest {
protected:
    // The handler reads ask and done when a request arrives, not when it is installed, so a test
    // may change ask at any time before the label sends.
    void SetUp() override {
        TimerLabelTest::SetUp();
        ASSERT_GT(server.start(0), 0);
        NetService* net = NetService::Instance();
        net->setServerURL("http://127.0.0.1:" + std::to_string(server.port()) + "/game/?");
        net->setSessionString("Sid");
        net->setSessionID("s1");
        server.setHandler(CCTimerLabel::kReplySpeedUp, [this](const devserver::Request& r) {
            return devserver::Reply{200, wire::replyBody(CCTimerLabel::kReplySpeedUp,
                                                         r.value("Optype") == "1" ? ask : done)};
        });
    }
    // The labels and the network service go first, while the server is still there to answer.
    void TearDown() override {
        TimerLabelTest::TearDown();
        server.stop();
    }
    // A refusal ends after the message. Only result 0 is followed by the cooldown, the price and
    // the confirm flag.
    static std::string reply(uint8_t result, const std::string& message, int seconds, int price, uint8_t confirm) {
        wire::WireWriter w;
        w.u8(result).wstr(message);
        if (result == 0) w.u8(24).u8(1).i32(seconds).u8(0).i32(price).u8(confirm).u8(0);
        return w.bytes();
    }
    // Runs frames until done holds (the reply reached the label).
    bool waitFor(const std::function<bool()>& done) {
        // Each try runs 10 ms of frames, so the countdowns go on during the wait as well.
        return transport_test::pumpUntil([&] {
            advance(10);
            return done();
        });
    }
    // The parameters after ActionID are in alphabetical order and the strings are compared whole,
    // so a change of order or an extra parameter fails the test.
    static std::string request(int opType) {
        return "/game/?ActionID=1017&CleanWorldBossType=2&ClientInnerVersion=10&ClientMobileType=3&ColdListId=1"
               "&ColdTimeType=24&NoviceClean=3&Optype=" +
               std::to_string(opType) + "&Sid=s1";
    }
    static std::vector<std::string> texts(CCAlertLayer* alert) {
        std::vector<std::string> out;
        for (Node* child : each<Node>(alert->getChildren()))
            if (auto* text = dynamic_cast<LabelTTF*>(child)) out.push_back(text->getString());
        return out;
    }

    devserver::DevServer server;
    // The default answer to a price request: 77 s left, 50 to pay, and a confirmation wanted. Its
    // empty message must not produce a toast.
    std::string ask = reply(0, "", 77, 50, 1);
    std::string done = reply(0, "Cooldown cleared", 0, 0, 0);
};

TEST_F(SpeedUpTest, ThePriceIsConfirmedAndTheCooldownBoughtOff) {
    Watcher watcher;
    CCTimerLabel* l = label(&watcher);
    // A successful purchase takes the label out of the scene, and it is still examined after that.
    l->retain();
    l->startTimer(cooldown(100), true);
    l->addspeedEvnet(nullptr);
    ASSERT_TRUE(waitFor([] { return !alerts().empty(); }));
    EXPECT_EQ(server.requests(), std::vector<std::string>{request(1)});

    ASSERT_EQ(alerts().size(), 1u);
    CCAlertLayer* alert = alerts()[0];
    EXPECT_EQ(l->getConfirmAlert(), alert);
    EXPECT_EQ(texts(alert), std::vector<std::string>{"Clear this cooldown for 50 flowers?"});
    EXPECT_EQ(captions(alert), (std::vector<std::string>{"OK", "Back"}));
    // The reply replaces the 100 s of the record with its own 77 s and clears the colour flag,
    // while fields it does not carry keep their values. The second request therefore still sends
    // boss type 2.
    EXPECT_EQ(l->getColdInfo().seconds, 77);
    EXPECT_EQ(l->getColdInfo().colorFlag, 0);
    EXPECT_EQ(l->getColdInfo().bossColdType, 2) << "not in the reply";
    EXPECT_EQ(watcher.speeds, 0);
    EXPECT_EQ(CCTipsLayer::current(), nullptr);

    alert->sureCallBack(nullptr);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(l->getConfirmAlert(), nullptr);
    // Only the reply to the purchase tells the delegate; pressing the button alone does not.
    ASSERT_TRUE(waitFor([&] { return watcher.speeds > 0; }));
    EXPECT_EQ(server.requests(), (std::vector<std::string>{request(1), request(2)}));
    EXPECT_EQ(watcher.speeds, 1);
    EXPECT_EQ(l->getParent(), nullptr);
    ASSERT_TRUE(CCTipsLayer::current());
    EXPECT_FALSE(l->isActive()) << "it left the network service with the scene";
    l->release();
}

TEST_F(SpeedUpTest, ARefusalIsAToastAndTheCountdownGoesOn) {
    ask = reply(3, "Not enough flowers", 0, 0, 0);
    Watcher watcher;
    CCTimerLabel* l = label(&watcher);
    l->startTimer(cooldown(100), true);
    l->addspeedEvnet(nullptr);
    ASSERT_TRUE(waitFor([] { return CCTipsLayer::current() != nullptr; }));
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(watcher.speeds, 0);
    EXPECT_EQ(l->getParent(), scene_);
    EXPECT_EQ(l->getColdInfo().seconds, 100);
    // Read after the wait, whose frames may already have used up some of the countdown.
    const int left = l->getTime();
    advance(1100);
    EXPECT_EQ(l->getTime(), left - 1);
}

TEST_F(SpeedUpTest, OnlyTheLabelThatAskedReadsTheReply) {
    ask = reply(3, "Not enough flowers", 0, 0, 0);
    Watcher first, second;
    CCTimerLabel* a = label(&first);
    CCTimerLabel* b = label(&second);
    a->startTimer(cooldown(100), true);
    b->startTimer(cooldown(200), true);
    // The refusal leaves a listening, so when b asks later, both labels are offered the same
    // reply.
    a->addspeedEvnet(nullptr);  // refused; a stays registered
    ASSERT_TRUE(waitFor([] { return CCTipsLayer::current() != nullptr; }));
    CCTipsLayer::freeInstance();

    ask = reply(0, "", 77, 50, 1);
    advance(20);
    b->addspeedEvnet(nullptr);
    ASSERT_TRUE(waitFor([] { return !alerts().empty(); }));
    // Gives a further frames in which it could wrongly open a question of its own.
    advance(50);
    // If a had stopped listening, the checks below would pass without proving anything.
    ASSERT_TRUE(a->isActive());
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(a->getConfirmAlert(), nullptr);
    EXPECT_NE(b->getConfirmAlert(), nullptr);
    EXPECT_EQ(a->getColdInfo().seconds, 100);
}

TEST_F(SpeedUpTest, WithoutADelegateNothingIsSent) {
    CCTimerLabel* l = label(nullptr);
    l->startTimer(cooldown(100), true);
    l->addspeedEvnet(nullptr);
    // Time enough for a request to show up at the server, had one been sent.
    advance(200);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(l->isActive());
}

TEST_F(SpeedUpTest, TheConfirmationClosesWithTheCountdownOrOutlivesTheLabel) {
    for (bool countdownEnds : {true, false}) {
        SCOPED_TRACE(countdownEnds ? "countdown ends" : "label destroyed");
        // Clears the requests of the first round, so the second can count from its own price
        // request.
        server.clear();
        Watcher watcher;
        CCTimerLabel* l = label(&watcher);
        l->startTimer(cooldown(100), true);
        l->addspeedEvnet(nullptr);
        ASSERT_TRUE(waitFor([] { return !alerts().empty(); }));
        ASSERT_EQ(alerts().size(), 1u);
        if (countdownEnds) {
            // Restarting replaces the time left on the timer already running, so the end comes
            // after 3 s instead of 100. Nothing retains the label, so afterwards only the watcher
            // is read.
            l->startTimer(3);  // the running timer, three seconds left
            EXPECT_EQ(TimerManager::Instance()->timerCount(), 1u);
            advance(3500);
            EXPECT_EQ(watcher.ends.size(), 1u);
            EXPECT_TRUE(alerts().empty()) << "the question went with the countdown";
        } else {
            CCAlertLayer* alert = alerts()[0];
            // The alert stays open after its label has gone. Pressing its button must then close
            // it without reaching the label, so the price request remains the only one sent.
            l->removeFromParent();  // destroyed with the alert open
            advance(20);
            alert->sureCallBack(nullptr);
            advance(200);
            EXPECT_TRUE(alerts().empty());
            EXPECT_EQ(server.requests().size(), 1u) << "no speed-up for a label that is gone";
        }
    }
}

}  // namespace
}  // namespace protocol_test
