/*
 * Draws a Dear ImGui window over the game with its state, level, hair count, frame times and live
 * objects. Open starts the ImGui layer, and each Draw brackets the panels between the layer's
 * BeginFrame and Draw, reading the world afresh. A build without ImGui gets an Open that returns
 * null, so callers must check the pointer.
 */
#include "app/DevOverlay.h"

#include <cstdio>

#ifdef PELLORA_HAS_IMGUI
#include <algorithm>
#include <cstring>

#include <imgui.h>

#include "engine/backend/desktop/FramePacer.h"
#include "engine/core/World.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/framework/Orvo.h"
#include "game/gameplay/hair/HairManager.h"

using namespace engine;
using Pellora::Orvo;
using Pellora::GamePlay::HairManager;

namespace pellora_app {
namespace {
// The hair column comes and goes with the level; looking for it is a walk over every object.
constexpr std::uint32_t kHairSearchEvery = 30;

// Turns "A.B.C" into "C"; a name without a dot comes back whole. The result points into the
// argument, so it is valid only as long as that string.
const char* ShortName(const char* fullName) {
    const char* dot = std::strrchr(fullName, '.');
    return dot ? dot + 1 : fullName;
}
}  // namespace

std::unique_ptr<DevOverlay> DevOverlay::Open() {
    std::unique_ptr<DevOverlay> overlay(new DevOverlay());
    if (!overlay->layer_.Open()) {
        std::fprintf(stderr, "pellora: the development overlay does not start on this OpenGL context; running without it\n");
        return nullptr;
    }
    return overlay;
}

void DevOverlay::Draw(World& world) {
    layer_.BeginFrame();
    // FirstUseEver applies the position and size only when ImGui has none stored, so a window the
    // user has moved stays put.
    ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({300, 0}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.8f);
    // Begin returns false while the window is collapsed; the panels, and with them the recording
    // of frame times, are then skipped.
    if (ImGui::Begin("Pellora dev")) {
        DrawGame(world);
        DrawFrameTimes();
        if (ImGui::CollapsingHeader("Live objects")) inspector_.Draw(world);
    }
    // ImGui requires End after each Begin, even one that returned false, so it stays outside the
    // if.
    ImGui::End();
    layer_.Draw();
}

void DevOverlay::DrawGame(World& world) {
    using namespace Pellora::Systems;
    const char* state = "none";
    if (auto* states = Orvo::FindSystem<GameStates::GameStateSystem>()) {
        // The active state, read without the side effects of asking the machine for its current one.
        for (auto& s : states->gameStates)
            if (s && s->IsStateActive()) state = ShortName(s->Type().fullName.c_str());
    }
    ImGui::Text("State: %s", state);

    if (auto* levels = Orvo::FindSystem<Levels::LevelSystem>()) {
        Levels::ILevel* level = levels->CurrentLevel();
        ImGui::Text("Level: %d (id \"%s\")", levels->CurrentLevelNumber(), level ? level->ID().c_str() : "");
    } else {
        ImGui::TextDisabled("Level: no level service");
    }

    if (HairManager* hair = FindHair(world)) ImGui::Text("Hair pieces: %d", hair->HairAmount());
    else ImGui::TextDisabled("Hair pieces: no hair column");
}

void DevOverlay::DrawFrameTimes() {
    // From one drawn frame to the next: the game's work, the overlay's and the wait for the rate.
    double now = FramePacer::Now();
    double frameMs = lastDraw_ < 0 ? 0 : (now - lastDraw_) * 1000.0;
    // A negative lastDraw_ marks the first call, which has nothing to measure from and stores no
    // sample.
    if (lastDraw_ >= 0) {
        frameTimes_[nextFrame_] = static_cast<float>(frameMs);
        // The array is a ring of 120 slots. After 125 samples nextFrame_ is 5 and frameCount_
        // stays at 120, so slot 5 holds the oldest sample and the plot starts there.
        nextFrame_ = (nextFrame_ + 1) % kHistory;
        frameCount_ = std::min(frameCount_ + 1, kHistory);
    }
    lastDraw_ = now;
    float worst = 0;
    for (size_t i = 0; i < frameCount_; ++i) worst = std::max(worst, frameTimes_[i]);
    ImGui::Text("Frame: %.2f ms, worst %.2f ms of %zu", frameMs, static_cast<double>(worst), frameCount_);
    // Oldest first: the plot starts at the slot written next.
    size_t offset = frameCount_ < kHistory ? 0 : nextFrame_;
    // The upper bound leaves a tenth of headroom, 22 for a worst frame of 20 ms, and never falls
    // below 1.1, so an empty history still has a usable scale.
    ImGui::PlotLines("##frames", frameTimes_.data(), static_cast<int>(frameCount_), static_cast<int>(offset), nullptr, 0,
                     std::max(worst, 1.0f) * 1.1f, {ImGui::GetContentRegionAvail().x, 48});
}

// Returns the held column while the reference is good, otherwise searches at most every 30 frames:
// after a miss at frame 100 the next search is at frame 130, with null in between.
HairManager* DevOverlay::FindHair(World& world) {
    if (hair_) return hair_.get();
    std::uint32_t frame = world.time().frameCount;
    if (frame < nextHairSearch_) return nullptr;
    nextHairSearch_ = frame + kHairSearchEvery;
    hair_ = world.FindObjectOfType<HairManager>();
    return hair_.get();
}

}  // namespace pellora_app

#else

namespace pellora_app {
std::unique_ptr<DevOverlay> DevOverlay::Open() {
    std::fprintf(stderr, "pellora: built without Dear ImGui; --dev runs without its overlay\n");
    return nullptr;
}
}  // namespace pellora_app

#endif  // PELLORA_HAS_IMGUI
