// The background most windows share stays decoded through a purge (a
// battle's), while the pictures nobody uses go.
#include <gtest/gtest.h>

#include "CityTest.h"
#include "engine/gl/TextureCache.h"
#include "CCKit/KitHelpers.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/TabModelLayer.h"

namespace city_test {
namespace {

class WindowBackgroundTest : public CityTest {};

TEST_F(WindowBackgroundTest, TheSharedBackgroundOutlivesAPurgeAndUnusedPicturesGo) {
    using engine::gl::TextureCache;
    enterCity();
    closeAlerts();
    const std::string background = FIT_STR("1001", "png");
    // The storage window shows the shared background; the pictures of its
    // own go with the same purge.
    MainCityScene::openModelByModelId(5);
    settle();
    TabModelLayer* window = topWindow();
    ASSERT_NE(window, nullptr);
    window->closeModalLayer(true, true);
    advance(1000);
    ASSERT_NE(TextureCache::shared().textureForKey(background), nullptr);
    const size_t before = TextureCache::shared().count();

    // What the director's purge does to the pictures.
    TextureCache::shared().removeUnusedTextures();
    EXPECT_NE(TextureCache::shared().textureForKey(background), nullptr);
    EXPECT_LT(TextureCache::shared().count(), before);
}

}  // namespace
}  // namespace city_test
