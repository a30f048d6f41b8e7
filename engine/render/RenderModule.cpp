#include "engine/render/RenderModule.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/backend/null/NullRenderBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

template <class T>
void AddDense(std::vector<T*>& list, T& item, int& index) {
    if (index >= 0) return;
    index = static_cast<int>(list.size());
    list.push_back(&item);
}

// Swap-and-pop; the moved element learns its new place through `indexOf`.
template <class T, class F>
void RemoveDense(std::vector<T*>& list, int& index, F indexOf) {
    if (index < 0) return;
    auto i = static_cast<size_t>(index);
    assert(i < list.size());
    list[i] = list.back();
    indexOf(*list[i]) = index;
    list.pop_back();
    index = -1;
}

bool IsMain(const engine::Camera* c) { return c->CompareTag(Camera::kMainCameraTag); }

// The planes come from the rows of the view-projection matrix (left, right, bottom, top, near,
// far), each scaled to a unit normal so that a point's distance to it is in world units.
template <class CullView>
CullView CullViewOf(const CameraView& view) {
    const Matrix4 vp = view.projection * view.view;
    auto row = [&](int i) { return Vector4{vp[0][i], vp[1][i], vp[2][i], vp[3][i]}; };
    CullView c;
    const Vector4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        c.planes[axis * 2] = w + row(axis);
        c.planes[axis * 2 + 1] = w - row(axis);
    }
    for (Vector4& p : c.planes) {
        float length = glm::length(Vector3{p});
        if (length > 0) p /= length;
    }
    c.depthRow = w;
    c.pixelsPerUnit = view.projection[1][1] * 0.5f * static_cast<float>(std::max(view.pixelHeight, 1));
    return c;
}

}  // namespace

RenderModule::BatchKey RenderModule::KeyOf(const DrawBatch& b) { return {b.mesh, b.subMesh, b.layer, b.transparent}; }

size_t RenderModule::BatchKeyHash::operator()(const BatchKey& k) const {
    size_t h = std::hash<const void*>()(k.mesh);
    h = h * 1000003u ^ static_cast<size_t>(k.subMesh);
    h = h * 1000003u ^ static_cast<size_t>(k.layer);
    return h * 2u + (k.transparent ? 1u : 0u);
}

RenderModule::RenderModule(World& world) : world_(world), backend_(std::make_unique<NullRenderBackend>()) {
    // Effects accumulate while a level runs: room for many, so that one more does not grow the lists.
    particleSystems_.reserve(kReservedParticleSystems);
    frame_.particles.reserve(kReservedParticleSystems);
}
RenderModule::~RenderModule() = default;

void RenderModule::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderModule::AddContributor(RenderContributor* c) {
    if (std::find(contributors_.begin(), contributors_.end(), c) == contributors_.end()) contributors_.push_back(c);
}
void RenderModule::RemoveContributor(RenderContributor* c) { std::erase(contributors_, c); }

// ---------------------------------------------------------------- registries

void RenderModule::Register(engine::Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}
void RenderModule::Unregister(engine::Camera& camera) { std::erase(cameras_, &camera); }

void RenderModule::Register(Light& light) { AddDense(lights_, light, light.registryIndex_); }
void RenderModule::Unregister(Light& light) {
    RemoveDense(lights_, light.registryIndex_, [](Light& l) -> int& { return l.registryIndex_; });
}

void RenderModule::ReserveLive(World&, const GameObject& prototype, size_t copies) {
    // On top of the room there is: the renderers enabled at load set the high mark, and what a
    // level hides early comes back at its end.
    if (size_t n = World::CountInTree<MeshRenderer>(prototype) * copies)
        meshRenderers_.reserve(meshRenderers_.capacity() + n);
    if (size_t n = World::CountInTree<ParticleSystem>(prototype) * copies)
        particleSystems_.reserve(particleSystems_.capacity() + n);
}

void RenderModule::Register(MeshRenderer& r) { AddDense(meshRenderers_, r, r.registryIndex_); }
void RenderModule::Unregister(MeshRenderer& r) {
    RemoveDense(meshRenderers_, r.registryIndex_, [](MeshRenderer& m) -> int& { return m.registryIndex_; });
}

void RenderModule::Register(ParticleSystem& p) { AddDense(particleSystems_, p, p.registryIndex_); }
void RenderModule::Unregister(ParticleSystem& p) {
    RemoveDense(particleSystems_, p.registryIndex_, [](ParticleSystem& s) -> int& { return s.registryIndex_; });
}

