#include "app/DesktopRun.h"

#include <cstdio>
#include <cstdlib>

#include "app/Autoplay.h"
#include "app/DevOverlay.h"
#include "app/SceneFailure.h"
#include "engine/audio/AudioModule.h"
#include "engine/backend/desktop/DesktopAudioDevice.h"
#include "engine/backend/desktop/DesktopHaptics.h"
#include "engine/backend/gl/GlRenderBackend.h"
#include "engine/backend/desktop/DesktopWindow.h"
#include "engine/backend/desktop/FramePacer.h"
#include "engine/backend/gl/FrameStats.h"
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
constexpr int kDefaultFrameRate = 60;
const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

// Frame figures kept apart for the menu (before a level runs), the running level and its finish
// (from reaching the end to the next level), as each asks different things of the renderer.
enum class Phase { Menu, Running, Finish };
Phase g_phase = Phase::Menu;
void OnReady(const Pellora::Systems::GameStates::Events::GameReadyEvent&) { g_phase = Phase::Menu; }
void OnPlaying(const Pellora::Systems::GameStates::Events::GamePlayingEvent&) { g_phase = Phase::Running; }
void OnReachedEnd(const Pellora::GamePlay::Events::ReachedLevelEndEvent&) { g_phase = Phase::Finish; }

void PrintStats(const char* what, const FrameStats& stats) {
    if (stats.count() == 0) return;
    std::printf("pellora: %s (%zu frames): frame time median %.2f ms, 99th percentile %.2f ms; draw calls per frame %.1f (max %d)\n",
                what, stats.count(), stats.MedianFrameTime(), stats.FrameTimePercentile(99), stats.MeanDrawCalls(),
                stats.MaxDrawCalls());
}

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

DesktopRun::~DesktopRun() {
    // The GL objects go before the context that holds them.
    RenderModule::Of(parts_->world).SetBackend(std::make_unique<NullRenderBackend>());
}

std::unique_ptr<DesktopRun> DesktopRun::Open(World& world) {
    auto parts = std::make_unique<Parts>(world);
    if (!parts->window.Open(WindowOptions{})) {
        std::fprintf(stderr, "pellora: no display can be opened (%s); running headless instead\n",
                     parts->window.error().c_str());
        return nullptr;
    }
    auto backend = std::make_unique<GlRenderBackend>(world, std::vector<std::string>(std::begin(kFonts), std::end(kFonts)));
    if (!backend->valid()) {
        std::fprintf(stderr, "pellora: the OpenGL shaders do not build on this machine; running headless instead\n");
        return nullptr;
    }
    parts->window.Attach(world);
    backend->SetDrawableSize(parts->window.pixelWidth(), parts->window.pixelHeight());
    parts->backend = backend.get();
    RenderModule::Of(world).SetBackend(std::move(backend));
    Platform::Of(world).SetHaptics(std::make_unique<DesktopHaptics>());

    std::string audioError;
    if (auto audio = DesktopAudioDevice::Open(audioError)) {
        parts->audio = audio.get();
        AudioModule::Of(world).SetDevice(std::move(audio));
    } else {
        std::fprintf(stderr, "pellora: no sound device (%s); playing silently\n", audioError.c_str());
    }
    return std::unique_ptr<DesktopRun>(new DesktopRun(std::move(parts)));
}

