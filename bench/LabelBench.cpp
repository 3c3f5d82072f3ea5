// 200 labels in one frame on an offscreen context, through the director's
// drawing pass: system-font labels as they stand, the same with every text
// changed each frame (rendered again), and digit-atlas labels of one
// picture. Reports draw calls per frame; the frame time is the iteration
// time (each frame ends with a pixel read).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Texture2D.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Renderer.h"
#include "OffscreenFrames.h"

using namespace engine;

namespace {

constexpr int kLabels = 200;

// The texts the game's screens show: short captions, wrapped lines, Chinese.
std::string text(int i, int frame) {
    switch (i % 4) {
        case 0: return "Level " + std::to_string(i + frame);
        case 1: return "金币 " + std::to_string(1000 + i + frame);
        case 2: return "A wrapped line of text number " + std::to_string(i + frame);
        default: return "（江湖" + std::to_string(i + frame) + "）";
    }
}

Point slot(int i) { return Point(static_cast<float>(i % 10) * 48 + 24, static_cast<float>(i / 10) * 16 + 8); }

std::vector<LabelTTF*> addLabels(Scene* scene) {
    std::vector<LabelTTF*> labels;
    for (int i = 0; i < kLabels; ++i) {
        LabelTTF* l = i % 4 == 2 ? LabelTTF::create(text(i, 0), "Arial", 10, Size(46, 0), TextHAlign::Left)
                                 : LabelTTF::create(text(i, 0), i % 4 == 3 ? "STLiti" : "Arial", 12);
        l->setPosition(slot(i));
        scene->addChild(l);
        labels.push_back(l);
    }
    return labels;
}

// 11 cells of 18 x 31 points.
gl::Texture2D* atlasTexture() {
    std::vector<uint8_t> px(11 * 36 * 62 * 4, 200);
    auto* tex = new gl::Texture2D();
    tex->initWithData(px.data(), 11 * 36, 62);
    tex->autorelease();
    return tex;
}

// Runs the scene's frames; changeTexts renders every system-font label anew
// before each frame.
void runFrames(benchmark::State& state, Scene* (*build)(std::vector<LabelTTF*>*), bool changeTexts) {
    std::vector<LabelTTF*> labels;
    bench_support::runSceneFrames(
        state, [&] { return build(&labels); },
        [&](int frame) {
            if (!changeTexts) return;
            for (size_t i = 0; i < labels.size(); ++i) labels[i]->setString(text(static_cast<int>(i), frame));
        });
}

Scene* labelScene(std::vector<LabelTTF*>* labels) {
    Scene* scene = Scene::create();
    *labels = addLabels(scene);
    return scene;
}

Scene* atlasScene(std::vector<LabelTTF*>*) {
    Scene* scene = Scene::create();
    gl::Texture2D* tex = atlasTexture();
    for (int i = 0; i < kLabels; ++i) {
        LabelAtlas* l = LabelAtlas::createWithTexture(std::to_string(i * 37) + ":", tex, 18, 31, '0');
        l->setScale(0.25f);
        l->setPosition(slot(i));
        scene->addChild(l);
    }
    return scene;
}

void BM_LabelsFrame(benchmark::State& state) { runFrames(state, labelScene, false); }
BENCHMARK(BM_LabelsFrame)->Unit(benchmark::kMillisecond);

void BM_LabelsFrameNewTexts(benchmark::State& state) { runFrames(state, labelScene, true); }
BENCHMARK(BM_LabelsFrameNewTexts)->Unit(benchmark::kMillisecond);

void BM_AtlasLabelsFrame(benchmark::State& state) { runFrames(state, atlasScene, false); }
BENCHMARK(BM_AtlasLabelsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
