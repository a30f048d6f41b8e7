#pragma once
#include <optional>
#include <string>

namespace pellora_app {

class Autoplay;

struct Options {
    bool headless = false;
    int frames = -1;  ///< -1: until the window closes (headless: a default run length)
    std::string contentDir;
    std::string dataDir;
    int fps = 60;
    bool fpsGiven = false;       ///< --fps was on the command line: it wins over the game's setting
    std::string screenshot;      ///< PNG written at the end of the run, or at screenshotAt
    double screenshotAt = -1;    ///< seconds of real time into the run; -1: at the end
    bool stats = false;
    bool showcase = false;
    bool autoplay = false;       ///< the steering bot plays from the first touch
    int levels = 1;              ///< with a player that is not a person: levels to play
    std::string record;          ///< pointer events of the run written here
    std::string replay;          ///< pointer events read from here and played at 1/60 s
    bool editor = false;         ///< development-editor behaviour of the publishing glue
    bool validateContent = false;
    bool trace = false;          ///< one line per event sent on the bus, on stdout
    std::string botPlan;         ///< with autoplay: "steer" or "still" per attempt, comma separated
    bool dev = false;            ///< tuning re-read when its file changes; the overlay in a window
    std::string level;           ///< id of the level list entry to start at; empty: the saved one
    Autoplay* player = nullptr;  ///< set by main when something other than a person plays
};

/// Parses the command line; prints help or an error and returns an exit code when the run should
/// stop right away.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace pellora_app
