/*
 * Checks the audio engine's own rules against a silent backend that records what it is asked to
 * do. Calls go in through AudioEngine, which finds the file, clamps volumes and hands out effect
 * ids; the tests then read the result from both the engine and the backend. The sound files are
 * small text files in a temporary folder, since nothing decodes them. Missing files are collected
 * and logged when the main thread queue is drained, so tests about them must drain it before
 * reading the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/support/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// The engine and the file lookup are shared by the whole process, so TearDown puts both back for
// the tests that follow.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.write("city.mp3", "music");
        tmp.write("battle.mp3", "music");
        // Lies only in the resolution folder, so finding it by its bare name proves that folder is
        // searched.
        tmp.write("iphone/music_at_1.mp3", "effect");
        tmp.write("mplot_05.mp3", "effect");
        FileUtils::shared().setSearchPaths({tmp.path()});
        FileUtils::shared().setSearchResolutionsOrder({"iphone"});
        auto backend = std::make_unique<SilentAudioBackend>();
        // Taken before the move, since the unique_ptr is empty afterwards. Valid until TearDown
        // replaces the backend.
        silent = backend.get();
        audio.setBackend(std::move(backend));
    }
    void TearDown() override {
        audio.setBackend(nullptr);
        FileUtils::shared().reset();
    }
    // Gives EXPECT_EQ a typed empty list; a bare {} can't be passed to it.
    std::vector<unsigned> none() const { return {}; }

    TempDir tmp;
    AudioEngine& audio = AudioEngine::shared();
    SilentAudioBackend* silent = nullptr;
};

TEST_F(AudioEngineTest, MusicPlaysPausesResumesAndStops) {
    // Preloading is recorded under the full path found by the lookup, not under the name given.
    audio.preloadMusic("battle.mp3");
    EXPECT_EQ(silent->preloadedMusic().count(tmp.file("battle.mp3")), 1u);

    audio.playMusic("city.mp3", true);
    EXPECT_EQ(silent->musicPath(), tmp.file("city.mp3"));
    EXPECT_TRUE(silent->musicLoops());
    EXPECT_TRUE(audio.isMusicPlaying());

    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());

    // No pause or stop is needed first. Looping is off unless asked for, so the earlier track's
    // loop setting must not carry over.
    audio.playMusic("battle.mp3");  // replaces the track
    EXPECT_EQ(silent->musicPath(), tmp.file("battle.mp3"));
    EXPECT_FALSE(silent->musicLoops());

    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    // Stopping also forgets the track, whereas pausing keeps it for resumeMusic().
    EXPECT_EQ(silent->musicPath(), "");
}

// NaN needs its own case: comparisons with it are false, so an ordinary clamp would let it
// through. Here it must become 0. Engine and backend are both read, to show that the clamped value
// is also the one passed on.
TEST_F(AudioEngineTest, VolumesAreClampedToZeroToOne) {
    struct Case {
        float in;
        float out;
    } cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-0.2f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        audio.setMusicVolume(c.in);
        audio.setEffectsVolume(c.in);
        EXPECT_EQ(audio.getMusicVolume(), c.out) << c.in;
        EXPECT_EQ(silent->musicVolume(), c.out) << c.in;
        EXPECT_EQ(audio.getEffectsVolume(), c.out) << c.in;
        EXPECT_EQ(silent->effectsVolume(), c.out) << c.in;
    }
}

// Ids are nonzero, because 0 means nothing was played, and the same file played twice gets two
// ids. Pausing one and then all must not list b twice, and resuming a must leave b and c paused.
TEST_F(AudioEngineTest, EffectsAreControlledByIdAndAllAtOnce) {
    unsigned a = audio.playEffect("music_at_1.mp3");
    unsigned b = audio.playEffect("mplot_05.mp3");
    unsigned c = audio.playEffect("music_at_1.mp3");
    ASSERT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(silent->effectPath(a), tmp.file("iphone/music_at_1.mp3"));  // resolution folder first
    EXPECT_EQ(silent->playingEffects(), (std::vector<unsigned>{a, b, c}));

    audio.pauseEffect(b);
    EXPECT_EQ(silent->pausedEffects(), std::vector<unsigned>{b});
    audio.pauseAllEffects();
    EXPECT_EQ(silent->pausedEffects(), (std::vector<unsigned>{a, b, c}));
    audio.resumeEffect(a);
    EXPECT_EQ(silent->pausedEffects(), (std::vector<unsigned>{b, c}));
    audio.resumeAllEffects();
    EXPECT_EQ(silent->pausedEffects(), none());

    audio.stopEffect(b);
    EXPECT_EQ(silent->playingEffects(), (std::vector<unsigned>{a, c}));
    audio.stopEffect(b);  // stopping again, or an id never handed out, is harmless
    // An unknown id must be ignored, because callers may hold ids of effects that have already
    // ended.
    audio.pauseEffect(9999);
    audio.stopAllEffects();
    EXPECT_EQ(silent->playingEffects(), none());
}

// Unloading takes a file name, not an id, so it ends both playing copies, the paused one included,
// and leaves the other file's effect alone.
TEST_F(AudioEngineTest, UnloadStopsThePlayingEffect) {
    audio.preloadEffect("music_at_1.mp3");
    unsigned first = audio.playEffect("music_at_1.mp3");
    unsigned second = audio.playEffect("music_at_1.mp3");
    unsigned other = audio.playEffect("mplot_05.mp3");
    audio.pauseEffect(second);

    audio.unloadEffect("music_at_1.mp3");
    EXPECT_EQ(silent->playingEffects(), std::vector<unsigned>{other});
    // The name is resolved for unloading just as for preloading; otherwise the entry under the
    // full path would stay behind.
    EXPECT_EQ(silent->preloadedEffects().count(tmp.file("iphone/music_at_1.mp3")), 0u);
    // An id that no longer plays has an empty path.
    EXPECT_EQ(silent->effectPath(first), "");

    // Played again after unloading: a fresh id.
    unsigned again = audio.playEffect("music_at_1.mp3");
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, first);
    EXPECT_NE(again, second);
}

// end() is not final: the next play call starts the output again. Volumes outlive it, and the
// backend must have its volume again after the restart, not just the engine.
TEST_F(AudioEngineTest, EndStopsEverythingAndPlayingAgainWorks) {
    audio.setMusicVolume(0.25f);
    audio.setEffectsVolume(0.75f);
    audio.playMusic("city.mp3", true);
    unsigned before = audio.playEffect("mplot_05.mp3");

    audio.end();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(silent->playingEffects(), none());
    // The shutdown has to come last, after the sounds were stopped.
    EXPECT_EQ(silent->calls().back(), "shutdown");
    audio.end();  // twice is harmless

    audio.playMusic("city.mp3", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    unsigned after = audio.playEffect("mplot_05.mp3");
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, before);  // an old id never controls a new effect
    EXPECT_EQ(audio.getMusicVolume(), 0.25f);
    EXPECT_EQ(audio.getEffectsVolume(), 0.75f);
    EXPECT_EQ(silent->musicVolume(), 0.25f);
}

// Seven requests name three different missing files, so the frame's single line says 3. Repeats
// are counted once, and the empty name is not counted at all.
TEST_F(AudioEngineTest, MissingFilesPlayNothingAndAFramesMakeOneLine) {
    LogCapture log;
    // Compared later by count, because setting up the backend may already have recorded calls.
    size_t callsBefore = silent->calls().size();
    EXPECT_EQ(audio.playEffect("music_skill_9.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("music_skill_9.mp3"), 0u);
    audio.preloadEffect("music_skill_9.mp3");
    audio.playMusic("mplot_01.mp3", true);
    audio.playMusic("mplot_01.mp3", true);
    // A full path to a file that isn't there is reported like a name that the search can't find.
    audio.preloadMusic(tmp.file("gone.mp3"));
    audio.playEffect("");

    EXPECT_EQ(silent->calls().size(), callsBefore);  // nothing reached the output
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(log.lines().empty()) << log.all();  // said at the start of the next frame
    // Draining the queue plays the part of a new frame starting, which is when the collected names
    // are written.
    MainThreadQueue::shared().drain();
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << log.all();
    // Names appear in the order they were first asked for. The third is looked for separately,
    // since its folder differs from run to run.
    EXPECT_NE(lines[0].find("3 missing sound files: music_skill_9.mp3, mplot_01.mp3, "), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("gone.mp3"), std::string::npos) << lines[0];

    // A later frame: one new file its own line, the known ones quiet; many
    // files are counted and the first five named.
    audio.playMusic("mplot_01.mp3", true);
    // The only new name in this frame, as mplot_01.mp3 was reported before. That gives the wording
    // for a single file.
    audio.playEffect("music_skill_10.mp3");
    MainThreadQueue::shared().drain();
    for (int i = 0; i < 42; ++i) audio.preloadEffect("effect_" + std::to_string(i) + ".mp3");
    MainThreadQueue::shared().drain();
    // A second drain with nothing new must add no line, so the total stays at 3: one for each
    // frame that had new names.
    MainThreadQueue::shared().drain();
    lines = log.lines();
    ASSERT_EQ(lines.size(), 3u) << log.all();
    EXPECT_NE(lines[1].find("missing sound file music_skill_10.mp3"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("42 missing sound files: effect_0.mp3, effect_1.mp3, effect_2.mp3, "
                            "effect_3.mp3, effect_4.mp3, ..."),
              std::string::npos)
        << lines[2];
    EXPECT_EQ(lines[2].find("effect_5.mp3"), std::string::npos);
}

}  // namespace
