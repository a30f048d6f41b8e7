#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Whole-file writes that never leave a torn file: the bytes go to a temporary file of a unique
/// name next to `path` ("<path>.tmp.XXXXXX", created exclusively and never through a link), are
/// flushed to disk (fsync), and the temporary file is renamed over `path`; the folder is synced
/// after the rename. A crash at any point leaves either the old file or the new one, plus at worst
/// a stale temporary file that the next successful write to `path` removes.
///
/// Safe to call from any thread (no shared state); two writers of one path need the data-folder
/// lock (DataFolder) to keep their turns.
class AtomicFile {
public:
    /// Temporary files of writes to `path` that are lying about (a crash left them).
    static std::vector<std::string> TemporaryFiles(std::string_view path);

    /// Called after the temporary file is complete and synced, just before the rename. Returning
    /// false stops the write there, as a crash would: the temporary file stays, `path` is untouched,
    /// and Write reports failure. Tests only.
    using BeforeRenameHook = std::function<bool()>;

    /// True on success; on failure `error` (when given) gets a readable reason.
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                      const BeforeRenameHook& beforeRename = {});

    enum class Links { Follow, Refuse };
    /// The whole file; false when it cannot be opened or read. With Links::Refuse a symbolic link
    /// at `path` is not followed (it fails to open), nor is anything but a regular file read.
    static bool Read(const std::string& path, std::string& bytes, std::string* error = nullptr,
                     Links links = Links::Follow);

    /// Moves a file that could not be read out of the way, so that nothing it holds is lost when
    /// `path` is written again: to "<path>.corrupt", else ".corrupt.1" ... ".corrupt.N" with N below
    /// kMaxSetAside; when every one of those is taken, the oldest of them is replaced. Returns where
    /// the file went, or an empty text with `error` set.
    static constexpr int kMaxSetAside = 16;
    static std::string MoveAside(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
