#pragma once
#include <cstdint>

#include "engine/platform/Haptics.h"

struct _SDL_GameController;

namespace engine {

/// Haptics on a desktop: rumbles the first attached game controller that can rumble, shaping the
/// preset's amplitude over time frame by frame (Poll). Supported only while such a controller is
/// attached; without one, Poll looks for one about once a second (SDL's events must be pumped by
/// the backend for a controller plugged in later to appear).
class DesktopHaptics : public Haptics {
public:
    /// Initialises SDL's game-controller subsystem (reference-counted by SDL).
    DesktopHaptics();
    ~DesktopHaptics() override;

    bool IsSupported() const override;
    void Poll() override;

protected:
    void Render(HapticPreset preset, const HapticPattern& pattern) override;

private:
    void OpenController();
    void CloseController();
    void Rumble(float amplitude, uint32_t milliseconds);

    bool sdlReady_ = false;
    _SDL_GameController* controller_ = nullptr;
    uint64_t lastScanMs_ = 0;
    bool playing_ = false;
    HapticPattern pattern_;
    uint64_t startMs_ = 0;
    float stretch_ = 1.0f;  // very short patterns are slowed down to be felt at all
};

}  // namespace engine
