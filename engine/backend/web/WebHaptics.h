#pragma once
#include "engine/platform/Haptics.h"

namespace engine {

// Haptics through navigator.vibrate: a preset's pattern becomes on/off durations in
// milliseconds (a point at or above half amplitude vibrates). Supported only where the browser
// has navigator.vibrate; the game's vibration switch decides, as on every platform, whether
// Play is called at all.
class WebHaptics : public Haptics {
public:
    bool IsSupported() const override;

protected:
    void Render(HapticPreset preset, const HapticPattern& pattern) override;
};

}  // namespace engine
