/*
 * Plays clips through SDL_mixer, with one mixer channel for each voice. Play converts the clip to
 * the device's format at the wanted pitch, picks a channel and returns an id, which later calls on
 * that voice turn back into a channel through ChannelOf. Pitch is held as a whole number of steps,
 * and each pair of clip and step has its own converted copy in a cache that voices point into.
 * Advance keeps every voice's position by its own clock and notices when the mixer has finished a
 * channel.
 */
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
    // Stderr is redirected only if a copy of it could be made, since the destructor needs that
    // copy to restore it. The descriptor for /dev/null can be closed at once because dup2 gave
    // stderr its own.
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

// Adding 1 to the channel keeps an id from ever equalling kNoVoice: channel 0 in generation 1
// becomes 0x100000001.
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
    // The device may not have the format asked for. Chunks are handed to the mixer raw, so they
    // must be converted to the format it really uses.
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<DesktopAudioDevice>(new DesktopAudioDevice(frequency, format, channels));
}

DesktopAudioDevice::DesktopAudioDevice(int frequency, uint16_t format, int channels)
    : frequency_(frequency), format_(format), channels_(channels) {}

DesktopAudioDevice::~DesktopAudioDevice() {
    // Channels must stop before the chunks they read from are freed, and the chunks go before the
    // mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
}

// Turns a pitch into steps, where kPitchSteps is normal speed. The sign is ignored and the rate
// capped at 4; a pitch that is not finite plays at normal speed. Zero steps means held, and any
// other result is raised to at least a tenth of normal speed, which limits how long a converted
// copy can get.
int DesktopAudioDevice::StepOf(float pitch) {
    if (!std::isfinite(pitch)) return kPitchSteps;
    auto step = static_cast<int>(std::lround(std::min(std::fabs(pitch), 4.0f) * kPitchSteps));
    return step == 0 ? 0 : std::max(step, kPitchSteps / 10);
}

