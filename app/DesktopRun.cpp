/*
 * Connects the game world to a real window, OpenGL, sound and haptics, and runs the frame loop
 * there. Open builds the parts and hands the backends to the world's modules, keeping raw pointers
 * to them. Run wraps the parts in a WindowHost, which FrameDriver calls for events, drawing extras
 * and the swap, while Run itself measures time and paces the frames. The world must outlive the
 * DesktopRun, because the destructor still reaches into its render module.
 */
#include "app/DesktopRun.h"

#include <cstdio>
#include <cstdlib>

#include "app/Autoplay.h"
#include "app/DevOverlay.h"
#include "app/FrameDriver.h"
#include "app/SceneFailure.h"
#include "engine/audio/AudioModule.h"
#include "engine/backend/desktop/DesktopAudioDevice.h"
#include "engine/backend/desktop/DesktopHaptics.h"
#include "engine/backend/gl/GlRenderBackend.h"
#include "engine/backend/desktop/DesktopWindow.h"
#include "engine/backend/desktop/FramePacer.h"
#include "engine/backend/FrameStats.h"
#include "engine/backend/gl/Screenshot.h"
#include "engine/backend/null/NullRenderBackend.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderModule.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/GameStateEvents.h"

using namespace engine;

namespace pellora_app {
namespace {
// Prints the pixel variance so that a blank picture shows up in the log: a single flat colour has
// variance 0.
bool SaveScreenshot(GlRenderBackend& backend, const std::string& file) {
    Picture p = backend.ReadPixels();
    if (!WritePng(p, file)) return false;
    std::printf("pellora: screenshot %s (%dx%d, pixel variance %.1f)\n", file.c_str(), p.width, p.height, PixelVariance(p));
    return true;
}
}  // namespace

struct DesktopRun::Parts {
    explicit Parts(World& w) : world(w) {}
    World& world;
    DesktopWindow window;
    GlRenderBackend* backend = nullptr;     // owned by the render module
    DesktopAudioDevice* audio = nullptr;         // owned by the audio module, when a device opened
};

DesktopRun::DesktopRun(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// The body runs before parts_ is destroyed, so the window still exists while the backend is
// exchanged. The null backend leaves the render module with something to draw to.
DesktopRun::~DesktopRun() {
    // The GL objects go before the context that holds them.
    RenderModule::Of(parts_->world).SetBackend(std::make_unique<NullRenderBackend>());
}

// The window opens first because the shaders need its OpenGL context. The render, haptics and
// audio modules are changed only after window and backend have both succeeded, so the caller can
// go on headless after a null.
std::unique_ptr<DesktopRun> DesktopRun::Open(World& world) {
    auto parts = std::make_unique<Parts>(world);
    if (!parts->window.Open(WindowOptions{})) {
        std::fprintf(stderr, "pellora: no display can be opened (%s); running headless instead\n",
                     parts->window.error().c_str());
        return nullptr;
    }
    auto backend = std::make_unique<GlRenderBackend>(world, UIFontFiles(world));
    // On this exit the local backend is destroyed before parts, and so before the window that
    // holds its context.
    if (!backend->valid()) {
        std::fprintf(stderr, "pellora: the OpenGL shaders do not build on this machine; running headless instead\n");
        return nullptr;
    }
    parts->window.Attach(world);
    backend->SetDrawableSize(parts->window.pixelWidth(), parts->window.pixelHeight());
    // The raw pointer is taken before the move; afterwards the local unique_ptr is empty.
    parts->backend = backend.get();
    RenderModule::Of(world).SetBackend(std::move(backend));
    Platform::Of(world).SetHaptics(std::make_unique<DesktopHaptics>());

    std::string audioError;
    // Sound is optional: without a device parts->audio stays null and the run continues.
    if (auto audio = DesktopAudioDevice::Open(audioError)) {
        parts->audio = audio.get();
        AudioModule::Of(world).SetDevice(std::move(audio));
    } else {
        std::fprintf(stderr, "pellora: no sound device (%s); playing silently\n", audioError.c_str());
    }
    return std::unique_ptr<DesktopRun>(new DesktopRun(std::move(parts)));
}

namespace {
// The window around the frame driver: SDL's events in, the swap out, screenshots and the overlay.
struct WindowHost : FrameHost {
    // Keeps references, so the window, the backend and the options must outlive the host.
    WindowHost(DesktopWindow& w, GlRenderBackend& b, const Options& o) : window(w), backend(b), options(o) {}
    bool Pump(World& world) override {
        if (!window.Pump(world)) return false;
        if (audio) audio->SetApplicationPaused(window.paused());
        // Refreshed on each pump, so a resized window is drawn at its new size from this frame on.
        backend.SetDrawableSize(window.pixelWidth(), window.pixelHeight());
        return true;
    }
    void AfterDraw(World& world, bool lastFrame) override {
        // The overlay is drawn first and therefore appears in screenshots and captured frames.
        if (dev) dev->Draw(world);
        // A screenshotAt of 0 or more is a time in seconds since the host was built; a negative
        // one asks for the last frame. shotTaken starts out true when no file was requested.
        if (!shotTaken && ((options.screenshotAt >= 0 && FramePacer::Now() - start >= options.screenshotAt) ||
                           (options.screenshotAt < 0 && lastFrame))) {
            // The save stands left of && so that it still runs after an earlier failure; ok stays
            // false once any picture has failed.
            ok = SaveScreenshot(backend, options.screenshot) && ok;
            shotTaken = true;
        }
        // With captureEvery 3, drawn frames 0, 3 and 6 are saved under the consecutive numbers 0,
        // 1 and 2. The value is a divisor and must not be 0.
        if (!options.captureDir.empty() && drawn++ % options.captureEvery == 0)
            ok =
                SaveScreenshot(backend, fmt::format("{}/frame-{:05d}.png", options.captureDir, captured++)) &&
                ok;
    }
    void Present() override { window.Swap(); }
    int DrawCalls() const override { return backend.drawCalls(); }
    bool Paused() const override { return window.paused(); }

    DesktopWindow& window;
    GlRenderBackend& backend;
    const Options& options;
    DesktopAudioDevice* audio = nullptr;
    std::unique_ptr<DevOverlay> dev;
    double start = FramePacer::Now();
    bool shotTaken = false;
    bool ok = true;
    int drawn = 0, captured = 0;
};
}  // namespace

int DesktopRun::Run(World& world, const Options& options) {
    Parts& p = *parts_;
    WindowHost host(p.window, *p.backend, options);
    host.audio = p.audio;
    host.shotTaken = options.screenshot.empty();
    if (options.dev) host.dev = DevOverlay::Open();
    if (Autoplay* player = options.player) {
        // The sink holds a plain pointer, so the player has to live for as long as the window
        // delivers events.
        p.window.SetPointerSink([player](const PointerEvent& e) {
            player->DevicePointer(static_cast<int>(e.kind), e.pointerId, e.position);
        });
    }
    FrameDriver driver(world, options, host);
    FramePacer pacer;
    const int refresh = p.window.refreshRate();
    // The first frame has no predecessor to measure, so it gets a fixed step.
    float delta = driver.FixedDelta();
    double last = FramePacer::Now();
    // The rate achieved, from the end of the first frame (which loads the first scenes) on.
    double firstEnd = 0, lastEnd = 0;
    for (;;) {
        double frameStart = FramePacer::Now();
        int before = driver.frames();
        bool more = driver.RunFrame(delta);
        // The count rises only when the world was ticked; a frame refused because the window
        // closed does not move lastEnd.
        if (driver.frames() > before) {
            lastEnd = FramePacer::Now();
            if (driver.frames() == 1) firstEnd = lastEnd;
        }
        if (!more) break;
        // Recorded before the pacer waits, so its sleep is left out, while the swap inside
        // RunFrame is included.
        driver.RecordFrameTime((FramePacer::Now() - frameStart) * 1000.0);
        int target = driver.TargetFrameRate();
        // Vsync paces the loop when the display runs at the target rate (waiting on top of it would
        // now and then miss a refresh); the pacer covers every other case.
        bool vsyncPaces = p.window.vsync() && std::abs(refresh - target) <= 1;
        if (!vsyncPaces) pacer.Wait(target);
        double now = FramePacer::Now();
        // Measured from one loop end to the next, waiting included, so game time follows real
        // time. A replay gets 1/60 however long the frame took.
        delta = driver.FixedStep() ? 1.0f / 60.0f : static_cast<float>(now - last);
        last = now;
    }
    // Happens when RunFrame stopped before AfterDraw or the requested time was never reached. It
    // must come before EndRun, which quits the world.
    if (!host.shotTaken && !world.isQuitting()) {
        // The window closed first: draw the last frame again to have a picture.
        p.backend->Draw(RenderModule::Of(world).frame());
        host.ok = SaveScreenshot(*p.backend, options.screenshot) && host.ok;
    }
    driver.EndRun();
    // The first frame is only the starting mark: 301 frames with 5 seconds between firstEnd and
    // lastEnd are 300 intervals, or 60 fps.
    double measured =
        driver.frames() > 1 && lastEnd > firstEnd ? (driver.frames() - 1) / (lastEnd - firstEnd) : 0;
    std::printf("pellora: ran %d frames in a window (%dx%d, vsync %s, %d fps, %.1f fps measured, %s)\n",
                driver.frames(), p.window.pixelWidth(), p.window.pixelHeight(),
                p.window.vsync() ? "on" : "off", driver.TargetFrameRate(), measured,
                p.backend->rendererName().c_str());
    if (options.stats) driver.PrintStats();
    // A scene failure outranks a failed picture: exit code 2 is chosen before 1 is considered.
    if (driver.end() == RunEnd::SceneFailed) return 2;
    return host.ok ? 0 : 1;
}

}  // namespace pellora_app
