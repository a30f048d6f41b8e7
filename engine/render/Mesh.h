#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

enum class PrimitiveType { Cube, Sphere, Cylinder, Capsule, Plane, Quad, Disc };

/// A range of the index list drawn with one material.
struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

// Triangle lists in the engine's left-handed space: a triangle's front is the side from which it
// winds clockwise, i.e. cross(b - a, c - a) points out of the front. A backend that mirrors Z into a
// right-handed eye space keeps x and y on screen, so a front still winds clockwise in the window.
//
// The setters copy into the mesh's own storage, so a mesh rebuilt every frame (a track, a trail)
// keeps its capacity and allocates nothing once it has grown. Every change bumps version(), which
// is how a backend knows when to upload again.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string_view name) : name_(name) {}

    /// The shared built-in shapes, made on first use; never modify them.
    static const std::shared_ptr<const Mesh>& Primitive(PrimitiveType type);
    /// Null for a name that is not a built-in shape ("Cube", "Sphere", "Cylinder", "Capsule", "Plane",
    /// "Quad", "Disc").
    static std::shared_ptr<const Mesh> PrimitiveByName(std::string_view name);
    /// "Cube, Sphere, ...": the names PrimitiveByName knows, for messages.
    static std::string_view PrimitiveNames();
    /// The same shape with fewer triangles, for a built-in sphere, cylinder or capsule seen from
    /// afar (low) or at a middling size (medium), or a mesh given its own; null for every other mesh.
    static const Mesh* LowDetail(const Mesh& mesh);
    static const Mesh* MediumDetail(const Mesh& mesh);

    const std::string& name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uvs() const { return uvs_; }
    /// One colour per vertex, multiplied into the material's; empty (or short) draws as white.
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    const Bounds& bounds() const { return bounds_; }
    uint64_t version() const { return version_; }
    /// A new number after any mesh changed: a reader that kept many versions looks at them again
    /// only then.
    static uint64_t changes() { return changes_; }

    void SetVertices(std::span<const Vector3> vertices);
    void SetNormals(std::span<const Vector3> normals);
    void SetUVs(std::span<const Vector2> uvs);
    /// Colours shade smoothly across a triangle, so a few rows of vertices make a gradient.
    void SetColors(std::span<const Color> colors);
    /// Triangles as index triples; one submesh covering all of them.
    void SetIndices(std::span<const uint32_t> indices);
    /// Splits the index list into ranges, one per material; ranges must lie inside the list.
    void SetSubMeshes(std::span<const SubMesh> subMeshes);
    void SetBounds(const Bounds& bounds);
    /// Versions of this mesh at fewer triangles, drawn where a built-in round shape would draw its own.
    void SetReduced(std::shared_ptr<const Mesh> medium, std::shared_ptr<const Mesh> low);
    void RecalculateBounds();
    /// Smooth normals: each vertex gets the area-weighted sum of its triangles' normals.
    void RecalculateNormals();
    void Clear();

private:
    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
    std::vector<SubMesh> subMeshes_;
    Bounds bounds_;
    std::shared_ptr<const Mesh> medium_, low_;
    uint64_t version_ = 0;
    static inline uint64_t changes_ = 0;
    void Changed() {
        ++version_;
        ++changes_;
    }
};

}  // namespace engine
