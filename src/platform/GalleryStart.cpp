// What the library starts until the game has an application of its own:
// the engine's gallery of feature scenes (or, in a build without it, an
// empty scene).
#include <memory>

#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"

#if GAME_STARTS_GALLERY
#include "Gallery.h"
#endif
#if GAME_HAS_KIT_GALLERY
#include "KitGallery.h"
#endif
#if GAME_HAS_BATTLE_GALLERY
#include "BattleGallery.h"
#endif

namespace {

class GalleryApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::instance();
        director->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ExactFit);
        director->setContentScaleFactor(2.0f);
        director->setAnimationInterval(1.0 / 30);
        engine::Scene* scene = nullptr;
#if GAME_HAS_KIT_GALLERY
        kitgallery::registerScenes();
#endif
#if GAME_HAS_BATTLE_GALLERY
        battlegallery::registerScenes();
#endif
#if GAME_STARTS_GALLERY
        scene = gallery::createScene("index");
#endif
        if (!scene) {
            scene = engine::Scene::create();
            scene->addChild(engine::LayerColor::create({24, 24, 32, 255}));
        }
        director->runWithScene(scene);
        return true;
    }
};

[[maybe_unused]] const bool installed = [] {
    if (!engine::Application::hasFactory())
        engine::Application::setFactory([] { return std::make_unique<GalleryApplication>(); });
    return true;
}();

}  // namespace
