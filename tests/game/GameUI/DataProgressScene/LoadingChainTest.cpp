// The chain of the loading scene as a player sees it: the order, the role
// animation's pauses, the hints, the bar, the version-list notice, the voice
// button, the end, and bad replies.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCClipLayer.h"
#include "LoadingFixture.h"
#include "engine/base/Array.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/gl/TextureCache.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/SoundController.h"
#include "game/GameUI/CreateRoleScene/CreateRoleScene.h"
#include "game/GameUI/DataProgressScene/DataProgressScene.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/data/LoginData.h"
#include "game/data/StaticData.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/AppDatarecive.h"

using namespace engine;

namespace loading_test {
namespace {

// Times are taken on the fake clock, so they depend on the number of frames a step takes and not
// on how busy the machine is.
class LoadingChainTest : public LoadingTest {
protected:
    // Milliseconds on the fake clock at which each request reached the
    // devserver, by id (the first time).
    std::map<int, double> requestTimes;
    // Runs the scene to its end and returns false if it is still there at the frame limit. The
    // requests are read at each check, so a time is that of the first check after the arrival, up
    // to one frame of 33.3 ms late. Times of an earlier run stay in the map and win over new ones:
    // clear requestTimes before recording again. The hook comes after the times, so it can rely on
    // the requests seen in the same check.
    bool runRecording(const std::function<void(DataProgressScene*)>& eachFrame = {}) {
        return runUntil([&] {
            for (int id : requests())
                if (!requestTimes.count(id)) requestTimes[id] = static_cast<double>(clock_.monotonicMicros()) / 1000;
            DataProgressScene* scene = loading();
            if (scene && eachFrame) eachFrame(scene);
            return scene == nullptr;
        });
    }
    static std::string hint(const std::string& key) { return std::string("Tips\xef\xbc\x9a") + CCLocalizedString(key.c_str()); }
    static std::string shown(DataProgressScene* scene) {
        return scene->getHintLabel() ? scene->getHintLabel()->getString() : std::string();
    }
    // Seeds the random source so that the next random(0, 2) gives r.
    static void pinRandom(int r) {
        // Tries seeds until the first number drawn falls into the wanted third of the range 0 to
        // 2^31: a draw of 2^30 gives 2^30 * 3 / 2^31 = 1.5, cut to 1. This has to be the mapping
        // random(0, 2) uses, and nothing else may draw between the seeding and the call under
        // test.
        for (long seed = 1;; ++seed) {
            Random probe(seed);
            if (static_cast<int>(probe.next() * 3 / (int64_t{1} << 31)) == r) {
                Random::shared().seed(seed);
                return;
            }
        }
    }
    // The alerts on the scene that offer the reconnect-or-login choice.
    static std::vector<CCAlertLayer*> reconnectChoices() {
        std::vector<CCAlertLayer*> out;
        for (CCAlertLayer* alert : alerts())
            if (alert->getTag() == AppDatarecive::kTagTimeOutAlert) out.push_back(alert);
        return out;
    }
    void tapVoice(DataProgressScene* scene) {
        // Goes through a tap, so that an overlay above the button can take it, which a direct call
        // of the handler would bypass.
        const Point p = scene->getVoiceButton()->getPosition();
        tap(p.x, p.y);
    }
};

// The order is written out here and first compared with the chain the game uses, so that a change
// there does not go unnoticed. It does not follow the numbers: 7215 comes before 7211, 7300 before
// 7213, and 7073 is last.
TEST_F(LoadingChainTest, TheChainRunsInItsOrderWithPausesAfter7012And7068) {
    const std::vector<int> order = {7006, 7007, 7008, 7009, 7010, 7011, 7012, 7013, 7014, 7015, 7017,
                                    7023, 7026, 7027, 7028, 7029, 7034, 7048, 7062, 7065, 7066, 7067,
                                    7068, 7069, 7070, 7071, 7072, 7201, 7202, 7203, 7204, 7205, 7206,
                                    7207, 7208, 7215, 7211, 7300, 7213, 7214, 7073};
    EXPECT_EQ(chain(), order);
    ASSERT_TRUE(start());
    ASSERT_TRUE(runRecording());
    std::vector<int> expected = {21001, 7003};
    expected.insert(expected.end(), order.begin(), order.end());
    std::vector<int> got = requests();
    // Package downloads have no action id and are recorded as 0. They run on a thread of their
    // own, so their place among the requests is not fixed and they are left out of the comparison.
    got.erase(std::remove(got.begin(), got.end(), 0), got.end());  // the package
    EXPECT_EQ(got, expected);
    // The role clip has three steps of 0.2 s; a plain step is a few frames.
    for (size_t i = 1; i < order.size(); ++i) {
        // Measured from one request to the next. Three steps of 200 ms make the 600 ms after 7012
        // and 7068, while 150 ms is four and a half frames of 33.3 ms.
        const double gap = requestTimes[order[i]] - requestTimes[order[i - 1]];
        if (order[i - 1] == 7012 || order[i - 1] == 7068)
            EXPECT_GE(gap, 600) << "after " << order[i - 1];
        else
            EXPECT_LE(gap, 150) << "after " << order[i - 1];
    }
}

TEST_F(LoadingChainTest, WithoutTheRoleClipNothingPausesAndNothingPlays) {
    std::filesystem::remove(dir_.file(std::string(DataProgressScene::kRoleAnimation) + "@2x.anu"));
    // The clip has to be removed before the scene is built, since the role player and the voice
    // button depend on it.
    DataProgressScene* scene = start();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getRolePlayer(), nullptr);
    EXPECT_EQ(scene->getVoiceButton(), nullptr);
    ASSERT_TRUE(runRecording());
    for (int id : {7013, 7069}) EXPECT_LE(requestTimes[id] - requestTimes[id - 1], 150) << id;
    EXPECT_EQ(tableRequests(), chain());
}

TEST_F(LoadingChainTest, HintsFollow7006And7026And7065) {
    // A hint shown is taken down at once, so that each new one shows.
    std::vector<std::pair<int, std::string>> hints;  // step counter, text
    std::set<std::string> allowed;
    for (int i = 0; i <= 10; ++i) allowed.insert(hint("LOAD_HINT_" + std::to_string(i)));
    script({{"packages", {{"count", 0}}}});
    ASSERT_TRUE(start());
    ASSERT_TRUE(runRecording([&](DataProgressScene* scene) {
        // The total becomes 41 once the version list has named every table as changed; a hint
        // shown before that belongs to no table and is passed over.
        if (scene->getStepTotal() < 41 || shown(scene).empty()) return;
        hints.emplace_back(scene->getStepCounter(), shown(scene));
        scene->getHintLabel()->setString("");
    }));
    ASSERT_EQ(hints.size(), 3u);
    // 7006, 7026 and 7065 are the 1st, 13th and 20th tables.
    EXPECT_EQ(hints[0].first, 1);
    EXPECT_EQ(hints[1].first, 13);
    EXPECT_EQ(hints[2].first, 20);
    for (const auto& [counter, text] : hints) EXPECT_TRUE(allowed.count(text)) << text;
    EXPECT_NE(hint("LOAD_HINT_10"), "Tips\xef\xbc\x9aLOAD_HINT_10") << "every hint has a text";
}

TEST_F(LoadingChainTest, TheBarGrowsWithTheCounterAndTheHeadFollows) {
    struct Row {
        int counter, total, width;
    };
    // Each width is counter * 300 / 41 in whole numbers, the fraction dropped: 10 * 300 / 41 =
    // 73.17 gives 73, and 40 * 300 / 41 = 292.68 gives 292.
    const std::vector<Row> rows = {{0, 41, 0},   {1, 41, 7},   {2, 41, 14},  {10, 41, 73},
                                   {20, 41, 146}, {30, 41, 219}, {40, 41, 292}};
    std::map<int, int> widths;  // counter -> width
    ASSERT_TRUE(start());
    ASSERT_TRUE(runRecording([&](DataProgressScene* scene) {
        if (scene->getStepTotal() != 41 || !scene->getBarClip() || !scene->getBarHead()) return;
        const int width = static_cast<int>(scene->getBarClip()->getContentSize().width);
        EXPECT_EQ(width, scene->getStepCounter() * 300 / 41);
        EXPECT_FLOAT_EQ(scene->getBarHead()->getPosition().x, scene->getBarOrigin().x + static_cast<float>(width));
        EXPECT_FLOAT_EQ(scene->getBarHead()->getPosition().y, scene->getBarOrigin().y);
        widths[scene->getStepCounter()] = width;
    }));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.counter);
        // A counter that passed between two checks would have no entry, so each of these steps has
        // to last at least one frame.
        ASSERT_TRUE(widths.count(r.counter));
        EXPECT_EQ(widths[r.counter], r.width);
    }
    EXPECT_EQ(widths.rbegin()->first, 40) << "7073 ends the scene without counting";
    EXPECT_EQ(widths.rbegin()->second, 292);
}

