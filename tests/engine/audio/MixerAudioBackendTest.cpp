/*
 * Plays sound through the SDL mixer backend without needing real audio hardware. The tests choose
 * SDL's driver through an environment variable: the dummy driver for normal playback, and a name
 * that doesn't exist for the silent fallback. The fixture writes a generated WAV file, so real
 * decoding takes place. The driver must be chosen before the backend opens its device, either by
 * open() or on the first play call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/support/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// A quarter second of a 440 Hz tone, 16-bit mono PCM.
std::string tinyWav() {
    // Whole-number division gives 5512 samples, and two bytes for each make 11024 bytes of data.
    const uint32_t rate = 22050, samples = rate / 4, dataBytes = samples * 2;
    std::string out;
    // WAV numbers are little-endian. Shifting the bytes out lowest first gives that order on any
    // machine: 22050 is 0x5622 and becomes 22 56 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples, 11060 in all.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);         // PCM
    u16(1);         // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);         // block align
    u16(16);        // bits per sample
    out += "data";
    u32(dataBytes);
    // The sine value goes through int16_t first, because converting a negative double straight to
    // an unsigned type is undefined. -8000 becomes 0xE0C0.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate))));
    return out;
}

// Sets the variable for the whole process and restores it when leaving the scope, even if an
// assertion ends the test early.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* driver) {
        // Copied at once, since the setenv below may invalidate the pointer from getenv.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        ::setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        if (old_) ::setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else ::unsetenv("SDL_AUDIODRIVER");
    }

private:
    // Empty if the variable wasn't set, which differs from being set to an empty text: the first
    // is unset again, the second restored.
    std::optional<std::string> old_;
};

class MixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.write("tone.wav", tinyWav());
        FileUtils::shared().setSearchPaths({tmp.path()});
    }
    void TearDown() override {
        AudioEngine::shared().setBackend(nullptr);
        FileUtils::shared().reset();
    }
    TempDir tmp;
};

TEST_F(MixerAudioBackendTest, PlaysAWavOnTheDummyDriver) {
    ScopedAudioDriver driver("dummy");
    auto mixer = std::make_unique<MixerAudioBackend>();
    // A build of SDL may lack the dummy driver, which says nothing about this code, so the test is
    // skipped.
    if (!mixer->open()) GTEST_SKIP() << "SDL2_mixer could not open the dummy audio driver";
    AudioEngine& audio = AudioEngine::shared();
    audio.setBackend(std::move(mixer));

    audio.preloadEffect("tone.wav");
    unsigned id = audio.playEffect("tone.wav");
    EXPECT_NE(id, 0u);
    audio.pauseEffect(id);
    audio.resumeEffect(id);
    // The effect may still be playing here, so unloading has to end it before its samples go.
    audio.unloadEffect("tone.wav");

    audio.setMusicVolume(0.5f);
    audio.playMusic("tone.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());

    audio.end();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("tone.wav", true);  // opens the device again
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_NE(audio.playEffect("tone.wav"), 0u);
    audio.end();
}

// Nothing calls open() here; the first play call does it and fails. Playback must still behave
// normally for the game, with nonzero ids and a playing state.
TEST_F(MixerAudioBackendTest, NoDeviceMeansSilentPlaybackAndOneLogLine) {
    ScopedAudioDriver driver("no_such_audio_driver");
    LogCapture log;
    auto owned = std::make_unique<MixerAudioBackend>();
    MixerAudioBackend* mixer = owned.get();
    AudioEngine& audio = AudioEngine::shared();
    audio.setBackend(std::move(owned));

    audio.playMusic("tone.wav", true);
    EXPECT_TRUE(mixer->isSilent());
    EXPECT_TRUE(audio.isMusicPlaying());  // the silent stand-in keeps the state
    EXPECT_NE(audio.playEffect("tone.wav"), 0u);
    audio.end();
    audio.playMusic("tone.wav", true);  // tries again, still silent, says nothing more
    EXPECT_TRUE(mixer->isSilent());
    // The device failed twice, once before end() and once after, yet it is reported once.
    EXPECT_EQ(log.lines().size(), 1u) << log.all();
    EXPECT_TRUE(log.contains("no sound device"));
}

}  // namespace
