/*
 * Brings the engine's shared state back to a known start around a test, and gives tests ways to
 * write pictures, run a scene and read back pixels. SetUp and TearDown both end in resetEngine, so
 * scenes, textures and programs do not pass from one test to the next. The GL fixture adds a
 * context, which is made after the base reset and dropped only after the base teardown.
 */
#include "RenderFixture.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/Draw.h"
#include "engine/gl/GLState.h"
#include "engine/gl/Image.h"
#include "engine/gl/ProgramCache.h"
#include "engine/gl/RenderConfig.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"

namespace render_test {

namespace {
// The order goes from users to what they use: the director and the autorelease pool let go of
// nodes before the frame, texture and program caches are purged.
void resetEngine() {
    engine::Director::instance()->reset();
    engine::AutoreleasePool::shared().drain();
    engine::gl::flushBatch();
    engine::SpriteFrameCache::purgeShared();
    engine::gl::TextureCache::purgeShared();
    engine::gl::ProgramCache::purgeShared();
    // Read after the director's reset, so a factor set by a test is not carried over.
    engine::gl::setContentScale(engine::Director::instance()->getContentScaleFactor());
    engine::FileUtils::shared().reset();
}
}  // namespace

void RenderTest::SetUp() { resetAll(); }

void RenderTest::TearDown() { resetEngine(); }

void RenderTest::resetAll() {
    resetEngine();
    // Has to follow resetEngine, which resets FileUtils and with it the search paths.
    engine::FileUtils::shared().setSearchPaths({dir_.path()});
    engine::gl::resetDrawCallCount();
}

engine::Scene* RenderTest::runScene() {
    engine::Renderer::install();
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance()->runWithScene(scene);
    engine::Director::instance()->mainLoop(0);
    return scene;
}

bool nearPixel(const Pixel& a, const Pixel& b, int tolerance) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(a[c] - b[c]) > tolerance) return false;
    return true;
}

std::string describe(const Pixel& p) {
    return "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]) + ")";
}

std::string RenderTest::writePicture(const std::string& name, int w, int h,
                                     const std::function<Pixel(int, int)>& fill) {
    // The cast comes first so that the whole product is computed as size_t, not int.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel p = fill(x, y);
            for (int c = 0; c < 4; ++c) rgba[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(p[c]);
        }
    const std::string path = dir_.file(name);
    // A name may hold subfolders, which must exist before the file is written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(engine::gl::writePNG(path, rgba.data(), w, h)) << path;
    return path;
}

void GLRenderTest::SetUp() {
    RenderTest::SetUp();
    // A skip in SetUp leaves out the test body, but TearDown still runs, then with an empty
    // context_.
    if (!makeContext(960, 640)) GTEST_SKIP() << "no offscreen GLES2 context could be made: " << contextError_;
}

void GLRenderTest::TearDown() {
    // GL names go while their context is current.
    RenderTest::TearDown();
    context_.reset();
}

bool GLRenderTest::makeContext(int w, int h) {
    // Nothing made under the previous context is kept.
    if (context_) resetAll();
    // Dropped before create() runs; plain assignment would keep the old context alive until the
    // new one existed.
    context_.reset();
    context_ = engine::gl::OffscreenContext::create(w, h, &contextError_);
    if (!context_) return false;
    engine::Director::instance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    engine::Renderer::install();
    engine::gl::resetDrawCallCount();
    return true;
}

void GLRenderTest::drawFrame() { engine::Director::instance()->drawScene(); }

Pixel GLRenderTest::pixel(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    engine::gl::readPixels({x, y, 1, 1}, p);
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace render_test
