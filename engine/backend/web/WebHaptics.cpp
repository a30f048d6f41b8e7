/*
 * Turns a haptic pattern into the list of milliseconds that navigator.vibrate takes, by sampling
 * its amplitude and measuring how long it stays on or off.
 */
#include "engine/backend/web/WebHaptics.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {
EM_JS(int, web_can_vibrate, (), { return typeof navigator !== "undefined" && "vibrate" in navigator ? 1 : 0; });
EM_JS(void, web_vibrate, (const int* durations, int count), {
    var pattern = [];
    for (var i = 0; i < count; ++i) pattern.push(HEAP32[(durations >> 2) + i]);
    try {
        // A single pulse is passed as a plain number, a longer pattern as an array.
        navigator.vibrate(pattern.length == 1 ? pattern[0] : pattern);
    } catch (e) {
    }
});
constexpr float kOn = 0.5f;
constexpr int kMinimumMs = 10;  // shorter pulses are not felt on most phones
}  // namespace

bool WebHaptics::IsSupported() const { return web_can_vibrate() != 0; }

void WebHaptics::Render(HapticPreset, const HapticPattern& pattern) {
    // Durations alternate on, off, on...; sampled every 5 ms along the pattern.
    std::array<int, 16> durations{};
    int count = 0;
    float duration = pattern.Duration();
    if (duration <= 0) {
        // A pattern without length still gives one short pulse.
        durations[count++] = kMinimumMs;
    } else {
        bool on = true;
        int run = 0;
        // The small tolerance keeps the last sample despite rounding in the repeated additions.
        // What does not fit in 16 entries is cut off.
        for (float t = 0; t <= duration + 1e-4f && count < static_cast<int>(durations.size()); t += 0.005f) {
            bool now = pattern.AmplitudeAt(t) >= kOn;
            if (count == 0 && run == 0 && !now) now = true;  // a pattern starts with a pulse
            if (now != on) {
                // Since C++17 the right side is evaluated first, so count is still this entry's
                // index: even ones are pulses, odd ones gaps. A 5 ms pulse is stretched to 10.
                durations[count++] = std::max(run, count % 2 == 0 ? kMinimumMs : 1);
                on = now;
                run = 0;
            }
            run += 5;
        }
        // A final gap is left out, as nothing follows it.
        if (count < static_cast<int>(durations.size()) && on) durations[count++] = std::max(run, kMinimumMs);
    }
    web_vibrate(durations.data(), count);
}

}  // namespace engine
