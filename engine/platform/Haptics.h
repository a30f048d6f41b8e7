#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A haptic preset: one of the package's own (the enumerators) or a custom one registered with
/// Haptics::RegisterPreset, whose values follow the package's.
enum class HapticPreset : int {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};
inline constexpr int kBuiltInHapticPresetCount = 9;

/// One point of a haptic pattern: `time` in seconds from the start, `amplitude` 0 to 1. Between
/// points the amplitude is linear; the pattern ends at its last point.
struct HapticPoint {
    float time = 0;
    float amplitude = 0;
};

struct HapticPattern {
    std::string name;
    std::vector<HapticPoint> points;
    /// Seconds from the first point to the last.
    float Duration() const { return points.empty() ? 0.0f : points.back().time - points.front().time; }
    /// The amplitude `seconds` after the start (0 outside the pattern).
    float AmplitudeAt(float seconds) const;
};

/// The haptics package: plays presets on the device. The base keeps the preset table; a backend
/// says whether the device is supported and renders a pattern. Main thread only.
class Haptics {
public:
    Haptics();
    virtual ~Haptics() = default;
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    /// Whether the device's system supports haptics (the package's "is the version supported").
    virtual bool IsSupported() const = 0;

    /// Plays a preset; does nothing on an unsupported device. An unknown preset is logged.
    void Play(HapticPreset preset);

    /// Adds a custom preset with amplitude points over time; registering a name again replaces its
    /// points and keeps its value. Points are sorted by time and amplitudes clamped to 0..1. The
    /// name of a package preset cannot be taken (logged; that preset is returned unchanged).
    HapticPreset RegisterPreset(std::string_view name, std::vector<HapticPoint> points);

    /// The pattern of a preset; null for a value that names none.
    const HapticPattern* Find(HapticPreset preset) const;
    std::optional<HapticPreset> FindByName(std::string_view name) const;
    /// The preset's name ("MediumImpact", or the custom name); "HapticPreset(<n>)" for none.
    std::string NameOf(HapticPreset preset) const;
    size_t presetCount() const { return presets_.size(); }

    /// Once per frame, on the main thread (a backend that shapes a pattern over time uses it).
    virtual void Poll() {}

protected:
    /// Called by Play for a supported device with a known preset.
    virtual void Render(HapticPreset preset, const HapticPattern& pattern) = 0;
    /// Called by Play for every request, after Render when it played.
    virtual void Requested(HapticPreset /*preset*/, bool /*played*/) {}

private:
    std::vector<HapticPattern> presets_;
};

/// Headless haptics: records every request (played or not) and reports supported as told
/// (not supported by default, like a device without haptics).
class NullHaptics : public Haptics {
public:
    struct Request {
        HapticPreset preset;
        std::string name;
        bool played;  ///< false when the device was unsupported at the time
    };

    bool IsSupported() const override { return supported_; }
    void SetSupported(bool supported) { supported_ = supported; }

    const std::vector<Request>& requests() const { return requests_; }
    /// The presets actually played (requests on a supported device), in order.
    std::vector<HapticPreset> Played() const;
    void ClearRequests() { requests_.clear(); }

protected:
    void Render(HapticPreset, const HapticPattern&) override {}
    void Requested(HapticPreset preset, bool played) override {
        requests_.push_back({preset, NameOf(preset), played});
    }

private:
    bool supported_ = false;
    std::vector<Request> requests_;
};

}  // namespace engine
