#include "engine/backend/desktop/DesktopAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
/// ALSA's library writes its own lines to stderr when there is no sound card; the caller says it
/// once instead, from the error SDL returns.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

VoiceId MakeId(int channel, uint32_t generation) {
    return (static_cast<VoiceId>(generation) << 32) | static_cast<VoiceId>(channel + 1);
}
}  // namespace

std::unique_ptr<DesktopAudioDevice> DesktopAudioDevice::Open(std::string& error) {
    // The timer too: SDL_mixer marks paused channels with its tick count.
    bool opened = false;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        opened = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    if (!opened) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
        return nullptr;
    }
    // SDL_mixer marks a paused channel with the tick count, and a count of 0 reads as not paused:
    // the timer must have moved on from its start before anything pauses.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<DesktopAudioDevice>(new DesktopAudioDevice(frequency, format, channels));
}

DesktopAudioDevice::DesktopAudioDevice(int frequency, uint16_t format, int channels)
    : frequency_(frequency), format_(format), channels_(channels) {}

DesktopAudioDevice::~DesktopAudioDevice() {
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
}

Mix_Chunk* DesktopAudioDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) {
        if (!it->second.clip.expired()) return it->second.chunk;
        Mix_FreeChunk(it->second.chunk);  // an old clip's address, reused by a new one
        chunks_.erase(it);
    }
    if (clip->data().empty() || clip->channels() <= 0 || clip->frequency() <= 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->frequency(), format_,
                          static_cast<Uint8>(channels_), frequency_) < 0) {
        Log::Errorf("Audio: clip '{}' cannot be converted for the device: {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    Converted c;
    c.clip = clip;
    auto bytes = static_cast<int>(clip->data().size() * sizeof(int16_t));
    c.bytes.resize(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(c.bytes.data(), clip->data().data(), static_cast<size_t>(bytes));
    cvt.buf = c.bytes.data();
    cvt.len = bytes;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Errorf("Audio: clip '{}' cannot be converted for the device: {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    c.bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : bytes));
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) return nullptr;
    DropExpiredChunks();
    return (chunks_[clip.get()] = std::move(c)).chunk;
}

void DesktopAudioDevice::DropExpiredChunks() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

int DesktopAudioDevice::ChannelOf(VoiceId id) const {
    auto low = static_cast<int>(id & 0xFFFFFFFFu) - 1;
    if (low < 0 || low >= kChannels) return -1;
    const Voice& v = voices_[low];
    return v.active && v.generation == static_cast<uint32_t>(id >> 32) ? low : -1;
}

void DesktopAudioDevice::Apply(int channel, const VoiceParams& p) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(p.gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    float pan = std::clamp(p.pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
}

VoiceId DesktopAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
    if (!clip) return kNoVoice;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return kNoVoice;
    int channel = -1;
    for (int i = 0; i < kChannels && channel < 0; ++i)
        if (!voices_[i].active && !Mix_Playing(i)) channel = i;
    if (channel < 0) {
        int victim = -1;
        for (int i = 0; i < kChannels; ++i)
            if (voices_[i].params.priority > params.priority &&
                (victim < 0 || voices_[i].params.priority > voices_[victim].params.priority))
                victim = i;
        if (victim < 0) return kNoVoice;
        Mix_HaltChannel(victim);
        channel = victim;
    }
    Apply(channel, params);
    if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) < 0) {
        Log::Warningf("Audio: clip '{}' does not play: {}", clip->name(), Mix_GetError());
        return kNoVoice;
    }
    if (appPaused_) Mix_Pause(channel);
    Voice& v = voices_[channel];
    ++v.generation;
    v.active = true;
    v.paused = false;
    v.params = params;
    v.position = 0;
    v.length = clip->length();
    return MakeId(channel, v.generation);
}

void DesktopAudioDevice::SetParams(VoiceId id, const VoiceParams& params) {
    int ch = ChannelOf(id);
    if (ch < 0) return;
    voices_[ch].params = params;
    Apply(ch, params);
}

void DesktopAudioDevice::SetPaused(VoiceId id, bool paused) {
    int ch = ChannelOf(id);
    if (ch < 0) return;
    voices_[ch].paused = paused;
    if (paused) Mix_Pause(ch);
    else if (!appPaused_) Mix_Resume(ch);
}

void DesktopAudioDevice::Stop(VoiceId id) {
    int ch = ChannelOf(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    voices_[ch].active = false;
}

bool DesktopAudioDevice::IsAlive(VoiceId id) const { return ChannelOf(id) >= 0; }

float DesktopAudioDevice::Position(VoiceId id) const {
    int ch = ChannelOf(id);
    return ch < 0 ? 0.0f : static_cast<float>(voices_[ch].position);
}

void DesktopAudioDevice::Advance(float seconds) {
    for (int i = 0; i < kChannels; ++i) {
        Voice& v = voices_[i];
        if (!v.active) continue;
        if (!Mix_Playing(i)) {
            v.active = false;  // the mixer played it out
            continue;
        }
        if (v.paused || appPaused_) continue;
        v.position += static_cast<double>(seconds) * std::fabs(v.params.pitch);
        if (v.params.loop && v.length > 0) v.position = std::fmod(v.position, v.length);
        else v.position = std::min(v.position, v.length);
    }
}

void DesktopAudioDevice::SetApplicationPaused(bool paused) {
    if (paused == appPaused_) return;
    appPaused_ = paused;
    for (int i = 0; i < kChannels; ++i) {
        if (!voices_[i].active) continue;
        if (paused) Mix_Pause(i);
        else if (!voices_[i].paused) Mix_Resume(i);
    }
}

}  // namespace engine
