/*
 * Drives the engine as a host would, through its entry functions, and checks what arrives in a
 * running scene. The first successful init has the factory build a ProbeApp, which runs a scene
 * with one Probe; frame times and touches come back through a Record owned by the fixture. A fake
 * clock and a silent audio backend sit underneath, so time moves only when a test moves it and the
 * sound state can be read. The engine's state lives in process-wide singletons, so the fixture
 * resets it before and after each of its tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/HostEntry.h"
#include "engine/app/HostEntryState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/textinput/IMEDelegate.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Owned by the fixture and shared by pointer with the application and its layer, so it can still
// be read whatever happens to them.
struct Record {
    // Counts factory calls, while launched counts finished-launching calls. Both are needed to
    // tell a second application from a second launch of the same one.
    int made = 0;
    int launched = 0;
    std::vector<float> dts;
    std::vector<Point> touches;
};

// Counts frames and touches of the scene it runs.
struct Probe : Layer {
    Record* record = nullptr;
    void update(float dt) override { record->dts.push_back(dt); }
    // Without this registration no touch would reach ccTouchBegan.
    void registerWithTouchDispatcher() override {
        Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    // Only the beginning of a touch is recorded, so a begin and end pair leaves one entry.
    bool ccTouchBegan(Touch* t, Event*) override {
        record->touches.push_back(t->getLocation());
        return true;
    }
};

struct ProbeApp : Application {
    explicit ProbeApp(Record* r) : record(r) {}
    Record* record;
    bool applicationDidFinishLaunching() override {
        ++record->launched;
        Scene* scene = Scene::create();
        // A new object holds one reference. autorelease() hands that one to the pool, and the
        // scene keeps the probe alive from addChild on.
        auto* probe = new Probe();
        probe->init();
        probe->autorelease();
        // Must be set before the scene runs, because update() and ccTouchBegan() use it without a
        // null check.
        probe->record = record;
        probe->setTouchEnabled(true);
        probe->scheduleUpdate();
        scene->addChild(probe);
        Director::instance()->runWithScene(scene);
        return true;
    }
};

class HostEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Also done before the test, so nothing left by earlier tests in the same process can leak
        // in.
        reset();
        auto backend = std::make_unique<SilentAudioBackend>();
        // The engine takes ownership in the next line, so this plain pointer is good only until
        // TearDown replaces the backend.
        audio = backend.get();
        AudioEngine::shared().setBackend(std::move(backend));
        // Captures the fixture itself, which is why TearDown has to clear the factory before the
        // fixture is gone.
        Application::setFactory([this] {
            ++record.made;
            return std::make_unique<ProbeApp>(&record);
        });
    }
    void TearDown() override {
        reset();
        Application::setFactory(nullptr);
        AudioEngine::shared().setBackend(nullptr);
    }
    // The pool is drained last, so that objects autoreleased while the application and the
    // Director let go are freed too.
    static void reset() {
        hostentry::resetForTests();
        Director::instance()->reset();
        AutoreleasePool::shared().drain();
    }
    Record record;
    SilentAudioBackend* audio = nullptr;
    // Declared before useClock, which points at it: members are destroyed in reverse order, so the
    // clock is uninstalled before it disappears.
    FakeClock clock;
    ScopedClock useClock{&clock};
};

// A second init still answers 1 but changes nothing: the frame size stays 960 by 640 although 1136
// was passed. The refused call with width 0 must not use up the one start.
TEST_F(HostEntryTest, OnlyTheFirstInitStartsTheApplication) {
    EXPECT_EQ(engineRendererInit(0, 640), 0);  // refused, nothing started
    EXPECT_EQ(record.made, 0);
    EXPECT_EQ(engineRendererInit(960, 640), 1);
    EXPECT_EQ(engineRendererInit(1136, 640), 1);
    EXPECT_EQ(record.made, 1);
    EXPECT_EQ(record.launched, 1);
    EXPECT_EQ(Director::instance()->getFrameSize(), Size(960, 640));
    EXPECT_NE(Application::sharedApplication(), nullptr);
}

// With no factory, init returns 0, and the frame and pause calls that follow must cope with there
// being no application.
TEST_F(HostEntryTest, WithoutAnApplicationNothingRuns) {
    Application::setFactory(nullptr);
    EXPECT_EQ(engineRendererInit(960, 640), 0);
    engineRendererFrame();
    engineRendererPause();
    EXPECT_EQ(Director::instance()->getRunningScene(), nullptr);
}

// A frame's time is the clock's advance since the previous frame. The 60 seconds spent paused must
// not show up as one huge step, so the first frame after resuming gets 0 and counting starts
// afresh.
TEST_F(HostEntryTest, FramesTakeTheRealTimeButNotTheTimeInTheBackground) {
    ASSERT_EQ(engineRendererInit(960, 640), 1);
    engineRendererFrame();  // switches to the scene
    clock.advanceSeconds(0.25);
    engineRendererFrame();
    clock.advanceSeconds(0.5);
    engineRendererFrame();

    engineRendererPause();
    EXPECT_FALSE(Director::instance()->isAnimating());
    clock.advanceSeconds(60);
    engineRendererFrame();  // stopped: nothing runs
    engineRendererResume();
    EXPECT_TRUE(Director::instance()->isAnimating());
    engineRendererFrame();
    clock.advanceSeconds(0.125);
    engineRendererFrame();
    // The frame that switches to the scene updates it with 0 as well.
    EXPECT_EQ(record.dts, (std::vector<float>{0, 0.25f, 0.5f, 0, 0.125f}));
}

TEST_F(HostEntryTest, OnTheVirtualClockFramesTakeTheTimeTheHostGives) {
    // The LL suffix makes the product 64-bit; as plain int it would overflow.
    clock.setWallMicros(1700000000LL * 1000000);
    engineUseVirtualClock();
    const int64_t wall = Clock::current().wallMicros(), mono = Clock::current().monotonicMicros();
    EXPECT_EQ(wall, 1700000000LL * 1000000);  // it starts at the present time
    engineUseVirtualClock();                  // a second call keeps the clock
    ASSERT_EQ(engineRendererInit(960, 640), 1);
    engineRendererFrame();
    // Had the outer clock still counted, the next frame would record 5.5 instead of 0.5.
    clock.advanceSeconds(5);  // the time outside no longer counts
    engineAdvanceVirtualClock(0.5);
    engineRendererFrame();
    // A negative step is ignored, so time never runs backwards and the next frame gets 0. The
    // total is therefore 0.5 + 0.25 seconds, the 750000 microseconds checked below.
    engineAdvanceVirtualClock(-1);
    engineRendererFrame();
    engineAdvanceVirtualClock(0.25);
    engineRendererFrame();
    EXPECT_EQ(record.dts, (std::vector<float>{0, 0.5f, 0, 0.25f}));
    EXPECT_EQ(Clock::current().wallMicros() - wall, 750000);
    EXPECT_EQ(Clock::current().monotonicMicros() - mono, 750000);

    hostentry::resetForTests();  // gives the clock back
    EXPECT_EQ(&Clock::current(), &clock);
}

TEST_F(HostEntryTest, BackgroundPausesAndForegroundResumesTheSound) {
    ASSERT_EQ(engineRendererInit(960, 640), 1);
    testing_support::TempDir dir;
    // A real file has to exist, because the engine doesn't pass missing ones on to the backend.
    AudioEngine::shared().playMusic(dir.write("city.mp3", "silent backend: never decoded"), true);
    ASSERT_TRUE(AudioEngine::shared().isMusicPlaying());
    engineRendererPause();
    EXPECT_TRUE(audio->isMusicPaused());
    engineRendererResume();
    EXPECT_FALSE(audio->isMusicPaused());
}

// The 960 by 640 frame shows 480 by 320 points with y up. So x = 480 halves to 240, and y = 160
// halves to 80 from the top, which is 320 - 80 = 240 from the bottom.
TEST_F(HostEntryTest, TouchesInFramePixelsArriveInPoints) {
    ASSERT_EQ(engineRendererInit(960, 640), 1);
    engineRendererFrame();
    const int id = 3;
    const float x = 480, y = 160;  // frame pixels, y down
    engineTouchesBegin(1, &id, &x, &y);
    engineTouchesEnd(1, &id, &x, &y);
    engineTouchesBegin(0, nullptr, nullptr, nullptr);  // nothing, no crash
    ASSERT_EQ(record.touches.size(), 1u);
    EXPECT_EQ(record.touches[0], Point(240, 240));
}

// Text goes to the attached delegate alone: what comes before attaching is dropped, and null text
// adds nothing even with a length of 3. Return arrives as an inserted newline.
TEST_F(HostEntryTest, TextEntriesReachTheAttachedDelegateAndTheHostOpensTheKeyboard) {
    struct Field : IMEDelegate {
        std::string text;
        int deletes = 0;
        bool canAttachWithIME() override { return true; }
        bool canDetachWithIME() override { return true; }
        void insertText(const char* t, int len) override { text.append(t, static_cast<size_t>(len)); }
        void deleteBackward() override { ++deletes; }
    } field;
    std::vector<int> opens;
    // The handler is a plain function pointer, so the lambda can capture nothing and gets the
    // vector through the user pointer.
    engineSetKeyboardHandler(
        [](int open, void* user) { static_cast<std::vector<int>*>(user)->push_back(open); }, &opens);
    ASSERT_EQ(engineRendererInit(960, 640), 1);
    engineTextInsert("ignored", 7);  // keyboard closed
    ASSERT_TRUE(field.attachWithIME());
    const std::string typed = "héllo";
    // The length is in bytes, 6 for these five letters. Passing 5 would cut off the last one.
    engineTextInsert(typed.data(), static_cast<int>(typed.size()));
    engineTextInsert(nullptr, 3);
    engineTextDeleteBackward();
    engineTextReturn();
    EXPECT_EQ(field.text, "héllo\n");
    EXPECT_EQ(field.deletes, 1);
    field.detachWithIME();
    // One open from attaching and one close from detaching; typing in between doesn't call the
    // handler.
    EXPECT_EQ(opens, (std::vector<int>{1, 0}));
}

// The leading language part decides, in either letter case, and region or encoding suffixes don't
// matter. Unsupported codes such as "pt_BR", and the empty one, give English.
TEST(ApplicationTest, LanguageFromTheHostsCode) {
    const struct {
        const char* code;
        LanguageType language;
    } cases[] = {
        {"en", kLanguageEnglish},    {"zh_CN.UTF-8", kLanguageChinese}, {"fr-FR", kLanguageFrench},
        {"IT", kLanguageItalian},    {"de_AT", kLanguageGerman},        {"es", kLanguageSpanish},
        {"ru_RU", kLanguageRussian}, {"ko", kLanguageKorean},           {"ja_JP", kLanguageJapanese},
        {"hu", kLanguageHungarian},  {"pt_BR", kLanguageEnglish},       {"C", kLanguageEnglish},
        {"", kLanguageEnglish},
    };
    for (const auto& c : cases) EXPECT_EQ(Application::languageForCode(c.code), c.language) << c.code;
    engineSetLanguage("ja_JP.UTF-8");
    EXPECT_EQ(Application::getCurrentLanguage(), kLanguageJapanese);
    // Null has to replace the Japanese set above with English rather than leave it in place.
    engineSetLanguage(nullptr);
    EXPECT_EQ(Application::getCurrentLanguage(), kLanguageEnglish);
}

}  // namespace
