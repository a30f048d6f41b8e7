/*
 * Keeps a table of amplitude envelopes and plays from it. A preset's value is its index in
 * presets_, with the built-in ones first and custom ones appended, so lookup by value is a bounds
 * check. Play finds the pattern, passes it to the backend's Render if the device is supported, and
 * then tells Requested the outcome. RegisterPreset puts points into the order and range that
 * AmplitudeAt relies on.
 */
#include "engine/platform/Haptics.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// The package's presets as amplitude envelopes, after the usual phone feedback: impacts are one
// short pulse of their strength (rigid is short and hard, soft is longer and gentle); selection is
// a faint tick; success, warning and failure are two or three pulses.
namespace {
std::vector<HapticPattern> BuiltInPresets() {
    // The order must match the HapticPreset enumerators, because the value indexes this table. Two
    // points at one time make a jump: Success goes from 0 to 0.9 at 0.1 s.
    return {
        {"Selection", {{0.0f, 0.3f}, {0.02f, 0.3f}, {0.03f, 0.0f}}},
        {"Success", {{0.0f, 0.5f}, {0.04f, 0.0f}, {0.1f, 0.0f}, {0.1f, 0.9f}, {0.15f, 0.0f}}},
        {"Warning", {{0.0f, 0.9f}, {0.05f, 0.0f}, {0.12f, 0.0f}, {0.12f, 0.5f}, {0.16f, 0.0f}}},
        {"Failure",
         {{0.0f, 0.6f},
          {0.04f, 0.0f},
          {0.08f, 0.0f},
          {0.08f, 0.8f},
          {0.12f, 0.0f},
          {0.2f, 0.0f},
          {0.2f, 1.0f},
          {0.26f, 0.0f}}},
        {"LightImpact", {{0.0f, 0.35f}, {0.03f, 0.0f}}},
        {"MediumImpact", {{0.0f, 0.65f}, {0.04f, 0.0f}}},
        {"HeavyImpact", {{0.0f, 1.0f}, {0.05f, 0.0f}}},
        {"RigidImpact", {{0.0f, 1.0f}, {0.02f, 0.0f}}},
        {"SoftImpact", {{0.0f, 0.5f}, {0.08f, 0.0f}}},
    };
}
}  // namespace

// Interpolates between the last point at or before t and the one after it. Selection at 0.025 s
// lies halfway from (0.02, 0.3) to (0.03, 0), which gives 0.15.
float HapticPattern::AmplitudeAt(float seconds) const {
    if (points.empty()) return 0.0f;
    const float t = points.front().time + seconds;
    if (t < points.front().time || t > points.back().time) return 0.0f;
    // The last point at or before t: equal times make a step.
    for (size_t i = points.size(); i-- > 0;) {
        if (points[i].time > t) continue;
        if (i + 1 == points.size()) return points[i].amplitude;
        const HapticPoint& a = points[i];
        const HapticPoint& b = points[i + 1];
        float span = b.time - a.time;
        float f = span > 0 ? (t - a.time) / span : 0.0f;
        return a.amplitude + (b.amplitude - a.amplitude) * f;
    }
    return 0.0f;
}

Haptics::Haptics() : presets_(BuiltInPresets()) {}

void Haptics::Play(HapticPreset preset) {
    const HapticPattern* pattern = Find(preset);
    if (!pattern) {
        Log::Warningf("Haptics: no preset {}", static_cast<int>(preset));
        Requested(preset, false);
        return;
    }
    bool supported = IsSupported();
    if (supported) Render(preset, *pattern);
    Requested(preset, supported);
}

HapticPreset Haptics::RegisterPreset(std::string_view name, std::vector<HapticPoint> points) {
    // Stable, so points with equal times keep the caller's order, which decides the direction of a
    // step.
    std::stable_sort(points.begin(), points.end(),
                     [](const HapticPoint& a, const HapticPoint& b) { return a.time < b.time; });
    for (HapticPoint& p : points) {
        p.amplitude = std::clamp(p.amplitude, 0.0f, 1.0f);
        // Raising negative times to 0 after the sort cannot break the order: -0.2, -0.1, 0.3
        // becomes 0, 0, 0.3.
        p.time = std::max(p.time, 0.0f);
    }
    if (std::optional<HapticPreset> existing = FindByName(name)) {
        int index = static_cast<int>(*existing);
        if (index < kBuiltInHapticPresetCount) {
            Log::Warningf("Haptics: \"{}\" is a package preset and cannot be redefined", name);
            return *existing;
        }
        // Only the points change, so values already handed out stay valid.
        presets_[static_cast<size_t>(index)].points = std::move(points);
        return *existing;
    }
    presets_.push_back({std::string(name), std::move(points)});
    return static_cast<HapticPreset>(presets_.size() - 1);
}

// The pointer leads into presets_; registering a new name may reallocate the table, so do not keep
// it across that call.
const HapticPattern* Haptics::Find(HapticPreset preset) const {
    int index = static_cast<int>(preset);
    if (index < 0 || index >= static_cast<int>(presets_.size())) return nullptr;
    return &presets_[static_cast<size_t>(index)];
}

std::optional<HapticPreset> Haptics::FindByName(std::string_view name) const {
    for (size_t i = 0; i < presets_.size(); ++i)
        if (presets_[i].name == name) return static_cast<HapticPreset>(i);
    return std::nullopt;
}

std::string Haptics::NameOf(HapticPreset preset) const {
    if (const HapticPattern* p = Find(preset)) return p->name;
    return "HapticPreset(" + std::to_string(static_cast<int>(preset)) + ")";
}

std::vector<HapticPreset> NullHaptics::Played() const {
    std::vector<HapticPreset> out;
    for (const Request& r : requests_)
        if (r.played) out.push_back(r.preset);
    return out;
}

}  // namespace engine
