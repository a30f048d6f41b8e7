#include <fmt/format.h>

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

void AllLevels::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    // One broken level file costs that level, not the game.
    v.Field("Levels", &Levels, engine::LeftEmptyWhenBroken<decltype(Levels)>());
}

void AllLevels::OnValidate() {
    // Entry 0 is the bonus level and play loops from entry 1: a shorter list has nothing to play.
    if (Levels.size() < kMinimumLevels)
        throw engine::ContentError(fmt::format(
            "{}: /fields/Levels: the level list has {} level(s); it needs at least {} (entry 0 is the bonus level, "
            "play starts at entry 1)",
            contentPath().empty() ? std::string("AllLevels (made in code)") : contentPath(), Levels.size(),
            kMinimumLevels));
    bool anyToPlay = false;
    for (size_t i = 0; i < Levels.size(); ++i) {
        if (!Levels[i]) engine::Log::Warningf("AllLevels '{}': entry {} is empty", contentPath(), i);
        else if (i >= kFirstLoopEntry)
            anyToPlay = true;
    }
    // Broken entries are passed over in play, but a list with none left to play is broken as a whole.
    if (Levels.size() > kFirstLoopEntry && !anyToPlay)
        throw engine::ContentError(
            fmt::format("{}: /fields/Levels: none of its {} level(s) from entry {} on could be loaded",
                        contentPath(), Levels.size() - kFirstLoopEntry, kFirstLoopEntry));
}

}  // namespace Pellora::Systems::Levels
