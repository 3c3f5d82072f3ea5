// The application delegate: screen set-up by platform kind and screen
// model, the launch on this (Android-like) platform in its order, and the
// sound switches across the background.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/render/RenderFixture.h"
#include "engine/support/FileUtils.h"
#include "framework/CCFileManager.h"
#include "framework/SoundController.h"
#include "framework/TimerManager.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/data/StaticData.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/AppDatarecive.h"
#include "net/NetService.h"
#include "platform/AppDelegate.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Runs the pure set-up functions over a table, with no director involved. The rows pin the
// fallbacks: an iPhone frame of 2048x1536 matches no model, so it gets model 0 and the "iphone"
// folder, while the iPad keeps "ipadhd" even for model 0. Only the 1136x640 iPhone gets the wider
// 568x320 design, and the content scale is 2 in each row.
TEST(ScreenSetup, ByPlatformKindAndScreenModel) {
    const struct {
        int platform;
        Size frame;
        int model;
        Size design;
        const char* folder;
    } cases[] = {
        {kTargetIpad, Size(2048, 1536), 3, Size(480, 320), "ipadhd"},
        {kTargetIpad, Size(1024, 768), 0, Size(480, 320), "ipadhd"},
        {kTargetIphone, Size(640, 960), 4, Size(480, 320), "iphonehd"},
        {kTargetIphone, Size(1136, 640), 5, Size(568, 320), "iphonehd"},
        {kTargetIphone, Size(480, 320), 0, Size(480, 320), "iphone"},
        {kTargetIphone, Size(2048, 1536), 0, Size(480, 320), "iphone"},
        {kTargetAndroid, Size(960, 640), 0, Size(480, 320), "iphone"},
        {kTargetAndroid, Size(1920, 1080), 0, Size(480, 320), "iphone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.platform) + " " + std::to_string(c.frame.width));
        EXPECT_EQ(RETINA_MODEL(c.platform, c.frame), c.model);
        const ScreenSetup setup = screenSetupFor(c.platform, c.frame);
        EXPECT_EQ(setup.designSize, c.design);
        EXPECT_EQ(setup.contentScale, 2.0f);
        EXPECT_EQ(setup.resourceFolder, c.folder);
    }
}

// Gives each test scratch directories, a silent audio backend and a 1280x720 frame, then tears
// down the singletons that a launch brings up, so that no test inherits the services of the one
// before.
class AppDelegateTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
        FileUtils::shared().setWritablePath(data_.path());
        dir_.write("city.mp3", "music");
        dir_.write("click.mp3", "effect");
        auto silent = std::make_unique<SilentAudioBackend>();
        // The raw pointer is taken before the move, because the engine owns the backend afterwards
        // and the tests still have to query it.
        audio_ = silent.get();
        AudioEngine::shared().setBackend(std::move(silent));
        Director::instance()->setFrameSize(1280, 720);
        StaticData::freeInstance();
    }
    // The game's singletons go first, while what RenderTest::SetUp built still stands. The backend
    // is replaced last, and from then on audio_ must not be used.
    void TearDown() override {
        AppDatarecive::freeInstance();
        ActionLoadLayer::freeInstance();
        NetService::purgeInstance();
        SoundController::purgeInstance();
        TimerManager::purgeInstance();
        CCFileManager::purgeInstance();
        RenderTest::TearDown();
        AudioEngine::shared().setBackend(nullptr);
    }

    testing_support::TempDir data_;
    // Borrowed from AudioEngine; valid from SetUp until TearDown sets another backend.
    SilentAudioBackend* audio_ = nullptr;
};

