/*
 * Keeps the state a real output would have, without producing sound. Each AudioBackend call that
 * changes something is first written to calls_ as text and then applied to the music fields, the
 * effects_ map or the preload sets, which the query methods read. Nothing ends by itself: a track
 * or effect stays until it is stopped, replaced, unloaded or shut down.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <cstdio>

namespace engine {

namespace {
// "%g" drops trailing zeros, so 1.0f reads "1" and 0.5f reads "0.5", where std::to_string would
// give "0.500000".
std::string volumeText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

bool SilentAudioBackend::preloadMusic(const std::string& path) {
    calls_.push_back("preloadMusic " + path);
    preloadedMusic_.insert(path);
    return true;
}

// A new track replaces the old one and starts unpaused, even if the old one was paused. The path
// is not added to preloadedMusic_, which holds explicit preloads only.
bool SilentAudioBackend::playMusic(const std::string& path, bool loop) {
    calls_.push_back("playMusic " + path + (loop ? " loop" : ""));
    music_ = path;
    musicLoops_ = loop;
    musicPaused_ = false;
    return true;
}

void SilentAudioBackend::stopMusic() {
    calls_.push_back("stopMusic");
    music_.clear();
    musicLoops_ = false;
    musicPaused_ = false;
}

void SilentAudioBackend::pauseMusic() {
    calls_.push_back("pauseMusic");
    // Without a track there is nothing to pause, so the flag stays false and the call is only
    // recorded.
    if (!music_.empty()) musicPaused_ = true;
}

void SilentAudioBackend::resumeMusic() {
    calls_.push_back("resumeMusic");
    musicPaused_ = false;
}

void SilentAudioBackend::setMusicVolume(float volume) {
    calls_.push_back("setMusicVolume " + volumeText(volume));
    musicVolume_ = volume;
}

bool SilentAudioBackend::preloadEffect(const std::string& path) {
    calls_.push_back("preloadEffect " + path);
    preloadedEffects_.insert(path);
    return true;
}

bool SilentAudioBackend::playEffect(unsigned id, const std::string& path) {
    calls_.push_back("playEffect " + std::to_string(id) + " " + path);
    // Reusing an id replaces its entry and clears the pause.
    effects_[id] = Effect{path, false};
    return true;
}

void SilentAudioBackend::pauseEffect(unsigned id) {
    calls_.push_back("pauseEffect " + std::to_string(id));
    // An unknown id is recorded in calls_ but must not create an entry, so find() is used rather
    // than operator[].
    if (auto it = effects_.find(id); it != effects_.end()) it->second.paused = true;
}

void SilentAudioBackend::resumeEffect(unsigned id) {
    calls_.push_back("resumeEffect " + std::to_string(id));
    if (auto it = effects_.find(id); it != effects_.end()) it->second.paused = false;
}

void SilentAudioBackend::stopEffect(unsigned id) {
    calls_.push_back("stopEffect " + std::to_string(id));
    effects_.erase(id);
}

// Touches only the effects present now; one started afterwards plays unpaused.
void SilentAudioBackend::pauseAllEffects() {
    calls_.push_back("pauseAllEffects");
    for (auto& [id, e] : effects_) e.paused = true;
}

void SilentAudioBackend::resumeAllEffects() {
    calls_.push_back("resumeAllEffects");
    for (auto& [id, e] : effects_) e.paused = false;
}

void SilentAudioBackend::stopAllEffects() {
    calls_.push_back("stopAllEffects");
    effects_.clear();
}

void SilentAudioBackend::setEffectsVolume(float volume) {
    calls_.push_back("setEffectsVolume " + volumeText(volume));
    effectsVolume_ = volume;
}

void SilentAudioBackend::unloadEffect(const std::string& path) {
    calls_.push_back("unloadEffect " + path);
    preloadedEffects_.erase(path);
    // One file may be playing under several ids, so every entry with this path goes: with 3 and 5
    // both playing "/x/a.wav", unloading it removes both.
    std::erase_if(effects_, [&](const auto& entry) { return entry.second.path == path; });
}

// calls_ and both volumes survive, so the record can still be read afterwards and the volumes stay
// in force as AudioBackend asks.
void SilentAudioBackend::shutdown() {
    calls_.push_back("shutdown");
    music_.clear();
    musicLoops_ = false;
    musicPaused_ = false;
    effects_.clear();
    preloadedMusic_.clear();
    preloadedEffects_.clear();
}

// Ids come out in ascending order, since the map is sorted by id.
std::vector<unsigned> SilentAudioBackend::playingEffects() const {
    std::vector<unsigned> ids;
    for (const auto& [id, e] : effects_) ids.push_back(id);
    return ids;
}

std::vector<unsigned> SilentAudioBackend::pausedEffects() const {
    std::vector<unsigned> ids;
    for (const auto& [id, e] : effects_)
        if (e.paused) ids.push_back(id);
    return ids;
}

std::string SilentAudioBackend::effectPath(unsigned id) const {
    auto it = effects_.find(id);
    return it == effects_.end() ? std::string() : it->second.path;
}

}  // namespace engine
