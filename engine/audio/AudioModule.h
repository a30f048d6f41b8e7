#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

class AudioListener;
class AudioSource;

// The audio of a world: the device, the enabled sources and listeners. The device's clock runs
// at the very start of each frame (the input stage), so a voice started during a frame counts
// its time from the next one; in the render stage, after the camera has moved, every sounding
// voice gets its gain and pan again from its source, mixer group and the listener.
class AudioModule : public WorldModule {
public:
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Audio;
    explicit AudioModule(World& world);
    ~AudioModule() override;

    static AudioModule& Of(World& world) { return world.Module<AudioModule>(); }
    static AudioModule& Current() { return Of(World::Current()); }

    void Input(World& world) override;
    void Render(World& world) override;

    /// The null device until a desktop one is set.
    AudioDevice& device() { return *device_; }
    /// Sources lose what they were playing on the old device.
    void SetDevice(std::unique_ptr<AudioDevice> device);

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Register(AudioListener& listener);
    void Unregister(AudioListener& listener);

private:
    friend class AudioSource;
    struct Ear {
        Vector3 position{0, 0, 0};
        Vector3 right{1, 0, 0};
    };
    Ear Listener() const;
    /// Gain, pan, pitch and loop for a voice of `source`; `oneShotScale` is a one-shot's volume.
    VoiceParams ParamsFor(const AudioSource& source, float oneShotScale, bool mainVoice) const;
    VoiceParams ParamsFor(const AudioSource& source, float oneShotScale, bool mainVoice, const Ear& ear) const;

    World& world_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

}  // namespace engine
