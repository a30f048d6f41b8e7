/*
 * Ties a world's lifetime to a log capture: the constructor attaches the sink before it sets up
 * the content, and the destructor reports what was captured, then restores the filter it found.
 */
#include "game/tools/ValidationWorld.h"

#include "engine/render/RenderModule.h"

namespace Pellora::Tools {

ValidationWorld::ValidationWorld(const std::string& contentDir, ValidationReport& report, std::string file)
    : report_(report), file_(std::move(file)), filter_(engine::Log::Filter()) {
    engine::Log::AddSink(&log_);
    KeepLogOpen();
    engine::Content::Of(world_).SetRoot(contentDir);
    engine::RenderModule::Of(world_).SetGathersMeshes(false);
}

ValidationWorld::~ValidationWorld() {
    // Quit comes before the flush so that errors logged during shutdown are still reported.
    world_.Quit();
    Flush();
    engine::Log::RemoveSink(&log_);
    engine::Log::SetFilter(filter_);
}

// Scenes hold the app service, which applies the authored log filter when it starts.
void ValidationWorld::KeepLogOpen() { engine::Log::SetFilter(engine::LogType::Log); }

void ValidationWorld::SetFile(std::string file) {
    // Entries captured so far belong to the old file, so they are reported before the name
    // changes.
    Flush();
    file_ = std::move(file);
}

void ValidationWorld::Flush() {
    report_.AddLogEntries(log_.entries, file_);
    log_.Clear();
}

}  // namespace Pellora::Tools
