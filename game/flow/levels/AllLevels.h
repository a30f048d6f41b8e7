#pragma once
#include <memory>
#include <vector>

#include "engine/content/DataAsset.h"
#include "game/flow/levels/BaseLevel.h"

namespace Pellora::Systems::Levels {

/// The ordered level list. Progression loops back to index 1, so a list needs two entries at
/// least; loading one with fewer logs a warning.
class AllLevels : public engine::DataAsset {
    ENGINE_OBJECT(AllLevels, engine::DataAsset, "Pellora.Systems.Levels.AllLevels")
public:
    static constexpr size_t kMinimumLevels = 2;
    /// Progression loops from this entry; entry 0 is reached only by index or id.
    static constexpr size_t kFirstLoopEntry = 1;
    void Describe(engine::FieldVisitor& v) override;
    void OnValidate() override;

    std::vector<std::shared_ptr<BaseLevel>> Levels;
};

}  // namespace Pellora::Systems::Levels
