// CPU time that idle HTTP transfers cost while they wait for their next URL.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "net/NetService.h"
#include "tools/devserver/DevServer.h"

namespace {

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Six finished transfers kept idle with their threads; the process sleeps for
// 2 s and the CPU it used meanwhile is reported as a share of one core.
void BM_SixIdleTransfersOverTwoSeconds(benchmark::State& state) {
    engine::Log::setLevel(engine::LogLevel::Warn);
    devserver::DevServer server;
    if (server.start(0) <= 0) {
        state.SkipWithError("devserver did not start");
        return;
    }
    NetService* net = NetService::Instance();
    net->setServerURL("http://127.0.0.1:" + std::to_string(server.port()) + "/game/?");
    for (int i = 0; i < 6; ++i) net->sendAction("ActionID=" + std::to_string(100 + i));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (net->idleTransferCount() < 6 && std::chrono::steady_clock::now() < until) {
        net->handleLoop(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (net->idleTransferCount() < 6) {
        state.SkipWithError("transfers did not become idle");
    } else {
        double used = 0;
        for (auto _ : state) {
            double before = processCpuSeconds();
            std::this_thread::sleep_for(std::chrono::seconds(2));
            used = processCpuSeconds() - before;
        }
        state.counters["cpu_ms"] = used * 1e3;
        state.counters["core_percent"] = used / 2.0 * 100.0;
    }
    NetService::purgeInstance();
    server.stop();
}
BENCHMARK(BM_SixIdleTransfersOverTwoSeconds)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
