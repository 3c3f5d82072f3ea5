// The engine's gallery of feature scenes, which a host may start instead of
// the game (its tests do); in a build without the gallery there is none.
#include <memory>

#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "platform/GameEntry.h"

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

#if GAME_STARTS_GALLERY
class GalleryApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::instance();
        director->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ExactFit);
        director->setContentScaleFactor(2.0f);
        director->setAnimationInterval(1.0 / 30);
#if GAME_HAS_KIT_GALLERY
        kitgallery::registerScenes();
#endif
#if GAME_HAS_BATTLE_GALLERY
        battlegallery::registerScenes();
#endif
        engine::Scene* scene = gallery::createScene("index");
        if (!scene) return false;
        director->runWithScene(scene);
        return true;
    }
};
#endif

}  // namespace

extern "C" int gameStartsGallery(void) {
#if GAME_STARTS_GALLERY
    engine::Application::setFactory([] { return std::make_unique<GalleryApplication>(); });
    return 1;
#else
    return 0;
#endif
}