TEST_F(LoadingChainTest, TheNoticeOfTheForceFlag) {
    struct Case {
        const char* label;
        int pictures;
        bool cancel;
        int width;  // right after the button: 2 is the bar as it was built
    };
    // Sure leaves the bar as built. Cancel draws it from the counter, which is still 0 while 7006
    // is awaited, so the width becomes 0. With the pictures flag set Cancel does not redraw, and
    // the width stays 2.
    const std::vector<Case> cases = {{"sure only closes", 0, false, 2},
                                     {"cancel redraws", 0, true, 0},
                                     {"cancel with the pictures flag", 1, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server().server.clear();
        script({{"packages", {{"count", 0}}},
                {"version_list", {{"force", 1}, {"pictures", c.pictures}, {"notice", "News#$#The world is new."}}}});
        // An empty directory makes each case download the whole chain; with the files of the case
        // before, the request check at the end would find tables missing.
        freshDataDir();
        ASSERT_TRUE(start());
        // The notice, not a time-out alert.
        ASSERT_TRUE(runUntil([] { return !alerts().empty() && alerts()[0]->getTag() == CCAlertLayer::kTagInScene; }));
        DataProgressScene* scene = loading();
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->getAwaitedId(), 7006) << "the chain goes on";
        EXPECT_EQ(static_cast<int>(scene->getBarClip()->getContentSize().width), 2);
        CCAlertLayer* alert = alerts()[0];
        EXPECT_EQ(captions(alert), (std::vector<std::string>{CCLocalizedString("BUTTON_SURE"),
                                                             CCLocalizedString("BUTTON_CANCEL")}));
        if (c.cancel)
            alert->cancelCallBack(nullptr);
        else
            alert->sureCallBack(nullptr);
        // The alert is gone as soon as the callback returns, without a frame in between, so the
        // width read next is the button's own effect and not that of a counted step.
        EXPECT_TRUE(alerts().empty());
        EXPECT_EQ(static_cast<int>(scene->getBarClip()->getContentSize().width), c.width);
        ASSERT_TRUE(runUntil([] { return loading() == nullptr; }));
        EXPECT_EQ(tableRequests(), chain());
    }
}

