#pragma once
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "game/gameplay/TagManager.h"

namespace Pellora::GamePlay {

// The authored colours of shared materials that a level recolours. Shared materials outlive the
// level, so whatever recolours one remembers it before its first change and puts it back when the
// level goes: the next level starts in the authored colours, not in the last ones collected.
class SharedMaterialColors {
public:
    /// Keeps the material's main and emission colours, unless it is kept already.
    void Remember(const std::shared_ptr<engine::Material>& material) {
        if (!material) return;
        for (const Kept& k : kept)
            if (k.material == material) return;
        kept.push_back(
            {material, material->color, material->GetColor(TagManager::RubyShaderEmissionProperty)});
    }
    /// Puts every kept material back to the colours it had when it was remembered; forgets them.
    void Restore() {
        for (const Kept& k : kept) {
            k.material->color = k.color;
            k.material->SetColor(TagManager::RubyShaderEmissionProperty, k.emission);
        }
        kept.clear();
    }

private:
    struct Kept {
        std::shared_ptr<engine::Material> material;
        engine::Color color, emission;
    };
    std::vector<Kept> kept;
};

}  // namespace Pellora::GamePlay
