// The fortune dialog over the city and the devserver: the state of 4007 both
// ways, tries that pay and win until none is left, a refused or cut try that
// changes nothing, the city paused while it is open and resumed once by any
// way it leaves, and the guide 1190.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "CityTest.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/FortuneModel/FortuneModel.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/common/CityHooks.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/data/MainCityData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace city_test {
namespace {

// Opens the fortune dialog in a running city and checks what the replies to 4007 and 4008 do to
// its text, its button, the balances and the labels on the bar. SetUp puts a recorder into the
// shared pauseCity hook; it notes each call in pauses and passes it on to the earlier hook kept in
// cityPause, which TearDown puts back. Both variables stand outside the class because a lambda
// used as a plain function pointer can capture nothing.
std::vector<bool> pauses;
// The hook in place before the recorder; it may be null, so it is tested before each call.
void (*cityPause)(bool) = nullptr;

class FortuneTest : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the city would be entered on a broken fixture.
        if (HasFatalFailure()) return;
        enterCity();
        closeAlerts();
        // The list outlives a single test, so it is emptied before the recorder goes in.
        pauses.clear();
        cityPause = CityHooks::shared().pauseCity;
        CityHooks::shared().pauseCity = [](bool stop) {
            pauses.push_back(stop);
            if (cityPause) cityPause(stop);
        };
    }
    void TearDown() override {
        // Put back first, so that taking down the city no longer goes through the recorder.
        CityHooks::shared().pauseCity = cityPause;
        NewbieGuideLayer::freeInstance();
        CityTest::TearDown();
    }
    FortuneModel* open() {
        FortuneModel* f = FortuneModel::create();
        // A plain EXPECT, since a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_NE(f, nullptr);
        settle();
        return f;
    }
    std::string label(int tag) const {
        auto* l = dynamic_cast<LabelTTF*>(bar()->getChildByTag(tag));
        // The marker tells a missing label from one with an empty text.
        return l ? l->getString() : "<none>";
    }
    // The texts of the rising tips on the scene; they go.
    static std::vector<TipsActionLayer*> tips() {
        std::vector<TipsActionLayer*> out;
        for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
            if (auto* t = dynamic_cast<TipsActionLayer*>(child)) out.push_back(t);
        return out;
    }
    // The effect hangs on the scene and not in the dialog, so it is looked up there by its tag.
    static bool effectShown() {
        return Director::instance()->getRunningScene()->getChildByTag(FortuneModel::kTagEffect) != nullptr;
    }
};

TEST_F(FortuneTest, TriesPayAndWinUntilNoneIsLeftThenARefusalChangesNothing) {
    FortuneModel* f = open();
    EXPECT_EQ(sent(4007), 1);
    EXPECT_EQ(pauses, std::vector<bool>{true});
    EXPECT_EQ(f->getMessageLabel()->getString(), "Tries left today: 3. A try costs 10 ZEV coins.");
    EXPECT_FALSE(f->getUseButton()->isDisabled());
    // The world pays 800, 1500, then 3000 gold for 10 ZEV coins each.
    const struct {
        int coins, premium;
        const char* state;
        bool disabled;
    } tries[] = {{88800, 490, "Tries left today: 2. A try costs 10 ZEV coins.", false},
                 {90300, 480, "Tries left today: 1. A try costs 10 ZEV coins.", false},
                 {93300, 470, "No tries left today. Come back tomorrow.", true}};
    for (const auto& t : tries) {
        SCOPED_TRACE(t.coins);
        f->useCallBack(nullptr);
        settle();
        EXPECT_EQ(MainCityData::instance()->coins, t.coins);
        EXPECT_EQ(MainCityData::instance()->premium, t.premium);
        EXPECT_EQ(label(RollMenuLayer::kTagCoinLabel), std::to_string(t.coins));
        EXPECT_EQ(label(RollMenuLayer::kTagPremiumLabel), std::to_string(t.premium));
        EXPECT_EQ(f->getMessageLabel()->getString(), t.state);
        EXPECT_EQ(f->getUseButton()->isDisabled(), t.disabled);
        EXPECT_TRUE(effectShown());
        EXPECT_FALSE(tips().empty());
        // Without this wait the effect and tip of one try would satisfy the checks of the next.
        advance(4000);  // the effect (5 x 0.16 s) and the tip go
        EXPECT_FALSE(effectShown());
    }
    // A try without one left: the effect and the server's message, nothing else.
    f->useCallBack(nullptr);
    settle();
    // Three wins and the refused one: the client still sends a try when none is left.
    EXPECT_EQ(sent(4008), 4);
    EXPECT_EQ(MainCityData::instance()->coins, 93300);
    EXPECT_EQ(label(RollMenuLayer::kTagCoinLabel), "93300");
    EXPECT_TRUE(f->getUseButton()->isDisabled());
    EXPECT_TRUE(effectShown());
    EXPECT_EQ(tips().size(), 1u);
    // The next day's state says so.
    f->closeCallBack(nullptr);
    // One day in microseconds. The LL matters, as 86,400,000,000 does not fit a 32-bit int. The
    // server's time is then set from the same clock, so both move to the next day.
    clock_.advanceMicros(86400LL * 1000000);
    serverSeconds_ = clock_.epochSeconds();
    FortuneModel* again = open();
    EXPECT_FALSE(again->getUseButton()->isDisabled());
    again->closeCallBack(nullptr);
    settle();
}