TEST_F(LoadingChainTest, TheVoiceButtonPlaysTwoLinesAtMostThreeSecondsApart) {
    // The chain waits at 7009 (an empty answer) with the button free, for
    // less than the step's wait each time.
    script({{"faults", {{"7009", {{"mode", "empty"}}}}}});
    DataProgressScene* scene = start();
    ASSERT_TRUE(scene && scene->getVoiceButton());
    SoundController* sound = SoundController::Instance();
    // While 21001 is awaited the waiting overlay takes every tap.
    ASSERT_TRUE(ActionLoadLayer::current());
    tapVoice(scene);
    EXPECT_EQ(scene->getVoiceClicks(), 0);
    ASSERT_TRUE(runUntil([&] { return scene->getAwaitedId() == 7009; }));

    for (int r = 0; r <= 2; ++r) {
        SCOPED_TRACE(r);
        if (r > 0) {
            Director::instance()->replaceScene(DataProgressScene::scene());
            frame();
            scene = loading();
            ASSERT_TRUE(runUntil([&] { return scene->getAwaitedId() == 7009; }));
        }
        pinRandom(r);
        tapVoice(scene);
        EXPECT_EQ(sound->getCurrentEffect(), DataProgressScene::voiceFile(12 + r));
        EXPECT_FALSE(scene->isVoiceReady());
        advance(1000);
        tapVoice(scene);
        EXPECT_EQ(scene->getVoiceClicks(), 1) << "locked for 3 s";
        // Together with the 1000 ms above this is 3.3 s since the first tap, just past the lock of
        // 3 s.
        advance(2300);
        EXPECT_TRUE(scene->isVoiceReady());
        tapVoice(scene);
        EXPECT_EQ(sound->getCurrentEffect(), DataProgressScene::voiceFile(DataProgressScene::nextVoiceLine(r)));
        EXPECT_NE(sound->getCurrentEffect(), DataProgressScene::voiceFile(12 + r));
        advance(3300);
        // The effect is cleared first, so that a third line, if one were played, would show up.
        // The lock is over as well, so what refuses the tap is the limit of two.
        sound->stopEfSound();
        tapVoice(scene);
        EXPECT_EQ(scene->getVoiceClicks(), 2);
        EXPECT_EQ(sound->getCurrentEffect(), "") << "two lines a scene";
    }
    EXPECT_EQ(DataProgressScene::nextVoiceLine(0), 13);
    EXPECT_EQ(DataProgressScene::nextVoiceLine(1), 14);
    EXPECT_EQ(DataProgressScene::nextVoiceLine(2), 12);
}

