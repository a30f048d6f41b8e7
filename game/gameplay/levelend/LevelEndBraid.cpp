/*
 * Carries the level from the finish to the win through events. Reaching the end stores the piece
 * count, the camera-ready event turns that count into a target height for GoDown, and the finished
 * move calls Win. The count therefore has to arrive before the camera event. Colour changes go
 * straight to the renderer that Start looks up, so one that comes before Start is dropped.
 */
#include "game/gameplay/levelend/LevelEndBraid.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/gameplay/AuthoredEase.h"
#include "game/gameplay/TagManager.h"

ENGINE_REGISTER(Pellora::GamePlay::LevelEndBraid)

namespace Pellora::GamePlay {

void LevelEndBraid::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("goDownCurve", goDownCurve);
    v("braidModel", braidModel);
    v("ribbonModel", ribbonModel);
    v("gameSettings", gameSettings);
}

void LevelEndBraid::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&LevelEndBraid::OnReachedLevelEnd>(this));
    EventManager::RegisterHandler(HandlerOf<&LevelEndBraid::OnHairColorChanged>(this));
    EventManager::RegisterHandler(HandlerOf<&LevelEndBraid::OnLevelEndCameraReady>(this));
}

void LevelEndBraid::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&LevelEndBraid::OnReachedLevelEnd>(this));
    EventManager::UnregisterHandler(HandlerOf<&LevelEndBraid::OnHairColorChanged>(this));
    EventManager::UnregisterHandler(HandlerOf<&LevelEndBraid::OnLevelEndCameraReady>(this));
}

void LevelEndBraid::Start() {
    // A missing model and a model without a renderer both end as null here, which turns
    // OnHairColorChanged into a no-op while the descent still works.
    braidMeshRenderer = braidModel ? braidModel->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!braidMeshRenderer)
        engine::Log::Warningf("LevelEndBraid on '{}': braidModel has no MeshRenderer; the braid keeps its colour",
                              gameObject()->name());
    // The braid's own material is made now rather than at the first colour change mid-run.
    if (braidMeshRenderer && !braidMeshRenderer->sharedMaterials().empty()) braidMeshRenderer->material();
    EnableBraidModel(false);
}

void LevelEndBraid::EnableBraidModel(bool enable) {
    if (braidModel) braidModel->gameObject()->SetActive(enable);
    if (ribbonModel) ribbonModel->gameObject()->SetActive(enable);
}

void LevelEndBraid::OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e) { levelEndHairStack = e.HairStackCount; }

void LevelEndBraid::OnHairColorChanged(const Events::HairColorChangedEvent& e) {
    if (!braidMeshRenderer) return;
    engine::Material* material = braidMeshRenderer->material();
    if (!material) return;
    material->color = e.BaseColor;
    material->SetColor(TagManager::RubyShaderEmissionProperty, e.EmissionColor);
}

void LevelEndBraid::OnLevelEndCameraReady(const Events::LevelEndCameraReadyEvent&) {
    if (!gameSettings) {
        engine::Log::Errorf("LevelEndBraid on '{}' has no gameSettings; the level cannot be won", gameObject()->name());
        return;
    }
    // With a panel height of 2 and 3 pieces this gives 1 + 2 * 4 = 9, so the braid stops at world
    // y = -9. An empty column still gives one and a half panel heights.
    float h = gameSettings->LevelEndScorePanelHeight();
    GoDown(h * 0.5f + h * static_cast<float>(levelEndHairStack + 1), gameSettings->LevelEndDownDuration());
}

void LevelEndBraid::GoDown(float endHeight, float duration) {
    // GoDown is public and can be called without gameSettings: it then moves at once and does not
    // turn.
    float delay = gameSettings ? gameSettings->LevelEndDelay() : 0.0f;
    float turns = gameSettings ? gameSettings->LevelEndRotateFactor() : 0.0f;
    auto& tweens = engine::TweenManager::Current();
    // Both tweens target this object's transforms, so they end quietly with the level content
    // and their callbacks never outlive this component.
    engine::Tween down = tweens.MoveY(transform(), -endHeight, duration);
    AuthoredEase(down, goDownCurve).SetDelay(delay).OnStart([this] { EnableBraidModel(true); }).OnComplete([this] { Win(); });
    // The spin shares the descent's delay and duration so that both run together, but goDownCurve
    // shapes the descent alone. A factor of 2.5 turns the model by 900 degrees.
    if (braidModel)
        tweens.Rotate(braidModel.get(), {0, 360 * turns, 0}, duration, engine::RotateMode::FullTurn).SetDelay(delay);
}

void LevelEndBraid::Win() {
    // Without a GameStateSystem the finished descent changes no state.
    if (auto* states = Orvo::GetSystem<Systems::GameStates::GameStateSystem>()) states->WinGame();
}

}  // namespace Pellora::GamePlay