int DesktopRun::Run(World& world, const Options& options) {
    Parts& p = *parts_;
    FrameStats stats;
    FrameStats phaseStats[3] = {FrameStats(1 << 14), FrameStats(1 << 14), FrameStats(1 << 14)};
    g_phase = Phase::Menu;
    using Pellora::EventManager;
    using Pellora::Handler;
    EventManager::RegisterHandler(Handler<Pellora::Systems::GameStates::Events::GameReadyEvent>(&OnReady));
    EventManager::RegisterHandler(Handler<Pellora::Systems::GameStates::Events::GamePlayingEvent>(&OnPlaying));
    EventManager::RegisterHandler(Handler<Pellora::GamePlay::Events::ReachedLevelEndEvent>(&OnReachedEnd));
    FramePacer pacer;
    bool shotTaken = options.screenshot.empty();
    bool ok = true;
    bool sceneFailed = false;
    double start = FramePacer::Now(), last = start;
    float delta = 1.0f / static_cast<float>(options.fps);
    int frames = 0;
    const int refresh = p.window.refreshRate();
    std::unique_ptr<DevOverlay> dev = options.dev ? DevOverlay::Open() : nullptr;
    if (Autoplay* player = options.player) {
        p.window.SetPointerSink([player](const PointerEvent& e) {
            player->DevicePointer(static_cast<int>(e.kind), e.pointerId, e.position);
        });
    }
    const bool fixedStep = options.player && options.player->FixedStep();
    while (options.frames < 0 || frames < options.frames) {
        double frameStart = FramePacer::Now();
        if (!p.window.Pump(world)) break;
        if (p.audio) p.audio->SetApplicationPaused(p.window.paused());
        p.backend->SetDrawableSize(p.window.pixelWidth(), p.window.pixelHeight());
        if (options.player) options.player->BeforeTick();
        world.Tick(delta);
        if (world.isQuitting()) break;
        if (SceneLoadFailed(world)) {
            sceneFailed = true;
            break;
        }
        if (options.player) {
            options.player->AfterTick();
            if (options.player->Finished()) break;
        }
        ++frames;
        if (dev) dev->Draw(world);
        bool lastFrame = options.frames >= 0 && frames == options.frames;
        if (!shotTaken && ((options.screenshotAt >= 0 && frameStart - start >= options.screenshotAt) ||
                           (options.screenshotAt < 0 && lastFrame))) {
            ok = SaveScreenshot(*p.backend, options.screenshot) && ok;
            shotTaken = true;
        }
        p.window.Swap();
        double frameMs = (FramePacer::Now() - frameStart) * 1000.0;
        stats.Record(frameMs, p.backend->drawCalls());
        phaseStats[static_cast<int>(g_phase)].Record(frameMs, p.backend->drawCalls());
        int target = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : kDefaultFrameRate;
        // Vsync paces the loop when the display runs at the target rate (waiting on top of it would
        // now and then miss a refresh); the pacer covers every other case.
        bool vsyncPaces = p.window.vsync() && std::abs(refresh - target) <= 1;
        if (!vsyncPaces) pacer.Wait(target);
        double now = FramePacer::Now();
        delta = fixedStep ? 1.0f / 60.0f : static_cast<float>(now - last);
        last = now;
    }
    if (!shotTaken && !world.isQuitting()) {
        // The window closed first: draw the last frame again to have a picture.
        p.backend->Draw(RenderModule::Of(world).frame());
        ok = SaveScreenshot(*p.backend, options.screenshot) && ok;
    }
    EventManager::UnregisterHandler(Handler<Pellora::Systems::GameStates::Events::GameReadyEvent>(&OnReady));
    EventManager::UnregisterHandler(Handler<Pellora::Systems::GameStates::Events::GamePlayingEvent>(&OnPlaying));
    EventManager::UnregisterHandler(Handler<Pellora::GamePlay::Events::ReachedLevelEndEvent>(&OnReachedEnd));
    if (!world.isQuitting()) world.Quit();
    std::printf("pellora: ran %d frames in a window (%dx%d, vsync %s, %s)\n", frames, p.window.pixelWidth(),
                p.window.pixelHeight(), p.window.vsync() ? "on" : "off", p.backend->rendererName().c_str());
    if (options.stats)
        std::printf("pellora: frame time median %.2f ms, 99th percentile %.2f ms; draw calls per frame %.1f (max %d)\n",
                    stats.MedianFrameTime(), stats.FrameTimePercentile(99), stats.MeanDrawCalls(), stats.MaxDrawCalls());
    if (options.stats) {
        PrintStats("menu", phaseStats[0]);
        PrintStats("running level", phaseStats[1]);
        PrintStats("finish", phaseStats[2]);
    }
    if (sceneFailed) return 2;
    return ok ? 0 : 1;
}

}  // namespace pellora_app
