/*
 * Sweeps a rectangular cross-section along a spline and writes the result into one reusable mesh.
 * Rebuild drives it: BuildFrames samples the spline into oriented frames, AddFace and AddCap turn
 * those frames into vertices and indices, and the buffers are then copied to the mesh and the
 * renderer is pointed at it. Setters only mark the settings as changed, and isDirty compares the
 * recorded spline and version with the present ones. Frames must be built before faces, since all
 * faces share them.
 */
#include "engine/spline/SplineMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

ENGINE_REGISTER(SplineMesh)

namespace {
// Lower bound on section spacing, so a zero or negative setting cannot cause a division by zero or
// a negative section count.
constexpr float kMinSegmentLength = 0.01f;
// Cross-section corners, looking along the track.
enum Corner { kLeftTop, kRightTop, kRightBottom, kLeftBottom };
}  // namespace

std::shared_ptr<Mesh> SplineMesh::NewMesh() { return std::make_shared<Mesh>("SplineMesh"); }

void SplineMesh::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("width", width_);
    v("thickness", thickness_);
    v("uvTiling", uvTiling_);
    v("segmentLength", segmentLength_);
}

// Code may add the spline, or its points, after this component: only an explicit Rebuild()
// complains about a track that cannot be built.
void SplineMesh::OnEnable() {
    const Spline* spline = GetComponent<Spline>();
    // Enabling again with nothing changed keeps the mesh already built.
    if (spline && spline->pointCount() >= 2 && isDirty()) Rebuild();
}

void SplineMesh::SetWidth(float w) {
    width_ = w;
    paramsChanged_ = true;
}
void SplineMesh::SetThickness(float t) {
    thickness_ = t;
    paramsChanged_ = true;
}
void SplineMesh::SetUvTiling(const Vector2& tiling) {
    uvTiling_ = tiling;
    paramsChanged_ = true;
}
void SplineMesh::SetSegmentLength(float length) {
    segmentLength_ = length;
    paramsChanged_ = true;
}

bool SplineMesh::isDirty() const {
    const Spline* spline = GetComponent<Spline>();
    // The pointer is compared as well as the version, because a replacement spline may happen to
    // carry the same version number.
    return paramsChanged_ || builtFrom_.get() != spline || (spline && spline->version() != builtVersion_);
}

const char* SplineMesh::ownerName() const { return gameObject() ? gameObject()->name().c_str() : ""; }

void SplineMesh::Rebuild() {
    const Spline* spline = GetComponent<Spline>();
    // The build state is recorded before the checks, so a failed build also counts as done and
    // isDirty stays false until something changes.
    paramsChanged_ = false;
    builtFrom_ = spline;
    builtVersion_ = spline ? spline->version() : 0;
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    indices_.clear();

    if (!spline) {
        Log::Errorf("SplineMesh on '{}': no Spline on the object; the mesh is left empty", ownerName());
    } else if (spline->pointCount() < 2) {
        Log::Errorf("SplineMesh on '{}': its spline has {} control point(s), needs at least 2; the mesh is left empty",
                    ownerName(), spline->pointCount());
    } else {
        BuildFrames(*spline);
        if (thickness_ > 0.0f) {
            AddFace(kLeftTop, kRightTop, 1, 0);
            AddFace(kRightBottom, kLeftBottom, -1, 0);
            AddFace(kRightTop, kRightBottom, 0, 1);
            AddFace(kLeftBottom, kLeftTop, 0, -1);
            // A closed track has no open ends to cover.
            if (!spline->closed()) {
                AddCap(frames_.front(), true);
                AddCap(frames_.back(), false);
            }
        } else {
            AddFace(kLeftTop, kRightTop, 1, 0);
        }
    }

    // Reached on failure too: the empty buffers then replace the geometry of the earlier build.
    mesh_->SetVertices(vertices_);
    mesh_->SetNormals(normals_);
    mesh_->SetUVs(uvs_);
    mesh_->SetIndices(indices_);
    mesh_->RecalculateBounds();
    // The same mesh object is refilled each time, so a renderer that already holds it needs no new
    // assignment.
    if (auto* renderer = GetComponent<MeshRenderer>(); renderer && renderer->mesh() != mesh_) renderer->SetMesh(mesh_);
}