TEST_F(AppDelegateTest, LaunchSetsUpTheScreenAndStartsTheServicesInOrder) {
    // The length is given because the data starts with a zero byte: built from the bare literal,
    // the string would be empty.
    data_.write("SoundConfig.bin", std::string("\x00\x01\x00\x00\x00\x3F\x00\x00\x00\x3F", 10));
    testing_support::LogCapture log;
    AppDelegate app;
    ASSERT_TRUE(app.run());

    Director* director = Director::instance();
    EXPECT_EQ(director->getProjection(), Projection::TwoD);
    // The design size stays 480x320 although the frame has another shape, so the axes scale
    // differently: 1280 / 480 is about 2.67, 720 / 320 is 2.25.
    EXPECT_EQ(director->getWinSize(), Size(480, 320));
    EXPECT_EQ(director->getFrameSize(), Size(1280, 720));  // the whole frame, stretched
    EXPECT_EQ(director->getContentScaleFactor(), 2.0f);
    EXPECT_EQ(FileUtils::shared().getSearchResolutionsOrder(), std::vector<std::string>{"iphone/"});
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    EXPECT_TRUE(director->getScheduler()->isScheduled(static_cast<UpdateSelector>(&TimerManager::handleLoop),
                                                      TimerManager::Instance()));
    // The switches of the settings file, copied.
    EXPECT_FALSE(StaticData::instance()->musicOn);
    EXPECT_TRUE(StaticData::instance()->effectsOn);

    std::vector<std::string> steps;
    // Keeps just the text behind "launch: " (8 characters) and skips other log lines, so extra
    // logging does not upset the comparison, but a new, renamed or reordered launch step does.
    for (const std::string& line : log.lines())
        if (const size_t at = line.find("launch: "); at != std::string::npos) steps.push_back(line.substr(at + 8));
    EXPECT_EQ(steps, (std::vector<std::string>{"director", "screen", "timers", "dispatcher", "request builder",
                                               "sound", "switches", "login scene"}));

    // One frame is run before the running scene is asked for. The login node must be in it by
    // then, yet still hidden.
    director->mainLoop(0);
    Scene* running = director->getRunningScene();
    ASSERT_NE(running, nullptr);
    Node* login = running->getChildByTag(LoginScene::kTagLoginScene);
    ASSERT_NE(dynamic_cast<LoginScene*>(login), nullptr);
    EXPECT_FALSE(login->isVisible());
}

// One launched application goes through all four switch pairs. Going to the background must pause
// everything whatever the switches say; coming back must resume only what is switched on. For
// {true, false} the music plays again while the effect stays paused.
TEST_F(AppDelegateTest, BackgroundKeepsTheSwitchesAndForegroundResumesByThem) {
    const struct {
        bool music, effects;
    } cases[] = {{false, true}, {true, false}, {true, true}, {false, false}};
    AppDelegate app;
    ASSERT_TRUE(app.run());
    SoundController* sound = SoundController::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.effects));
        sound->setBgSound(c.music);
        sound->setEfSound(c.effects);
        // Both sounds are started on the engine itself, not through SoundController, so that there
        // is an effect to pause even in the cases with effects off.
        AudioEngine::shared().playMusic("city.mp3", true);
        AudioEngine::shared().playEffect("click.mp3");

        app.applicationDidEnterBackground();
        EXPECT_FALSE(Director::instance()->isAnimating());
        EXPECT_EQ(StaticData::instance()->musicOn, c.music);
        EXPECT_EQ(StaticData::instance()->effectsOn, c.effects);
        EXPECT_TRUE(audio_->isMusicPaused());
        EXPECT_EQ(audio_->pausedEffects().size(), audio_->playingEffects().size());

        app.applicationWillEnterForeground();
        EXPECT_TRUE(Director::instance()->isAnimating());
        EXPECT_EQ(audio_->isMusicPlaying(), c.music);
        EXPECT_EQ(audio_->pausedEffects().empty(), c.effects);
        // An effect left paused by this case would otherwise still be counted in pausedEffects()
        // during the next one.
        AudioEngine::shared().stopAllEffects();
        AudioEngine::shared().stopMusic();
    }
}

}  // namespace
