/*
 * Gives each test its own offscreen context, a projection in pixels and a draw count of 0.
 * Teardown sends what is still queued and empties the shared caches before it destroys the context
 * their GL objects belong to.
 */
#include "GLTestSupport.h"

#include <random>

#include "engine/gl/Draw.h"
#include "engine/gl/GLState.h"
#include "engine/gl/ProgramCache.h"
#include "engine/gl/TextureCache.h"

namespace gltest {

std::array<float, 16> ortho(float w, float h) {
    // For w = 64, x = 0 maps to -1 and x = 64 to 64 * 2 / 64 - 1 = 1.
    return {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
}

TempDir::TempDir() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("engine_gl_test_" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void GLContextTest::SetUp() {
    std::string error;
    context_ = engine::gl::OffscreenContext::create(kSurfaceSide, kSurfaceSide, &error);
    if (!context_) GTEST_SKIP() << "no offscreen GLES2 context could be made: " << error;
    mvp_ = ortho(kSurfaceSide, kSurfaceSide);
    engine::gl::clear({0, 0, 0, 0});
    engine::gl::resetDrawCallCount();
}

void GLContextTest::TearDown() {
    engine::gl::flushBatch();
    engine::gl::TextureCache::purgeShared();
    engine::gl::ProgramCache::purgeShared();
    context_.reset();
}

std::array<int, 4> GLContextTest::pixel(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    engine::gl::readPixels({x, y, 1, 1}, p);
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace gltest
