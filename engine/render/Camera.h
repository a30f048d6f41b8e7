#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Fresh.h"
#include "engine/core/Math.h"

namespace engine {

class World;

/// What a camera does before it draws. Skybox clears to the scene's clear colour.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view into the world. Camera space is the camera's own frame without scale: x right, y up,
// z forward. Screen points are in pixels of the Screen, origin bottom-left, with z the depth along
// the camera's forward axis in world units.
class Camera : public Component {
    ENGINE_OBJECT(Camera, Component, "engine.Camera")
public:
    static constexpr std::string_view kMainCameraTag = "MainCamera";

    /// The enabled camera tagged "MainCamera" with the lowest depth; without such a camera, the
    /// enabled camera with the lowest depth; null when no camera is enabled. Earlier enabled wins ties.
    static Camera* main();
    static Camera* Main(World& world);

    Camera() = default;
    void Describe(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Vertical, degrees.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float d) { near_ = d; }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float d) { far_ = d; }
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool o) { orthographic_ = o; }
    /// Half the view's height in world units.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float s) { orthographicSize_ = s; }
    /// Cameras draw in increasing depth.
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& c) { backgroundColor_ = c; }
    /// Bit n set: objects on layer n are drawn.
    uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// Viewport points run 0..1 across the screen; z is the depth as for screen points.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

    /// OpenGL convention: the eye looks down -Z. Both are kept while what they are made from
    /// (the pose; the projection's fields and the screen's size) stands.
    const Matrix4& viewMatrix() const;
    const Matrix4& projectionMatrix() const;

private:
    friend class RenderModule;
    Vector3 ToCamera(const Vector3& world) const;
    Vector3 FromCamera(const Vector3& local) const;
    /// Half-extents of the view at depth 1 (perspective) or at any depth (orthographic).
    Vector2 HalfExtents() const;

    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    bool orthographic_ = false;
    float orthographicSize_ = 5;
    float depth_ = 0;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 1};
    uint32_t cullingMask_ = ~0u;

    // What the kept matrices were made from: a copy works them out afresh.
    struct ProjectionInputs {
        float fieldOfView, near, far, orthographicSize;
        bool orthographic;
        int pixelWidth, pixelHeight;
        bool operator==(const ProjectionInputs&) const = default;
    };
    mutable Fresh<uint64_t> viewStamp_;  ///< pose stamps start at 1
    mutable Fresh<Matrix4, 1> view_;
    mutable Fresh<bool> hasProjection_;
    mutable Fresh<ProjectionInputs> projectionInputs_;
    mutable Fresh<Matrix4, 1> projection_;
};

}  // namespace engine

ENGINE_ENUM(engine::CameraClearFlags, {engine::CameraClearFlags::Skybox, "Skybox"},
            {engine::CameraClearFlags::SolidColor, "SolidColor"}, {engine::CameraClearFlags::Depth, "Depth"},
            {engine::CameraClearFlags::Nothing, "Nothing"})
