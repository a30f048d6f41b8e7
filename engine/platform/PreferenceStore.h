#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileWriter.h"

namespace engine {

/// The persistent key-value preference store: string, int and float values by key, kept in memory
/// and written to one JSON file by Save(). Each key holds one value of one type: reading it as
/// another type gives the caller's default, and setting it with another type replaces it.
///
/// The file is read once, when the store is made, and never through a link. A file that cannot be
/// read (not JSON, not this store's layout) is logged as an error, moved aside (AtomicFile::MoveAside)
/// so that nothing is lost, and the store starts empty. Save() writes atomically (AtomicFile), so a
/// crash while saving leaves the previous file intact; with a FileWriter the write runs there, in
/// turn with the writer's other writes.
///
/// Main thread only.
class PreferenceStore {
public:
    static constexpr const char* kDefaultFileName = "prefs.json";

    /// Reads `filePath` if it exists; the file need not exist yet.
    explicit PreferenceStore(std::string filePath);
    /// Finishes the writes still on their way.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes the file when anything changed since the last load or save, and waits for it. True
    /// when the file now holds the store; a failure is logged as an error and the changes stay
    /// pending. False, quietly, while another instance holds the data folder (DataFolder::MayWrite).
    bool Save();
    /// The same without waiting: the write runs on the writer's thread and a failure is logged at a
    /// later writer Poll (the changes are then pending again). Without a writer, as Save().
    void SaveInBackground();
    /// Where writes run; none (the default): on the calling thread. The writer outlives the store.
    void SetWriter(FileWriter* writer) { writer_ = writer; }

    bool hasUnsavedChanges() const { return dirty_; }
    const std::string& filePath() const { return path_; }
    /// Where the unreadable file found at load time was moved; empty when there was none.
    const std::string& setAsidePath() const { return setAside_; }
    size_t Count() const { return values_.size(); }

    /// Tests: called between the complete temporary file and the rename (see AtomicFile).
    void SetBeforeRenameHookForTests(AtomicFile::BeforeRenameHook hook) { beforeRename_ = std::move(hook); }

    /// The text Save() writes.
    std::string Serialize() const;

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    bool Parse(const std::string& text, std::string& why);
    void MoveAside(const std::string& why);
    bool Write(bool wait);
    void Put(std::string_view key, Value value);

    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    std::string setAside_;
    AtomicFile::BeforeRenameHook beforeRename_;
    FileWriter* writer_ = nullptr;
    bool lastWriteOk_ = true;
};

}  // namespace engine
