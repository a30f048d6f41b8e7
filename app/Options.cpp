#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace pellora_app {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Pellora: a runner game. Drag left and right to steer."};
    auto* headless = cli.add_flag("--headless", o.headless, "Run without a window, GPU or sound device");
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--content", o.contentDir, "Load the content from this folder")->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", o.dataDir, "Folder for saves, preferences and reports");
    cli.add_option("--fps", o.fps, "Target frame rate")->check(CLI::Range(1, 1000));
    auto* shot = cli.add_option("--screenshot", o.screenshot, "Write the picture to this PNG file at the end of the run")
                     ->excludes(headless);
    cli.add_option("--screenshot-at", o.screenshotAt, "Take the screenshot this many seconds into the run instead")
        ->check(CLI::NonNegativeNumber)
        ->needs(shot);
    cli.add_flag("--stats", o.stats, "Print the median and 99th-percentile frame time and the draw calls at exit");
    cli.add_flag("--showcase", o.showcase, "Show the renderer's test scene instead of the game");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    return std::nullopt;
}

}  // namespace pellora_app
