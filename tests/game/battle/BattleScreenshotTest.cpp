// The battle drawn on a real offscreen GLES2 context mid-fight: both sides
// laid out with side 2 mirrored, a skill cut-in and the stage clouds. The
// shots are written to the build folder's screenshots/ to look at.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

#include "BattleTest.h"
#include "engine/core/Director.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "game/data/StaticData.h"
#include "tools/placeholder-art/PlaceholderArt.h"

namespace battle_test {
namespace {

using devserver::BattleRecord;
using Colour = std::array<uint8_t, 3>;

// The fill colour of a placeholder picture.
Colour colourOf(const std::string& name) {
    Colour c{};
    placeholder_art::placeholderColour(name, c.data());
    return c;
}

class BattleScreenshots : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        std::string error;
        context_ = engine::gl::OffscreenContext::create(960, 640, &error);
        if (!context_) GTEST_SKIP() << "no offscreen GLES2 context: " << error;
        engine::Director::instance()->setFrameSize(960, 640);
        engine::Renderer::install();
    }
    void TearDown() override {
        BattleTest::TearDown();
        context_.reset();
    }
    // Draws the running scene, keeps it as a PNG and answers its pixels.
    engine::gl::Screenshot shoot(const std::string& name) {
        engine::Director::instance()->drawScene();
        engine::gl::Screenshot shot;
        EXPECT_TRUE(engine::gl::captureFramebuffer(&shot));
        const std::string dir = std::string(TEST_BINARY_DIR) + "/screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(engine::gl::saveScreenshotPNG(dir + "/battle-" + name + ".png"));
        return shot;
    }
    // Pixels (points from the bottom-left, two pixels a point) in a box
    // around p whose colour is within tolerance of c.
    static int near(const engine::gl::Screenshot& s, engine::Point p, float half, Colour c, int tolerance) {
        int n = 0;
        for (int y = static_cast<int>(2 * (p.y - half)); y < 2 * (p.y + half); ++y)
            for (int x = static_cast<int>(2 * (p.x - half)); x < 2 * (p.x + half); ++x) {
                if (x < 0 || y < 0 || x >= s.width || y >= s.height) continue;
                const uint8_t* px = s.at(x, s.height - 1 - y);
                if (std::abs(px[0] - c[0]) <= tolerance && std::abs(px[1] - c[1]) <= tolerance &&
                    std::abs(px[2] - c[2]) <= tolerance)
                    ++n;
            }
        return n;
    }
    // Mean brightness of a box around p (points from the bottom-left).
    static double brightness(const engine::gl::Screenshot& s, engine::Point p, float half) {
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(2 * (p.y - half)); y < 2 * (p.y + half); ++y)
            for (int x = static_cast<int>(2 * (p.x - half)); x < 2 * (p.x + half); ++x, ++n) {
                const uint8_t* px = s.at(x, s.height - 1 - y);
                sum += (px[0] + px[1] + px[2]) / 3.0;
            }
        return n ? sum / n : 0;
    }
    // Where a fighter's card stands on the window.
    static engine::Point onWindow(const MySprite* f) {
        return f->getParent()->convertToWorldSpace(f->getPosition() + engine::Point(0, -12));
    }
    std::unique_ptr<engine::gl::OffscreenContext> context_;
};

