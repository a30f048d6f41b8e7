#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace pellora_app {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Pellora: a runner game. Drag left and right to steer."};
    cli.add_flag("--headless", o.headless, "Run without a window, GPU or sound device");
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--content", o.contentDir, "Load the content from this folder")->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", o.dataDir, "Folder for saves, preferences and reports");
    cli.add_option("--fps", o.fps, "Target frame rate")->check(CLI::Range(1, 1000));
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
