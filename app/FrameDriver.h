#pragma once
#include <memory>

#include "app/Options.h"
#include "engine/backend/FrameStats.h"

namespace engine {
class World;
}

namespace pellora_app {

/// What a platform does around the world's tick: the desktop window, the browser's canvas, or
/// nothing (headless).
class FrameHost {
public:
    virtual ~FrameHost() = default;
    /// Hands the platform's input and lifecycle to the world; false once the app is asked to close.
    virtual bool Pump(engine::World&) { return true; }
    /// After the tick has drawn, before Present: screenshots and overlays. `lastFrame` when the
    /// frame count ends the run with this frame.
    virtual void AfterDraw(engine::World&, bool /*lastFrame*/) {}
    virtual void Present() {}
    /// Draw calls of the frame just drawn.
    virtual int DrawCalls() const { return 0; }
    /// The application is in the background already (no second pause at the end of the run).
    virtual bool Paused() const { return false; }
};

/// Why a run ended.
enum class RunEnd { Running, Closed, FramesDone, PlayerDone, SceneFailed, Quit };

// One frame of every platform (input, tick with its draw, present), used by the desktop loop,
// the headless loop and the browser's animation frame alike; the loop around it is the
// platform's. Also keeps the frame figures for --stats, apart for the menu, the running level and
// its finish, as each asks different things of the renderer.
class FrameDriver {
public:
    FrameDriver(engine::World& world, const Options& options, FrameHost& host);
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    /// Runs one frame of `delta` seconds; false once the run is over (see end()).
    bool RunFrame(float delta);
    RunEnd end() const { return end_; }
    int frames() const { return frames_; }
    /// The frame rate in force: the command line's --fps when given (the game's own setting does
    /// not override it), else the game's, else 60.
    int targetFrameRate() const;
    /// The step of a frame when the platform does not measure one: a player that is not a person
    /// steps at 1/60 s, otherwise one frame at --fps.
    float FixedDelta() const;
    bool FixedStep() const;
    /// The wall time of the last frame, for --stats.
    void RecordFrameTime(double milliseconds);
    void PrintStats() const;
    /// Every end of a run goes through the background first, as on a phone, where an app is
    /// always sent to the background before it is closed: application pause (true), so the
    /// background save runs, then the quit. Quitting itself writes nothing. Once only.
    void EndRun();
    /// The exit code of the run so far, before the player's own.
    int ExitCode() const { return end_ == RunEnd::SceneFailed ? 2 : 0; }

private:
    engine::World& world_;
    const Options& options_;
    FrameHost& host_;
    RunEnd end_ = RunEnd::Running;
    int frames_ = 0;
    bool ended_ = false;
    engine::FrameStats stats_;
    std::unique_ptr<engine::FrameStats[]> phaseStats_;
};

/// SIGTERM, SIGINT and SIGHUP end the run the way closing the window does (at the next frame).
void InstallQuitSignals();
bool QuitSignalled();

}  // namespace pellora_app
