#pragma once

namespace engine {

struct RenderFrame;

/// Draws what the render model gathered. The null backend (tests, headless runs) draws nothing.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Once per frame, at the end of the render stage.
    virtual void Draw(const RenderFrame& frame) = 0;
};

/// Joins the render stage before the backend draws: the UI adds its counts (and, later, whatever
/// else it wants drawn) here, whatever the order in which world modules were made.
class RenderContributor {
public:
    virtual ~RenderContributor() = default;
    virtual void Contribute(RenderFrame& frame) = 0;
};

}  // namespace engine
