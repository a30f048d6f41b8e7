#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A directional light: it shines along its transform's forward axis, from infinitely far away.
class Light : public Component {
    ENGINE_OBJECT(Light, Component, "engine.Light")
public:
    Light() = default;
    Light(const Light& o) : Component(o), color(o.color), intensity(o.intensity) {}
    void Describe(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The way the light travels, world space.
    Vector3 direction() const;

    Color color = Color::White();
    float intensity = 1;

private:
    friend class RenderModule;
    int registryIndex_ = -1;
};

}  // namespace engine
