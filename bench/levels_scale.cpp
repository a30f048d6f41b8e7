// The cost of the level list's length: the shipped content beside copies of it with 14, 100 and 500
// levels written by `tools/gen_levels.py --count N --out DIR`, each started headless in a process
// of its own (so that the resident memory is that content's alone) and ticked at 60 Hz until the
// first level is playable: the player is there and touch input is open. The time is the wall time
// from the start of that process's work to that frame; the memory is the resident set then, and
// assets_loaded the data assets in the content cache then (flat: level files are read when played).
// Medians over the runs; the counters x_shipped_* divide by the shipped content's medians. The
// processor time (cpu_ms) is the steadier figure on a busy machine.
//
//   build/release/levels_scale                 (PELLORA_LEVELS_SCALE_DIR keeps the copies there)
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchDataFolder.h"
#include "engine/content/Content.h"
#include "engine/content/ContentPath.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"
#include "game/framework/Orvo.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/input/InputSystem.h"

namespace {

namespace fs = std::filesystem;
constexpr float kStep = 1.0f / 60;
constexpr const char* kChildFlag = "--levels-scale-child";

long ResidentKiB() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// In the child: start the game on `contentDir` and print "<ms> <cpu ms> <KiB> <assets>" at its
// first playable frame.
int RunChild(const std::string& contentDir) {
    auto start = std::chrono::steady_clock::now();
    BenchDataFolder data;
    engine::Log::SetStderr(false);
    engine::World world;
    engine::Content::Of(world).SetRoot(contentDir);
    engine::Platform::Of(world).SetPrefs(std::make_unique<engine::PreferenceStore>(data.dir + "/prefs.json"));
    engine::Screen::Of(world).SetSize(1080, 1920);
    engine::SceneLoader& loader = engine::SceneLoader::Of(world);
    if (loader.BuildList().empty()) return 1;
    engine::Scene* main = loader.LoadScene(loader.BuildList().front());
    if (!main) return 1;
    world.SetActiveScene(main);
    for (int i = 0; i < 60 * 30; ++i) {
        world.Tick(kStep);
        auto* input = Pellora::Orvo::FindSystem<Pellora::Systems::Input::InputSystem>();
        if (input && input->IsEnabled() && world.FindObjectOfType<Pellora::GamePlay::PlayerController>()) {
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            rusage use{};
            getrusage(RUSAGE_SELF, &use);
            double cpu = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
                         (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
            std::printf("%.3f %.3f %ld %zu\n", ms, cpu, ResidentKiB(),
                        engine::Content::Of(world).loadedAssetCount());
            std::fflush(stdout);
            return 0;
        }
    }
    return 1;
}

struct Figures {
    double ms = 0;     ///< wall time to the first playable frame
    double cpuMs = 0;  ///< the process's processor time (user and system) by then
    double kib = 0;    ///< resident set then
    double assets = 0;  ///< data assets in the content cache then
};

// One child run on `contentDir`; false when it did not reach a playable frame.
bool Measure(const std::string& contentDir, Figures& out) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl("/proc/self/exe", "levels_scale", kChildFlag, contentDir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    char buf[128] = {};
    ssize_t n = read(pipeFds[0], buf, sizeof buf - 1);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    long kib = 0;
    size_t assets = 0;
    if (std::sscanf(buf, "%lf %lf %ld %zu", &out.ms, &out.cpuMs, &kib, &assets) != 4) return false;
    out.kib = static_cast<double>(kib);
    out.assets = static_cast<double>(assets);
    return true;
}

std::string ShippedContent() { return engine::FindDefaultContentDir(); }

// The generated copies, made once per process.
std::string ContentWithLevels(int count) {
    static std::map<int, std::string> made;
    if (auto it = made.find(count); it != made.end()) return it->second;
    const char* keep = std::getenv("PELLORA_LEVELS_SCALE_DIR");
    fs::path base = keep ? fs::path(keep) : fs::temp_directory_path() / "pellora-levels-scale";
    fs::path dir = base / ("levels" + std::to_string(count));
    fs::path tool = fs::path(ShippedContent()).parent_path() / "tools" / "gen_levels.py";
    std::string cmd = "python3 '" + tool.string() + "' --count " + std::to_string(count) + " --out '" +
                      dir.string() + "' > /dev/null";
    if (std::system(cmd.c_str()) != 0) return {};
    return made[count] = dir.string();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Each iteration starts the shipped content and then the copy, so that both see the same load of
// a shared machine; the ratios are of the medians.
void BM_FirstPlayableFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string dir = ContentWithLevels(count);
    if (dir.empty()) {
        state.SkipWithError("tools/gen_levels.py could not write the content");
        return;
    }
    std::vector<double> ms, cpu, kib, assets, shippedMs, shippedCpu, shippedKib, shippedAssets;
    for (auto _ : state) {
        Figures shipped, f;
        if (!Measure(ShippedContent(), shipped) || !Measure(dir, f)) {
            state.SkipWithError("the first level did not become playable");
            return;
        }
        state.SetIterationTime(f.ms / 1000);
        ms.push_back(f.ms);
        cpu.push_back(f.cpuMs);
        kib.push_back(f.kib);
        assets.push_back(f.assets);
        shippedAssets.push_back(shipped.assets);
        shippedMs.push_back(shipped.ms);
        shippedCpu.push_back(shipped.cpuMs);
        shippedKib.push_back(shipped.kib);
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["cpu_ms"] = Median(cpu);
    state.counters["rss_MiB"] = Median(kib) / 1024;
    state.counters["shipped_ms"] = Median(shippedMs);
    state.counters["x_shipped_time"] = Median(ms) / Median(shippedMs);
    state.counters["x_shipped_cpu"] = Median(cpu) / Median(shippedCpu);
    state.counters["x_shipped_rss"] = Median(kib) / Median(shippedKib);
    state.counters["assets_loaded"] = Median(assets);
    state.counters["shipped_assets_loaded"] = Median(shippedAssets);
}
BENCHMARK(BM_FirstPlayableFrame)
    ->ArgName("levels")
    ->Arg(14)
    ->Arg(100)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == kChildFlag) return RunChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
