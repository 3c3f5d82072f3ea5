// The server-choice panel with 1,000 servers: opening it (the panel built
// and its list filled from reply 21005), and frames of a fast scroll through
// the list on an offscreen context, each frame moving the list 13 points and
// drawing. The frame time is the iteration time; the target is 8 ms.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CCKit/CCListView.h"
#include "OffscreenFrames.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/Image.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/LoginScene/ChooseServiceLayer.h"
#include "game/data/ServiceData.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr int kServers = 1000;
constexpr float kScrollStep = 13;

// The panel's pictures (plain colours at twice their size in points), its
// texts, and 1,000 servers in every state.
struct Setup {
    std::string pictures = folder(), data = folder();
    ~Setup() {
        std::filesystem::remove_all(pictures);
        std::filesystem::remove_all(data);
    }
    static std::string folder() {
        std::string name = (std::filesystem::temp_directory_path() / "server-list-bench-XXXXXX").string();
        return mkdtemp(name.data()) ? name + "/" : std::string();
    }
    Setup() {
        const struct {
            const char* name;
            int w, h;
        } list[] = {{"button_back_1", 60, 40}, {"w_1013", 400, 280}, {"w_1010", 160, 28}, {"w_1007", 80, 24},
                    {"w_1009", 360, 6},        {"20311", 120, 40},   {"20312", 120, 40},  {"24011", 170, 36},
                    {"24012", 170, 36},        {"8069", 16, 16},     {"8070", 16, 16}};
        for (const auto& p : list) {
            std::vector<uint8_t> rgba(static_cast<size_t>(p.w) * p.h * 16, 180);
            gl::writePNG(pictures + p.name + "@2x.png", rgba.data(), 2 * p.w, 2 * p.h);
        }
        FileUtils::shared().setSearchPaths({pictures, PLACEHOLDER_ART_DIR, std::string(BENCH_SOURCE_DIR) + "/resources/"});
        FileUtils::shared().setWritablePath(data);
    }
};

void fillServers() {
    ServiceData* servers = ServiceData::forceInstance();
    for (int i = 0; i < kServers; ++i)
        servers->servers.push_back({static_cast<int8_t>(i % 6), "Server " + std::to_string(i + 1), "", ""});
    servers->count = kServers;
}

// The panel as its server list arrives.
ChooseServiceLayer* openPanel() {
    ChooseServiceLayer* panel = ChooseServiceLayer::create();
    fillServers();
    ByteArray reply;
    reply.cmd = 21005;
    panel->cmdHandle(&reply);
    return panel;
}

void BM_ServerListOpen(benchmark::State& state) {
    static Setup setup;
    for (auto _ : state) {
        Scene* scene = Scene::create();
        scene->addChild(openPanel());
        benchmark::DoNotOptimize(scene);
        AutoreleasePool::shared().drain();
    }
}
BENCHMARK(BM_ServerListOpen)->Unit(benchmark::kMillisecond);

void BM_ServerListScrollFrame(benchmark::State& state) {
    static Setup setup;
    CCListView* list = nullptr;
    float y = 0, step = kScrollStep;
    bench_support::runSceneFrames(
        state,
        [&] {
            Scene* scene = Scene::create();
            ChooseServiceLayer* panel = openPanel();
            scene->addChild(panel);
            list = panel->getServerList();
            if (list) y = list->getContentOffset().y;
            return scene;
        },
        [&](int) {
            if (!list) return;
            // Down to the last row and back up.
            const float lowest = list->getViewSize().height - list->getContainer()->getContentSize().height;
            y += step;
            if (y > 0 || y < lowest) {
                step = -step;
                y += 2 * step;
            }
            list->setContentOffset(Point(0, y), false);
        });
}
BENCHMARK(BM_ServerListScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