TEST_F(LoadingChainTest, ARoleGoesToTheCityAndNoRoleToTheIntro) {
    for (int hasRole : {1, 0}) {
        SCOPED_TRACE(hasRole);
        server().server.clear();
        LoginData::instance()->hasRole = static_cast<int8_t>(hasRole);
        // Set to 0 for each case, or the check that a new player leaves it at 0 would see what the
        // case before left.
        StaticData::instance()->cityShown = 0;
        const int calls = host_->count("localMsg");
        ASSERT_TRUE(runThrough());
        frame();
        Scene* running = Director::instance()->getRunningScene();
        ASSERT_TRUE(running);
        EXPECT_EQ(host_->count("localMsg"), calls + 1);
        if (hasRole) {
            ASSERT_TRUE(SceneControl::current());
            EXPECT_EQ(running, SceneControl::current()->getCCScene());
            EXPECT_TRUE(MainCityScene::cityOfView(running->getChildByTag(MainCityScene::kTagInScene)));
            // The flag makes the city ask for its buildings as it comes in.
            ASSERT_TRUE(runUntil([] {
                // The raw targets are searched because requests() keeps just the ids of the
                // loading scene and would drop 1006.
                for (const std::string& r : server().server.requests())
                    if (r.find("ActionID=1006") != std::string::npos) return true;
                return false;
            }, 30));
        } else {
            EXPECT_TRUE(dynamic_cast<CreateRoleScene*>(running->getChildByTag(CreateRoleScene::kTagInScene)));
            EXPECT_EQ(StaticData::instance()->cityShown, 0);
        }
        EXPECT_TRUE(SoundController::Instance()->getPreloadOver());
    }
}

// With a role the town's picture is decoded by the time the version list is
// asked for, before the city is built; a new player's plot battle would
// purge it before the city, so for them it is not.
TEST_F(LoadingChainTest, TheTownsPictureIsDecodedWhileTheVersionListIsAwaited) {
    gl::TextureCache& cache = gl::TextureCache::shared();
    writePicture(std::filesystem::path(MainCityScene::backgroundFile()).filename().string(), 8, 4,
                 render_test::kWhite);
    // Lookups made before the picture was written may be remembered, so they are dropped here.
    FileUtils::shared().purgeCachedEntries();
    for (int hasRole : {1, 0}) {
        SCOPED_TRACE(hasRole);
        server().server.clear();
        // The first time of an id is the one kept, so a leftover 7003 would make the second case
        // look at the cache before its own list was asked for.
        requestTimes.clear();
        LoginData::instance()->hasRole = static_cast<int8_t>(hasRole);
        cache.removeTextureForKey(MainCityScene::backgroundFile());
        // Stays -1 until 7003 is seen and is then set once to 0 or 1. A run that never asked for
        // the list fails, since -1 equals neither value of hasRole.
        int decoded = -1;  // at the version list's request
        ASSERT_TRUE(start());
        ASSERT_TRUE(runRecording([&](DataProgressScene*) {
            if (decoded < 0 && requestTimes.count(7003))
                decoded = cache.textureForKey(MainCityScene::backgroundFile()) != nullptr;
        }));
        EXPECT_EQ(decoded, hasRole);
    }
}

