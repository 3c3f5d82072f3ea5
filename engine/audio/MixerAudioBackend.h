#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

// Sound through SDL2_mixer. The device opens on the first preload or play;
// when none can be opened the backend says so once in the log and goes on
// silently until shutdown(), after which the next use tries again.
class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;

    // Opens the device now when it is not open; false when sound is off.
    bool open();
    // True after a failed open, until shutdown().
    bool isSilent() const { return state_ == State::Silent; }

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() override;
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void unloadEffect(const std::string& path) override;

    void shutdown() override;

private:
    enum class State { Closed, Open, Silent };
    struct Impl;

    // Open for the mixer's calls; false when the silent stand-in takes them.
    bool ready();
    int channelOf(unsigned id) const;

    State state_ = State::Closed;
    bool reportedSilent_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    SilentAudioBackend silent_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
