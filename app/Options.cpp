/*
 * Turns the command line into an Options and refuses values the run could not work with. Each
 * option is bound to a field of the caller's struct, so an option left out keeps the default set
 * there. Checks come in two stages: validators attached to single options run inside the parse,
 * then CheckValues looks at the filled struct and tries the file system. That second stage can
 * create the data folder. Failures of either stage go to stderr and give exit code 2, help gives
 * CLI11's own code, and an empty optional means the run may start.
 */
#include "app/Options.h"

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

namespace pellora_app {

namespace {
// A number at least `min`, said as a person would ("1 or more"), not as a range up to DBL_MAX.
CLI::Validator AtLeast(double min, const char* what) {
    // The lambda outlives this call and copies only the pointer `what`, so callers must pass text
    // that lives as long as the parser, as the string literals below do.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            // strtod leaves `end` at the start of an empty text, which would look like a complete
            // parse, hence the separate test. It also accepts "nan" and "inf"; NaN would pass `v <
            // min`, so isfinite has to reject it.
            if (text.empty() || *end != '\0' || !std::isfinite(v) || v < min)
                return "must be " + std::string(what) + ", is '" + text + "'";
            // An empty string is how a CLI11 validator says that the value is good.
            return {};
        },
        std::string("NUMBER (") + what + ")");
}

// A whole number for an int option: the same words, and a value the option can hold (CLI11 itself
// says "At Most 1 required but received 2" of 99999999999999999999 or 1.5).
CLI::Validator WholeNumber(long long min, long long max, const char* what) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE
            // would otherwise condemn a good number.
            errno = 0;
            long long v = std::strtoll(text.c_str(), &end, 10);
            // Parsing stops at the first character that is not a digit: "1.5" leaves `end` at ".5"
            // and is not whole.
            bool whole = !text.empty() && *end == '\0';
            // On overflow strtoll returns the largest long long with ERANGE, so a positive `v`
            // tells the upper end from the lower. With the limits 1 to 1000, "5000" gets the
            // message with both limits, while "0" falls through to the next check.
            if (whole && (v > max || (errno == ERANGE && v > 0)))  // the upper end, said only when it is hit
                return "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                       ", is '" + text + "'";
            if (!whole || errno == ERANGE || v < min || v > max)
                return "must be a whole number " + std::string(what) + ", is '" + text + "'";
            return {};
        },
        std::string("NUMBER (") + what + ")");
}

// Before a check of an existing file or folder: an empty name is said as such.
CLI::Validator NonEmpty(const char* what) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            return text.empty() ? std::string("an empty ") + what : std::string();
        },
        "");
}

// A file the run writes at its end (or on the way), tried now: an existing one opened without
// truncation, a new one made and removed again. Empty when it can be written.
std::string CheckWritableFile(const char* flag, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path file(path);
    if (fs::exists(file, ec)) {
        if (!fs::is_regular_file(file, ec))
            return std::string(flag) + ": '" + path + "' is not a regular file";
        // O_APPEND without O_TRUNC tests the permission and leaves the present content untouched,
        // even if a later check stops the run.
        int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0)
            return std::string(flag) + ": '" + path + "' cannot be written (" + std::strerror(errno) + ")";
        ::close(fd);
        return {};
    }
    // A bare name such as "shot.png" has an empty parent path, which stands for the current
    // folder.
    fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(dir, ec))
        return std::string(flag) + ": the folder '" + dir.string() + "' does not exist";
    // O_EXCL makes the open fail if the name has come into being since the exists check, so the
    // unlink below removes only a file made here. A dangling symbolic link also fails here, as
    // exists() follows the link and reports nothing.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return std::string(flag) + ": '" + path + "' cannot be made (" + std::strerror(errno) + ")";
    ::close(fd);
    ::unlink(path.c_str());
    return {};
}

