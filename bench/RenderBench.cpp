// One frame of a busy scene on an offscreen context: 1,000 sprites from 5
// textures and 200 labels in 20 clip layers, through the director's drawing
// pass. Reports draw calls per frame; the frame time is the iteration time
// (each frame ends with a pixel read, so the GPU work is inside it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/Draw.h"
#include "engine/gl/GLState.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Texture2D.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Clipping.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "OffscreenFrames.h"

using namespace engine;

namespace {

constexpr int kClips = 20, kSpritesPerClip = 50, kLabelsPerClip = 10, kTextures = 5;

enum class Layout { Grouped, Interleaved, Batched };

std::vector<gl::Texture2D*> makeTextures() {
    std::vector<gl::Texture2D*> list;
    for (int i = 0; i < kTextures; ++i) {
        std::vector<uint8_t> px(32 * 32 * 4, static_cast<uint8_t>(40 * i + 50));
        auto* tex = new gl::Texture2D();
        tex->initWithData(px.data(), 32, 32);
        tex->autorelease();
        list.push_back(tex);
    }
    return list;
}

// Clip layers in a 5 x 4 grid; in each, 50 sprites (10 of each texture) and
// 10 labels. Grouped: the sprites run texture by texture; interleaved: the
// texture changes with every sprite; batched: one batch node per texture.
Scene* buildScene(Layout layout) {
    const std::vector<gl::Texture2D*> textures = makeTextures();
    Scene* scene = Scene::create();
    for (int c = 0; c < kClips; ++c) {
        ClipNode* clip = ClipNode::create(Rect(static_cast<float>(c % 5) * 96, static_cast<float>(c / 5) * 80, 90, 74));
        std::vector<SpriteBatchNode*> batches;
        if (layout == Layout::Batched)
            for (gl::Texture2D* t : textures) {
                batches.push_back(SpriteBatchNode::createWithTexture(t, kSpritesPerClip / kTextures));
                clip->addChild(batches.back());
            }
        for (int i = 0; i < kSpritesPerClip; ++i) {
            const int t = layout == Layout::Interleaved ? i % kTextures : i / (kSpritesPerClip / kTextures);
            Sprite* s = Sprite::createWithTexture(textures[t]);
            s->setPosition(static_cast<float>(i % 10) * 9, static_cast<float>(i / 10) * 12);
            s->setRotation(static_cast<float>(i * 7 % 360));
            if (layout == Layout::Batched)
                batches[t]->addChild(s);
            else
                clip->addChild(s);
        }
        for (int i = 0; i < kLabelsPerClip; ++i) {
            LabelTTF* label = LabelTTF::create("Label " + std::to_string(c * kLabelsPerClip + i), "Arial", 12);
            label->setPosition(45, 6.f + 7 * static_cast<float>(i));
            clip->addChild(label, 1);
        }
        scene->addChild(clip);
    }
    return scene;
}

void BM_SceneFrame(benchmark::State& state) {
    const auto layout = static_cast<Layout>(state.range(0));
    bench_support::runSceneFrames(state, [layout] { return buildScene(layout); });
}
BENCHMARK(BM_SceneFrame)
    ->ArgName("layout")
    ->Arg(static_cast<int>(Layout::Grouped))
    ->Arg(static_cast<int>(Layout::Interleaved))
    ->Arg(static_cast<int>(Layout::Batched))
    ->Unit(benchmark::kMillisecond);

}  // namespace
