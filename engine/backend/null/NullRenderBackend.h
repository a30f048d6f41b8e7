#pragma once
#include "engine/render/RenderBackend.h"

namespace engine {

/// Draws nothing; the frame summary is kept by the render module for every backend.
class NullRenderBackend : public RenderBackend {
public:
    void Draw(const RenderFrame&) override { ++framesDrawn_; }
    int framesDrawn() const { return framesDrawn_; }

private:
    int framesDrawn_ = 0;
};

}  // namespace engine
