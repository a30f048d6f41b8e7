#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/flow/levels/BaseLevel.h"

namespace engine {
class Content;
}

namespace Pellora::Systems::Levels {

/// An entry of the level list: the level file by its content path, and the level's id as the list
/// records it, so that a list of hundreds of levels costs its paths until one is played. JSON:
/// `{"asset": "assets/levels/Level1.json", "id": "level-1"}`; "id" may be left out (older lists),
/// the id is then read from the file when it is first asked for. The path is checked when the file
/// is read: a bad one costs that level when it is played, as a missing file does.
///
/// Load() reads the level file into the content cache (or finds it there) and holds it; Release()
/// lets go, and the cache drops it at its next pass over unused assets. A level made in code and
/// assigned here is held for good: there is no file to load it again from.
///
/// An entry that cannot be read (`null`, a bare string, a key other than "asset" and "id") is left
/// empty with the error logged, naming the entry; play passes over it.
struct LevelReference {
    std::string path;
    std::string id;

    LevelReference() = default;
    LevelReference(std::nullptr_t) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<BaseLevel, T>>>
    LevelReference(std::shared_ptr<T> made) {
        Hold(std::move(made));
    }
    template <class T, class = std::enable_if_t<std::is_base_of_v<BaseLevel, T>>>
    LevelReference& operator=(std::shared_ptr<T> made) {
        Hold(std::move(made));
        return *this;
    }
    LevelReference& operator=(std::nullptr_t) {
        Hold(nullptr);
        return *this;
    }

    /// False for an empty entry: nothing to load.
    bool IsSet() const { return !path.empty() || loaded_; }
    explicit operator bool() const { return IsSet(); }
    /// The held level; null before Load and after Release.
    const std::shared_ptr<BaseLevel>& Loaded() const { return loaded_; }
    BaseLevel* get() const { return loaded_.get(); }
    /// The held level, read first when needed; null (with the error logged, naming the level file
    /// and where the list names it, and given in `error` when asked for) when it cannot be.
    std::shared_ptr<BaseLevel> Load(engine::Content& content, std::string* error = nullptr);
    void Release();

    void Describe(engine::FieldVisitor& v) {
        v("asset", path);
        v("id", id);
    }

private:
    friend class AllLevels;
    void Hold(std::shared_ptr<BaseLevel> made);
    /// "/fields/Levels/<entry>/<key>" in the list it was read from, for the messages of a load.
    std::string PointerTo(const char* key) const;

    // Where the entry was read: the list's file (one string for all its entries) and the index.
    std::shared_ptr<const std::string> listFile_;
    size_t entry_ = 0;
    std::shared_ptr<BaseLevel> loaded_;
    bool pinned_ = false;
    bool idRead_ = false;  ///< the file was read for its id (whether or not it could be)
};

/// The ordered level list. Progression loops back to index 1, so a list needs two entries at
/// least; loading one with fewer fails. The level files are not read with the list: each one is
/// read when it is played (LevelSystem) or its id is needed and the list does not record it.
class AllLevels : public engine::DataAsset {
    ENGINE_OBJECT(AllLevels, engine::DataAsset, "Pellora.Systems.Levels.AllLevels")
public:
    static constexpr size_t kMinimumLevels = 2;
    /// Progression loops from this entry; entry 0 is reached only by index or id.
    static constexpr size_t kFirstLoopEntry = 1;
    void Describe(engine::FieldVisitor& v) override;
    void OnValidate() override;

    /// The index of the first entry with this id, or -1. Found through an index of the recorded
    /// ids; entries that record none are read for theirs (once) when the index does not have it.
    int IndexOfID(const std::string& id, engine::Content& content);
    /// The id of entry `index`: recorded, or read from its file (once); empty for an empty entry
    /// or one whose file cannot be read.
    const std::string& IDAt(size_t index, engine::Content& content);
    /// After `Levels` was changed in place: the id index is made again at the next lookup.
    void Reindex() { indexed_ = false; }
    /// The list file's content path, or a stand-in for a list made in code (for messages).
    std::string Name() const;

    std::vector<LevelReference> Levels;

private:
    void BuildIndex();

    std::unordered_map<std::string, size_t> idIndex_;
    bool indexed_ = false;
};

}  // namespace Pellora::Systems::Levels
