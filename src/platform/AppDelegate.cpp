/*
 * Sets the game up at launch and handles its moves to and from the background. Launch picks a
 * design size, content scale and resource folder from the platform and frame size, gives them to
 * the director, then touches the services one after another and runs the login scene. StaticData
 * carries the two sound switches: launch and the move to the background fill them from
 * SoundController, and the return to the foreground reads them.
 */
#include "platform/AppDelegate.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/support/FileUtils.h"
#include "framework/SoundController.h"
#include "framework/TimerManager.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"

using namespace engine;

namespace {

constexpr float kDesignWidth = 480, kDesignHeight = 320, kWideDesignWidth = 568;

bool isFrame(const Size& frame, float a, float b) {
    return (frame.width == a && frame.height == b) || (frame.width == b && frame.height == a);
}

}  // namespace

// The platform must match as well as the size: an iPhone frame of 2048x1536 gives 0.
int RETINA_MODEL(int platform, const Size& frame) {
    if (platform == kTargetIpad && isFrame(frame, 2048, 1536)) return 3;
    if (platform == kTargetIphone && isFrame(frame, 960, 640)) return 4;
    if (platform == kTargetIphone && isFrame(frame, 1136, 640)) return 5;
    return 0;
}

int RETINA_MODEL() {
    return RETINA_MODEL(Application::getTargetPlatform(), Director::instance()->getFrameSize());
}

ScreenSetup screenSetupFor(int platform, const Size& frame) {
    // These defaults stand for an iPhone of no known model, which gets 480x320, scale 2 and the
    // "iphone" folder.
    ScreenSetup setup{Size(kDesignWidth, kDesignHeight), 2.0f, "iphone"};
    if (platform == kTargetIpad) {
        setup.resourceFolder = "ipadhd";
    } else if (platform == kTargetIphone) {
        const int model = RETINA_MODEL(platform, frame);
        if (model == 4 || model == 5) setup.resourceFolder = "iphonehd";
        // Half of 1136x640 is 568x320, so only the width changes and the scale of 2 still fits the
        // frame exactly.
        if (model == 5) setup.designSize.width = kWideDesignWidth;
    } else {
        // Follows the design height; at the present 320 it comes to 2.0, the same as the default.
        setup.contentScale = 2.0f * (320.0f / setup.designSize.height);
    }
    return setup;
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::instance();
    // The engine's entry has given the director the surface's frame size.
    director->setProjection(Projection::TwoD);
    logDebug("launch: director");

    const ScreenSetup setup = screenSetupFor(getTargetPlatform(), director->getFrameSize());
    FileUtils::shared().setSearchResolutionsOrder({setup.resourceFolder});
    director->setContentScaleFactor(setup.contentScale);
    // ExactFit scales each axis on its own to fill the frame, so a frame of another shape, such as
    // a 4:3 iPad, shows the 3:2 design slightly stretched.
    director->setDesignResolutionSize(setup.designSize.width, setup.designSize.height, ResolutionPolicy::ExactFit);
    director->setAnimationInterval(1.0 / 30);
    logDebug("launch: screen");

    // The log line after each step shows how far a launch got if it stops partway.
    TimerManager::Instance()->startSchedule();
    logDebug("launch: timers");
    AppDatarecive::instance();
    logDebug("launch: dispatcher");
    GameAction::Instance();
    logDebug("launch: request builder");
    SoundController* sound = SoundController::Instance();
    logDebug("launch: sound");
    StaticData* statics = StaticData::instance();
    statics->musicOn = sound->getBgSound();
    statics->effectsOn = sound->getEfSound();
    logDebug("launch: switches");

    Scene* login = LoginScene::scene();
    // The director is never handed a null scene; the services above have been started by then all
    // the same.
    if (!login) return false;
    director->runWithScene(login);
    logDebug("launch: login scene");
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    StaticData* statics = StaticData::instance();
    SoundController* sound = SoundController::Instance();
    // Stored here because the way back decides by these copies. Pausing below is unconditional,
    // while resuming is not: with music off and effects on, only the effects resume.
    statics->musicOn = sound->getBgSound();
    statics->effectsOn = sound->getEfSound();
    Director::instance()->stopAnimation();
    AudioEngine::shared().pauseMusic();
    AudioEngine::shared().pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::instance()->startAnimation();
    StaticData* statics = StaticData::instance();
    if (statics->musicOn) AudioEngine::shared().resumeMusic();
    if (statics->effectsOn) AudioEngine::shared().resumeAllEffects();
}
