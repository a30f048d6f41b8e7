#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderModule.h"

namespace engine {

ENGINE_REGISTER(MeshRenderer)

void MeshRenderer::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("mesh", meshName_);
    v.Field("shapes", &shapes_, LeftEmptyWhenBroken<decltype(shapes_)>());
}

void MeshRenderer::OnValidate() {
    Super::OnValidate();
    if (shapes_) {
        if (!meshName_.empty())
            Log::Errorf("MeshRenderer on '{}': both a built-in mesh '{}' and shapes are given; the shapes are drawn",
                        gameObject() ? gameObject()->name() : "", meshName_);
        if (mesh_ != shapes_->mesh()) {
            mesh_ = shapes_->mesh();
            Material::NoteDrawChange();
        }
        return;
    }
    if (meshName_.empty() || (mesh_ && mesh_->name() == meshName_)) return;
    mesh_ = Mesh::PrimitiveByName(meshName_);
    if (!mesh_)
        Log::Errorf("MeshRenderer on '{}': no built-in mesh named '{}' (Cube, Sphere, Cylinder, Capsule, Plane, Quad)",
                    gameObject() ? gameObject()->name() : "", meshName_);
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    shapes_.reset();
    Material::NoteDrawChange();
    meshName_ = mesh_ && Mesh::PrimitiveByName(mesh_->name()) == mesh_ ? mesh_->name() : std::string();
}

void MeshRenderer::OnEnable() { RenderModule::Of(world()).Register(*this); }
void MeshRenderer::OnDisable() {
    if (auto* module = world().FindModule<RenderModule>()) module->Unregister(*this);
}

Bounds MeshRenderer::bounds() const {
    if (!mesh_) return {transform()->position(), {0, 0, 0}};
    const Bounds& local = mesh_->bounds();
    const Matrix4& m = transform()->localToWorldMatrix();
    Vector3 centre = Vector3(m * Vector4(local.center, 1.0f));
    Vector3 extents{0, 0, 0};
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k) extents[axis] += std::fabs(m[k][axis]) * local.extents[k];
    return {centre, extents};
}

}  // namespace engine
