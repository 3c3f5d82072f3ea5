#include "bench/BenchWorld.h"

#include "bench/OffscreenFrames.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/support/FileUtils.h"
#include "game/data/CCRmsActionHelper.h"
#include "net/ByteArray.h"
#include "tools/devserver/World.h"

namespace bench_support {

bool loadWorldTables(std::string* error) {
    devserver::World world;
    if (!world.load(devserver::World::defaultFolder(), error)) return false;
    for (const auto& v : world.versions()) {
        const std::string b = world.tableBody(v.id);
        ByteArray table(static_cast<unsigned>(b.size() + 1));
        table.copy(b.data(), static_cast<int>(b.size()));
        CCRmsActionHelper::doAction(v.id, &table);
    }
    return true;
}

void prepareScreen() {
    if (engine::gl::OffscreenContext* ctx = offscreenContext()) ctx->makeCurrent();
    engine::Director* d = engine::Director::instance();
    d->reset();
    d->setFrameSize(kFrameW, kFrameH);
    if (offscreenContext()) engine::Renderer::install();
    engine::FileUtils::shared().addSearchPath(PLACEHOLDER_ART_DIR);
    engine::FileUtils::shared().addSearchPath(std::string(BENCH_SOURCE_DIR) + "/resources/");
}

}  // namespace bench_support
