#pragma once
#include <memory>

#include "app/Options.h"

namespace engine {
class World;
}

namespace pellora_app {

/// The game in a phone's browser: the page's canvas with WebGL 2, Web Audio, vibrate and the data
/// folder on IndexedDB plugged into the world, and one frame per animation frame of the browser.
class WebRun {
public:
    /// Null, having said why on the page and the console, when there is no WebGL 2.
    static std::unique_ptr<WebRun> Open(engine::World& world);
    ~WebRun();

    /// Hands the frames to the browser and returns; the run goes on after main has returned, so
    /// everything it uses must outlive main.
    void Start(engine::World& world, const Options& options);

    struct Parts;

private:
    explicit WebRun(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

/// The world that tests in the page may ask about (app/WebProbe.cpp).
extern engine::World* g_probeWorld;

}  // namespace pellora_app
