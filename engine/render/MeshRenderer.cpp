/*
 * Resolves the authored fields of a mesh renderer to the mesh it draws, and lists it with the
 * world's render module while it is enabled. Validation prefers the shapes to a built-in name, and
 * SetMesh replaces both. Whichever way it came, the result ends up in mesh_, which the module and
 * bounds() read.
 */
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
        // A noted draw change makes the render module look at every renderer again, so it is noted
        // only when the mesh differs.
        if (mesh_ != shapes_->mesh()) {
            mesh_ = shapes_->mesh();
            Material::NoteDrawChange();
        }
        return;
    }
    // An empty name leaves a mesh set from code alone.
    if (meshName_.empty() || (mesh_ && mesh_->name() == meshName_)) return;
    mesh_ = Mesh::PrimitiveByName(meshName_);
    if (!mesh_)
        Log::Errorf("MeshRenderer on '{}': no built-in mesh named '{}' ({})", gameObject() ? gameObject()->name() : "",
                    meshName_, Mesh::PrimitiveNames());
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    shapes_.reset();
    Material::NoteDrawChange();
    // The name is kept only if looking it up gives this very mesh; a generated mesh or null clears
    // it.
    meshName_ = mesh_ && Mesh::PrimitiveByName(mesh_->name()) == mesh_ ? mesh_->name() : std::string();
}

void MeshRenderer::OnEnable() { RenderModule::Of(world()).Register(*this); }
void MeshRenderer::OnDisable() {
    if (auto* module = world().FindModule<RenderModule>()) module->Unregister(*this);
}

Bounds MeshRenderer::bounds() const {
    if (!mesh_) return {transform()->position(), {0, 0, 0}};
    return mesh_->bounds().Transformed(transform()->localToWorldMatrix());
}

}  // namespace engine
