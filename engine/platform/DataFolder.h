#pragma once
#include <string>
#include <string_view>

namespace engine {

/// The per-user application data folder ("persistent data path"). Resolved on every call, first
/// match wins: the override set by the app's --data-dir, the environment variable
/// PELLORA_DATA_DIR, $XDG_DATA_HOME/Pellora, $HOME/.local/share/Pellora. The folder is created
/// when it is first asked for (and again if it has been removed since).
class DataFolder {
public:
    static constexpr const char* kEnvironmentVariable = "PELLORA_DATA_DIR";
    static constexpr const char* kFolderName = "Pellora";

    /// The absolute folder path, created if missing; a folder that cannot be created is logged as an
    /// error and the path is still returned (the writes into it then fail and are logged there).
    static std::string Path();
    /// The folder Path() would give, without touching the disk.
    static std::string Resolve();
    /// Overrides every other source; an empty text clears the override. Relative paths are made
    /// absolute against the current directory at the time of the call.
    static void SetOverride(std::string_view path);
    static void ClearOverride() { SetOverride({}); }

    /// The platform's path-joining rule: `b` alone when it is absolute, else `a`, a separator if
    /// `a` does not end with one, and `b`.
    static std::string Join(std::string_view a, std::string_view b);
    /// A file name inside the data folder (the folder is created).
    static std::string File(std::string_view name) { return Join(Path(), name); }

    /// Whether this process may write into the data folder. The first call for a folder takes an
    /// advisory lock on it (flock on kLockFileName inside it), held until the folder changes or the
    /// process ends. A second instance on the same folder is refused: it warns once that another
    /// one is running, plays on, and writes nothing there for the rest of its run (its saves would
    /// overwrite the other one's progress). Where locks are not available the writes go ahead.
    static bool MayWrite();
    /// MayWrite() for a file inside the data folder; files elsewhere are not the lock's concern.
    static bool MayWrite(std::string_view filePath);
    static constexpr const char* kLockFileName = "instance.lock";
};

}  // namespace engine
