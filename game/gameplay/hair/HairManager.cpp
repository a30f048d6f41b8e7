/*
 * Turns the level's hair events into changes of one column of pooled pieces, and sends events for
 * the player's height and for failure. A pickup appends a piece at the bottom and starts two
 * ripples that climb to the top; cuts and shaves pop pieces from the bottom and detach them. The
 * handlers share hairStack: its size places a new piece, stops a ripple that has lost its index,
 * and decides failure when a pop leaves none. Start has to read the template's scale before pieces
 * are popped or scaled, since both put that scale back.
 */
#include "game/gameplay/hair/HairManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/VibrationSystem.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/gameplay/AuthoredEase.h"
#include "game/gameplay/TagManager.h"

ENGINE_REGISTER(Pellora::GamePlay::HairManager)

namespace Pellora::GamePlay {

using engine::TweenManager;
using Events::CollectedHairEvent;
using Events::CutHairEvent;
using Events::LevelEndCameraReadyEvent;
using Events::MovePlayerVerticalEvent;
using Events::NoHairLeftEvent;
using Events::ReachedLevelEndEvent;
using Events::ShaveHairEvent;

namespace {
// Steps of the ripples that run up the column when a piece is added.
constexpr float kRippleStep = 0.03f;
// Both durations are longer than a ripple step, so neighbours overlap: at 0.03 s a step, about 23
// pieces turn and about 7 swell at the same time.
constexpr float kRotateDuration = 0.7f;
constexpr float kScaleDuration = 0.2f;
// A column this long only squashes to kMaxSquash after a cut.
constexpr float kFullSquashCount = 30;
constexpr float kMaxSquash = 0.98f;
}  // namespace

void HairManager::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("singleHairTemplate", singleHairTemplate);
    v("gameSettings", gameSettings);
    v("singleStackRotation", singleStackRotation);
    v("scaleCurve", scaleCurve);
    v("dropDownCurve", dropDownCurve);
    v("hairStack", hairStack);
}

void HairManager::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&HairManager::OnCollectedHair>(this));
    EventManager::RegisterHandler(HandlerOf<&HairManager::OnCutHair>(this));
    EventManager::RegisterHandler(HandlerOf<&HairManager::OnShaveHair>(this));
    EventManager::RegisterHandler(HandlerOf<&HairManager::OnReachedLevelEnd>(this));
    EventManager::RegisterHandler(HandlerOf<&HairManager::OnLevelEndCameraReady>(this));
}

// Mirrors OnEnable: a handler added there has to be removed here too, or events would still reach
// a disabled column.
void HairManager::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&HairManager::OnCollectedHair>(this));
    EventManager::UnregisterHandler(HandlerOf<&HairManager::OnCutHair>(this));
    EventManager::UnregisterHandler(HandlerOf<&HairManager::OnShaveHair>(this));
    EventManager::UnregisterHandler(HandlerOf<&HairManager::OnReachedLevelEnd>(this));
    EventManager::UnregisterHandler(HandlerOf<&HairManager::OnLevelEndCameraReady>(this));
}

void HairManager::Start() {
    // Room for a long column up front: collecting a piece does not grow the list.
    hairStack.reserve(std::max<size_t>(hairStack.size(), kReservedPieces));
    // Spawned pieces become children of this transform, so its child list gets the same headroom
    // as hairStack.
    transform()->ReserveChildren(static_cast<size_t>(transform()->childCount()) + kReservedPieces);
    if (engine::GameObject* parent = world().FindWithTag(TagManager::RemovedHairParentTag))
        removedHairParent = parent->transform();
    else
        engine::Log::Warningf("HairManager: no object tagged \"{}\"; removed hair is left at the root of the scene",
                              TagManager::RemovedHairParentTag);
    if (singleHairTemplate)
        originalHairStackScale = singleHairTemplate->transform()->localScale();
    else
        engine::Log::Errorf("HairManager on '{}': no singleHairTemplate; collected hair adds nothing", gameObject()->name());
    if (!gameSettings) engine::Log::Errorf("HairManager on '{}': no gameSettings", gameObject()->name());
}

