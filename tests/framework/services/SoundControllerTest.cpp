/*
 * Drives the SoundController singleton through a silent backend and checks what reaches that
 * backend and what lands in SoundConfig.bin. Sound files and settings live in two temporary
 * folders, so a new controller over the same folders acts like a new start of the game. The
 * backend stays in place across such a restart and keeps its recorded state. Search paths, audio
 * engine and controller are process-wide, so the fixture sets up the folders and the backend
 * before a controller is made and takes everything down afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/support/FileUtils.h"
#include "framework/CCFileManager.h"
#include "framework/SoundController.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

using engine::AudioEngine;
using engine::FileUtils;
using engine::SilentAudioBackend;
using testing_support::TempDir;

namespace {

// The settings file as the game writes it: two bytes, two little-endian floats.
std::string configBytes(bool music, bool effects, float musicVolume, float effectsVolume) {
    std::string bytes{static_cast<char>(music), static_cast<char>(effects)};
    for (float f : {musicVolume, effectsVolume}) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        // Shifting from the low byte up gives the same order on any host: 0.5f is 0x3F000000 and
        // becomes 00 00 00 3F.
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    return bytes;
}

class SoundControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The content is a dummy, since the tests look at paths. Of the effect numbers 5 to 14,
        // just mplot_05 and mplot_010 exist here, which the preload test relies on.
        for (const char* name :
             {"city.mp3", "battle.mp3", "mplot_01.mp3", "mplot_02.mp3", "mplot_03.mp3", "mplot_04.mp3",
              "mplot_05.mp3", "mplot_010.mp3", "music_at_1.mp3", "music_at_2.mp3", "music_skill_34.mp3"}) {
            res.write(name, "sound");
        }
        FileUtils::shared().setSearchPaths({res.path()});
        FileUtils::shared().setWritablePath(data.path());
        auto backend = std::make_unique<SilentAudioBackend>();
        // Taken before the move, which leaves the unique_ptr empty. The pointer is for looking at
        // the backend and does not own it.
        silent = backend.get();
        AudioEngine::shared().setBackend(std::move(backend));
    }
    void TearDown() override {
        // The controller goes first, while the backend it plays through is still set.
        SoundController::purgeInstance();
        CCFileManager::purgeInstance();
        AudioEngine::shared().setBackend(nullptr);
        FileUtils::shared().reset();
    }
    // A new process: the controller made again over the same folders.
    SoundController* restart() {
        SoundController::purgeInstance();
        return SoundController::Instance();
    }
    // Reads the file again at each call, so a check sees what is on disk at that moment.
    std::string config() const { return testing_support::readFile(data.file("SoundConfig.bin")); }
    std::vector<std::string> playingEffectPaths() const {
        std::vector<std::string> paths;
        for (unsigned id : silent->playingEffects()) paths.push_back(silent->effectPath(id));
        return paths;
    }

    TempDir res, data;
    SilentAudioBackend* silent = nullptr;
};

TEST_F(SoundControllerTest, FirstStartPlaysCityMusicAndWritesDefaults) {
    SoundController* sound = SoundController::Instance();
    // The length 10 is needed because the text holds zero bytes; without it the string would end
    // after the two switches.
    EXPECT_EQ(config(), std::string("\x01\x01\x00\x00\x00\x3F\x00\x00\x00\x3F", 10));
    EXPECT_TRUE(sound->getBgSound());
    EXPECT_TRUE(sound->getEfSound());
    EXPECT_EQ(sound->getBgSoundVol(), 0.5f);
    EXPECT_EQ(sound->getEfSoundVol(), 0.5f);
    EXPECT_EQ(sound->getCurrentMusic(), "city.mp3");
    EXPECT_EQ(silent->musicPath(), res.file("city.mp3"));
    EXPECT_TRUE(silent->musicLoops());
    EXPECT_EQ(silent->musicVolume(), 0.5f);
    EXPECT_EQ(silent->effectsVolume(), 0.5f);
    EXPECT_EQ(silent->preloadedMusic(),
              (std::set<std::string>{res.file("city.mp3"), res.file("battle.mp3")}));
    // Starting up preloads the two music files but does not count as the full preload, which
    // preloadOtherSound() reports in the last test.
    EXPECT_FALSE(sound->getPreloadOver());
}

TEST_F(SoundControllerTest, SwitchesAndVolumesSurviveARestart) {
    SoundController* sound = SoundController::Instance();
    sound->setBgSoundVol(0.25f);
    sound->setEfSoundVol(0.75f);
    // The setters write the file at once; nothing has been purged yet. 0.25 and 0.75 are exact as
    // floats, so they can be compared for equality.
    EXPECT_EQ(config(), configBytes(true, true, 0.25f, 0.75f));
    sound = restart();
    EXPECT_EQ(sound->getBgSoundVol(), 0.25f);
    EXPECT_EQ(sound->getEfSoundVol(), 0.75f);
    EXPECT_EQ(silent->musicVolume(), 0.25f);
    EXPECT_EQ(silent->effectsVolume(), 0.75f);

    sound->setBgSound(false);
    sound->setEfSound(false);
    EXPECT_EQ(config(), configBytes(false, false, 0.25f, 0.75f));
    // The backend survives restart(), so the music is stopped first; the empty path below then
    // shows that the new controller started none.
    sound->stopBgSound();
    sound = restart();
    EXPECT_FALSE(sound->getBgSound());
    EXPECT_FALSE(sound->getEfSound());
    EXPECT_EQ(silent->musicPath(), "");
    EXPECT_EQ(sound->getCurrentMusic(), "");
    // With a switch off the volume starts at 0.5.
    EXPECT_EQ(sound->getBgSoundVol(), 0.5f);
    EXPECT_EQ(sound->getEfSoundVol(), 0.5f);
}

TEST_F(SoundControllerTest, StoredSettingsAtStart) {
    // A volume of 0 starts as 0.5 even with its switch on. That explains -2.0: the nearest bound
    // is 0, and 0 becomes 0.5, while 7.0 becomes 1.0. The one-byte file gives music on, effects
    // off and two zero volumes, hence 0.5 twice.
    struct Case {
        std::string file;
        bool music, effects;
        float musicVolume, effectsVolume;
    } cases[] = {
        {configBytes(true, true, 0.0f, 0.8f), true, true, 0.5f, 0.8f},
        {configBytes(true, true, 0.3f, 0.0f), true, true, 0.3f, 0.5f},
        {configBytes(true, false, 0.3f, 0.8f), true, false, 0.3f, 0.5f},
        // A short file reads as zeros from where it ends.
        {std::string("\x01", 1), true, false, 0.5f, 0.5f},
        {std::string("\x01\x01\x00\x00", 4), true, true, 0.5f, 0.5f},
        // Absurd volumes are taken as the nearest bound.
        {configBytes(true, true, 7.0f, -2.0f), true, true, 1.0f, 0.5f},
        {configBytes(true, true, std::nanf(""), 0.8f), true, true, 0.5f, 0.8f},
    };
    for (const Case& c : cases) {
        // Written while the previous controller still exists, so the purge inside restart() must
        // not write the old settings back.
        data.write("SoundConfig.bin", c.file);
        SoundController* sound = restart();
        EXPECT_EQ(sound->getBgSound(), c.music);
        EXPECT_EQ(sound->getEfSound(), c.effects);
        EXPECT_EQ(sound->getBgSoundVol(), c.musicVolume);
        EXPECT_EQ(sound->getEfSoundVol(), c.effectsVolume);
        // Starting up stores the corrected values: a stored 7.0 is 1.0 in the file afterwards, and
        // the 0.8 of a switched-off effect becomes 0.5.
        EXPECT_EQ(config(), configBytes(c.music, c.effects, c.musicVolume, c.effectsVolume));
    }
}

TEST_F(SoundControllerTest, OneEffectAtATime) {
    SoundController* sound = SoundController::Instance();
    sound->playEfSound("music_at_1.mp3");
    EXPECT_EQ(playingEffectPaths(), std::vector<std::string>{res.file("music_at_1.mp3")});
    sound->playEfSound("music_at_1.mp3");
    EXPECT_EQ(playingEffectPaths(), std::vector<std::string>{res.file("music_at_1.mp3")});
    const auto& calls = silent->calls();
    auto unload = std::find(calls.begin(), calls.end(), "unloadEffect " + res.file("music_at_1.mp3"));
    ASSERT_NE(unload, calls.end());
    // The range starts at the first unload, so the first play lies before it. One play after it
    // shows that the repeated call unloaded the file and then started it anew. The rfind at
    // position 0 tests for the prefix.
    EXPECT_EQ(std::count_if(unload, calls.end(),
                            [](const std::string& c) { return c.rfind("playEffect", 0) == 0; }),
              1);
    sound->playEfSound("music_at_2.mp3");
    EXPECT_EQ(playingEffectPaths(), std::vector<std::string>{res.file("music_at_2.mp3")});
    EXPECT_EQ(sound->getCurrentEffect(), "music_at_2.mp3");

    // "0" and "" are no effects; they leave the current one playing.
    sound->playEfSound("0");
    sound->playEfSound("");
    EXPECT_EQ(playingEffectPaths(), std::vector<std::string>{res.file("music_at_2.mp3")});

    sound->stopEfSound();
    EXPECT_TRUE(playingEffectPaths().empty());
    EXPECT_EQ(sound->getCurrentEffect(), "");

    sound->setEfSound(false);
    // With the switch off the call starts nothing.
    sound->playEfSound("music_at_1.mp3");
    EXPECT_TRUE(playingEffectPaths().empty());
}

TEST_F(SoundControllerTest, MusicOffKeepsTheCurrentMusic) {
    SoundController* sound = SoundController::Instance();
    sound->playBgSound("battle.mp3", false);
    EXPECT_EQ(silent->musicPath(), res.file("battle.mp3"));
    sound->setBgSound(false);
    sound->stopBgSound();
    // Ignored while music is off: neither the backend nor the remembered name changes, so
    // battle.mp3 is still there for playStartSound().
    sound->playBgSound("city.mp3", true);
    EXPECT_EQ(silent->musicPath(), "");
    EXPECT_EQ(sound->getCurrentMusic(), "battle.mp3");
    // The start music plays whatever the switch.
    sound->playStartSound();
    EXPECT_EQ(silent->musicPath(), res.file("battle.mp3"));
    // battle.mp3 was first played with false, but as start music it loops.
    EXPECT_TRUE(silent->musicLoops());
    sound->closeSound();
    EXPECT_EQ(silent->musicPath(), "");

    // Music off from the start: the start music is the city's.
    sound = restart();
    // The switch was stored as off, so the new controller begins without a current music and
    // playStartSound() has to fall back to the city's.
    EXPECT_EQ(sound->getCurrentMusic(), "");
    sound->playStartSound();
    EXPECT_EQ(sound->getCurrentMusic(), "city.mp3");
    EXPECT_EQ(silent->musicPath(), res.file("city.mp3"));
}

TEST_F(SoundControllerTest, PreloadsAndUnloadsTheSoundSets) {
    SoundController* sound = SoundController::Instance();
    sound->dealPlotSound(true);
    for (const char* name : {"mplot_01.mp3", "mplot_02.mp3", "mplot_03.mp3", "mplot_04.mp3"}) {
        // Looks up single names, because the set also holds the city and battle music preloaded at
        // the start.
        EXPECT_EQ(silent->preloadedMusic().count(res.file(name)), 1u) << name;
    }
    // Effect names are prefix, number, ".mp3": mplot_05 ... mplot_09, mplot_010 ... mplot_014.
    EXPECT_EQ(silent->preloadedEffects(),
              (std::set<std::string>{res.file("mplot_05.mp3"), res.file("mplot_010.mp3")}));
    sound->dealPlotSound(false);
    EXPECT_TRUE(silent->preloadedEffects().empty());
    // Dropping the plot sounds ends with a shutdown of the backend, after the effects are
    // unloaded.
    EXPECT_EQ(silent->calls().back(), "shutdown");

    sound->preloadOtherSound();
    EXPECT_TRUE(sound->getPreloadOver());
    // The whole set is compared, so names without a file must not turn up as preloaded.
    EXPECT_EQ(silent->preloadedEffects(),
              (std::set<std::string>{res.file("music_at_1.mp3"), res.file("music_at_2.mp3"),
                                     res.file("music_skill_34.mp3")}));
}

}  // namespace
