#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Background music and sound effects, main thread only. Names go through
// FileUtils::fullPathForFilename; a file that is not there plays nothing and
// is reported once: the files found missing during a frame make one line at
// the start of the next (their count and the first names). The output is the SDL2_mixer backend unless another one is
// installed; it is opened on first use, and again on first use after end().
class AudioEngine {
public:
    static AudioEngine& shared();

    // Installs an output (null: the SDL2_mixer one, opened when first used).
    // The old output is shut down; volumes go back to 1 and the files
    // already reported missing are forgotten.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // The output in use (created on demand).
    AudioBackend& backend();

    void preloadMusic(const std::string& path);
    void playMusic(const std::string& path, bool loop = false);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying();
    // 0 to 1 (clamped).
    void setMusicVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }

    void preloadEffect(const std::string& path);
    // Plays once; the id of this playing, or 0 when nothing plays.
    unsigned playEffect(const std::string& path);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    // 0 to 1 (clamped).
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    // Stops the effect where it plays and frees it.
    void unloadEffect(const std::string& path);

    // Stops everything and closes the output. The volumes stay; a later
    // preload or play opens it again.
    void end();

private:
    AudioEngine() = default;
    // The full path of a file that exists, or empty (reported once).
    std::string resolve(const std::string& path);
    void reportOnce(const std::string& path, const char* what);
    // Logs the files found missing since the last line, in one line.
    void reportMissing();

    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
    std::set<std::string> reported_;
    std::vector<std::string> missing_;  // not yet logged
    bool missingPosted_ = false;
};

}  // namespace engine
