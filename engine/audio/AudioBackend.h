#pragma once
#include <string>

namespace engine {

// What the audio engine asks of a sound output. Paths arrive resolved and
// existing; effect ids are handed out by the engine. Volumes start at 1, and
// those set before shutdown() stay in force after it.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // One music track at a time.
    virtual bool preloadMusic(const std::string& path) = 0;
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Playing and not paused.
    virtual bool isMusicPlaying() = 0;
    virtual void setMusicVolume(float volume) = 0;

    // Effects play once each; the false answers mean the file cannot be played.
    virtual bool preloadEffect(const std::string& path) = 0;
    virtual bool playEffect(unsigned id, const std::string& path) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    // Forgets the loaded effect and stops what plays of it.
    virtual void unloadEffect(const std::string& path) = 0;

    // Stops everything and frees what was loaded and the device; the next
    // preload or play starts afresh.
    virtual void shutdown() = 0;
};

}  // namespace engine
