/*
 * Turns sound names into full paths and hands the work to one output, which backend() creates on
 * demand. Preload and play go through resolve() first, so a name without a file stops there and
 * waits in missing_ for a shared log line, printed later through the main thread queue. The
 * volumes are kept here as well as in the output, so a default output created later can be given
 * them.
 */
#include "engine/audio/AudioEngine.h"

#include <cmath>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/support/FileUtils.h"

namespace engine {

namespace {
// NaN fails both comparisons and would come out unchanged without its own test; here it becomes 0.
// Otherwise -0.2 gives 0, 1.5 gives 1 and 0.4 stays as it is.
float clampVolume(float v) {
    if (std::isnan(v) || v < 0.0f) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}
}  // namespace

AudioEngine& AudioEngine::shared() {
    static AudioEngine* engine = new AudioEngine();  // usable from static destructors
    return *engine;
}

// Names still waiting are logged before the switch. The new output is not told any volume: it
// starts at 1 by the AudioBackend contract, and the two fields are reset to match.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    reportMissing();
    if (backend_) backend_->shutdown();
    backend_ = std::move(backend);
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
    reported_.clear();
}

AudioBackend& AudioEngine::backend() {
    if (!backend_) {
        backend_ = std::make_unique<MixerAudioBackend>();
        backend_->setMusicVolume(musicVolume_);
        backend_->setEffectsVolume(effectsVolume_);
    }
    return *backend_;
}

// Shares reported_ with resolve(), so a path logged for one reason is not logged again for the
// other.
void AudioEngine::reportOnce(const std::string& path, const char* what) {
    if (reported_.insert(path).second) logWarn("audio: %s %s", what, path.c_str());
}

// Runs from the queue, but also directly from setBackend() and end(); a queued call that comes
// after those finds an empty list and logs nothing, unless new names have arrived. Seven names
// give the count 7, the first five names and ", ...".
void AudioEngine::reportMissing() {
    missingPosted_ = false;
    constexpr size_t kNamed = 5;
    if (missing_.size() == 1) {
        logWarn("audio: missing sound file %s", missing_[0].c_str());
    } else if (!missing_.empty()) {
        std::string names;
        for (size_t i = 0; i < missing_.size() && i < kNamed; ++i) names += (i ? ", " : "") + missing_[i];
        if (missing_.size() > kNamed) names += ", ...";
        logWarn("audio: %zu missing sound files: %s", missing_.size(), names.c_str());
    }
    missing_.clear();
}

std::string AudioEngine::resolve(const std::string& path) {
    if (path.empty()) return {};
    FileUtils& files = FileUtils::shared();
    std::string full = files.fullPathForFilename(path);
    if (!files.isFileExist(full)) {
        // Only the first miss of a name is listed, and missingPosted_ lets one queued call serve
        // the names that follow it.
        if (reported_.insert(path).second) {
            missing_.push_back(path);
            if (!missingPosted_) {
                missingPosted_ = true;
                // The captured pointer stays valid because shared() never deletes its engine.
                MainThreadQueue::shared().post([this] { reportMissing(); });
            }
        }
        return {};
    }
    return full;
}

void AudioEngine::preloadMusic(const std::string& path) {
    std::string full = resolve(path);
    if (!full.empty() && !backend().preloadMusic(full)) reportOnce(path, "cannot play");
}

void AudioEngine::playMusic(const std::string& path, bool loop) {
    std::string full = resolve(path);
    if (!full.empty() && !backend().playMusic(full, loop)) reportOnce(path, "cannot play");
}

void AudioEngine::stopMusic() { backend().stopMusic(); }
void AudioEngine::pauseMusic() { backend().pauseMusic(); }
void AudioEngine::resumeMusic() { backend().resumeMusic(); }
bool AudioEngine::isMusicPlaying() { return backend().isMusicPlaying(); }

void AudioEngine::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend().setMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::string full = resolve(path);
    if (!full.empty() && !backend().preloadEffect(full)) reportOnce(path, "cannot play");
}

unsigned AudioEngine::playEffect(const std::string& path) {
    std::string full = resolve(path);
    if (full.empty()) return 0;
    unsigned id = nextEffectId_++;
    // Wrapping around skips 0, which tells callers that nothing plays. An id is used up even when
    // the output refuses the file.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    if (!backend().playEffect(id, full)) {
        reportOnce(path, "cannot play");
        return 0;
    }
    return id;
}

void AudioEngine::pauseEffect(unsigned id) {
    if (id) backend().pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    if (id) backend().resumeEffect(id);
}

void AudioEngine::stopEffect(unsigned id) {
    if (id) backend().stopEffect(id);
}

void AudioEngine::pauseAllEffects() { backend().pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { backend().resumeAllEffects(); }
void AudioEngine::stopAllEffects() { backend().stopAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend().setEffectsVolume(effectsVolume_);
}

// Goes around resolve(), so an absent file is not reported, but uses the same full path under
// which the output was asked to load the effect.
void AudioEngine::unloadEffect(const std::string& path) {
    if (path.empty()) return;
    // Unloading what is not there is quiet.
    backend().unloadEffect(FileUtils::shared().fullPathForFilename(path));
}

// backend_ stays installed and reported_ stays filled, so files already logged remain quiet after
// a reopening.
void AudioEngine::end() {
    reportMissing();
    if (backend_) backend_->shutdown();
}

}  // namespace engine