DesktopAudioDevice::Converted* DesktopAudioDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip, int step) {
    ChunkKey key{clip.get(), step};
    auto it = chunks_.find(key);
    if (it != chunks_.end()) {
        // The key holds only the clip's address, so the weak pointer has to confirm that the entry
        // still belongs to a living clip.
        if (!it->second.clip.expired()) {
            it->second.lastUse = ++uses_;
            return &it->second;
        }
        Mix_FreeChunk(it->second.chunk);  // an old clip's address, reused by a new one
        chunks_.erase(it);
    }
    if (clip->data().empty() || clip->channels() <= 0 || clip->frequency() <= 0) return nullptr;
    // Telling the converter the clip was recorded faster (or slower) than it was plays it back at
    // that rate: higher and shorter, or lower and longer.
    int from = static_cast<int>(std::lround(static_cast<double>(clip->frequency()) * step / kPitchSteps));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), from, format_,
                          static_cast<Uint8>(channels_), frequency_) < 0) {
        Log::Errorf("Audio: clip '{}' cannot be converted for the device: {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    Converted c;
    c.clip = clip;
    c.lastUse = ++uses_;
    auto bytes = static_cast<int>(clip->data().size() * sizeof(int16_t));
    // SDL converts in place and may need len_mult times the source size while it works.
    c.bytes.resize(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(c.bytes.data(), clip->data().data(), static_cast<size_t>(bytes));
    cvt.buf = c.bytes.data();
    cvt.len = bytes;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Errorf("Audio: clip '{}' cannot be converted for the device: {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    c.bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : bytes));
    // The chunk points into `c.bytes` without copying, so it is made after the last resize. Moving
    // `c` into the map keeps the vector's buffer, and with it the pointer.
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) return nullptr;
    DropUnusedChunks();
    return &(chunks_[key] = std::move(c));
}

// Copies of clips that are gone, then the least recently used beyond the bound; never one a
// channel still plays from.
void DesktopAudioDevice::DropUnusedChunks() {
    auto inUse = [this](const Converted& c) {
        for (const Voice& v : voices_)
            if (v.active && v.source == &c) return true;
        return false;
    };
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired() && !inUse(it->second)) {
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
    // Makes room for the entry ChunkFor is about to add. If every copy is in use, the cache grows
    // past its bound instead.
    while (chunks_.size() >= kCachedChunks) {
        auto oldest = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it)
            if (!inUse(it->second) && (oldest == chunks_.end() || it->second.lastUse < oldest->second.lastUse)) oldest = it;
        if (oldest == chunks_.end()) return;
        Mix_FreeChunk(oldest->second.chunk);
        chunks_.erase(oldest);
    }
}

// The generation must match too, so an id from an earlier voice on the same channel gives -1, as
// kNoVoice does.
int DesktopAudioDevice::ChannelOf(VoiceId id) const {
    auto low = static_cast<int>(id & 0xFFFFFFFFu) - 1;
    if (low < 0 || low >= kChannels) return -1;
    const Voice& v = voices_[low];
    return v.active && v.generation == static_cast<uint32_t>(id >> 32) ? low : -1;
}

void DesktopAudioDevice::Apply(int channel, const VoiceParams& p) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(p.gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    float pan = std::clamp(p.pan, -1.0f, 1.0f);
    // Panning only lowers the far side: 0 leaves both at 255, and 0.5 gives left 128 and right
    // 255.
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
}

// Starts or restarts the voice's channel from `v.position`, for Play, SetParams and Advance. False
// means that nothing was started; the callers then treat the voice as over.
bool DesktopAudioDevice::Start(int channel, Voice& v) {
    v.playingTail = false;
    if (v.step == 0) {
        Mix_HaltChannel(channel);
        v.source = nullptr;
        return true;  // held: nothing sounds and the place in the clip stays
    }
    Converted* c = ChunkFor(v.clip, v.step);
    if (!c) return false;
    v.source = c;
    Mix_Chunk* chunk = c->chunk;
    int loops = v.params.loop ? -1 : 0;
    if (v.position > 0) {
        // Go on from the same place: the rest of the copy, in whole sample frames.
        size_t frameBytes = static_cast<size_t>(channels_) * (SDL_AUDIO_BITSIZE(format_) / 8);
        // The position counts seconds of the original clip, while the copy is already sped up: 1 s
        // at twice the normal step lies 0.5 s into the copy, which is byte 88200 for 16-bit stereo
        // at 44100 Hz.
        double seconds = v.position * kPitchSteps / v.step;
        size_t offset = std::min(static_cast<size_t>(seconds * frequency_) * frameBytes, c->bytes.size());
        if (offset >= c->bytes.size()) {
            // Nothing is left (the clock reached the end before the mixer's last buffer): a
            // one-shot is over, a loop starts again.
            if (!v.params.loop) {
                Mix_HaltChannel(channel);
                v.source = nullptr;
                return false;
            }
            v.position = 0;
            return Start(channel, v);
        }
        v.tail = Mix_Chunk{0, c->bytes.data() + offset, static_cast<Uint32>(c->bytes.size() - offset), MIX_MAX_VOLUME};
        chunk = &v.tail;
        // Looping this chunk would repeat only the rest of the clip. It plays once, and Advance
        // sees the flag and starts the whole copy again.
        v.playingTail = v.params.loop;
        loops = 0;
    }
    if (Mix_PlayChannel(channel, chunk, loops) < 0) {
        Log::Warningf("Audio: clip '{}' does not play: {}", v.clip->name(), Mix_GetError());
        v.source = nullptr;
        return false;
    }
    // A newly played channel is not paused, so a restart during a pause has to pause it again.
    if (appPaused_ || v.paused) Mix_Pause(channel);
    return true;
}

VoiceId DesktopAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
    if (!clip) return kNoVoice;
    int step = StepOf(params.pitch);
    // Converts before looking for a channel, so a clip that cannot play does not cut off another
    // voice. Start then finds the copy in the cache.
    if (step != 0 && !ChunkFor(clip, step)) return kNoVoice;
    int channel = -1;
    for (int i = 0; i < kChannels && channel < 0; ++i)
        if (!voices_[i].active && !Mix_Playing(i)) channel = i;
    if (channel < 0) {
        // Takes over the least important voice, but only one strictly less important than the new
        // sound: priority 128 replaces 200, but not another 128.
        int victim = -1;
        for (int i = 0; i < kChannels; ++i)
            if (voices_[i].params.priority > params.priority &&
                (victim < 0 || voices_[i].params.priority > voices_[victim].params.priority))
                victim = i;
        if (victim < 0) return kNoVoice;
        Mix_HaltChannel(victim);
        voices_[victim].active = false;
        channel = victim;
    }
    Apply(channel, params);
    Voice& v = voices_[channel];
    v.params = params;
    v.clip = clip;
    v.step = step;
    v.paused = false;
    v.position = 0;
    v.length = clip->length();
    if (!Start(channel, v)) {
        v.clip.reset();
        return kNoVoice;
    }
    // Ids given out for this channel before now stop matching.
    ++v.generation;
    v.active = true;
    return MakeId(channel, v.generation);
}

