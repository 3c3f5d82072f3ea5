#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing and remembers what would be playing, for tests and for
// machines without a sound device. Music and effects play until stopped.
class SilentAudioBackend : public AudioBackend {
public:
    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() override { return !music_.empty() && !musicPaused_; }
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

    // What a test asks.
    const std::string& musicPath() const { return music_; }  // empty when none
    bool musicLoops() const { return musicLoops_; }
    bool isMusicPaused() const { return musicPaused_; }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    // Effects started and not stopped (paused ones too), by id.
    std::vector<unsigned> playingEffects() const;
    std::vector<unsigned> pausedEffects() const;
    // Empty for an id that is not playing.
    std::string effectPath(unsigned id) const;
    const std::set<std::string>& preloadedMusic() const { return preloadedMusic_; }
    const std::set<std::string>& preloadedEffects() const { return preloadedEffects_; }
    // Every call in order, as "name" or "name argument", e.g. "playEffect 3 /x/a.wav".
    const std::vector<std::string>& calls() const { return calls_; }

private:
    struct Effect {
        std::string path;
        bool paused = false;
    };
    std::string music_;
    bool musicLoops_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::map<unsigned, Effect> effects_;
    std::set<std::string> preloadedMusic_;
    std::set<std::string> preloadedEffects_;
    std::vector<std::string> calls_;
};

}  // namespace engine