Camera* RenderModule::mainCamera() const {
    engine::Camera* tagged = nullptr;
    engine::Camera* lowest = nullptr;
    for (engine::Camera* c : cameras_) {
        if (IsMain(c) && (!tagged || c->depth() < tagged->depth())) tagged = c;
        if (!lowest || c->depth() < lowest->depth()) lowest = c;
    }
    return tagged ? tagged : lowest;
}

// ---------------------------------------------------------------- the frame

void RenderModule::Render(World& world) {
    frame_.frameCount = world.time().frameCount;
    frame_.summary = FrameSummary{};
    frame_.summary.frame = frame_.frameCount;
    if (Scene* scene = world.activeScene()) frame_.scene = scene->settings;
    GatherCameras();
    GatherLights();
    if (gathersMeshes_)
        GatherRenderers();
    else
        frame_.batches.clear();
    GatherParticles();
    for (size_t i = 0; i < contributors_.size(); ++i) contributors_[i]->Contribute(frame_);
    backend_->Draw(frame_);
}

void RenderModule::GatherCameras() {
    // By depth, equal depths in the order they were enabled. An insertion sort: a handful of
    // cameras, and unlike std::stable_sort it needs no buffer.
    drawOrder_.assign(cameras_.begin(), cameras_.end());
    for (size_t i = 1; i < drawOrder_.size(); ++i)
        for (size_t j = i; j > 0 && drawOrder_[j]->depth() < drawOrder_[j - 1]->depth(); --j)
            std::swap(drawOrder_[j], drawOrder_[j - 1]);
    frame_.cameras.clear();
    cullViews_.clear();
    visibleLayers_ = 0;
    for (engine::Camera* c : drawOrder_) {
        const Transform* t = c->transform();
        CameraView view;
        view.camera = c;
        view.view = c->viewMatrix();
        view.projection = c->projectionMatrix();
        view.position = t->position();
        Quaternion r = t->rotation();
        view.right = r * math::Right();
        view.up = r * math::Up();
        view.forward = r * math::Forward();
        view.pixelWidth = c->pixelWidth();
        view.pixelHeight = c->pixelHeight();
        view.cullingMask = c->cullingMask();
        switch (c->clearFlags()) {
            case CameraClearFlags::Skybox: view.background = frame_.scene.clearColor; break;
            case CameraClearFlags::SolidColor: view.background = c->backgroundColor(); break;
            case CameraClearFlags::Depth: view.clearColor = false; break;
            case CameraClearFlags::Nothing: view.clearColor = view.clearDepth = false; break;
        }
        visibleLayers_ |= view.cullingMask;
        frame_.cameras.push_back(view);
        cullViews_.push_back(CullViewOf<CullView>(view));
    }
    frame_.summary.cameras = static_cast<int>(frame_.cameras.size());
}

void RenderModule::GatherLights() {
    frame_.lights.clear();
    for (Light* l : lights_) frame_.lights.push_back({l->direction(), l->color, l->intensity});
}

int RenderModule::CamerasSeeing(int layer) const {
    int n = 0;
    for (const CameraView& c : frame_.cameras) n += c.Sees(layer) ? 1 : 0;
    return n;
}

int RenderModule::BatchFor(const BatchKey& key) {
    auto it = batchIndex_.find(key);
    if (it != batchIndex_.end()) return it->second;
    int slot;
    if (!freeBatches_.empty()) {
        slot = freeBatches_.back();
        freeBatches_.pop_back();
    } else {
        slot = static_cast<int>(batches_.size());
        batches_.push_back(std::make_unique<DrawBatch>());
    }
    DrawBatch& b = *batches_[static_cast<size_t>(slot)];
    b.mesh = key.mesh;
    b.subMesh = key.subMesh;
    b.layer = key.layer;
    b.transparent = key.transparent;
    batchIndex_.emplace(key, slot);
    return slot;
}

RenderModule::Detail RenderModule::DetailFor(const Mesh& mesh, const Matrix4& world, int layer) const {
    const Bounds& b = mesh.bounds();
    if (b.extents == Vector3{0, 0, 0}) return Detail::Full;  // no bounds: always drawn
    const Vector3 centre{world * Vector4{b.center, 1.0f}};
    // The sphere round the box that holds the transformed bounds: as tight for a flattened shape
    // (a disc of hair, a blade) as for a round one, and still whole under any rotation.
    const Vector3 extents = glm::abs(Vector3{world[0]}) * b.extents.x + glm::abs(Vector3{world[1]}) * b.extents.y +
                            glm::abs(Vector3{world[2]}) * b.extents.z;
    const float radius = glm::length(extents);
    float pixels = -1;  // the largest on-screen radius among the cameras that have it in view
    for (size_t c = 0; c < frame_.cameras.size(); ++c) {
        if (!frame_.cameras[c].Sees(layer)) continue;
        const CullView& v = cullViews_[c];
        bool inside = true;
        for (const Vector4& p : v.planes)
            if (glm::dot(Vector3{p}, centre) + p.w < -radius) {
                inside = false;
                break;
            }
        if (!inside) continue;
        float depth = glm::dot(Vector3{v.depthRow}, centre) + v.depthRow.w;
        // Touching the eye or behind it: as large as it gets.
        float onScreen =
            depth > radius ? radius * v.pixelsPerUnit / depth : std::numeric_limits<float>::max();
        pixels = std::max(pixels, onScreen);
    }
    if (pixels < kHiddenBelowPixels) return Detail::Hidden;
    if (pixels < kLowDetailBelowPixels) return Detail::Low;
    return pixels < kMediumDetailBelowPixels ? Detail::Medium : Detail::Full;
}

