#include "bench/BenchWorld.h"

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

}  // namespace bench_support
