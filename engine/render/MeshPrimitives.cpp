// The built-in shapes. Sizes: cube 1 x 1 x 1; sphere of radius 0.5; cylinder and capsule 2 high
// with radius 0.5; plane 10 x 10 in XZ facing up; quad 1 x 1 in XY facing -Z (towards a camera
// that looks down +Z). All centred on the origin.
#include <array>
#include <cmath>
#include <string>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;

    uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<uint32_t>(positions.size() - 1);
    }

    // Winds the triangle so that its front faces the way its vertex normals point; slivers at the
    // poles of round shapes have no area and are left out.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 cross = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::dot(cross, cross) < 1e-14f) return;
        Vector3 outward = normals[a] + normals[b] + normals[c];
        if (glm::dot(cross, outward) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }

    // A (cols+1) x (rows+1) lattice of vertices from `at(s, t)` with s, t in 0..1, and two
    // triangles per cell.
    template <class F>
    void Grid(int cols, int rows, F at) {
        uint32_t base = static_cast<uint32_t>(positions.size());
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) {
                float s = static_cast<float>(i) / static_cast<float>(cols);
                float t = static_cast<float>(j) / static_cast<float>(rows);
                Vector3 p, n;
                at(s, t, p, n);
                Add(p, n, {s, t});
            }
        auto index = [&](int i, int j) { return base + static_cast<uint32_t>(j * (cols + 1) + i); };
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                Triangle(index(i, j), index(i, j + 1), index(i + 1, j));
                Triangle(index(i, j + 1), index(i + 1, j + 1), index(i + 1, j));
            }
    }

    // A flat rectangle centred on `centre`; `right` and `up` are half-edges as seen from the front.
    void Face(const Vector3& centre, const Vector3& right, const Vector3& up, int segments = 1) {
        Vector3 n = glm::normalize(glm::cross(up, right));
        Grid(segments, segments, [&](float s, float t, Vector3& p, Vector3& normal) {
            p = centre + right * (2 * s - 1) + up * (2 * t - 1);
            normal = n;
        });
    }

    void Disc(float y, float radius, const Vector3& normal, int segments) {
        uint32_t centre = Add({0, y, 0}, normal, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(positions.size());
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            Vector3 p{-radius * std::sin(a), y, radius * std::cos(a)};
            Add(p, normal, {0.5f + p.x, 0.5f + p.z});
        }
        for (int i = 0; i < segments; ++i)
            Triangle(centre, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
    }

    // Rings of (latitude, centre height) swept round the Y axis: a sphere, or a capsule when the
    // two hemispheres have different centres.
    void Revolve(const std::vector<std::pair<float, float>>& rings, float radius, int segments, float height) {
        uint32_t base = static_cast<uint32_t>(positions.size());
        for (const auto& [phi, cy] : rings)
            for (int i = 0; i <= segments; ++i) {
                float s = static_cast<float>(i) / static_cast<float>(segments);
                float theta = 2 * kPi * s;
                Vector3 n{-std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta)};
                Vector3 p = n * radius + Vector3{0, cy, 0};
                Add(p, n, {s, p.y / height + 0.5f});
            }
        auto index = [&](int i, int j) { return base + static_cast<uint32_t>(j * (segments + 1) + i); };
        for (int j = 0; j + 1 < static_cast<int>(rings.size()); ++j)
            for (int i = 0; i < segments; ++i) {
                Triangle(index(i, j), index(i, j + 1), index(i + 1, j));
                Triangle(index(i, j + 1), index(i + 1, j + 1), index(i + 1, j));
            }
    }

    std::shared_ptr<const Mesh> Build(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        mesh->SetUVs(uvs);
        mesh->SetIndices(indices);
        mesh->RecalculateBounds();
        return mesh;
    }
};

std::shared_ptr<const Mesh> MakeCube() {
    Builder b;
    const Vector3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
    b.Face(-z, x, y);   // front
    b.Face(z, -x, y);   // back
    b.Face(x, z, y);    // right
    b.Face(-x, -z, y);  // left
    b.Face(y, x, z);    // top
    b.Face(-y, -x, z);  // bottom
    return b.Build("Cube");
}

