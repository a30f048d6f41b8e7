#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/FieldJson.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "game/flow/levels/AllLevels.h"
#include "game/flow/levels/BaseLevel.h"
#include "game/flow/levels/LevelData.h"
#include "game/flow/levels/controllers/BonusLevelController.h"
#include "game/flow/levels/controllers/DefaultLevelController.h"

namespace Pellora::Systems::Levels {

ENGINE_REGISTER(BaseLevel)
ENGINE_REGISTER(LevelData)
ENGINE_REGISTER(BonusLevelData)
ENGINE_REGISTER(AllLevels)

BaseLevel::BaseLevel() : levelControllerType(DefaultLevelController::StaticType()) {}

void BaseLevel::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("levelControllerType", levelControllerType);
    v("id", id);
}

void BaseLevel::OnValidate() { levelControllerType.Resolve(); }

void LevelData::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("levelTemplate", levelTemplate);
}

BonusLevelData::BonusLevelData() { levelControllerType = ClassTypeReference(BonusLevelController::StaticType()); }

void BonusLevelData::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("levelTemplate", levelTemplate);
}

void LevelReference::Hold(std::shared_ptr<BaseLevel> made) {
    path = made ? made->contentPath() : std::string();
    id.clear();
    loaded_ = std::move(made);
    pinned_ = loaded_ != nullptr;
    idRead_ = false;
}

std::shared_ptr<BaseLevel> LevelReference::Load(engine::Content& content, std::string* error) {
    if (loaded_ || path.empty()) return loaded_;
    std::string message;
    try {
        engine::Content::Transaction tx(content);
        std::shared_ptr<engine::Object> asset =
            content.RequireAsset(path, BaseLevel::StaticType(), listFile_ ? *listFile_ : std::string_view(),
                                 listFile_ ? PointerTo("asset") : std::string());
        tx.Commit();
        loaded_ = std::static_pointer_cast<BaseLevel>(std::move(asset));
    } catch (const engine::ContentError& e) {
        message = e.what();
    } catch (const nlohmann::json::exception& e) {
        message = engine::Content::Printable(path) + ": " + e.what();
    }
    if (!loaded_) {
        engine::Log::Error(message);
        if (error) *error = std::move(message);
        return nullptr;
    }
    // The list is what lookups by id go by, the file what the level reports as its id.
    if (!id.empty() && loaded_->ID() != id)
        engine::Log::Errorf(
            "{}: {}: the level list records the id '{}', but '{}' has the id '{}'; lookups by id go by "
            "the list (tools/gen_levels.py writes both)",
            listFile_ ? *listFile_ : std::string("AllLevels (made in code)"), PointerTo("id"), id, path,
            loaded_->ID());
    return loaded_;
}

std::string LevelReference::PointerTo(const char* key) const {
    return engine::JsonPointer(engine::JsonPointer("/fields/Levels", entry_), key);
}

void LevelReference::Release() {
    if (!pinned_) loaded_.reset();
}

void AllLevels::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    // A broken entry is left empty, with the error logged: play passes over it.
    v.Field("Levels", &Levels, engine::LeftEmptyWhenBroken<decltype(Levels)>());
}

std::string AllLevels::Name() const {
    return contentPath().empty() ? std::string("AllLevels (made in code)") : contentPath();
}

void AllLevels::OnValidate() {
    // Entry 0 is the bonus level and play loops from entry 1: a shorter list has nothing to play.
    if (Levels.size() < kMinimumLevels)
        throw engine::ContentError(fmt::format(
            "{}: /fields/Levels: the level list has {} level(s); it needs at least {} (entry 0 is the bonus level, "
            "play starts at entry 1)",
            Name(), Levels.size(), kMinimumLevels));
    bool anyToPlay = false;
    // Only what the entries hold is looked at: each level file is read (and its path checked) when
    // the level is played.
    auto file = std::make_shared<const std::string>(contentPath());
    for (size_t i = 0; i < Levels.size(); ++i) {
        LevelReference& entry = Levels[i];
        entry.listFile_ = file;
        entry.entry_ = i;
        if (!entry.IsSet()) engine::Log::Warningf("AllLevels '{}': entry {} is empty", contentPath(), i);
        else if (i >= kFirstLoopEntry)
            anyToPlay = true;
    }
    // Empty entries are passed over in play, but a list with none left to play is broken as a whole.
    if (Levels.size() > kFirstLoopEntry && !anyToPlay)
        throw engine::ContentError(
            fmt::format("{}: /fields/Levels: none of its {} level(s) from entry {} on could be loaded",
                        Name(), Levels.size() - kFirstLoopEntry, kFirstLoopEntry));
    indexed_ = false;
}

void AllLevels::BuildIndex() {
    idIndex_.clear();
    idIndex_.reserve(Levels.size());
    for (size_t i = 0; i < Levels.size(); ++i) {
        const LevelReference& entry = Levels[i];
        const std::string& id = !entry.id.empty() ? entry.id : entry.Loaded() ? entry.Loaded()->ID() : entry.id;
        if (!id.empty()) idIndex_.emplace(id, i);  // the first entry with an id keeps it
    }
    indexed_ = true;
}

const std::string& AllLevels::IDAt(size_t index, engine::Content& content) {
    static const std::string kNone;
    if (index >= Levels.size()) return kNone;
    LevelReference& entry = Levels[index];
    if (!entry.id.empty()) return entry.id;
    if (entry.Loaded()) return entry.Loaded()->ID();
    if (!entry.IsSet() || entry.idRead_) return kNone;
    // Read for its id only: the level is let go again, its content is not touched.
    entry.idRead_ = true;
    if (std::shared_ptr<BaseLevel> level = entry.Load(content)) {
        entry.id = level->ID();
        entry.Release();
        indexed_ = false;
    }
    return entry.id;
}

int AllLevels::IndexOfID(const std::string& id, engine::Content& content) {
    // Entries that record no id (lists written before the index) are read for theirs, once.
    for (size_t i = 0; i < Levels.size(); ++i)
        if (Levels[i].id.empty() && Levels[i].IsSet() && !Levels[i].Loaded() && !Levels[i].idRead_)
            IDAt(i, content);
    if (!indexed_) BuildIndex();
    auto it = idIndex_.find(id);
    return it == idIndex_.end() ? -1 : static_cast<int>(it->second);
}

}  // namespace Pellora::Systems::Levels
