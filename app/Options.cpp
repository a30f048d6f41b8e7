#include "app/Options.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace pellora_app {

namespace {
// A number at least `min`, said as a person would ("1 or more"), not as a range up to DBL_MAX.
CLI::Validator AtLeast(double min, const char* what) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !std::isfinite(v) || v < min)
                return "must be " + std::string(what) + ", is '" + text + "'";
            return {};
        },
        std::string("NUMBER (") + what + ")");
}

// Flag values the run would otherwise find wrong only at its end, or never.
std::string CheckValues(const CLI::App& cli, const Options& o) {
    namespace fs = std::filesystem;
    if (cli.count("--data-dir") && o.dataDir.empty())
        return "--data-dir: an empty folder name (leave the option out for the default folder)";
    if (cli.count("--screenshot") && o.screenshot.empty()) return "--screenshot: an empty file name";
    if (cli.count("--record")) {
        if (o.record.empty()) return "--record: an empty file name";
        // Tried as the run's end will write it: an existing file opened without truncation, a new
        // one made and removed again.
        std::error_code ec;
        fs::path file(o.record);
        if (fs::exists(file, ec)) {
            if (!fs::is_regular_file(file, ec)) return "--record: '" + o.record + "' is not a regular file";
            int fd = ::open(o.record.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd < 0) return "--record: '" + o.record + "' cannot be written (" + std::strerror(errno) + ")";
            ::close(fd);
        } else {
            fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
            if (!fs::is_directory(dir, ec)) return "--record: the folder '" + dir.string() + "' does not exist";
            int fd = ::open(o.record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) return "--record: '" + o.record + "' cannot be made (" + std::strerror(errno) + ")";
            ::close(fd);
            ::unlink(o.record.c_str());
        }
    }
    return {};
}
}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Pellora: a runner game. Drag left and right to steer."};
    auto* headless = cli.add_flag("--headless", o.headless, "Run without a window, GPU or sound device");
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(AtLeast(0, "0 or more"));
    cli.add_option("--content", o.contentDir, "Load the content from this folder")->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", o.dataDir, "Folder for saves, preferences and reports");
    auto* fps = cli.add_option("--fps", o.fps, "Target frame rate")->check(CLI::Range(1, 1000));
    auto* shot = cli.add_option("--screenshot", o.screenshot, "Write the picture to this PNG file at the end of the run")
                     ->excludes(headless);
    cli.add_option("--screenshot-at", o.screenshotAt, "Take the screenshot this many seconds into the run instead")
        ->check(AtLeast(0, "a number of seconds, 0 or more"))
        ->needs(shot);
    cli.add_flag("--stats", o.stats, "Print the median and 99th-percentile frame time and the draw calls at exit; with a bot or a replay, the resident memory on each level line");
    cli.add_flag("--showcase", o.showcase, "Show the renderer's test scene instead of the game");
    auto* autoplay = cli.add_flag("--autoplay", o.autoplay, "A steering bot plays the game");
    cli.add_option("--levels", o.levels, "With --autoplay or --replay: levels to play (Next after a win, Retry after a failure)")
        ->check(AtLeast(1, "1 or more"));
    cli.add_option("--record", o.record, "Write the run's pointer events to this file");
    cli.add_option("--replay", o.replay, "Replay the pointer events of this file at a fixed 1/60 s step")
        ->check(CLI::ExistingFile);
    cli.add_flag("--editor", o.editor, "Development-editor behaviour (ads answer at once, with a toast when not ready)");
    cli.add_flag("--trace", o.trace, "Print one line per game event: frame, event, payload fields");
    cli.add_option("--bot-plan", o.botPlan, "With --autoplay: steer or still (touch, never drag) per attempt, e.g. still,steer")
        ->needs(autoplay);
    cli.add_flag("--dev", o.dev, "Development: the tuning file is re-read when it changes; an overlay with the game state and the live objects (windowed)");
    cli.add_option("--level", o.level, "Start at the level with this id from the level list, e.g. bonus or level-7");
    cli.add_flag("--validate-content", o.validateContent, "Check every content file and level; exit code 1 when anything is wrong");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    o.fpsGiven = fps->count() > 0;
    if (std::string why = CheckValues(cli, o); !why.empty()) {
        std::fprintf(stderr, "%s\nRun with --help for more information.\n", why.c_str());
        return 2;
    }
    return std::nullopt;
}

}  // namespace pellora_app
