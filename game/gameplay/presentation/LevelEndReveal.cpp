#include "game/gameplay/presentation/LevelEndReveal.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"

ENGINE_REGISTER(Pellora::GamePlay::LevelEndReveal)

namespace Pellora::GamePlay {

void LevelEndReveal::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("targets", targets);
}

void LevelEndReveal::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&LevelEndReveal::OnReachedLevelEnd>(this));
}

void LevelEndReveal::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&LevelEndReveal::OnReachedLevelEnd>(this));
}

void LevelEndReveal::LateUpdate() {
    if (showAgain) {
        showAgain = false;
        Show(true);
    } else if (!revealed && !hidden) {
        Show(false);
    }
}

// Once more at the end of the frame: a pooled panel added at the finish after this handler ran
// may come back with the renderers it had hidden in an earlier level.
void LevelEndReveal::OnReachedLevelEnd(const Events::ReachedLevelEndEvent&) {
    revealed = true;
    showAgain = true;
    Show(true);
}

void LevelEndReveal::Show(bool show) {
    hidden = !show;
    // The lists keep their room between calls: the finish's call allocates nothing.
    renderers_.reserve(kReservedParts);
    canvases_.reserve(kReservedParts);
    for (const auto& target : targets) {
        if (!target) continue;
        renderers_.clear();
        target->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(renderers_, true);
        for (auto* r : renderers_) r->SetEnabled(show);
        canvases_.clear();
        target->gameObject()->GetComponentsInChildren<engine::Canvas>(canvases_, true);
        for (auto* c : canvases_) c->SetEnabled(show);
    }
}

}  // namespace Pellora::GamePlay
