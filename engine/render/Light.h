#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Math.h"

namespace engine {

/// A directional light: it shines along its transform's forward axis, from infinitely far away.
class Light : public Component {
    ENGINE_OBJECT(Light, Component, "engine.Light")
public:
    Light() = default;
    void Describe(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The way the light travels, world space.
    Vector3 direction() const;

    Color color = Color::White();
    float intensity = 1;

private:
    friend class RenderModule;
    Fresh<int, -1> registryIndex_;
};

}  // namespace engine
