#pragma once
#include <optional>
#include <string>

namespace pellora_app {

struct Options {
    bool headless = false;
    int frames = -1;  ///< -1: until the window closes (headless: a default run length)
    std::string contentDir;
    std::string dataDir;
    int fps = 60;
};

/// Parses the command line; prints help or an error and returns an exit code when the run should
/// stop right away.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace pellora_app
