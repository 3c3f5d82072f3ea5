// Particles drawn on a real offscreen GLES2 context.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/core/Matrix.h"
#include "engine/gl/Draw.h"
#include "engine/gl/GLState.h"
#include "engine/gl/Image.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/GLTestSupport.h"
#include "engine/particle/ParticlePresets.h"

using namespace engine;
using engine::gl::Image;
using engine::gl::Screenshot;
using gltest::GLContextTest;

namespace {

// Draws particle systems into a small offscreen surface and reads pixels back to check place,
// colour and number of draw calls. The fixture sets up an orthographic projection with one unit
// per pixel, so node positions can be used directly as pixel coordinates. Each test configures a
// system, calls update to emit, then visit and flushBatch, and only then looks at the framebuffer.
struct ParticleRenderTest : GLContextTest {
    void SetUp() override {
        GLContextTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before anything relies on the context.
        if (IsSkipped()) return;
        Director::instance();  // made first: a new director loads its own projection
        MatrixStack::projection().reset();
        MatrixStack::projection().load(Mat4::ortho(0, gltest::kSurfaceSide, 0, gltest::kSurfaceSide, -1, 1));
        MatrixStack::modelView().reset();
    }
    void TearDown() override {
        MatrixStack::projection().reset();
        // Drained before the base TearDown, so autoreleased systems and textures go while the
        // fixture's context is still there.
        AutoreleasePool::shared().drain();
        GLContextTest::TearDown();
    }
    // A system at pos of n still, square particles of one colour, spread
    // over +-var (emitted where the system is when update runs).
    ParticleSystem* still(unsigned n, float size, Point var, Point pos, ccColor4F color) {
        ParticleSystem* ps = ParticleSystem::createWithTotalParticles(n);
        ps->setRandom(&rng);
        ps->setLife(10);
        // High enough that one update(1) fills the system: 1000 particles are due and the total n
        // caps them.
        ps->setEmissionRate(1000);
        ps->setStartSize(size);
        ps->setPosVar(var);
        ps->setPosition(pos);
        ps->setStartColor(color);
        // The same colour at both ends of life keeps the pixels independent of a particle's age.
        ps->setEndColor(color);
        return ps;
    }
    // A fixed seed, and a new fixture for each test, make every run draw the same numbers.
    Random rng{3};
};

}  // namespace

TEST_F(ParticleRenderTest, ParticlesShowTheirTextureAndColourWhereTheyAre) {
    Image img;
    // Four opaque white pixels, so the particle colour comes through the texture unchanged.
    const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(img.initWithRGBA(white, 2, 2, false));
    gl::Texture2D* tex = gl::Texture2D::createWithImage(img);
    ParticleSystem* ps = still(1, 16, Point(), Point(20, 40), {1, 0, 0, 1});
    ps->setTexture(tex);
    ps->update(1);
    ps->visit();
    gl::flushBatch();
    const std::array<int, 4> red{255, 0, 0, 255}, none{0, 0, 0, 0};
    EXPECT_EQ(pixel(20, 40), red);
    EXPECT_EQ(pixel(13, 33), red) << "16-point square around the centre";
    // The square covers 20 +- 8, that is x from 12 to 28, so 11 and 29 lie just outside.
    EXPECT_EQ(pixel(11, 40), none);
    EXPECT_EQ(pixel(29, 40), none);
}

TEST_F(ParticleRenderTest, PresetsDrawTheBuiltInDotInOneCall) {
    // The flower adds up: many soft dots brighten the centre; far corners stay dark.
    ParticleFlower* flower = ParticleFlower::createWithTotalParticles(60);
    flower->setRandom(&rng);
    flower->setPosition(32, 32);
    // Without speed the dots stay near the centre and overlap there.
    flower->setSpeed(0);
    flower->setSpeedVar(0);
    flower->setStartSize(24);
    flower->setStartSizeVar(0);
    flower->setEmissionRate(60);
    flower->update(1);
    ASSERT_EQ(flower->getParticleCount(), 60u);
    gl::resetDrawCallCount();
    flower->visit();
    gl::flushBatch();
    EXPECT_EQ(gl::drawCallCount(), 1u);
    const auto centre = pixel(32, 32);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 200);
    EXPECT_EQ(pixel(2, 2), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(61, 61), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(ParticleRenderTest, SystemScaleAndSpreadPlaceParticlesInTheWorld) {
    // Scale 2 around (32, 32): a spread of +-10 lands within +-20 pixels.
    ParticleSystem* ps = still(200, 2, Point(10, 10), Point(32, 32), {0, 1, 0, 1});
    ps->setScale(2);
    ps->update(1);
    ps->visit();
    gl::flushBatch();
    Screenshot shot;
    ASSERT_TRUE(gl::captureFramebuffer(&shot));
    int lit = 0, outside = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.at(x, y)[1] > 0) {
                ++lit;
                // The size scales as well: 2 * 2 = 4 pixels, so a particle centred at +-20 reaches
                // +-22, and 23 leaves one pixel of slack.
                if (std::abs(x - 32) > 23 || std::abs(y - 32) > 23) ++outside;
            }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(outside, 0);
}