TEST_F(BattleScreenshots, BothSidesACutInAndTheClouds) {
    BattleRecord r;
    r.side1 = side(kPlayer, {general(kPlayer, kAren, 1), general(kPlayer, kBryn, 4), general(kPlayer, kDara, 7)});
    r.side2 = side(0, {general(0, kFara, 1), general(0, kCael, 4), general(0, kAren, 7)});
    r.actions = {action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -100)}, 1),
                 action(2, 0, kCael, kPlayer, kBryn, {effect(kPlayer, kBryn, -100)}, {}, 1),
                 action(1, kPlayer, kDara, 0, kFara, {effect(kPlayer, kDara, 0)}, {effect(0, kFara, -300)}, 2, 1004),
                 action(2, 0, kAren, kPlayer, kAren, {effect(kPlayer, kAren, -50)}, {}, 3)};
    load(r);
    TracedBattle* b = startFight();

    // Both formations, side 2 mirrored: the type badge sits at the card's
    // outer top corner on each side.
    const engine::gl::Screenshot layout = shoot("layout");
    const Colour card = colourOf("1111");
    for (int s : {1, 4, 7, 10, 13, 16}) {
        const MySprite* f = b->getFighter(s);
        ASSERT_NE(f, nullptr) << s;
        EXPECT_GT(near(layout, onWindow(f), 12, card, 12), 100) << "card of slot " << s;
    }
    const Colour badge = colourOf("4010");
    const engine::Point leftCard = onWindow(b->getFighter(4)), rightCard = onWindow(b->getFighter(13));
    EXPECT_GT(near(layout, leftCard + engine::Point(-20, 28), 7, badge, 12), 0) << "side 1: badge top-left";
    EXPECT_EQ(near(layout, leftCard + engine::Point(20, 28), 7, badge, 12), 0);
    EXPECT_GT(near(layout, rightCard + engine::Point(20, 28), 7, badge, 12), 0) << "side 2: badge top-right";
    EXPECT_EQ(near(layout, rightCard + engine::Point(-20, 28), 7, badge, 12), 0);

    // The cut-in: the veil darkens the field; the portrait stands at 0.3 W.
    ASSERT_TRUE(runUntil([&] { return b->at("cutin") >= 0; }, 20));
    step(1.0 * b->getTimeUnit());
    const engine::gl::Screenshot cutIn = shoot("cutin");
    EXPECT_LT(brightness(cutIn, engine::Point(440, 40), 15), 0.6 * brightness(layout, engine::Point(440, 40), 15));
    EXPECT_GT(near(cutIn, engine::Point(144, 120), 20, colourOf("b100004"), 12), 50);

    // The clouds and light streaks between the stages.
    ASSERT_TRUE(runUntil([&] { return b->getChildByTag(BattleScene::kTagClouds) != nullptr; }, 20));
    step(0.6);
    const engine::gl::Screenshot clouds = shoot("clouds");
    // The light streak across the middle, over the first clouds; the
    // frame shown depends on the moment, any of the five.
    int streak = 0;
    for (const char* name : {"xian_01", "xian_02", "xian_03", "xian_04", "xian_05"})
        streak += near(clouds, engine::Point(240, 220), 10, colourOf(name), 20);
    EXPECT_GT(streak, 300);
    EXPECT_EQ(near(layout, engine::Point(240, 220), 10, colourOf("xian_01"), 20), 0);
}

// The plot battle's two talking portraits, each over the field and the
// bottom bar at its place.
TEST_F(BattleScreenshots, ThePlotsTwoTalkingPortraits) {
    struct PlotIndex {
        PlotIndex() { StaticData::instance()->plotIndex = 1; }
        ~PlotIndex() { StaticData::instance()->plotIndex = 0; }
    } plotIndex;
    load(twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -1)})}), true);
    engine::Scene* plot = BattleScene::scene();
    ASSERT_NE(plot, nullptr);
    auto* b = dynamic_cast<BattleScene*>(plot->getChildByTag(BattleScene::kTagPlotScene));
    ASSERT_NE(b, nullptr);
    engine::RetainGuard<BattleScene> keep(b);
    engine::Director::instance()->replaceScene(plot);
    const struct {
        int talk;
        float x;
        const char* picture;
        const char* name;
    } rows[] = {{1, 40, "204001001", "left"}, {2, 430, "plot_101", "right"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Node* portrait = nullptr;
        ASSERT_TRUE(runUntil([&] {
            portrait = b->getChildByTag(BattleScene::kTagPlotPortrait);
            return b->getPlotTalks() == row.talk && portrait && portrait->getPositionX() == row.x;
        }, 20));
        const engine::gl::Screenshot shot = shoot(std::string("plot-") + row.name);
        // Between the bottom bar and the portrait's top.
        const engine::Rect box = portrait->boundingBox();
        const engine::Point middle(box.getMidX(), (50 + box.getMaxY()) / 2);
        EXPECT_GT(near(shot, middle, 8, colourOf(row.picture), 12), 100);
    }
}

}  // namespace
}  // namespace battle_test
