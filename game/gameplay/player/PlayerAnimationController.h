#pragma once
#include "engine/core/Component.h"
#include "engine/render/Animator.h"

namespace Pellora::GamePlay::Events {
class ReachedLevelEndEvent;
class NoHairLeftEvent;
}  // namespace Pellora::GamePlay::Events

namespace Pellora::GamePlay {

/// Shows success or failure on the character's animator; neither is set back (the character is
/// made anew with the next level).
class PlayerAnimationController : public engine::Component {
    ENGINE_OBJECT(PlayerAnimationController, engine::Component, "Pellora.GamePlay.PlayerAnimationController")
public:
    static constexpr const char* LevelSuccessParameter = "LevelSuccess";
    static constexpr const char* LevelFailParameter = "LevelFail";

    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<engine::Animator> animator;

private:
    void OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e);
    void OnNoHairLeft(const Events::NoHairLeftEvent& e);
    void Set(const char* parameter);
};

}  // namespace Pellora::GamePlay