Systems::Vibration::VibrationSystem* HairManager::vibrationSystem() {
    // A failed lookup is not remembered; the next call tries again, and callers have to accept
    // null.
    if (!_vibrationSystem) _vibrationSystem = Orvo::GetSystem<Systems::Vibration::VibrationSystem>();
    return _vibrationSystem.get();
}

void HairManager::AddHairStack() {
    if (!singleHairTemplate || !gameSettings) return;
    Hair* piece = Spawn(singleHairTemplate.get(), transform(), false);
    if (!piece) return;
    // Counted before the piece is appended, so it equals the new piece's index. With 3 pieces, a
    // height of 0.2 and a rotation of 10, the new one sits at -0.6 with a yaw of 30 degrees.
    float k = static_cast<float>(HairAmount());
    piece->SetHeight(-gameSettings->SingleStackHeight() * k);
    piece->SetRotation(singleStackRotation * k);
    hairStack.emplace_back(piece);
    StartRoutine(RotateStack());
    StartRoutine(ScaleStack());
}

// The lowest piece turns first and most; the list is read at every step, and a step whose index
// is gone (pieces were cut meanwhile) ends the ripple.
engine::Routine HairManager::RotateStack() {
    for (int i = HairAmount() - 1; i >= 0; --i) {
        if (i >= HairAmount() || !gameSettings) co_return;
        if (Hair* piece = hairStack[static_cast<size_t>(i)].get()) {
            // The turn grows with the index: at a factor of 5, index 9 turns 45 degrees and the
            // top piece, index 0, does not turn.
            float yaw = piece->transform()->localEulerAngles().y + gameSettings->HairStackRotateFactor() * static_cast<float>(i);
            TweenManager::Current().Rotate(piece->transform(), {0, yaw, 0}, kRotateDuration, engine::RotateMode::FullTurn);
        }
        // The wait also follows an empty entry, so a missing piece does not speed up the ripple.
        co_await engine::Wait::Seconds(kRippleStep);
    }
}

engine::Routine HairManager::ScaleStack() {
    for (int i = HairAmount() - 1; i >= 0; --i) {
        if (i >= HairAmount() || !gameSettings) co_return;
        if (Hair* piece = hairStack[static_cast<size_t>(i)].get()) {
            TweenManager& tweens = TweenManager::Current();
            // An earlier ripple may still be scaling this piece; two scale tweens would fight over
            // it.
            tweens.KillById(piece);
            engine::Ref<HairManager> self(this);
            engine::Ref<Hair> ref(piece);
            // The factor is added to the authored x scale, not multiplied: 0.3 on a scale of 1
            // swells the piece to 1.3.
            engine::Tween tween = tweens.Scale(piece->transform(), gameSettings->HairStackScaleFactor() + originalHairStackScale.x,
                                               kScaleDuration);
            // The piece serves as the id by which PopHairStack stops this tween. The callback
            // checks both references because the column or the piece may be gone by the time it
            // runs.
            AuthoredEase(tween, scaleCurve).SetId(piece).OnKill([self, ref] {
                if (self && ref) ref->transform()->SetLocalScale(self->originalHairStackScale);
            });
        }
        co_await engine::Wait::Seconds(kRippleStep);
    }
}

int HairManager::PopHairStack() {
    if (hairStack.empty()) return 0;
    // Copied first, because pop_back removes the list's own reference.
    engine::Ref<Hair> piece = hairStack.back();
    hairStack.pop_back();
    if (piece) {
        // Stopped before the scale is reset, or the tween would go on writing its own scale to the
        // removed piece.
        TweenManager::Current().KillById(piece.get());
        piece->transform()->SetLocalScale(originalHairStackScale);
        // It stays where it was cut while the player runs on.
        piece->transform()->SetParent(removedHairParent.get(), true);
        StartRoutine(LateDespawn(piece));
    }
    return HairAmount();
}

