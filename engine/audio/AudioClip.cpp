/*
 * Registers a loader for .wav files and builds clips from PCM data. A content reference takes two
 * steps: decode reads the file into a PcmData held in a std::any, and create moves that data into
 * a new clip. Load does both at once for a file path and turns an exception into a logged error
 * and null.
 */
#include "engine/audio/AudioClip.h"

#include <any>
#include <stdexcept>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

ENGINE_REGISTER(AudioClip)

namespace {
// Content references to .wav files load clips: decoded on the loader's thread, made on the main one.
const bool kWavLoader = [] {
    FileLoader loader;
    loader.decode = [](const std::string& file) { return std::any(ReadWavFile(file)); };
    loader.create = [](std::any& decoded, const std::string& contentPath) -> std::shared_ptr<Object> {
        return std::make_shared<AudioClip>(Scene::NameFromPath(contentPath), std::move(std::any_cast<PcmData&>(decoded)));
    };
    Content::RegisterFileLoader(".wav", std::move(loader));
    return true;
}();
}  // namespace

AudioClip::AudioClip(std::string name, PcmData pcm) : pcm_(std::move(pcm)) { SetName(std::move(name)); }

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds, int frequency, int channels) {
    PcmData pcm;
    pcm.channels = channels;
    pcm.frequency = frequency;
    // Rounds to whole frames before multiplying by the channels, so no frame is left partial: 0.5
    // s at 22050 Hz in stereo gives 11025 frames, 22050 samples.
    pcm.samples.assign(static_cast<size_t>(seconds * static_cast<float>(frequency) + 0.5f) * static_cast<size_t>(channels), 0);
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file) {
    try {
        return std::make_shared<AudioClip>(Scene::NameFromPath(file), ReadWavFile(file));
    } catch (const std::exception& e) {
        Log::Errorf("AudioClip '{}': {}", file, e.what());
        return nullptr;
    }
}

float AudioClip::length() const {
    return pcm_.frequency > 0 ? static_cast<float>(samples()) / static_cast<float>(pcm_.frequency) : 0.0f;
}

}  // namespace engine
