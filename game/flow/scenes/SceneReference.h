#pragma once
#include <string>

#include "engine/core/Fields.h"

namespace Pellora::Systems::Scenes {

/// A scene named by its content path ("scenes/Game.json"); authored as {"scenePath": "..."}.
struct SceneReference {
    SceneReference() = default;
    explicit SceneReference(std::string path) : scenePath(std::move(path)) {}
    void Describe(engine::FieldVisitor& v) { v("scenePath", scenePath); }

    const std::string& ScenePath() const { return scenePath; }
    void SetScenePath(std::string path) { scenePath = std::move(path); }
    operator const std::string&() const { return scenePath; }

    std::string scenePath;
};

}  // namespace Pellora::Systems::Scenes
