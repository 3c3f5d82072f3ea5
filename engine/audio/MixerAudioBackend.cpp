/*
 * Plays music and effects through SDL2_mixer, moving between three states: Closed, Open and
 * Silent. Preload and play call ready(), which tries to open the device; the other calls never
 * open it and do nothing while Closed, except that volumes are remembered for the next open(). In
 * the Silent state calls are passed to silent_, which keeps the bookkeeping without sound. Loaded
 * files are cached by path, and channelOwner links the engine's effect ids to mixer channels.
 * shutdown() leads back to Closed from either of the other states.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;

// Rounds to the nearest mixer step, where MIX_MAX_VOLUME is 128: 0.7 gives 89.6, plus 0.5 is 90.1,
// so 90. A plain cast would give 89.
int mixVolume(float v) { return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

struct MixerAudioBackend::Impl {
    std::map<std::string, Mix_Music*> music;
    std::map<std::string, Mix_Chunk*> chunks;
    // An id stays here after its sound ends by itself, so an entry counts only while Mix_Playing()
    // confirms the channel.
    std::vector<unsigned> channelOwner;  // effect id per channel, 0 when free

    // Loaded once per path; null when the file cannot be decoded.
    template <class T, class Load>
    static T* cached(std::map<std::string, T*>& loaded, const std::string& path, Load load) {
        auto it = loaded.find(path);
        if (it != loaded.end()) return it->second;
        T* item = load(path.c_str());
        // Failures are not cached, so a later call with the same path tries the file again.
        if (item) loaded[path] = item;
        return item;
    }
    Mix_Music* loadMusic(const std::string& path) { return cached(music, path, Mix_LoadMUS); }
    Mix_Chunk* loadChunk(const std::string& path) {
        return cached(chunks, path, [](const char* p) { return Mix_LoadWAV(p); });  // Mix_LoadWAV is a macro
    }
};

MixerAudioBackend::MixerAudioBackend() : impl_(std::make_unique<Impl>()) {}

MixerAudioBackend::~MixerAudioBackend() { shutdown(); }

// Silent is remembered, so a failed device is not tried again on every play; only shutdown()
// allows another attempt. reportedSilent_ outlives shutdown(), which keeps the warning to one for
// this object.
bool MixerAudioBackend::open() {
    if (state_ == State::Open) return true;
    if (state_ == State::Silent) return false;
    bool failed = false;
    std::string problem;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failed = true;
        problem = SDL_GetError();
    } else {
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);  // formats it lacks fail at load time
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            failed = true;
            // The message is copied before the teardown calls below, which undo the steps that had
            // succeeded.
            problem = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (failed) {
        if (!reportedSilent_) logWarn("audio: no sound device (%s); playing silently", problem.c_str());
        reportedSilent_ = true;
        state_ = State::Silent;
        silent_.setMusicVolume(musicVolume_);
        silent_.setEffectsVolume(effectsVolume_);
        return false;
    }
    state_ = State::Open;
    // Sized by what the mixer really allocated, so that each channel number is a valid index.
    impl_->channelOwner.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    Mix_Volume(-1, mixVolume(effectsVolume_));
    Mix_VolumeMusic(mixVolume(musicVolume_));
    return true;
}

bool MixerAudioBackend::ready() { return open(); }

// Paused channels count as playing for Mix_Playing(), so a paused effect is still found and can be
// resumed. The result is -1 once the effect has ended.
int MixerAudioBackend::channelOf(unsigned id) const {
    for (size_t ch = 0; ch < impl_->channelOwner.size(); ++ch) {
        if (impl_->channelOwner[ch] == id && Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    }
    return -1;
}

bool MixerAudioBackend::preloadMusic(const std::string& path) {
    if (!ready()) return silent_.preloadMusic(path);
    return impl_->loadMusic(path) != nullptr;
}

bool MixerAudioBackend::playMusic(const std::string& path, bool loop) {
    if (!ready()) return silent_.playMusic(path, loop);
    Mix_Music* m = impl_->loadMusic(path);
    // The loop argument of Mix_PlayMusic() counts plays, with -1 for endless, so 1 means once. For
    // Mix_PlayChannel() it counts repeats, which is why effects pass 0.
    return m && Mix_PlayMusic(m, loop ? -1 : 1) == 0;
}

void MixerAudioBackend::stopMusic() {
    if (state_ == State::Silent) silent_.stopMusic();
    if (state_ == State::Open) Mix_HaltMusic();
}

void MixerAudioBackend::pauseMusic() {
    if (state_ == State::Silent) silent_.pauseMusic();
    if (state_ == State::Open) Mix_PauseMusic();
}

void MixerAudioBackend::resumeMusic() {
    if (state_ == State::Silent) silent_.resumeMusic();
    if (state_ == State::Open) Mix_ResumeMusic();
}

bool MixerAudioBackend::isMusicPlaying() {
    if (state_ == State::Silent) return silent_.isMusicPlaying();
    // Mix_PlayingMusic() also answers yes for paused music, hence the second test.
    return state_ == State::Open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void MixerAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    if (state_ == State::Silent) silent_.setMusicVolume(volume);
    if (state_ == State::Open) Mix_VolumeMusic(mixVolume(volume));
}

bool MixerAudioBackend::preloadEffect(const std::string& path) {
    if (!ready()) return silent_.preloadEffect(path);
    return impl_->loadChunk(path) != nullptr;
}

bool MixerAudioBackend::playEffect(unsigned id, const std::string& path) {
    if (!ready()) return silent_.playEffect(id, path);
    Mix_Chunk* chunk = impl_->loadChunk(path);
    if (!chunk) return false;
    // Channel -1 asks for the first free one; a negative result means the effect did not start.
    int ch = Mix_PlayChannel(-1, chunk, 0);
    int count = static_cast<int>(impl_->channelOwner.size());
    // Growth happens only when the failure comes from a lack of channels, not for another error.
    // The count doubles from 32 to 64, 128 and 256, where it stops and further effects are
    // refused.
    if (ch < 0 && count < kMostChannels && Mix_Playing(-1) >= count) {
        // Every channel busy: make room and try once more.
        count = Mix_AllocateChannels(count * 2);
        impl_->channelOwner.resize(static_cast<size_t>(count), 0);
        // New channels start at full volume, so the current one is set again on all of them.
        Mix_Volume(-1, mixVolume(effectsVolume_));
        ch = Mix_PlayChannel(-1, chunk, 0);
    }
    if (ch < 0 || ch >= count) return false;
    // Overwrites the id of any finished effect that used this channel before.
    impl_->channelOwner[static_cast<size_t>(ch)] = id;
    return true;
}

void MixerAudioBackend::pauseEffect(unsigned id) {
    if (state_ == State::Silent) silent_.pauseEffect(id);
    if (state_ != State::Open) return;
    if (int ch = channelOf(id); ch >= 0) Mix_Pause(ch);
}

void MixerAudioBackend::resumeEffect(unsigned id) {
    if (state_ == State::Silent) silent_.resumeEffect(id);
    if (state_ != State::Open) return;
    if (int ch = channelOf(id); ch >= 0) Mix_Resume(ch);
}

void MixerAudioBackend::stopEffect(unsigned id) {
    if (state_ == State::Silent) silent_.stopEffect(id);
    if (state_ != State::Open) return;
    if (int ch = channelOf(id); ch >= 0) {
        Mix_HaltChannel(ch);
        impl_->channelOwner[static_cast<size_t>(ch)] = 0;
    }
}

void MixerAudioBackend::pauseAllEffects() {
    if (state_ == State::Silent) silent_.pauseAllEffects();
    if (state_ == State::Open) Mix_Pause(-1);
}

void MixerAudioBackend::resumeAllEffects() {
    if (state_ == State::Silent) silent_.resumeAllEffects();
    if (state_ == State::Open) Mix_Resume(-1);
}

void MixerAudioBackend::stopAllEffects() {
    if (state_ == State::Silent) silent_.stopAllEffects();
    if (state_ != State::Open) return;
    Mix_HaltChannel(-1);
    std::fill(impl_->channelOwner.begin(), impl_->channelOwner.end(), 0);
}

void MixerAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    if (state_ == State::Silent) silent_.setEffectsVolume(volume);
    if (state_ == State::Open) Mix_Volume(-1, mixVolume(volume));
}

// Several channels may hold the same chunk, so all are checked, halted and released from their ids
// before the chunk is freed. A path that was not loaded changes nothing.
void MixerAudioBackend::unloadEffect(const std::string& path) {
    if (state_ == State::Silent) silent_.unloadEffect(path);
    if (state_ != State::Open) return;
    auto it = impl_->chunks.find(path);
    if (it == impl_->chunks.end()) return;
    for (size_t ch = 0; ch < impl_->channelOwner.size(); ++ch) {
        if (Mix_GetChunk(static_cast<int>(ch)) == it->second) {
            Mix_HaltChannel(static_cast<int>(ch));
            impl_->channelOwner[ch] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    impl_->chunks.erase(it);
}

// Also runs from the destructor, and a repeated call finds nothing left to free. Playback is
// halted first, then chunks and music are freed while the mixer is still open, and only then are
// the device and the libraries closed. The volume fields are kept for the next open().
void MixerAudioBackend::shutdown() {
    if (state_ == State::Silent) silent_.shutdown();
    if (state_ == State::Open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : impl_->chunks) Mix_FreeChunk(chunk);
        for (auto& [path, music] : impl_->music) Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    impl_->chunks.clear();
    impl_->music.clear();
    impl_->channelOwner.clear();
    state_ = State::Closed;
}

}  // namespace engine