TEST_F(FortuneTest, NoTryLeftDisablesAndACutOrFailedTryKeepsButtonAndCounters) {
    // A first byte of 0 means no try is left; the dialog shows the server's text and disables the
    // button.
    wire::WireWriter none;
    none.u8(0).wstr("Nothing today.");
    server_.script(4007, devserver::Reply{200, wire::replyBody(4007, none.bytes())});
    FortuneModel* f = open();
    EXPECT_EQ(f->getMessageLabel()->getString(), "Nothing today.");
    EXPECT_TRUE(f->getUseButton()->isDisabled());

    wire::WireWriter failed;  // a refusal that names other balances
    // Whole and readable, with balances of 5 and 6 that must not be taken over, because the first
    // byte marks a refusal.
    failed.u8(1).wstr("The tree is bare.").u8(1).wstr("Try again.").i32(5).i32(6);
    wire::WireWriter won;
    won.u8(0).wstr("Won.").u8(1).wstr("Again?").i32(1).i32(2);
    const std::string whole = won.bytes();
    const struct {
        // The second body loses its last two bytes and so ends inside the final 32-bit number; the
        // third is empty.
        std::string body;
    } cuts[] = {{failed.bytes()}, {whole.substr(0, whole.size() - 2)}, {std::string()}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.body.size());
        server_.script(4008, devserver::Reply{200, wire::replyBody(4008, c.body)});
        f->useCallBack(nullptr);
        settle();
        EXPECT_EQ(f->getMessageLabel()->getString(), "Nothing today.");
        EXPECT_TRUE(f->getUseButton()->isDisabled());
        // Still the starting balance: a reply cut at its end must not be applied in part.
        EXPECT_EQ(MainCityData::instance()->coins, 88000);
        EXPECT_EQ(label(RollMenuLayer::kTagCoinLabel), "88000");
        EXPECT_TRUE(effectShown());
        EXPECT_FALSE(tips().empty());
        advance(4000);
    }
    f->closeCallBack(nullptr);
    settle();
}

TEST_F(FortuneTest, TheCityResumesOnceWhicheverWayTheDialogLeaves) {
    FortuneModel* f = open();
    f->closeCallBack(nullptr);
    // The second close must not resume the city again; the list would then hold two false entries.
    f->closeCallBack(nullptr);
    settle();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    // Taken off the scene without its close button.
    pauses.clear();
    f = open();
    ASSERT_NE(f->getModalLayer(), nullptr);
    // Goes round closeCallBack altogether, so the city has to be resumed by the dialog's removal
    // itself.
    f->getModalLayer()->removeFromParentAndCleanup(true);
    settle();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(FortuneTest, GuideOneThousandOneHundredNinetyTakesATouchAnywhere) {
    MainCityData::instance()->pendingGuideId = FortuneModel::kGuide;
    FortuneModel* f = open();
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    ASSERT_NE(guide, nullptr);
    // Step 1 over the whole screen; the overlay counts on to the next.
    EXPECT_TRUE(guide->checkGuideIndex(FortuneModel::kGuide, 2));
    EXPECT_TRUE(guide->getTouchAnyWhere());
    EXPECT_NE(guide->getMask(), nullptr);
    // An empty size: no single spot is marked, in keeping with a touch taken anywhere.
    EXPECT_EQ(guide->getTargetSize(), Size());
    EXPECT_EQ(guide->getDelegate(), f);
    f->touchNewbieGuide();
    EXPECT_EQ(MainCityData::instance()->pendingGuideId, -1);
    f->closeCallBack(nullptr);
    settle();
    // The overlay outlives the dialog, so it must let go of its delegate when the dialog closes.
    EXPECT_EQ(guide->getDelegate(), nullptr);
}

}  // namespace
}  // namespace city_test
