#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Content paths are relative, '/'-separated paths inside the content root ("prefabs/Hair.json").
/// They never name anything outside it: absolute paths, ".." parts and backslashes are refused.
struct ContentPath {
    /// The canonical form of `path` ("./a//b.json" -> "a/b.json"), or false with the reason.
    static bool Normalize(std::string_view path, std::string& normalized, std::string& why);
    /// The file for `path` under `root`, or false with the reason (also when a symbolic link inside
    /// the root leads out of it).
    static bool Resolve(const std::string& root, std::string_view path, std::string& file, std::string& why);
    /// The extension with its dot, lower case: "sprites/A.PNG" -> ".png"; empty when there is none.
    static std::string Extension(std::string_view path);
    /// `text` as a message may show it: control characters (a NUL would cut the message off) as
    /// \u escapes.
    static std::string Printable(std::string_view text);
};

/// The content folder of this executable, found without flags: `<exe dir>/content`; the source
/// tree's content folder (PELLORA_SOURCE_CONTENT_DIR) when the executable sits in a CMake build
/// tree; the installed layout `<exe dir>/../share/pellora/content`; last, the source tree's folder
/// if it exists. A folder counts when it holds build.json. Empty when none is found.
/// `exeDir` overrides the executable's folder (tests).
std::string FindDefaultContentDir(std::string_view exeDir = {});
/// The folder of the running executable (empty when the platform does not tell).
std::string ExecutableDir();

}  // namespace engine