// Flag values the run would otherwise find wrong only at its end, or never.
std::string CheckValues(const CLI::App& cli, const Options& o) {
    namespace fs = std::filesystem;
    // Looks at the count as well as the value, because the default is an empty string too and only
    // the count shows that the option was typed.
    if (cli.count("--data-dir") && o.dataDir.empty())
        return "--data-dir: an empty folder name (leave the option out for the default folder)";
    // An empty value would quietly mean "not given".
    struct Named {
        const char* flag;
        const std::string& value;
        const char* what;
    };
    // The entries hold references into `o`, so the table reads the parsed values without copying
    // them and must not outlive this call.
    const Named named[] = {
        {"--content", o.contentDir, "folder name"},
        {"--screenshot", o.screenshot, "file name"},
        {"--capture", o.captureDir, "folder name"},
        {"--record", o.record, "file name"},
        {"--replay", o.replay, "file name"},
        {"--bot-plan", o.botPlan, "plan (steer or still per attempt)"},
        {"--level", o.level, "level id"},
    };
    for (const Named& n : named)
        if (cli.count(n.flag) && n.value.empty()) return std::string(n.flag) + ": an empty " + n.what;
    // Comes before the --record and --screenshot checks, so a file placed directly in a new data
    // folder finds its parent there. The folder stays even when one of those checks then fails.
    if (!o.dataDir.empty()) {
        // Made now, as the run would make it: a folder that cannot be is a flag that cannot work.
        std::error_code ec;
        if (fs::exists(o.dataDir, ec) && !fs::is_directory(o.dataDir, ec))
            return "--data-dir: '" + o.dataDir + "' is not a folder";
        // create_directories returns false for a folder that already exists, so is_directory is
        // asked first and only a missing folder is made, parents included.
        if (!fs::is_directory(o.dataDir, ec) && !fs::create_directories(o.dataDir, ec))
            return "--data-dir: the folder '" + o.dataDir + "' cannot be made (" + ec.message() + ")";
    }
    if (!o.record.empty())
        if (std::string why = CheckWritableFile("--record", o.record); !why.empty()) return why;
    if (!o.screenshot.empty())
        if (std::string why = CheckWritableFile("--screenshot", o.screenshot); !why.empty()) return why;
    return {};
}
}  // namespace

// Fields may already be changed when an exit code comes back, so the caller should use `o` only
// when the result is empty.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Pellora: a runner game. Drag left and right to steer."};
    auto* headless = cli.add_flag("--headless", o.headless, "Run without a window, GPU or sound device");
    cli.add_option("--frames", o.frames, "Stop after this many frames")
        ->check(WholeNumber(0, std::numeric_limits<int>::max(), "0 or more"));
    // The validators run in the order they are attached, so an empty name gets its own message
    // before the folder is looked up.
    cli.add_option("--content", o.contentDir, "Load the content from this folder")
        ->check(NonEmpty("folder name"))
        ->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", o.dataDir, "Folder for saves, preferences and reports");
    auto* fps =
        cli.add_option("--fps", o.fps, "Target frame rate")->check(WholeNumber(1, 1000, "from 1 to 1000"));
    // The returned pointer lets --screenshot-at require this option below; together with
    // --headless it is a parse error.
    auto* shot = cli.add_option("--screenshot", o.screenshot, "Write the picture to this PNG file at the end of the run")
                     ->excludes(headless);
    cli.add_option("--screenshot-at", o.screenshotAt, "Take the screenshot this many seconds into the run instead")
        ->check(AtLeast(0, "a number of seconds, 0 or more"))
        ->needs(shot);
    cli.add_option(
           "--capture", o.captureDir,
           "In a window: write every Nth frame (--capture-every) to this folder as frame-00000.png, ...")
        ->check(NonEmpty("folder name"))
        ->check(CLI::ExistingDirectory);
    cli.add_option("--capture-every", o.captureEvery, "With --capture: write every Nth frame (default 3)")
        ->check(WholeNumber(1, 1000, "from 1 to 1000"));
    cli.add_flag("--stats", o.stats, "Print the median and 99th-percentile frame time and the draw calls at exit; with a bot or a replay, the resident memory on each level line");
    cli.add_flag("--showcase", o.showcase, "Show the renderer's test scene instead of the game");
    auto* autoplay = cli.add_flag("--autoplay", o.autoplay, "A steering bot plays the game");
    cli.add_option("--levels", o.levels,
                   "With --autoplay or --replay: levels to play (Next after a win, Retry after a failure)")
        ->check(WholeNumber(1, std::numeric_limits<int>::max(), "1 or more"));
    cli.add_option("--record", o.record, "Write the run's pointer events to this file");
    cli.add_option("--replay", o.replay, "Replay the pointer events of this file at a fixed 1/60 s step")
        ->check(NonEmpty("file name"))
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
        // CallForHelp derives from ParseError, so it must be caught first, or asking for help
        // would end with code 2.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // exit() is called for the message it prints; its return value is dropped so that bad
        // usage has one code, 2.
        cli.exit(e);
        return 2;
    }
    // The value alone cannot tell "--fps 60" from no option at all, since 60 is also the default.
    o.fpsGiven = fps->count() > 0;
    if (std::string why = CheckValues(cli, o); !why.empty()) {
        std::fprintf(stderr, "%s\nRun with --help for more information.\n", why.c_str());
        return 2;
    }
    return std::nullopt;
}

}  // namespace pellora_app
