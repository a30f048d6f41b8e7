#pragma once
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/tools/ValidationReport.h"

namespace Pellora::Tools {

// A fresh world over the content folder for one check, so that one broken file cannot disturb
// the checks of another. What the engine logs as errors meanwhile becomes problems of `file`
// when the world goes away (or at Flush).
class ValidationWorld {
public:
    ValidationWorld(const std::string& contentDir, ValidationReport& report, std::string file);
    ~ValidationWorld();
    ValidationWorld(const ValidationWorld&) = delete;

    engine::World& world() { return world_; }
    engine::Content& content() { return engine::Content::Of(world_); }
    /// Turns the errors logged so far into problems.
    void Flush();
    /// Flushes, then blames what is logged from now on on `file`.
    void SetFile(std::string file);
    /// Every log level reaches the capture again, whatever filter the loaded content applied.
    void KeepLogOpen();

private:
    ValidationReport& report_;
    std::string file_;
    engine::LogType filter_;
    engine::CaptureSink log_;
    engine::World world_;
};

}  // namespace Pellora::Tools
