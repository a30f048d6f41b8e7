#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Whole-file writes that never leave a torn file: the bytes go to "<path>.tmp", are flushed to
/// disk (fsync), and the temporary file is renamed over `path`; the folder is synced after the
/// rename. A crash at any point leaves either the old file or the new one, plus at worst a stale
/// temporary file that the next write replaces.
class AtomicFile {
public:
    /// The temporary file a write to `path` uses.
    static std::string TemporaryPath(std::string_view path);

    /// Called after the temporary file is complete and synced, just before the rename. Returning
    /// false stops the write there, as a crash would: the temporary file stays, `path` is untouched,
    /// and Write reports failure. Tests only.
    using BeforeRenameHook = std::function<bool()>;

    /// True on success; on failure `error` (when given) gets a readable reason.
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                      const BeforeRenameHook& beforeRename = {});

    /// The whole file; false when it cannot be opened or read.
    static bool Read(const std::string& path, std::string& bytes, std::string* error = nullptr);
};

}  // namespace engine
