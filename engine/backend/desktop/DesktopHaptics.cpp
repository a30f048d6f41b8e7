/*
 * Turns a haptic pattern into game controller rumble by sampling its amplitude as time passes.
 * Render keeps the pattern and its start time and sends the first short pulse; each later Poll
 * sends the pulse for the time reached, so a pattern plays on only while Poll is called. Poll also
 * lets go of a detached controller and searches for another, at most once per scan interval.
 */
#include "engine/backend/desktop/DesktopHaptics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr uint64_t kScanIntervalMs = 1000;
constexpr float kShortestSeconds = 0.04f;  // a rumble motor needs this long to be felt
constexpr uint32_t kHoldMs = 60;           // each update outlasts a frame, so there is no gap
}  // namespace

DesktopHaptics::DesktopHaptics() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warningf("DesktopHaptics: no game controller support: {}", SDL_GetError());
        return;
    }
    sdlReady_ = true;
    OpenController();
}

DesktopHaptics::~DesktopHaptics() {
    if (!sdlReady_) return;
    if (controller_) Rumble(0.0f, 0);
    CloseController();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DesktopHaptics::OpenController() {
    // Taken even when the search finds nothing, so the next one waits a full interval.
    lastScanMs_ = SDL_GetTicks64();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c)) {
            controller_ = c;
            Log::Infof("DesktopHaptics: rumbling \"{}\"",
                       SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
            return;
        }
        // Opened only to ask about rumble; a handle that is not kept has to be closed here.
        SDL_GameControllerClose(c);
    }
}

void DesktopHaptics::CloseController() {
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    // A controller found later must not go on with the old pattern.
    playing_ = false;
}

bool DesktopHaptics::IsSupported() const {
    return controller_ && SDL_GameControllerGetAttached(controller_);
}

void DesktopHaptics::Rumble(float amplitude, uint32_t milliseconds) {
    auto strength = static_cast<Uint16>(std::clamp(amplitude, 0.0f, 1.0f) * 0xFFFF);
    SDL_GameControllerRumble(controller_, strength, strength, milliseconds);
}

void DesktopHaptics::Render(HapticPreset, const HapticPattern& pattern) {
    if (!controller_ || pattern.points.empty()) return;
    pattern_ = pattern;
    float duration = pattern.Duration();
    // A 0.02 s pattern gets 0.04 / 0.02 = 2 and so lasts 0.04 s. The 1e-4 floor only avoids
    // dividing by zero.
    stretch_ = duration < kShortestSeconds ? kShortestSeconds / std::max(duration, 1e-4f) : 1.0f;
    if (duration <= 0.0f) {
        // A single point: one pulse of that amplitude, as short as can be felt.
        Rumble(pattern.points.front().amplitude, static_cast<uint32_t>(kShortestSeconds * 1000));
        // Ends an earlier pattern, whose samples in Poll would otherwise replace this pulse.
        playing_ = false;
        return;
    }
    startMs_ = SDL_GetTicks64();
    playing_ = true;
    Rumble(pattern_.AmplitudeAt(0.0f), kHoldMs);
}

void DesktopHaptics::Poll() {
    if (!sdlReady_) return;
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) CloseController();
    if (!controller_) {
        if (SDL_GetTicks64() - lastScanMs_ >= kScanIntervalMs) OpenController();
        return;
    }
    if (!playing_) return;
    // Real time back to pattern time: with a stretch of 2, 30 ms is 0.015 s into the pattern.
    float elapsed = static_cast<float>(SDL_GetTicks64() - startMs_) / 1000.0f / stretch_;
    if (elapsed > pattern_.Duration()) {
        Rumble(0.0f, 0);
        playing_ = false;
        return;
    }
    Rumble(pattern_.AmplitudeAt(elapsed), kHoldMs);
}

}  // namespace engine
