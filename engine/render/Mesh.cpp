/*
 * Holds a mesh's geometry and advances its version on each successful edit. The setters replace
 * one list at a time and neither check it against the others nor refresh bounds or normals, so
 * call the Recalculate methods after the vertices and indices are in place.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

void Mesh::SetVertices(std::span<const Vector3> vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
    Changed();
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
    normals_.assign(normals.begin(), normals.end());
    Changed();
}

void Mesh::SetUVs(std::span<const Vector2> uvs) {
    uvs_.assign(uvs.begin(), uvs.end());
    Changed();
}

void Mesh::SetColors(std::span<const Color> colors) {
    colors_.assign(colors.begin(), colors.end());
    Changed();
}

void Mesh::SetIndices(std::span<const uint32_t> indices) {
    indices_.assign(indices.begin(), indices.end());
    // Replaces any earlier split, so SetSubMeshes has to come after SetIndices.
    subMeshes_.resize(1);
    subMeshes_[0] = {0, static_cast<uint32_t>(indices_.size())};
    Changed();
}

void Mesh::SetSubMeshes(std::span<const SubMesh> subMeshes) {
    // All ranges are checked before any is stored, so a bad one leaves both the split and the
    // version alone. The sum is taken in size_t because two large 32-bit values could wrap round
    // to a small one.
    for (const SubMesh& s : subMeshes)
        if (static_cast<size_t>(s.indexStart) + s.indexCount > indices_.size()) {
            Log::Errorf("Mesh '{}': submesh {}+{} lies outside its {} indices; submeshes left as they were", name_,
                        s.indexStart, s.indexCount, indices_.size());
            return;
        }
    subMeshes_.assign(subMeshes.begin(), subMeshes.end());
    Changed();
}

void Mesh::SetReduced(std::shared_ptr<const Mesh> medium, std::shared_ptr<const Mesh> low) {
    medium_ = std::move(medium);
    low_ = std::move(low);
    Changed();
}

void Mesh::SetBounds(const Bounds& bounds) {
    bounds_ = bounds;
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
    } else {
        // Starts from a real vertex, not zero, so the origin is not drawn into the box: x values 2
        // and 4 give centre 3, extent 1.
        Vector3 lo = vertices_[0], hi = vertices_[0];
        for (const Vector3& v : vertices_) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    Changed();
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3{0, 0, 0});
    // An incomplete triple at the end of the list is ignored.
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
        // Left unnormalised: its length is twice the triangle's area, which is what weights the
        // sum.
        Vector3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (Vector3& n : normals_) {
        float len = glm::length(n);
        // A vertex with no usable triangle, or whose normals cancel out, gets straight up instead
        // of a division by zero.
        n = len > 1e-12f ? n / len : Vector3{0, 1, 0};
    }
    Changed();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    indices_.clear();
    subMeshes_.clear();
    bounds_ = {};
    medium_.reset();  // they were of the old shape
    low_.reset();
    Changed();
}

}  // namespace engine
