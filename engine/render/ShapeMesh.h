#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

/// One built-in shape of a ShapeMesh, placed as a child transform would place it.
struct ShapePart {
    std::string shape;  ///< "Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad" or "Disc"
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    void Describe(FieldVisitor& v) {
        v("shape", shape);
        v("position", position);
        v("rotation", rotation);
        v("scale", scale);
    }
};

/// Built-in shapes joined into one mesh (`{"type": "engine.ShapeMesh", "fields": {"parts": [...]}}`),
/// drawn by one renderer with one material. A thing of several shapes that always move together (a
/// piece of hair) costs the frame one renderer then, not one per shape. The round shapes' versions
/// at fewer triangles are joined the same way, so the joined mesh has the same detail levels.
class ShapeMesh : public DataAsset {
    ENGINE_OBJECT(ShapeMesh, DataAsset, "engine.ShapeMesh")
public:
    ShapeMesh() = default;
    void Describe(FieldVisitor& v) override;
    /// Joins the parts; a part naming no built-in shape is left out with an error naming it.
    void OnValidate() override;

    std::vector<ShapePart> parts;

    /// The joined mesh; empty (no triangles) until the parts are joined or when none is a shape.
    const std::shared_ptr<const Mesh>& mesh() const { return full_; }

private:
    std::shared_ptr<const Mesh> full_ = std::make_shared<Mesh>();
};

}  // namespace engine
