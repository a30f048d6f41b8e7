#pragma once
#ifdef PELLORA_HAS_IMGUI
#include <array>
#include <cstdint>
#include <memory>

#include "engine/backend/desktop/ImGuiInspector.h"
#include "engine/backend/desktop/ImGuiLayer.h"
#include "engine/core/Object.h"

namespace engine {
class World;
}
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
    /// swapped. `frameMs`: the last frame's time.
    void Draw(engine::World& world, double frameMs);

private:
    DevOverlay() = default;
    void DrawGame(engine::World& world);
    void DrawFrameTimes(double frameMs);
    Pellora::GamePlay::HairManager* FindHair(engine::World& world);

    engine::ImGuiLayer layer_;
    engine::ImGuiInspector inspector_;
    static constexpr size_t kHistory = 120;
    std::array<float, kHistory> frameTimes_{};
    size_t nextFrame_ = 0, frameCount_ = 0;
    engine::Ref<Pellora::GamePlay::HairManager> hair_;
    std::uint32_t nextHairSearch_ = 0;
};

}  // namespace pellora_app

#endif  // PELLORA_HAS_IMGUI