void DesktopAudioDevice::SetParams(VoiceId id, const VoiceParams& params) {
    int ch = ChannelOf(id);
    if (ch < 0) return;
    Voice& v = voices_[ch];
    int step = StepOf(params.pitch);
    // Pitch is part of the converted copy and looping is fixed when the channel starts, so a
    // change to either needs a restart at the current position. Gain and pan are applied to the
    // running channel.
    bool restart = step != v.step || params.loop != v.params.loop;
    v.params = params;
    Apply(ch, params);
    if (!restart) return;
    v.step = step;
    if (!Start(ch, v)) v.active = false;
}

void DesktopAudioDevice::SetPaused(VoiceId id, bool paused) {
    int ch = ChannelOf(id);
    if (ch < 0) return;
    voices_[ch].paused = paused;
    // Only the voice's own flag changes while the application is paused; SetApplicationPaused
    // resumes the channel later.
    if (paused) Mix_Pause(ch);
    else if (!appPaused_) Mix_Resume(ch);
}

void DesktopAudioDevice::Stop(VoiceId id) {
    int ch = ChannelOf(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    voices_[ch].active = false;
    voices_[ch].source = nullptr;
    voices_[ch].clip.reset();
}

bool DesktopAudioDevice::IsAlive(VoiceId id) const { return ChannelOf(id) >= 0; }

float DesktopAudioDevice::Position(VoiceId id) const {
    int ch = ChannelOf(id);
    return ch < 0 ? 0.0f : static_cast<float>(voices_[ch].position);
}

float DesktopAudioDevice::PlayedPitch(VoiceId id) const {
    int ch = ChannelOf(id);
    return ch < 0 ? 0.0f : static_cast<float>(voices_[ch].step) / kPitchSteps;
}

void DesktopAudioDevice::Advance(float seconds) {
    for (int i = 0; i < kChannels; ++i) {
        Voice& v = voices_[i];
        // A held voice has no playing channel, so the test below would take it for finished.
        if (!v.active || v.step == 0) continue;
        if (!Mix_Playing(i)) {
            if (v.playingTail) {
                // The rest of a looping clip is over: the loop goes on from its start.
                v.position = 0;
                if (Start(i, v)) continue;
            }
            v.active = false;  // the mixer played it out
            v.source = nullptr;
            v.clip.reset();
            continue;
        }
        if (v.paused || appPaused_) continue;
        // Advances in seconds of the clip: 0.02 s at twice the normal step adds 0.04. A loop wraps
        // around, and a one-shot waits at its length until the mixer has played its last buffer.
        v.position += static_cast<double>(seconds) * v.step / kPitchSteps;
        if (v.params.loop && v.length > 0) v.position = std::fmod(v.position, v.length);
        else v.position = std::min(v.position, v.length);
    }
}

// Each voice keeps its own paused flag, so leaving the application pause resumes only voices that
// were not paused themselves.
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
