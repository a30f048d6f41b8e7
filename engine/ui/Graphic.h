#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Fresh.h"

namespace engine {

class Canvas;
class RectTransform;
class Sprite;

/// Something drawn in its rectangle (an image, a text); also what pointers hit.
class Graphic : public Component {
    ENGINE_OBJECT(Graphic, Component, "engine.Graphic")
public:
    Color color = Color::White();
    /// Takes pointers (whatever its alpha).
    bool raycastTarget = true;

    void Describe(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    RectTransform* rectTransform() const;
    /// The nearest enabled canvas on this object or above it.
    Canvas* canvas() const;
    /// The colour's alpha times the alpha of the canvas groups above.
    float EffectiveAlpha() const;
    void SetAlpha(float a) { color.a = a; }

    /// What a draw call of it batches on: an image's sprite, or else its type.
    const void* texture() const {
        if (sprite_) return sprite_->get();
        return type_ ? static_cast<const void*>(type_.get()) : TextureNow();
    }

private:
    const void* TextureNow() const;
    // Read where it is enabled, as draw lists ask for the texture of every graphic each frame: its
    // type, and an image's sprite member.
    Fresh<const TypeInfo*> type_;
    Fresh<const std::shared_ptr<Sprite>*> sprite_;
};

}  // namespace engine
