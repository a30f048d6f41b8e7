// Feeds arbitrary bytes to the pointer-recording reader as a --replay file. Whatever it reads must
// come back unchanged through a write and a second read, and replay into a world within the
// bounds the reader promises: its end at most a level's time limit after its last event.
// Run with the dictionary next to this file: -dict=tests/fuzz/recording_reader.dict.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/autoplay/PointerRecording.h"

namespace fs = std::filesystem;
using Pellora::Autoplay::PointerRecording;
using Pellora::Autoplay::PointerReplayer;

namespace {

std::string g_dir;

// Frames replayed at most per input: enough to reach the events of short inputs.
constexpr uint32_t kFramesReplayed = 300;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    std::string pattern = (fs::temp_directory_path() / "pellora-fuzz-recording-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_dir = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = g_dir + "/input.rec", written = g_dir + "/written.rec";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    PointerRecording read;
    if (!read.Load(input)) return 0;
    uint32_t last = read.events.empty() ? 0 : read.events.back().frame;
    if (last > PointerRecording::kMaxFrame) std::abort();
    if (read.endFrame > last + PointerRecording::kMaxFramesAfterLastEvent) std::abort();
    for (size_t i = 1; i < read.events.size(); ++i)
        if (read.events[i].frame < read.events[i - 1].frame) std::abort();

    if (!read.Save(written)) std::abort();
    PointerRecording again;
    if (!again.Load(written)) std::abort();
    if (again.events != read.events || again.endFrame != read.endFrame ||
        again.screenWidth != read.screenWidth || again.screenHeight != read.screenHeight)
        std::abort();

    engine::World world;
    PointerReplayer replayer(world, std::move(again));
    for (uint32_t frame = 0; frame < kFramesReplayed && !replayer.IsFinished(); ++frame) {
        replayer.BeforeTick();
        engine::World::Guard([&] { world.Tick(1.0f / 60); });
    }
    world.Quit();
    return 0;
}
