// The loading scene's chain from the 21001 reply to the scene change, in the
// frame loop on an offscreen context with a virtual clock of 1/30 s a frame
// (waiting between frames while a reply is on its way, as the headless host
// does), against the devserver on loopback serving the tables of the
// benchmark world (BenchWorld.h), zipped where the world zips them.
// Uncached: a first run; cached: every table from its file.
// Counters: frames, the frames of the two role-animation pauses, frames per
// table beyond them, the longest frame and the wall time in ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BenchWorld.h"
#include "OffscreenFrames.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/gl/GLState.h"
#include "engine/render/Renderer.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/SoundController.h"
#include "game/GameUI/DataProgressScene/DataProgressScene.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/data/LoginData.h"
#include "game/data/RmsUpdateData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/DeploymentSettings.h"
#include "net/NetService.h"
#include "support/WireWriter.h"
#include "tools/devserver/CityState.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/Packages.h"
#include "tools/devserver/World.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Results of one run. Every figure starts at the frame that moves the chain past its wait for
// 21001, so the frames before it are left out. longestMs covers only the work of a frame, while
// wallMs also takes in the waits between frames.
struct Figures {
    int frames = 0;
    int pauseFrames = 0;
    double wallMs = 0;
    double longestMs = 0;
    bool ok = false;
};

class Peer {
public:
    // The static is set up once, so a failed start leaves a null that is kept: later callers get
    // null again without another attempt.
    static Peer* get() {
        static Peer* peer = [] {
            auto* p = new Peer();  // lives until exit, like the process's singletons
            if (!p->start()) {
                delete p;
                return static_cast<Peer*>(nullptr);
            }
            return p;
        }();
        return peer;
    }

