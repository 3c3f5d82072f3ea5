// The whole devserver as one world: requests across its services answered
// over loopback (target: a median under 1 ms a request), and what a change
// costs with the save file on and a large player (200 heroes, 500 items):
// the writer's cost, and the answer's, which does not wait for the disk
// (target: under 5 ms).
#include <benchmark/benchmark.h>

#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/devserver/FullServer.h"

namespace {

// The role login of the world's first account: its session id.
std::string logIn(httplib::Client& client) {
    auto text = [](const std::string& body, size_t at, size_t* end) {
        const size_t n = at + 2 <= body.size() ? (static_cast<uint8_t>(body[at]) | (static_cast<uint8_t>(body[at + 1]) << 8)) : 0;
        std::string out;
        for (size_t i = 0; i < n && at + 2 + i < body.size(); i += 2) out += body[at + 2 + i];
        *end = at + 2 + n;
        return out;
    };
    size_t end = 0;
    auto roles = client.Get("/login/?ActionID=20004&Pid=10001");
    if (!roles || roles->body.size() < 7) return {};
    const std::string roleSession = text(roles->body, 5, &end);
    auto login = client.Get("/login/?ActionID=20005&Pid=10001&RoleId=501&RoleSession=" + roleSession);
    if (!login || login->body.size() < 7) return {};
    return text(login->body, 5, &end);
}

// With argument 1 the world keeps a save file: the answers that change
// nothing write nothing, so only the purchases pay for a write.
void BM_OneWorldRequests(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("one-world-requests-" + std::to_string(::getpid()));
    std::string save;
    if (state.range(0) != 0) {
        std::filesystem::create_directories(folder);
        save = (folder / "world.json").string();
    }
    devserver::FullServer full;
    std::string error;
    if (!full.load(devserver::World::defaultFolder(), &error, save) || full.server.start(0) <= 0) {
        state.SkipWithError(error.empty() ? "no port" : error.c_str());
        return;
    }
    httplib::Client client("127.0.0.1", full.server.port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);  // as the game's transfers are
    const std::string sid = logIn(client);
    const std::vector<std::string> queries = {
        "ActionID=1005", "ActionID=1010&EquipType=0", "ActionID=1012", "ActionID=1047",
        "ActionID=3516&FightType=31000", "ActionID=1026", "ActionID=1230", "ActionID=5008&MqItemSort=1",
        "ActionID=5001&ShopId=101&Num=1", "ActionID=3001&ForceId=0", "ActionID=2001&FriendType=1",
        "ActionID=1505", "ActionID=1045&DefUserId=0", "ActionID=3007&ForceId=1&BuduiID=2",
        "ActionID=1755", "ActionID=3701",
    };
    constexpr int kRequests = 1000;
    std::vector<double> micros;
    int answered = 0;
    for (auto _ : state) {
        micros.clear();
        answered = 0;
        for (int i = 0; i < kRequests; ++i) {
            const std::string path = "/game/?" + queries[static_cast<size_t>(i) % queries.size()] + "&Sid=" + sid;
            const auto start = std::chrono::steady_clock::now();
            auto res = client.Get(path);
            const auto stop = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
            answered += res && res->status == 200 && res->body.size() >= 4 && static_cast<int8_t>(res->body[1]) >= 0;
        }
    }
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros.empty() ? 0 : micros[micros.size() / 2];
    state.counters["answered"] = answered;
    full.server.stop();
    if (!save.empty()) std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OneWorldRequests)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The world's first player made large: 200 heroes, 500 items.
void makeLarge(devserver::FullServer& full) {
    auto lock = full.players.lock();
    nlohmann::json& player = full.players.current();
    nlohmann::json& storage = player["storage"];
    storage["heroes"] = nlohmann::json::array();
    for (int i = 0; i < 200; ++i) storage["heroes"].push_back({{"generalId", 100001 + i % 8}, {"level", 1 + i % 50}});
    storage["items"] = nlohmann::json::array();
    for (int i = 0; i < 500; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "B%d", i);
        storage["items"].push_back(
            {{"storageId", id}, {"itemId", 101 + i % 5}, {"count", 1 + i % 9}, {"saleRoute", 1}, {"kind", 1}});
    }
    storage["openSlots"] = 600;
    player["summary"]["coins"] = 100000000;
    full.players.changed();
}

// The writer's cost of one change: taking the large world and writing it
// (the two syncs included); off the answers' path.
void BM_SaveCostPerChange(benchmark::State& state) {
    std::string name = "one-world-bench-";
    name += std::to_string(::getpid());
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    const std::string save = (folder / "world.json").string();
    {
        devserver::FullServer full;
        std::string error;
        if (!full.load(devserver::World::defaultFolder(), &error, save)) {
            state.SkipWithError(error.c_str());
            return;
        }
        makeLarge(full);
        full.save();
        int change = 0;
        for (auto _ : state) {
            {
                auto lock = full.players.lock();
                full.players.current()["summary"]["coins"] = 1000 + (++change);
                full.players.changed();
            }
            full.save();
        }
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(save));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveCostPerChange)->Unit(benchmark::kMillisecond);

// What a change costs on the answer's path with the large world: mall
// purchases over loopback, the save off (0) and on (1); target under 5 ms a
// change with the save on. The writer writes behind the answers; the writes
// it made for the changes are counted, and a last flush is outside the time.
void BM_ChangeAnswerWithSave(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("one-world-answer-" + std::to_string(::getpid()));
    std::string save;
    if (state.range(0) != 0) {
        std::filesystem::create_directories(folder);
        save = (folder / "world.json").string();
    }
    {
        devserver::FullServer full;
        std::string error;
        if (!full.load(devserver::World::defaultFolder(), &error, save) || full.server.start(0) <= 0) {
            state.SkipWithError(error.empty() ? "no port" : error.c_str());
            return;
        }
        makeLarge(full);
        full.save();
        httplib::Client client("127.0.0.1", full.server.port());
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        const std::string path = "/game/?ActionID=5001&ShopId=101&Num=1&Sid=" + logIn(client);
        constexpr int kChanges = 200;
        std::vector<double> micros;
        int bought = 0;
        for (auto _ : state) {
            micros.clear();
            bought = 0;
            for (int i = 0; i < kChanges; ++i) {
                const auto start = std::chrono::steady_clock::now();
                auto res = client.Get(path);
                const auto stop = std::chrono::steady_clock::now();
                micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
                bought += res && res->status == 200 && res->body.size() >= 5 && res->body[4] == 0;
            }
        }
        full.save();  // after the timed loop
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros.empty() ? 0 : micros[micros.size() / 2];
        state.counters["p95_us"] = micros.empty() ? 0 : micros[micros.size() * 95 / 100];
        state.counters["worst_us"] = micros.empty() ? 0 : micros.back();
        state.counters["bought"] = bought;
        state.counters["writes"] = static_cast<double>(full.saver().writes());
    }
    if (!save.empty()) std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ChangeAnswerWithSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
