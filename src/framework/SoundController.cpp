/*
 * Keeps the game's sound settings and passes playback on to the shared audio engine. The first
 * Instance call builds the controller and runs start, which loads the settings before it plays
 * music and applies volumes. Playing checks the switches, while each change of a switch or volume
 * rewrites the whole settings file. The current effect is tracked by name for unloading and by id
 * for pausing.
 */
#include "framework/SoundController.h"

#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/support/FileUtils.h"
#include "framework/CCFileManager.h"
#include "framework/StringUtils.h"
#include "net/ByteArray.h"

namespace {

constexpr const char* kCityMusic = "city.mp3";
constexpr const char* kBattleMusic = "battle.mp3";
constexpr float kDefaultVolume = 0.5f;

// Holds the one instance; the reference lets Instance and purgeInstance replace the pointer.
SoundController*& current() {
    static SoundController* controller = nullptr;
    return controller;
}

engine::AudioEngine& audio() {
    return engine::AudioEngine::shared();
}

// A stored volume outside 0..1 (or not a number) is taken as the nearest bound.
float saneVolume(float v) {
    // Written as a negated test so that NaN, which fails each comparison, also gives 0.
    if (!(v > 0)) return 0;
    return v > 1 ? 1 : v;
}

std::string effectName(const char* prefix, int n) {
    return strFormat("%s%d%s", prefix, n, ".mp3");
}

}  // namespace

SoundController* SoundController::Instance() {
    if (!current()) {
        // The pointer is set before start runs, so an Instance call made during start would get
        // this object rather than build another.
        current() = new SoundController();
        current()->start();
    }
    return current();
}

void SoundController::purgeInstance() {
    if (current()) current()->release();
    // A later Instance call builds a new controller and runs start again.
    current() = nullptr;
}

void SoundController::start() {
    preloadSoundAndMusic();
    if (CCFileManager::Instance()->checkFileIsExist(configPath())) readSoundConfig();
    // A volume of 0 counts as not set: on a first run without a file both fields are 0 and both
    // volumes become 0.5. A switch that is off gives 0.5 as well.
    float music = kDefaultVolume;
    if (musicOn_) {
        playBgSound(kCityMusic, true);
        if (musicVolume_ != 0) music = musicVolume_;
    }
    setBgSoundVol(music);
    setEfSoundVol(effectsOn_ && effectsVolume_ != 0 ? effectsVolume_ : kDefaultVolume);
}

std::string SoundController::configPath() const {
    return strFormat("%s%s", engine::FileUtils::shared().getWritablePath().c_str(), kConfigFile);
}

void SoundController::playBgSound(const std::string& name, bool loop) {
    // With music off the name is not remembered either, so currentMusic_ keeps the last one
    // accepted.
    if (!musicOn_ || name.empty()) return;
    currentMusic_ = name;
    audio().playMusic(name, loop);
}

void SoundController::stopBgSound() {
    audio().stopMusic();
}

void SoundController::playStartSound() {
    if (currentMusic_.empty()) currentMusic_ = kCityMusic;
    audio().playMusic(currentMusic_, true);
}

void SoundController::playEfSound(const std::string& name) {
    if (!effectsOn_ || name.empty() || name == "0") return;
    // Must come before the new name is stored, because the old effect is unloaded by
    // currentEffect_.
    stopEfSound();
    effectId_ = audio().playEffect(name);
    currentEffect_ = name;
}

void SoundController::stopEfSound() {
    if (currentEffect_.empty()) return;
    audio().unloadEffect(currentEffect_);
    currentEffect_.clear();
}

// currentMusic_ survives this, so playStartSound can bring the same music back.
void SoundController::closeSound() {
    stopBgSound();
    stopEfSound();
}

void SoundController::setBgSound(bool on) {
    musicOn_ = on;
    saveSoundConfig();
}

void SoundController::setEfSound(bool on) {
    effectsOn_ = on;
    saveSoundConfig();
}

void SoundController::setBgSoundVol(float volume) {
    musicVolume_ = saneVolume(volume);
    audio().setMusicVolume(musicVolume_);
    saveSoundConfig();
}

void SoundController::setEfSoundVol(float volume) {
    effectsVolume_ = saneVolume(volume);
    audio().setEffectsVolume(effectsVolume_);
    saveSoundConfig();
}

void SoundController::preloadSoundAndMusic() {
    audio().preloadMusic(kCityMusic);
    audio().preloadMusic(kBattleMusic);
}

void SoundController::dealPlotSound(bool load) {
    if (load) {
        for (const char* music : {"mplot_04.mp3", "mplot_02.mp3", "mplot_01.mp3", "mplot_03.mp3"}) {
            audio().preloadMusic(music);
        }
        // The prefix keeps its zero for two-digit numbers: 5 gives "mplot_05.mp3" and 14 gives
        // "mplot_014.mp3".
        for (int i = 5; i <= 14; ++i) audio().preloadEffect(effectName("mplot_0", i));
    } else {
        for (int i = 5; i <= 14; ++i) audio().unloadEffect(effectName("mplot_0", i));
        audio().end();
    }
}

void SoundController::preloadOtherSound() {
    for (int i = 1; i <= 6; ++i) audio().preloadEffect(effectName("music_at_", i));
    for (int i = 1; i <= 34; ++i) audio().preloadEffect(effectName("music_skill_", i));
    setPreloadOver(true);
}

void SoundController::readSoundConfig() {
    ByteArray* data = CCFileManager::Instance()->readFileFromPath(configPath());
    // With nothing read, the switches and volumes keep their present values.
    if (!data) return;
    // A short file reads as zeros from where it ends.
    musicOn_ = data->read_bool();
    effectsOn_ = data->read_bool();
    musicVolume_ = saneVolume(data->read_float());
    effectsVolume_ = saneVolume(data->read_float());
    // The array returned by the read is released here, after the last field is taken.
    delete data;
}

void SoundController::saveSoundConfig() {
    ByteArray data(ByteArray::kDefaultCapacity);
    // Fields have no names in the file, so this order, two bools and then two floats, must match
    // readSoundConfig.
    data.write_bool(musicOn_);
    data.write_bool(effectsOn_);
    data.write_float(musicVolume_);
    data.write_float(effectsVolume_);
    CCFileManager::Instance()->saveFileToPath(configPath(), &data);
}

void SoundController::pauseEfSound() {
    if (effectsOn_) audio().pauseEffect(effectId_);
}

void SoundController::resumeEfSound() {
    if (effectsOn_) audio().resumeEffect(effectId_);
}

void SoundController::pauseBackgroundMusic() {
    audio().pauseMusic();
}

void SoundController::resumeBackgroundMusic() {
    // Pausing ignores the switch but resuming obeys it, so music switched off while paused stays
    // silent.
    if (musicOn_) audio().resumeMusic();
}
