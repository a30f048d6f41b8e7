#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/spline/Spline.h"

namespace engine {

// A track surface extruded along the Spline on the same object, into a mesh of its own that the
// object's MeshRenderer draws. The spline is the centre line of the top face; the box-shaped
// cross-section is `width` wide and hangs `thickness` below it (0: the top face alone). Faces have
// their own vertices so that edges stay sharp; an open track gets end caps.
//
// The mesh is built only by Rebuild() (and on enable when something changed since the last
// build), never behind the caller's back in a later frame: a level that rebuilds it right after
// spawning has its track in the very first frame.
class SplineMesh : public Component {
    ENGINE_OBJECT(SplineMesh, Component, "engine.SplineMesh")
public:
    SplineMesh() = default;
    void Describe(FieldVisitor& v) override;
    void OnValidate() override { paramsChanged_ = true; }
    void OnEnable() override;

    /// Builds the mesh now from the spline as it is, and hands it to the MeshRenderer on the object.
    void Rebuild();
    /// The spline or a setting changed since the last build.
    bool isDirty() const;

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    /// Local space, as of the last build.
    const Bounds& bounds() const { return mesh_->bounds(); }

    float width() const { return width_; }
    void SetWidth(float w);
    float thickness() const { return thickness_; }
    void SetThickness(float t);
    /// x: texture repeats across the width; y: repeats per unit of length.
    const Vector2& uvTiling() const { return uvTiling_; }
    void SetUvTiling(const Vector2& tiling);
    /// Largest distance between two cross-sections.
    float segmentLength() const { return segmentLength_; }
    void SetSegmentLength(float length);

private:
    struct Frame {
        Vector3 centre, right, up, forward;
        float v;
    };
    void BuildFrames(const Spline& spline);
    /// A strip along the track between two cross-section corners; its normal is a mix of the frame's up and right.
    void AddFace(int cornerA, int cornerB, float normalUp, float normalRight);
    void AddCap(const Frame& frame, bool atStart);
    Vector3 Corner(const Frame& frame, int corner) const;
    const char* ownerName() const;
    static std::shared_ptr<Mesh> NewMesh();

    float width_ = 2.0f;
    float thickness_ = 0.2f;
    Vector2 uvTiling_{1, 1};
    float segmentLength_ = 0.5f;

    Fresh<std::shared_ptr<Mesh>, &NewMesh> mesh_;
    Fresh<bool, true> paramsChanged_;
    Fresh<Ref<Spline>> builtFrom_;
    Fresh<uint64_t> builtVersion_;
    // Scratch buffers, kept between builds so that a rebuild of the same track allocates nothing.
    Fresh<std::vector<Frame>> frames_;
    Fresh<std::vector<Vector3>> vertices_, normals_;
    Fresh<std::vector<Vector2>> uvs_;
    Fresh<std::vector<uint32_t>> indices_;
};

}  // namespace engine
