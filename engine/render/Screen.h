#pragma once
#include "engine/core/World.h"

namespace engine {

/// A rectangle in screen pixels, origin bottom-left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// The display of a run: the backend sets it when the window opens or resizes; tests set it
/// directly. Portrait 1080 x 1920 until someone says otherwise.
class Screen : public WorldModule {
public:
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Screen;
    explicit Screen(World&) {}

    static Screen& Of(World& world) { return world.Module<Screen>(); }
    static Screen& Current() { return Of(World::Current()); }

    int width() const { return width_; }
    int height() const { return height_; }
    float dpi() const { return dpi_; }
    /// Where nothing of the device covers the picture (notches, rounded corners).
    const ScreenRect& safeArea() const { return safeArea_; }

    /// Also resets the safe area to the whole screen.
    void SetSize(int width, int height);
    void SetDpi(float dpi) { dpi_ = dpi; }
    void SetSafeArea(const ScreenRect& area) { safeArea_ = area; }

private:
    int width_ = 1080;
    int height_ = 1920;
    float dpi_ = 440;
    ScreenRect safeArea_{0, 0, 1080, 1920};
};

}  // namespace engine