// Authored starting pieces were not spawned through the pool: Despawn leaves them be.
engine::Routine HairManager::LateDespawn(engine::Ref<Hair> hairToDespawn) {
    // The reference is taken by value so that it lives in the routine across this wait, after
    // PopHairStack has returned.
    co_await engine::Wait::Seconds(LATE_DESPAWN_DELAY);
    if (hairToDespawn) Despawn(hairToDespawn.get());
}

void HairManager::DropDownScaleHair() {
    if (!gameSettings) return;
    float f = gameSettings->HairDropScaleFactor();
    float n = static_cast<float>(HairAmount());
    float d = gameSettings->HairDropDuration();
    // Runs from f for a short column up to the cap for a long one. With f at 0.7, 15 pieces give
    // 0.3 * 0.5 + 0.7 = 0.85, while 30 give 1.0, cut to 0.98.
    float target = std::min(std::max((1 - f) * (n / kFullSquashCount) + f, f), kMaxSquash);
    float delay = 0.5f * d + 0.2f;
    TweenManager& tweens = TweenManager::Current();
    engine::Tween squash = tweens.ScaleY(transform(), target, 2 * d);
    AuthoredEase(squash, dropDownCurve).SetDelay(delay);
    // The drop also grows with the pieces left: an offset of 0.05 and 15 pieces lower the column
    // by 0.75, in step with the squash.
    engine::Tween drop = tweens.MoveLocalY(transform(), transform()->localPosition().y - gameSettings->HairDropOffset() * n, 2 * d);
    AuthoredEase(drop, dropDownCurve).SetDelay(delay);
}

void HairManager::LevelEndRotate() {
    if (!gameSettings) return;
    TweenManager::Current()
        .Rotate(transform(), {0, 360 * gameSettings->LevelEndRotateFactor(), 0}, gameSettings->LevelEndDownDuration(),
                engine::RotateMode::FullTurn)
        .SetDelay(gameSettings->LevelEndDelay());
}

void HairManager::Fail() {
    EventManager::Send(NoHairLeftEvent::Create());
    if (auto* states = Orvo::GetSystem<Systems::GameStates::GameStateSystem>()) states->FailGame();
}

void HairManager::OnCollectedHair(const CollectedHairEvent&) {
    AddHairStack();
    // Sent after the piece is added, so the total includes it: a column of 4 reports 1 gained and
    // 5 in all.
    EventManager::Send(MovePlayerVerticalEvent::Create(1, HairAmount(), false));
    engine::Log::Infof("Collected Hair! Total: {}", HairAmount());
}

void HairManager::OnCutHair(const CutHairEvent& e) {
    // Limited to what the column holds: a cut of 8 on 5 pieces pops 5, and the fifth pop returns 0
    // and fails the level.
    int n = std::min(e.stacksCut, HairAmount());
    if (auto* vibration = vibrationSystem()) vibration->TriggerMedium();
    for (int i = 0; i < n; ++i) {
        if (PopHairStack() == 0) {
            Fail();
            return;
        }
    }
    // Reached only when pieces remain. Both calls rely on the count after the cut: 3 cut from 10
    // reports 3 and 7.
    DropDownScaleHair();
    EventManager::Send(MovePlayerVerticalEvent::Create(n, HairAmount(), true));
}

void HairManager::OnShaveHair(const ShaveHairEvent&) {
    if (auto* vibration = vibrationSystem()) vibration->TriggerLight();
    // Takes one piece per event, without the squash or the height event that follow a cut.
    if (PopHairStack() == 0) Fail();
}

// Reaching the end leaves the column as it is; its turn waits for the camera event below.
void HairManager::OnReachedLevelEnd(const ReachedLevelEndEvent&) {}

void HairManager::OnLevelEndCameraReady(const LevelEndCameraReadyEvent&) { LevelEndRotate(); }

}  // namespace Pellora::GamePlay
