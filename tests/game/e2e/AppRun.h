/*
 * Runs the app through the shell as a separate process and returns its exit code and printed text,
 * so that tests can check both.
 */
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e_tests {

struct AppRun {
    int exitCode = -1;
    std::string output;
};

// The app itself, headless, with a fresh data folder; stdout and stderr together.
inline AppRun RunApp(const std::string& arguments,
                     const std::string& contentDir = PELLORA_SOURCE_CONTENT_DIR) {
    namespace fs = std::filesystem;
    fs::path app = fs::read_symlink("/proc/self/exe").parent_path() / "pellora";
    // The process id keeps test binaries running at the same time apart. Runs within one process
    // share the folder, so it is emptied first and they must not overlap.
    fs::path dir = fs::temp_directory_path() / ("pellora-app-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    auto quoted = [](const fs::path& p) { return "'" + p.string() + "'"; };
    std::string command = quoted(app) + " --headless --content " + quoted(contentDir) + " --data-dir " +
                          quoted(dir / "data") + " " + arguments + " > " + quoted(dir / "out.txt") + " 2>&1";
    AppRun run;
    int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir / "out.txt");
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    // The output has to be read before this, as out.txt goes with the folder.
    fs::remove_all(dir);
    return run;
}

}  // namespace e2e_tests
