#include "app/WebRun.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "app/Autoplay.h"
#include "app/FrameDriver.h"
#include "engine/audio/AudioModule.h"
#include "engine/backend/gl/GlRenderBackend.h"
#include "engine/backend/null/NullRenderBackend.h"
#include "engine/backend/web/WebAudioDevice.h"
#include "engine/backend/web/WebCanvas.h"
#include "engine/backend/web/WebHaptics.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderModule.h"

using namespace engine;

namespace pellora_app {
namespace {
// The page (app/web/page.js) shows what the wasm tells it.
EM_JS(void, page_message, (const char* text), { Module.pelloraPage.message(UTF8ToString(text)); });
EM_JS(void, page_first_frame, (), { Module.pelloraPage.firstFrame(); });
EM_JS(void, page_ended, (int code), { Module.pelloraPage.ended(code); });
EM_JS(int, page_ticks_per_frame, (), { return Module.pelloraTicksPerFrame || 1; });

// The browser's callbacks reach the one run of the page through this.
WebRun::Parts* g_run = nullptr;
}  // namespace

struct WebRun::Parts : FrameHost {
    explicit Parts(World& w) : world(w) {}
    World& world;
    WebCanvas canvas;
    GlRenderBackend* backend = nullptr;  // owned by the render module
    WebAudioDevice* audio = nullptr;     // owned by the audio module
    const Options* options = nullptr;
    std::unique_ptr<FrameDriver> driver;
    double last = 0;
    bool firstFrame = true;
    int ticksPerFrame = 1;
    bool over = false;
    // What the wasm itself spends in a frame (the frame time above also holds the browser's
    // compositing and, on software GL, its rasterising), for ?stats.
    FrameStats work;

    bool Pump(World& w) override {
        canvas.Pump(w);
        backend->SetDrawableSize(canvas.pixelWidth(), canvas.pixelHeight());
        return true;
    }
    int DrawCalls() const override { return backend->drawCalls(); }
    bool Paused() const override { return canvas.hidden(); }

    void SetHidden(bool hidden) {
        if (over) return;
        canvas.SetHidden(world, hidden);
        if (audio) audio->SetApplicationPaused(hidden);
        last = 0;  // the time away is not a frame
    }

    void Frame() {
        if (over || canvas.hidden()) return;  // no frames while hidden
        double now = emscripten_get_now();
        // A player that is not a person steps at 1/60 s, as headless, so its levels play out the
        // same; the page's ?fast lets it run several steps per animation frame.
        bool fixed = options->player != nullptr;
        float delta = fixed || last == 0 ? driver->FixedDelta() : static_cast<float>((now - last) / 1000.0);
        if (last > 0) driver->RecordFrameTime(now - last);
        last = now;
        int steps = fixed ? ticksPerFrame : 1;
        bool going = true;
        for (int i = 0; going && i < steps; ++i) {
            backend->SetDrawing(i == steps - 1);  // only the last step is shown
            going = driver->RunFrame(delta);
        }
        backend->SetDrawing(true);
        work.Record(emscripten_get_now() - now, 0);
        if (firstFrame) {
            firstFrame = false;
            page_first_frame();
        }
        if (!going) Finish();
    }

    void Finish() {
        over = true;
        emscripten_cancel_main_loop();
        driver->EndRun();
        std::printf("pellora: ran %d frames in a browser (%dx%d, %s)\n", driver->frames(),
                    canvas.pixelWidth(), canvas.pixelHeight(), backend->rendererName().c_str());
        if (options->stats) {
            driver->PrintStats();
            std::printf("pellora: the wasm's own work per frame: median %.2f ms, 99th percentile %.2f ms\n",
                        work.MedianFrameTime(), work.FrameTimePercentile(99));
        }
        int code = driver->ExitCode();
        if (options->player) {
            int finish = options->player->Finish();
            if (code == 0) code = finish;
        }
        std::fflush(stdout);
        page_ended(code);
    }
};

extern "C" {
/// The page calls this on pagehide (true) and pageshow (false), besides visibility changes.
EMSCRIPTEN_KEEPALIVE void pellora_web_pause(int paused) {
    if (g_run) g_run->SetHidden(paused != 0);
}
}

namespace {
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    pellora_web_pause(e->hidden ? 1 : 0);
    return EM_FALSE;
}
void OnFrame(void* parts) {
    static_cast<WebRun::Parts*>(parts)->Frame();
}
}  // namespace

WebRun::WebRun(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

WebRun::~WebRun() {
    if (g_run == parts_.get()) g_run = nullptr;
    if (g_probeWorld == &parts_->world) g_probeWorld = nullptr;
    RenderModule::Of(parts_->world).SetBackend(std::make_unique<NullRenderBackend>());
}

std::unique_ptr<WebRun> WebRun::Open(World& world) {
    auto parts = std::make_unique<Parts>(world);
    if (!parts->canvas.Open("#canvas")) {
        std::fprintf(stderr, "pellora: %s; the game cannot be shown\n", parts->canvas.error().c_str());
        page_message(
            "This browser has no WebGL 2, which the game needs to draw. Try a recent Chrome, Firefox or "
            "Safari.");
        return nullptr;
    }
    auto backend = std::make_unique<GlRenderBackend>(world, UIFontFiles(world));
    if (!backend->valid()) {
        std::fprintf(stderr, "pellora: the WebGL 2 shaders do not build in this browser\n");
        page_message("The game's shaders do not build in this browser.");
        return nullptr;
    }
    parts->canvas.Attach(world);
    backend->SetDrawableSize(parts->canvas.pixelWidth(), parts->canvas.pixelHeight());
    parts->backend = backend.get();
    RenderModule::Of(world).SetBackend(std::move(backend));
    Platform::Of(world).SetHaptics(std::make_unique<WebHaptics>());
    auto audio = std::make_unique<WebAudioDevice>();
    parts->audio = audio.get();
    AudioModule::Of(world).SetDevice(std::move(audio));
    return std::unique_ptr<WebRun>(new WebRun(std::move(parts)));
}

void WebRun::Start(World& world, const Options& options) {
    Parts& p = *parts_;
    p.options = &options;
    g_run = &p;
    g_probeWorld = &world;
    if (Autoplay* player = options.player) {
        p.canvas.SetPointerSink([player](const PointerEvent& e) {
            player->DevicePointer(static_cast<int>(e.kind), e.pointerId, e.position);
        });
    }
    p.driver = std::make_unique<FrameDriver>(world, options, p);
    p.ticksPerFrame = page_ticks_per_frame();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    // 0: the browser's animation frame paces the loop; --fps below the display's rate is kept by
    // the browser's own frame skipping through emscripten's timing mode.
    int fps = options.fpsGiven ? options.fps : 0;
    emscripten_set_main_loop_arg(OnFrame, &p, fps, EM_FALSE);
}

}  // namespace pellora_app
