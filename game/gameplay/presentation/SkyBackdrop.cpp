#include "game/gameplay/presentation/SkyBackdrop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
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

engine::Color SkyBackdrop::ColorAt(float elevation) const {
    // Below the horizon the colour holds; above it eases in, so most of the change is near the horizon.
    const float highest = std::max(topElevation, 1.0f);
    float t = std::clamp(elevation / highest, 0.0f, 1.0f);
    t = 1.0f - (1.0f - t) * (1.0f - t);
    engine::Color c = engine::math::Lerp(horizonColor, topColor, t);
    c.a = 1;
    return c;
}

void SkyBackdrop::Awake() {
    const int n = std::clamp(bands, 1, 256);
    const float degrees = 3.14159265f / 180.0f;
    const float lowest = std::min(bottomElevation, 0.0f), highest = std::max(topElevation, 1.0f);
    const float halfWidth = width * 0.5f;
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Color> colors;
    auto row = [&](float elevation) {
        float y = distance * std::tan(std::clamp(elevation, -80.0f, 80.0f) * degrees);
        engine::Color c = ColorAt(elevation);
        vertices.insert(vertices.end(), {{-halfWidth, y, 0}, {halfWidth, y, 0}});
        colors.insert(colors.end(), {c, c});
    };
    float previous = lowest;
    for (int i = 0; i <= n; ++i) {
        float e = lowest + (highest - lowest) * static_cast<float>(i) / static_cast<float>(n);
        // A row on the horizon itself, where the colour starts to change, so no band straddles the bend.
        if (previous < 0 && e > 0) row(0);
        row(e);
        previous = e;
    }
    // Each band between two rows is two triangles, clockwise as seen from the camera behind the wall.
    std::vector<uint32_t> indices;
    for (uint32_t bottom = 0; bottom + 3 < vertices.size(); bottom += 2) {
        const uint32_t bl = bottom, br = bottom + 1, tl = bottom + 2, tr = bottom + 3;
        indices.insert(indices.end(), {tl, tr, br, tl, br, bl});
    }
    mesh_ = std::make_shared<engine::Mesh>("Sky");
    mesh_->SetVertices(vertices);
    mesh_->SetNormals(std::vector<engine::Vector3>(vertices.size(), engine::Vector3{0, 0, -1}));
    mesh_->SetColors(colors);
    mesh_->SetIndices(indices);
    mesh_->RecalculateBounds();

    material_ = std::make_shared<engine::Material>();
    material_->lit = false;
    material_->color = engine::Color::White();
    // On a child out at the wall, so that the renderer sorts behind what stands in front of it and
    // the depth test spares the sky hidden behind the level.
    engine::GameObject* wall = engine::GameObject::Create("SkyWall", gameObject()->scene());
    wall->transform()->SetParent(transform(), false);
    wall->transform()->SetLocalPosition({0, 0, distance});
    auto* r = wall->AddComponent<engine::MeshRenderer>();
    r->SetMesh(mesh_);
    r->SetSharedMaterial(material_);
}

void SkyBackdrop::LateUpdate() {
    if (!target) return;
    pose.SetPosition(*transform(), target->position());
}

}  // namespace Pellora::GamePlay
