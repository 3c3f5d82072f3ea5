#pragma once
#include <string>

#include "engine/core/Node.h"

// The game's music and sound effects over the engine's audio: the music and
// effects switches and volumes (kept in "SoundConfig.bin" in the writable
// folder), the current music, and one effect at a time. Main thread only.
class SoundController : public engine::Node {
public:
    static constexpr const char* kConfigFile = "SoundConfig.bin";

    // Created on first use: preloads the city and battle music, reads the
    // settings, starts "city.mp3" when music is on and saves the settings.
    static SoundController* Instance();
    static void purgeInstance();

    virtual bool getPreloadOver() const { return preloadOver_; }
    virtual void setPreloadOver(bool over) { preloadOver_ = over; }

    // With music on and a name: remembers it and plays it.
    void playBgSound(const std::string& name, bool loop);
    void stopBgSound();
    // The remembered music (else "city.mp3") looped, whatever the switch.
    void playStartSound();
    // With effects on, a name and not "0": stops the current effect and
    // plays this one once.
    void playEfSound(const std::string& name);
    // Unloads the current effect (which stops it) and forgets it.
    void stopEfSound();
    void closeSound();

    // Switches and volumes are saved at once; the switches start or stop
    // nothing themselves.
    void setBgSound(bool on);
    void setEfSound(bool on);
    bool getBgSound() const { return musicOn_; }
    bool getEfSound() const { return effectsOn_; }
    // 0 to 1.
    void setBgSoundVol(float volume);
    void setEfSoundVol(float volume);
    float getBgSoundVol() const { return musicVolume_; }
    float getEfSoundVol() const { return effectsVolume_; }

    void preloadSoundAndMusic();
    // true: preloads the intro's music and effects; false: unloads those
    // effects and ends the audio engine.
    void dealPlotSound(bool load);
    // Preloads the battle effects, then sets preloadOver.
    void preloadOtherSound();

    void readSoundConfig();
    void saveSoundConfig();

    void pauseEfSound();
    void resumeEfSound();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void showMemery() {}

    const std::string& getCurrentMusic() const { return currentMusic_; }
    const std::string& getCurrentEffect() const { return currentEffect_; }

private:
    SoundController() = default;
    void start();
    std::string configPath() const;

    std::string currentMusic_;
    std::string currentEffect_;
    unsigned effectId_ = 0;
    bool preloadOver_ = false;
    bool musicOn_ = true;
    bool effectsOn_ = true;
    float musicVolume_ = 0;
    float effectsVolume_ = 0;
};