TEST_F(LoadingChainTest, BadRepliesReadAsZerosAndTheChainGoesOn) {
    const std::string garbage = "ffff7f80000000ffffffff1234";
    struct Case {
        const char* label;
        nlohmann::json doc;
    };
    const std::vector<Case> cases = {
        {"21001 cut", {{"replies", {{"21001", {{"hex", "0952000005"}}}}}}},
        {"21001 absurd count", {{"replies", {{"21001", {{"hex", "09520000ff7f" + garbage}}}}}}},
        {"21001 error reply", {{"replies", {{"21001", {{"error", "no packages today#0"}}}}}}},
        {"7003 cut", {{"replies", {{"7003", {{"hex", "5b1b0000012200"}}}}}}},
        {"7003 garbled", {{"replies", {{"7003", {{"hex", "5b1b0000" + garbage + garbage}}}}}}},
        {"a table garbled", {{"replies", {{"7013", {{"hex", "651b0000" + garbage}}}}}}},
        {"a table cut", {{"faults", {{"7028", {{"mode", "truncate"}, {"keep", 9u}}}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server().server.clear();
        script(c.doc);
        // With no cached files the whole chain is due in each case, whatever the bad list or table
        // reads as.
        freshDataDir();
        ASSERT_TRUE(start());
        // Taps anywhere but on the voice button change nothing.
        int taps = 0;
        ASSERT_TRUE(runUntil([&] {
            if (!loading()) return true;
            // Every third check taps at y 300 with a moving x, 43 at the first tap and 439 at
            // most, so the taps fall at different moments of the chain.
            if (++taps % 3 == 0) tap(static_cast<float>(40 + taps % 400), 300);
            return false;
        }));
        EXPECT_EQ(tableRequests(), chain());
    }
}

// The point of the alert's button with this caption, in the tap's points.
bool buttonPoint(CCAlertLayer* alert, const std::string& caption, Point* out) {
    // The button is found by the text of its caption child. Its position is converted because it
    // counts from the alert, while a tap takes points of the screen. The first match wins; without
    // one the result is false and out stays as it was.
    for (Node* child : each<Node>(alert->getChildren())) {
        auto* button = dynamic_cast<CCButton*>(child);
        auto* title = button ? dynamic_cast<CCLabelExtShadow*>(button->getChildByTag(CCButton::kTagCaption)) : nullptr;
        if (!title || title->getString() != caption) continue;
        *out = alert->convertToWorldSpace(button->getPosition());
        return true;
    }
    return false;
}

TEST_F(LoadingChainTest, AStepWithoutItsTableOffersReconnectOrLogin) {
    struct Case {
        const char* label;
        nlohmann::json doc;
        int step;
        bool reconnect;  // else back to the login
    };
    const std::vector<Case> cases = {
        {"7013 error reply", {{"replies", {{"7013", {{"error", "busy#0"}}}}}}, 7013, true},
        {"7013 empty answer", {{"faults", {{"7013", {{"mode", "empty"}}}}}}, 7013, true},
        {"7003 error reply", {{"replies", {{"7003", {{"error", "busy#0"}}}}}}, 7003, true},
        // The dispatcher's alert of a failed transfer, and no second one.
        {"7013 HTTP 500", {{"faults", {{"7013", {{"mode", "http500"}}}}}}, 7013, true},
        {"7013 error reply, to the login", {{"replies", {{"7013", {{"error", "busy#0"}}}}}}, 7013, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server().server.clear();
        script({{"packages", {{"count", 0}}}});
        script(c.doc);
        freshDataDir();
        ASSERT_TRUE(start());
        // 1000 frames are about 33 s of fake time. After an empty answer the choice comes up only
        // when the step's own wait has run out, so the limit must be longer than that wait.
        ASSERT_TRUE(runUntil([] { return !reconnectChoices().empty(); }, 1000));
        DataProgressScene* scene = loading();
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->getAwaitedId(), c.step);
        const std::vector<int> sent = requests();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), c.step), 1);
        CCAlertLayer* alert = reconnectChoices()[0];
        EXPECT_EQ(captions(alert), (std::vector<std::string>{CCLocalizedString("HEAVY_LOGIN"),
                                                             CCLocalizedString("RECONNECTION")}));
        // It stays the only one while the player thinks.
        advance(40000);
        ASSERT_EQ(reconnectChoices().size(), 1u);
        EXPECT_EQ(loading(), scene);

        // Drops the scripted fault, so the step can succeed this time, and the recorded requests,
        // so the list below starts at the button.
        server().server.clear();
        Point button;
        ASSERT_TRUE(buttonPoint(alert, CCLocalizedString(c.reconnect ? "RECONNECTION" : "HEAVY_LOGIN"), &button));
        tap(button.x, button.y);
        EXPECT_TRUE(reconnectChoices().empty());
        if (c.reconnect) {
            ASSERT_TRUE(runUntil([] { return loading() == nullptr; }));
            std::vector<int> expected = c.step == 7003 ? std::vector<int>{7003} : std::vector<int>{};
            const std::vector<int>& tables = chain();
            // For 7013 this is 7013 to 7073; for 7003 it is 7003 followed by the whole chain from
            // 7006. Tables taken before the failure are not asked for again.
            expected.insert(expected.end(), std::find(tables.begin(), tables.end(), c.step == 7003 ? 7006 : c.step),
                            tables.end());
            EXPECT_EQ(requests(), expected) << "asked again from the step on";
        } else {
            frame();
            frame();
            Scene* running = Director::instance()->getRunningScene();
            ASSERT_TRUE(running);
            bool login = false;
            for (Node* child : each<Node>(running->getChildren())) login = login || dynamic_cast<LoginScene*>(child);
            EXPECT_TRUE(login);
        }
    }
}

}  // namespace
}  // namespace loading_test
