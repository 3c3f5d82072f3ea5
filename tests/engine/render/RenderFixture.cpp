#include "RenderFixture.h"

#include <vector>

#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/gl/Draw.h"
#include "engine/gl/Image.h"
#include "engine/gl/ProgramCache.h"
#include "engine/gl/RenderConfig.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"

namespace render_test {

namespace {
void resetAll() {
    engine::Director::instance()->reset();
    engine::AutoreleasePool::shared().drain();
    engine::gl::flushBatch();
    engine::SpriteFrameCache::purgeShared();
    engine::gl::TextureCache::purgeShared();
    engine::gl::ProgramCache::purgeShared();
    engine::gl::setContentScale(engine::Director::instance()->getContentScaleFactor());
    engine::FileUtils::shared().reset();
}
}  // namespace

void RenderTest::SetUp() {
    resetAll();
    engine::FileUtils::shared().setSearchPaths({dir_.path()});
    engine::gl::resetDrawCallCount();
}

void RenderTest::TearDown() { resetAll(); }

std::string RenderTest::writePicture(const std::string& name, int w, int h,
                                     const std::function<Pixel(int, int)>& fill) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel p = fill(x, y);
            for (int c = 0; c < 4; ++c) rgba[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(p[c]);
        }
    const std::string path = dir_.file(name);
    EXPECT_TRUE(engine::gl::writePNG(path, rgba.data(), w, h)) << path;
    return path;
}

}  // namespace render_test
