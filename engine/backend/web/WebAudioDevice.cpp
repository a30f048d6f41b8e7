/*
 * Mirrors the null device's voices into the page's Web Audio. Play, SetParams, SetPaused and Stop
 * go first to NullAudioDevice, which hands out the voice ids, and then to a small JavaScript
 * function under the same id. A clip's samples are handed to the page when it is first played, and
 * buffers_ remembers the page's buffer id for later plays. The destructor releases the buffers
 * still listed there.
 */
#include "engine/backend/web/WebAudioDevice.h"

#include <emscripten/emscripten.h>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {
// The page side lives in Module.pelloraAudio (engine/backend/web/audio.js): buffers by id, voices
// by the engine's voice id.
EM_JS(void, web_audio_buffer, (int id, const int16_t* samples, int frames, int channels, int frequency), {
    Module.pelloraAudio.buffer(id, HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels), frames,
                               channels, frequency);
});
EM_JS(void, web_audio_release, (int id), { Module.pelloraAudio.release(id); });
// Voice ids cross as double, JavaScript's own number type, which holds whole numbers exactly up to
// 2^53.
EM_JS(void, web_audio_play, (double voice, int buffer, float gain, float pan, float pitch, int loop),
      { Module.pelloraAudio.play(voice, buffer, gain, pan, pitch, !!loop); });
EM_JS(void, web_audio_params, (double voice, float gain, float pan, float pitch, int loop),
      { Module.pelloraAudio.params(voice, gain, pan, pitch, !!loop); });
EM_JS(void, web_audio_pause, (double voice, int paused), { Module.pelloraAudio.pause(voice, !!paused); });
EM_JS(void, web_audio_stop, (double voice), { Module.pelloraAudio.stop(voice); });
EM_JS(void, web_audio_background, (int paused), { Module.pelloraAudio.background(!!paused); });
EM_JS(int, web_audio_running, (), { return Module.pelloraAudio.running() ? 1 : 0; });
}  // namespace

WebAudioDevice::WebAudioDevice() = default;

WebAudioDevice::~WebAudioDevice() {
    for (auto& [clip, b] : buffers_) web_audio_release(b.id);
}

// The map is keyed by the clip's address, which a new clip can get after an old one is freed. The
// weak pointer tells the two apart: an expired entry has its page buffer released and the samples
// are uploaded under a fresh id.
int WebAudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && !it->second.clip.expired()) return it->second.id;
    if (it != buffers_.end()) web_audio_release(it->second.id);
    Buffer b{clip, nextBuffer_++};
    web_audio_buffer(b.id, clip->data().data(), clip->samples(), clip->channels(), clip->frequency());
    buffers_[clip.get()] = b;
    return b.id;
}

VoiceId WebAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
    VoiceId voice = NullAudioDevice::Play(clip, params);
    // A null or empty clip has nothing to upload, so the page is not told, but the caller still
    // gets the null device's answer.
    if (voice == kNoVoice || !clip || clip->samples() <= 0) return voice;
    web_audio_play(static_cast<double>(voice), BufferFor(clip), params.gain, params.pan, params.pitch, params.loop);
    return voice;
}

void WebAudioDevice::SetParams(VoiceId voice, const VoiceParams& params) {
    NullAudioDevice::SetParams(voice, params);
    web_audio_params(static_cast<double>(voice), params.gain, params.pan, params.pitch, params.loop);
}

void WebAudioDevice::SetPaused(VoiceId voice, bool paused) {
    NullAudioDevice::SetPaused(voice, paused);
    web_audio_pause(static_cast<double>(voice), paused);
}

void WebAudioDevice::Stop(VoiceId voice) {
    NullAudioDevice::Stop(voice);
    web_audio_stop(static_cast<double>(voice));
}

void WebAudioDevice::Advance(float seconds) { NullAudioDevice::Advance(seconds); }

void WebAudioDevice::SetApplicationPaused(bool paused) { web_audio_background(paused); }

bool WebAudioDevice::Running() { return web_audio_running() != 0; }

}  // namespace engine
