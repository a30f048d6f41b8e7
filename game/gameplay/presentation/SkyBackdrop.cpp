#include "game/gameplay/presentation/SkyBackdrop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

ENGINE_REGISTER(Pellora::GamePlay::SkyBackdrop)

namespace Pellora::GamePlay {

void SkyBackdrop::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("target", target);
    v("topColor", topColor);
    v("horizonColor", horizonColor);
    v("distance", distance);
    v("width", width);
    v("bottomElevation", bottomElevation);
    v("topElevation", topElevation);
    v("bands", bands);
}

void SkyBackdrop::Awake() {
    const int n = std::clamp(bands, 1, 256);
    const float degrees = 3.14159265f / 180.0f;
    auto heightAt = [&](float elevation) {
        return distance * std::tan(std::clamp(elevation, -80.0f, 80.0f) * degrees);
    };
    // Below the horizon the colour holds; above it eases in, so most of the change is near the horizon.
    const float lowest = std::min(bottomElevation, 0.0f), highest = std::max(topElevation, 1.0f);
    for (int i = 0; i < n; ++i) {
        float e0 = lowest + (highest - lowest) * static_cast<float>(i) / static_cast<float>(n);
        float e1 = lowest + (highest - lowest) * static_cast<float>(i + 1) / static_cast<float>(n);
        float t = std::clamp((e0 + e1) * 0.5f / highest, 0.0f, 1.0f);
        t = 1.0f - (1.0f - t) * (1.0f - t);
        auto material = std::make_shared<engine::Material>();
        material->lit = false;
        material->color = engine::math::Lerp(horizonColor, topColor, t);
        material->color.a = 1;
        materials.push_back(material);
        float y0 = heightAt(e0), y1 = heightAt(e1);
        engine::GameObject* band =
            engine::GameObject::Create("SkyBand" + std::to_string(i), gameObject()->scene());
        band->transform()->SetParent(transform(), false);
        band->transform()->SetLocalPosition({0, (y0 + y1) * 0.5f, distance});
        // A hair taller than its share, so neighbours overlap instead of leaving a seam.
        band->transform()->SetLocalScale({width, (y1 - y0) * 1.02f, 1});
        auto* r = band->AddComponent<engine::MeshRenderer>();
        r->SetMesh(engine::Mesh::Primitive(engine::PrimitiveType::Quad));
        r->SetSharedMaterial(material);
    }
}

void SkyBackdrop::LateUpdate() {
    if (!target) return;
    pose.SetPosition(*transform(), target->position());
}

}  // namespace Pellora::GamePlay