    // Plays the chain once from a new loading scene and returns its figures. The uncached folder
    // is emptied first, while the cached one keeps its files from run to run.
    Figures run(bool cached) {
        const std::string data = folder_ + (cached ? "cached/" : "uncached/");
        if (!cached) fs::remove_all(data);
        fs::create_directories(data);
        FileUtils::shared().setWritablePath(data);
        Director* d = Director::instance();
        d->replaceScene(DataProgressScene::scene());
        // As after a logout: the previous run's city goes, with the answers
        // to what it asked.
        SceneControl::freeInstance();
        NetService::Instance()->resetSession();
        Figures f;
        bool counting = false;
        const auto start = std::chrono::steady_clock::now();
        auto began = start;
        // A current SceneControl marks the end of the chain, which is why the last run's instance
        // has to be freed first. The limit stops a chain that never arrives: 20000 steps of 33333
        // microseconds are about 667 s of virtual time.
        for (int i = 0; i < 20000 && !SceneControl::current(); ++i) {
            clock_.advanceMicros(1000000 / 30);
            const auto t0 = std::chrono::steady_clock::now();
            d->mainLoop(1.0f / 30);
            uint8_t px[4];
            // Reading a pixel makes GL finish the drawing, so the frame's time includes it and not
            // just the issuing of commands.
            gl::readPixels({0, 0, 1, 1}, px);
            benchmark::DoNotOptimize(px);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            DataProgressScene* scene = loading();
            // The frame that ends the wait for 21001 is itself counted, so the wall time is taken
            // from its start, t0, and not from here.
            if (!counting && (!scene || scene->getAwaitedId() != 21001)) {
                counting = true;
                began = t0;
            }
            if (counting) {
                ++f.frames;
                f.longestMs = std::max(f.longestMs, ms);
                if (scene && scene->getRolePlayer() && scene->getRolePlayer()->getStartPlay()) ++f.pauseFrames;
            }
            // Replies arrive in real time.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // The virtual clock stands still during this wait, so a slow reply adds to wallMs but
            // not to the frame count. After 5 s the loop goes on regardless, and the frame limit
            // still applies.
            while (NetService::Instance()->runningTransferCount() > 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        f.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        // Reaching the city is not enough: the run also has to have left this file in its data
        // folder.
        f.ok = SceneControl::current() != nullptr && fs::exists(data + "Cfg7073.bin");
        return f;
    }

private:
    // Builds the server's content, then the client side that talks to it. The world is loaded
    // before the game and the city, which take it as an argument. Any failure returns false, and
    // get() then deletes the object.
    bool start() {
        const bench_support::Tables& tables = bench_support::tables();
        std::string error;
        // The count has to match the 41 that frames_per_table is divided by.
        if (tables.bodies.size() != 41 || !world_.load(devserver::World::defaultFolder(), &error) ||
            !packages_.load(devserver::World::defaultFolder(), &error))
            return false;
        if (!game_.load(devserver::World::defaultFolder(), world_, &error) ||
            !city_.load(devserver::World::defaultFolder(), world_, &error))
            return false;
        world_.install(server_);
        game_.install(server_);
        city_.install(server_);
        packages_.install(server_);
        packages_.setOffered(0, devserver::Packages::Fault::None);
        for (const auto& [id, body] : tables.bodies) {
            // The init-capture is needed because C++17 does not let a lambda capture a structured
            // binding directly.
            const auto v = std::find_if(world_.versions().begin(), world_.versions().end(),
                                        [id = id](const devserver::World::TableVersion& t) { return t.id == id; });
            std::string served = body;
            // Only the table itself is compressed, before it is wrapped as a reply. A table with
            // no version entry, or with a zip value other than 1, is served as it stands.
            if (v != world_.versions().end() && v->zip == 1 && !devserver::gzip(body, served)) return false;
            server_.script(id, devserver::Reply{200, wire::replyBody(static_cast<int16_t>(id), served)});
        }
        if (server_.start(0) <= 0) return false;
        // The port is known only once the server has started, and both settings files below need
        // it.
        const std::string base = "http://127.0.0.1:" + std::to_string(server_.port());

        // The process id keeps two benchmark processes from sharing a folder.
        folder_ = fs::temp_directory_path().string() + "/palvorin-loading-bench-" + std::to_string(::getpid()) + "/";
        fs::create_directories(folder_);
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it. The same holds for Settings.plist, which is loaded further down.
        std::ofstream(folder_ + "RetailConfig.plist")
            << head << "<key>VelorID</key><string>0001</string><key>NetState</key><string>yes</string>"
            << "<key>LanUrl</key><string>" << base << "/main/?</string></dict></plist>\n";
        std::ofstream(folder_ + "Settings.plist")
            << head << "<key>ResourceUpdateHost</key><string>" << base << "</string></dict></plist>\n";

        Log::setLevel(LogLevel::Error);
        Clock::install(&clock_);
        AudioEngine::shared().setBackend(std::make_unique<SilentAudioBackend>());
        FileUtils::shared().setSearchPaths({folder_, PLACEHOLDER_ART_DIR, BENCH_SOURCE_DIR "/resources"});
        DeploymentSettings::shared().load(folder_ + "Settings.plist");
        setLocalizedLanguage(0);

        gl::OffscreenContext* ctx = bench_support::offscreenContext();
        if (!ctx || !ctx->makeCurrent()) return false;
        Director* d = Director::instance();
        d->reset();
        d->setFrameSize(bench_support::kFrameW, bench_support::kFrameH);
        Renderer::install();
        // An empty scene is put up and run for one frame, so that run() has a running scene to
        // replace.
        d->runWithScene(Scene::create());
        d->mainLoop(0);
        AppDatarecive::instance();
        // No login takes place here, so the address, the role and the session it would provide are
        // filled in by hand.
        LoginData::instance()->gameUrl = base + "/game/?";
        LoginData::instance()->hasRole = 1;
        GameAction::Instance()->readRetailID();
        GameAction::Instance()->selectLine(0);
        NetService::Instance()->setServerURL(LoginData::instance()->gameUrl);
        NetService::Instance()->setSessionString("Sid");
        NetService::Instance()->setSessionID("bench");
        return true;
    }

    // Finds the loading layer among the running scene's direct children. Null means another scene
    // is up, which run() takes as being past the wait for 21001.
    static DataProgressScene* loading() {
        Scene* scene = Director::instance()->getRunningScene();
        if (!scene) return nullptr;
        for (Node* child : each<Node>(scene->getChildren()))
            if (auto* layer = dynamic_cast<DataProgressScene*>(child)) return layer;
        return nullptr;
    }

    // Members are destroyed in reverse order, so server_ goes before the four content objects
    // installed in it.
    devserver::World world_;
    devserver::GameState game_;
    devserver::CityState city_;
    devserver::Packages packages_;
    devserver::DevServer server_;
    FakeClock clock_;
    std::string folder_;
};

void BM_LoadingChain(benchmark::State& state) {
    const bool cached = state.range(0) == 1;
    Peer* peer = Peer::get();
    if (!peer) {
        state.SkipWithError("no offscreen context or devserver");
        return;
    }
    if (cached) peer->run(false);  // fills the cache
    Figures f;
    for (auto _ : state) {
        f = peer->run(cached);
        if (!f.ok) {
            state.SkipWithError("the chain did not end in the city");
            return;
        }
        // Manual time, in seconds, keeps the scene setup and the frames before counting out of the
        // reported result.
        state.SetIterationTime(f.wallMs / 1000);
    }
    // The counters come from the last iteration and are not averages.
    state.counters["frames"] = f.frames;
    state.counters["pause_frames"] = f.pauseFrames;
    // For example, 500 frames with 90 of them in pauses give 410 / 41 = 10 frames per table.
    state.counters["frames_per_table"] = static_cast<double>(f.frames - f.pauseFrames) / 41;
    state.counters["longest_frame_ms"] = f.longestMs;
    state.counters["wall_ms"] = f.wallMs;
}
// The iteration count is fixed at three, so the library does not pick its own number of these long
// runs.
BENCHMARK(BM_LoadingChain)->ArgName("cached")->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