void SplineMesh::BuildFrames(const Spline& spline) {
    float length = spline.Length();
    // Rounding up keeps the spacing within the setting: length 10.2 at 0.5 gives 21 sections of
    // about 0.486 and 22 frames. A zero length still gets one section, so there are two frames.
    int sections = std::max(1, static_cast<int>(std::ceil(length / std::max(segmentLength_, kMinSegmentLength))));
    frames_.resize(static_cast<size_t>(sections) + 1);
    Vector3 previousRight = math::Right();
    for (int i = 0; i <= sections; ++i) {
        // On a closed spline the last frame returns to the start position but keeps its own,
        // larger v. Sharing the first frame's vertices would run the texture backwards over the
        // last section.
        float d = length * static_cast<float>(i) / static_cast<float>(sections);
        Frame& f = frames_[static_cast<size_t>(i)];
        f.centre = spline.GetPointAtDistance(d);
        f.forward = spline.GetTangentAtDistance(d);
        Vector3 right = glm::cross(math::Up(), f.forward);
        // A vertical stretch has no sideways direction of its own: keep the last one.
        float len = glm::length(right);
        // Just as on the flat, the track stays level from side to side, since right is
        // perpendicular to world up. If the very first frame is vertical, the world right axis is
        // used.
        f.right = len > 1e-4f ? right / len : previousRight;
        f.up = glm::normalize(glm::cross(f.forward, f.right));
        f.v = d * uvTiling_.y;
        previousRight = f.right;
    }
}

// The bottom corners hang along the frame's up, not world up, so the thickness stays perpendicular
// to a sloping surface.
Vector3 SplineMesh::Corner(const Frame& f, int corner) const {
    float half = width_ * 0.5f;
    Vector3 top = f.centre + f.right * (corner == kLeftTop || corner == kLeftBottom ? -half : half);
    return corner == kLeftTop || corner == kRightTop ? top : top - f.up * thickness_;
}

// The corners are ordered so that cross(forward, B - A) points out of the face; then the
// triangles (A0, A1, B0) and (B0, A1, B1) have their fronts outside.
void SplineMesh::AddFace(int cornerA, int cornerB, float normalUp, float normalRight) {
    // Indices are offset by the vertices already present, so faces and caps can be appended in any
    // order.
    auto base = static_cast<uint32_t>(vertices_.size());
    for (const Frame& f : frames_) {
        Vector3 n = f.up * normalUp + f.right * normalRight;
        vertices_.push_back(Corner(f, cornerA));
        vertices_.push_back(Corner(f, cornerB));
        normals_.push_back(n);
        normals_.push_back(n);
        uvs_.push_back({0.0f, f.v});
        uvs_.push_back({uvTiling_.x, f.v});
    }
    // One quad per pair of neighbouring frames: 22 frames give 44 vertices and 21 * 6 = 126
    // indices.
    for (uint32_t i = 0; i + 1 < frames_.size(); ++i) {
        uint32_t a0 = base + 2 * i, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
        indices_.insert(indices_.end(), {a0, a1, b0, b0, a1, b1});
    }
}

void SplineMesh::AddCap(const Frame& f, bool atStart) {
    auto base = static_cast<uint32_t>(vertices_.size());
    Vector3 n = atStart ? -f.forward : f.forward;
    const int corners[] = {kLeftTop, kRightTop, kRightBottom, kLeftBottom};
    const Vector2 uv[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        vertices_.push_back(Corner(f, corners[k]));
        normals_.push_back(n);
        uvs_.push_back(uv[k]);
    }
    uint32_t lt = base, rt = base + 1, rb = base + 2, lb = base + 3;
    // The two caps face opposite ways, so their winding is mirrored; with the same order one of
    // them would show its back.
    if (atStart) indices_.insert(indices_.end(), {lt, rt, lb, lb, rt, rb});
    else indices_.insert(indices_.end(), {lt, lb, rt, rt, lb, rb});
}

}  // namespace engine
