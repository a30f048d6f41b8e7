#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {
class MeshRenderer;
class Canvas;
}  // namespace engine

namespace Pellora::GamePlay::Events {
class ReachedLevelEndEvent;
}

namespace Pellora::GamePlay {

/// Keeps the score tower out of sight during the run: from the end of the first frame (when the
/// starting panels exist) the renderers and canvases under `targets` are switched off, and the
/// finish switches them back on. The objects stay active, so the panels keep their handlers.
class LevelEndReveal : public engine::Component {
    ENGINE_OBJECT(LevelEndReveal, engine::Component, "Pellora.GamePlay.LevelEndReveal")
public:
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    std::vector<engine::Ref<engine::Transform>> targets;
    /// Between the first frame and the finish.
    bool IsHidden() const { return hidden; }

private:
    void Show(bool show);
    void OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e);
    bool hidden = false;
    bool revealed = false;
    bool showAgain = false;
    static constexpr size_t kReservedParts = 256;
    std::vector<engine::MeshRenderer*> renderers_;
    std::vector<engine::Canvas*> canvases_;
};

}  // namespace Pellora::GamePlay
