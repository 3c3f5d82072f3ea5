#pragma once
#include <string>

#include "engine/app/Application.h"
#include "engine/base/Geometry.h"

// The screen set-up the launch chooses by platform kind.
struct ScreenSetup {
    engine::Size designSize;
    float contentScale = 2.0f;
    std::string resourceFolder;  // the whole search-resolution order
};

// The screen model of an iPad or iPhone by its frame size in pixels (either
// orientation): 3 for a 2048x1536 iPad, 4 for a 960x640 iPhone, 5 for a
// 1136x640 iPhone; 0 for everything else.
int RETINA_MODEL(int platform, const engine::Size& frame);
// The same for the running platform and the director's frame.
int RETINA_MODEL();

ScreenSetup screenSetupFor(int platform, const engine::Size& frame);

// The game's application: configures the director and the search path,
// starts the process-wide services in a fixed order and runs the login
// scene; saves and restores the sound switches around the background.
class AppDelegate : public engine::Application {
public:
    bool initInstance() override { return true; }
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