void RenderModule::GatherRenderers() {
    for (auto& b : batches_) {
        b->instances.clear();
        b->materials.clear();
    }
    frame_.batches.clear();
    int drawn = 0;
    for (MeshRenderer* r : meshRenderers_) {
        const Mesh* mesh = r->mesh_.get();
        const auto& materials = r->sharedMaterials();
        if (!mesh || mesh->subMeshCount() == 0 || materials.empty()) continue;
        int layer = r->gameObject()->layer;
        if (layer < 0 || layer >= 32 || !((visibleLayers_ >> layer) & 1u)) continue;
        const Matrix4& world = r->transform()->localToWorldMatrix();
        Detail detail = DetailFor(*mesh, world, layer);
        if (detail == Detail::Hidden) continue;
        if (const Mesh* reduced = detail == Detail::Low      ? Mesh::LowDetail(*mesh)
                                  : detail == Detail::Medium ? Mesh::MediumDetail(*mesh)
                                                             : nullptr)
            mesh = reduced;
        int* slots;
        if (materials.size() <= MeshRenderer::kInlineBatchSlots) {
            if (r->inlineBatchSlotCount_ != materials.size()) {
                std::fill_n(r->inlineBatchSlots_.begin(), materials.size(), -1);
                r->inlineBatchSlotCount_ = materials.size();
            }
            slots = r->inlineBatchSlots_.data();
        } else {
            if (r->batchSlots_.size() != materials.size()) r->batchSlots_.assign(materials.size(), -1);
            slots = r->batchSlots_.data();
        }
        bool any = false;
        for (size_t i = 0; i < materials.size(); ++i) {
            const Material* material = materials[i].get();
            if (!material) continue;
            BatchKey key{mesh, std::min(static_cast<int>(i), mesh->subMeshCount() - 1), layer, material->transparent()};
            int& slot = slots[i];
            if (slot < 0 || static_cast<size_t>(slot) >= batches_.size() || !(KeyOf(*batches_[static_cast<size_t>(slot)]) == key))
                slot = BatchFor(key);
            DrawBatch& batch = *batches_[static_cast<size_t>(slot)];
            batch.instances.push_back(world);
            batch.materials.push_back(material);
            any = true;
        }
        drawn += any ? 1 : 0;
    }
    for (size_t s = 0; s < batches_.size(); ++s) {
        DrawBatch& b = *batches_[s];
        if (!b.mesh) continue;
        if (b.instances.empty()) {
            // Nobody drew with it this frame: recycle the slot, keeping its storage.
            batchIndex_.erase(KeyOf(b));
            b.mesh = nullptr;
            freeBatches_.push_back(static_cast<int>(s));
            continue;
        }
        frame_.batches.push_back(&b);
        frame_.summary.meshDrawCalls += CamerasSeeing(b.layer);
    }
    frame_.summary.renderersDrawn = drawn;
}

void RenderModule::GatherParticles() {
    frame_.particles.clear();
    const Mesh* quad = Mesh::Primitive(PrimitiveType::Quad).get();
    for (ParticleSystem* p : particleSystems_) {
        if (!p->isPlaying()) continue;
        int layer = p->gameObject()->layer;
        int cameras = CamerasSeeing(layer);
        if (cameras == 0) continue;
        auto* renderer = p->GetComponent<ParticleSystemRenderer>();
        if (!renderer || !renderer->isActiveAndEnabled() || !renderer->sharedMaterial()) continue;
        const Material* material = renderer->sharedMaterial().get();
        frame_.particles.push_back({material, quad, layer, p->Instances(material->color)});
        frame_.summary.particleSystemsDrawn += 1;
        frame_.summary.particlesDrawn += p->particleCount();
        frame_.summary.particleDrawCalls += cameras;
    }
}

}  // namespace engine