// Full detail: 24 segments around; the reduced versions keep the same size and bounds with 16
// (mid-sized on screen) or 10 (a few pixels across).
std::shared_ptr<const Mesh> MakeSphere(int latitudes = 16, int segments = 24, const char* name = "Sphere") {
    Builder b;
    std::vector<std::pair<float, float>> rings;
    for (int j = 0; j <= latitudes; ++j)
        rings.emplace_back(-kPi / 2 + kPi * static_cast<float>(j) / static_cast<float>(latitudes), 0.0f);
    b.Revolve(rings, 0.5f, segments, 1.0f);
    return b.Build(name);
}

std::shared_ptr<const Mesh> MakeCapsule(int perHemisphere = 8, int segments = 24,
                                        const char* name = "Capsule") {
    Builder b;
    std::vector<std::pair<float, float>> rings;
    for (int j = 0; j <= perHemisphere; ++j)
        rings.emplace_back(-kPi / 2 + kPi / 2 * static_cast<float>(j) / static_cast<float>(perHemisphere),
                           -0.5f);
    for (int j = 0; j <= perHemisphere; ++j)
        rings.emplace_back(kPi / 2 * static_cast<float>(j) / static_cast<float>(perHemisphere), 0.5f);
    b.Revolve(rings, 0.5f, segments, 2.0f);
    return b.Build(name);
}

std::shared_ptr<const Mesh> MakeCylinder(int segments = 24, const char* name = "Cylinder") {
    Builder b;
    b.Grid(segments, 1, [](float s, float t, Vector3& p, Vector3& n) {
        float a = 2 * kPi * s;
        n = {-std::sin(a), 0, std::cos(a)};
        p = n * 0.5f + Vector3{0, 2 * t - 1, 0};
    });
    b.Disc(1, 0.5f, {0, 1, 0}, segments);
    b.Disc(-1, 0.5f, {0, -1, 0}, segments);
    return b.Build(name);
}

std::shared_ptr<const Mesh> MakePlane() {
    Builder b;
    b.Face({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, 10);
    return b.Build("Plane");
}

// Flat, facing up, 16 sides: for blob shadows and markers lying on the ground.
std::shared_ptr<const Mesh> MakeDisc() {
    Builder b;
    b.Disc(0, 0.5f, {0, 1, 0}, 16);
    return b.Build("Disc");
}

std::shared_ptr<const Mesh> MakeQuad() {
    Builder b;
    b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0});
    return b.Build("Quad");
}

constexpr std::array<const char*, 7> kNames{"Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad", "Disc"};

}  // namespace

const std::shared_ptr<const Mesh>& Mesh::Primitive(PrimitiveType type) {
    static const std::array<std::shared_ptr<const Mesh>, 7> meshes{
        MakeCube(), MakeSphere(), MakeCylinder(), MakeCapsule(), MakePlane(), MakeQuad(), MakeDisc()};
    return meshes[static_cast<size_t>(type)];
}

namespace {
// The round built-ins at fewer triangles: [shape][0] for a mid-sized shape, [shape][1] for one a
// few pixels across; sphere, cylinder, capsule in that order.
const Mesh* Reduced(const Mesh& mesh, int level) {
    static const std::array<std::array<std::shared_ptr<const Mesh>, 2>, 3> reduced{{
        {MakeSphere(10, 16, "Sphere (medium)"), MakeSphere(6, 10, "Sphere (low)")},
        {MakeCylinder(16, "Cylinder (medium)"), MakeCylinder(10, "Cylinder (low)")},
        {MakeCapsule(5, 16, "Capsule (medium)"), MakeCapsule(3, 10, "Capsule (low)")},
    }};
    const PrimitiveType shapes[3] = {PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Capsule};
    for (size_t i = 0; i < 3; ++i)
        if (&mesh == Mesh::Primitive(shapes[i]).get()) return reduced[i][static_cast<size_t>(level)].get();
    return nullptr;
}
}  // namespace

const Mesh* Mesh::MediumDetail(const Mesh& mesh) { return mesh.medium_ ? mesh.medium_.get() : Reduced(mesh, 0); }
const Mesh* Mesh::LowDetail(const Mesh& mesh) { return mesh.low_ ? mesh.low_.get() : Reduced(mesh, 1); }

std::string_view Mesh::PrimitiveNames() {
    static const std::string names = [] {
        std::string s;
        for (const char* n : kNames) s += (s.empty() ? "" : ", ") + std::string(n);
        return s;
    }();
    return names;
}

std::shared_ptr<const Mesh> Mesh::PrimitiveByName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return Primitive(static_cast<PrimitiveType>(i));
    return nullptr;
}

}  // namespace engine
