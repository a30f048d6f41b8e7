#pragma once
#include <memory>

namespace engine {
class World;
}

#ifdef PELLORA_HAS_IMGUI
#include <array>
#include <cstdint>

#include "engine/backend/desktop/ImGuiInspector.h"
#include "engine/backend/desktop/ImGuiLayer.h"
#include "engine/core/Object.h"

namespace Pellora::GamePlay {
class HairManager;
}

namespace pellora_app {

// The development overlay of `--dev`: the game state, the level, the hair column, the frame time
// with its recent history, and an inspector of the live objects. Made only in development mode,
// so a normal run never pays for it.
class DevOverlay {
public:
    /// Null, having said why in one line, when ImGui does not start on the window's context.
    static std::unique_ptr<DevOverlay> Open();

    /// Draws over the finished frame (after the game's own UI), before the picture is read or
    /// swapped.
    void Draw(engine::World& world);

private:
    DevOverlay() = default;
    void DrawGame(engine::World& world);
    void DrawFrameTimes();
    Pellora::GamePlay::HairManager* FindHair(engine::World& world);

    engine::ImGuiLayer layer_;
    engine::ImGuiInspector inspector_;
    static constexpr size_t kHistory = 120;
    std::array<float, kHistory> frameTimes_{};  // milliseconds from one drawn frame to the next
    size_t nextFrame_ = 0, frameCount_ = 0;
    double lastDraw_ = -1;
    engine::Ref<Pellora::GamePlay::HairManager> hair_;
    std::uint32_t nextHairSearch_ = 0;
};

}  // namespace pellora_app

#else

namespace pellora_app {

// Built without Dear ImGui: --dev still re-reads the tuning, and says once that there is no overlay.
class DevOverlay {
public:
    static std::unique_ptr<DevOverlay> Open();
    void Draw(engine::World&) {}
};

}  // namespace pellora_app

#endif  // PELLORA_HAS_IMGUI
