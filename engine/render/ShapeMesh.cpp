#include "engine/render/ShapeMesh.h"

#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(ShapeMesh)

void ShapeMesh::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("parts", parts);
}

namespace {
// `detail`: 0 the shapes as they are, 1 their medium versions, 2 their low ones (where a shape has them).
void Join(const std::vector<const Mesh*>& shapes, const std::vector<ShapePart>& parts, int detail, Mesh& out) {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
    bool withUVs = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!shapes[i]) continue;
        const Mesh* reduced = detail == 1 ? Mesh::MediumDetail(*shapes[i])
                              : detail == 2 ? Mesh::LowDetail(*shapes[i])
                                            : nullptr;
        const Mesh& m = reduced ? *reduced : *shapes[i];
        const ShapePart& p = parts[i];
        const Matrix4 place = glm::translate(Matrix4(1.0f), p.position) * glm::mat4_cast(glm::normalize(p.rotation)) *
                              glm::scale(Matrix4(1.0f), p.scale);
        // Normals turn by the inverse transpose; a part flattened to nothing has none, and keeps
        // its rotation's. A mirrored part winds its triangles the other way round, so they are
        // turned back to keep their fronts outside.
        const float det = glm::determinant(glm::mat3(place));
        const bool flat = !(std::abs(det) > 0) || !std::isfinite(det);
        const glm::mat3 turn = flat ? glm::mat3_cast(glm::normalize(p.rotation)) : glm::inverseTranspose(glm::mat3(place));
        const bool mirrored = det < 0;
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (const Vector3& v : m.vertices()) vertices.push_back(Vector3(place * Vector4(v, 1.0f)));
        for (const Vector3& n : m.normals()) {
            const Vector3 t = turn * n;
            const float length = glm::length(t);
            normals.push_back(length > 0 ? t / length : n);
        }
        withUVs = withUVs && m.uvs().size() == m.vertices().size();
        if (withUVs) uvs.insert(uvs.end(), m.uvs().begin(), m.uvs().end());
        const std::vector<uint32_t>& from = m.indices();
        for (size_t k = 0; k + 2 < from.size(); k += 3) {
            indices.push_back(base + from[k]);
            indices.push_back(base + from[mirrored ? k + 2 : k + 1]);
            indices.push_back(base + from[mirrored ? k + 1 : k + 2]);
        }
    }
    out.Clear();
    out.SetVertices(vertices);
    if (normals.size() == vertices.size()) out.SetNormals(normals);
    if (withUVs) out.SetUVs(uvs);
    out.SetIndices(indices);
    out.RecalculateBounds();
}
}  // namespace

void ShapeMesh::OnValidate() {
    Super::OnValidate();
    const std::string& where = contentPath().empty() ? name() : contentPath();
    std::vector<const Mesh*> shapes(parts.size(), nullptr);
    bool anyReduced = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        shapes[i] = Mesh::PrimitiveByName(parts[i].shape).get();
        if (!shapes[i])
            Log::Errorf("{}: part {}: no built-in shape named '{}' ({}); the part is left out", where, i, parts[i].shape,
                        Mesh::PrimitiveNames());
        else if (Mesh::LowDetail(*shapes[i]))
            anyReduced = true;
    }
    // A new mesh each time: one a renderer already draws is not changed under it.
    auto full = std::make_shared<Mesh>(where);
    Join(shapes, parts, 0, *full);
    if (anyReduced) {
        auto medium = std::make_shared<Mesh>(full->name() + " (medium)");
        auto low = std::make_shared<Mesh>(full->name() + " (low)");
        Join(shapes, parts, 1, *medium);
        Join(shapes, parts, 2, *low);
        full->SetReduced(std::move(medium), std::move(low));
    }
    full_ = std::move(full);
}

}  // namespace engine
