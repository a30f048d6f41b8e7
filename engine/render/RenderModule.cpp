#include "engine/render/RenderModule.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>
#include <tuple>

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

// The planes of the volume `m` maps to clip space, from its rows (left, right, bottom, top, near,
// far), each scaled to a unit normal so that a point's distance to it is in world units.
void PlanesOf(const Matrix4& m, Vector4 (&planes)[6]) {
    auto row = [&](int i) { return Vector4{m[0][i], m[1][i], m[2][i], m[3][i]}; };
    const Vector4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        planes[axis * 2] = w + row(axis);
        planes[axis * 2 + 1] = w - row(axis);
    }
    for (Vector4& p : planes) {
        float length = glm::length(Vector3{p});
        if (length > 0) p /= length;
    }
}

template <class CullView>
CullView CullViewOf(const CameraView& view) {
    const Matrix4 vp = view.projection * view.view;
    CullView c;
    PlanesOf(vp, c.planes);
    c.depthRow = Vector4{vp[0][3], vp[1][3], vp[2][3], vp[3][3]};
    c.pixelsPerUnit = view.projection[1][1] * 0.5f * static_cast<float>(std::max(view.pixelHeight, 1));
    return c;
}

}  // namespace

RenderModule::BatchKey RenderModule::KeyOf(const DrawBatch& b) { return {b.mesh, b.subMesh, b.layer, b.transparent}; }

bool RenderModule::Before(const BatchKey& a, const BatchKey& b) {
    return std::tie(a.mesh, a.subMesh, a.layer, a.transparent) < std::tie(b.mesh, b.subMesh, b.layer, b.transparent);
}

std::vector<std::pair<RenderModule::BatchKey, int>>::iterator RenderModule::IndexAt(const BatchKey& key) {
    return std::lower_bound(batchIndex_.begin(), batchIndex_.end(), key,
                            [](const std::pair<BatchKey, int>& e, const BatchKey& k) { return Before(e.first, k); });
}

RenderModule::RenderModule(World& world) : world_(world), backend_(std::make_unique<NullRenderBackend>()) {
    // Effects accumulate while a level runs: room for many, so that one more does not grow the lists.
    particleSystems_.reserve(kReservedParticleSystems);
    frame_.particles.reserve(kReservedParticleSystems);
}
RenderModule::~RenderModule() {
    for (const Gathered& g : gathered_) g.renderer->transform()->SetPoseWatch(nullptr, -1);
}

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
    // On top of the most there have been registered (a level hides things early that come back
    // at its end), not of the capacity: that would grow with every level loaded.
    if (size_t n = World::CountInTree<MeshRenderer>(prototype) * copies) {
        mostRenderers_ = std::max(mostRenderers_, gathered_.size());
        aheadRenderers_ += n;
        const size_t room = mostRenderers_ + aheadRenderers_;
        meshRenderers_.reserve(room);
        gathered_.reserve(room);
        // The gather's own lists: twice the most there may be, so that they stop growing once a
        // world's levels have been seen (a larger level still finds them ready).
        ReserveRenderers(2 * room);
        ReserveBatches(room);
    }
    if (size_t n = World::CountInTree<ParticleSystem>(prototype) * copies) {
        mostParticles_ = std::max(mostParticles_, particleSystems_.size());
        aheadParticles_ += n;
        particleSystems_.reserve(mostParticles_ + aheadParticles_);
    }
}

void RenderModule::ReserveRenderers(size_t n) {
    holds_.reserve(n);
    visit_.reserve((n + 63) / 64);
    watchFirst_.reserve(n);
    freeWatches_.reserve(n);
    poseWatch_.noted.reserve(n);
    poseWatch_.moved.reserve(n);
}

void RenderModule::Register(MeshRenderer& r) {
    if (r.registryIndex_ >= 0) return;
    if (holds_.size() == holds_.capacity()) ReserveRenderers(2 * holds_.size() + 16);
    AddDense(meshRenderers_, r, r.registryIndex_);
    const size_t i = gathered_.size();
    gathered_.push_back(Gathered{});
    gathered_.back().renderer = &r;
    holds_.push_back(Hold{});
    if (visit_.size() * 64 < gathered_.size()) visit_.push_back(0);
    Watch(i);
    Mark(i);
    ReserveBatches(gathered_.size());
}

void RenderModule::Watch(size_t i) {
    Gathered& g = gathered_[i];
    Transform* t = g.renderer->transform();
    int w = t->poseWatchNumber();
    if (t->poseWatch() == &poseWatch_) {
        g.nextOnWatch = watchFirst_[static_cast<size_t>(w)];
    } else {
        if (!freeWatches_.empty()) {
            w = freeWatches_.back();
            freeWatches_.pop_back();
        } else {
            w = static_cast<int>(watchFirst_.size());
            watchFirst_.push_back(-1);
            poseWatch_.noted.push_back(0);
            // A number is on the list at most once.
            poseWatch_.moved.reserve(watchFirst_.capacity());
        }
        g.nextOnWatch = -1;
        t->SetPoseWatch(&poseWatch_, w);
    }
    watchFirst_[static_cast<size_t>(w)] = static_cast<int>(i);
    g.watch = w;
}

int* RenderModule::WatchLinkTo(size_t watch, size_t i) {
    int* link = &watchFirst_[watch];
    while (*link != static_cast<int>(i)) link = &gathered_[static_cast<size_t>(*link)].nextOnWatch;
    return link;
}

void RenderModule::Unwatch(size_t i) {
    Gathered& g = gathered_[i];
    if (g.watch < 0) return;
    const auto w = static_cast<size_t>(g.watch);
    *WatchLinkTo(w, i) = g.nextOnWatch;
    if (watchFirst_[w] < 0) {
        Transform* t = g.renderer->transform();
        if (t->poseWatch() == &poseWatch_) t->SetPoseWatch(nullptr, -1);
        // Still on the moved list, perhaps: the next frame takes it off, looking at nobody.
        freeWatches_.push_back(g.watch);
    }
    g.watch = g.nextOnWatch = -1;
}

void RenderModule::Unregister(MeshRenderer& r) {
    if (r.registryIndex_ < 0) return;
    auto i = static_cast<size_t>(r.registryIndex_);
    assert(i < gathered_.size());
    if (gathered_[i].drawn) Unplace(gathered_[i]);
    Unwatch(i);
    const size_t last = gathered_.size() - 1;
    auto bit = [&](size_t k) { return (visit_[k >> 6] >> (k & 63)) & 1u; };
    if (i != last) {
        // The last renderer takes this place, and so comes earlier in its batches.
        gathered_[i] = gathered_.back();
        holds_[i] = holds_.back();
        visit_[i >> 6] = (visit_[i >> 6] & ~(uint64_t{1} << (i & 63))) | (uint64_t{bit(last)} << (i & 63));
        const Gathered& moved = gathered_[i];
        if (moved.watch >= 0) *WatchLinkTo(static_cast<size_t>(moved.watch), last) = static_cast<int>(i);
        if (moved.drawn) {
            MeshRenderer::DrawSlot* slots = moved.renderer->drawSlots();
            for (size_t k = 0; k < moved.renderer->slotCount_; ++k)
                if (slots[k].batch >= 0) MarkDirty(slots[k].batch);
        }
    }
    visit_[last >> 6] &= ~(uint64_t{1} << (last & 63));
    gathered_.pop_back();
    holds_.pop_back();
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
    mostRenderers_ = std::max(mostRenderers_, gathered_.size());
    mostParticles_ = std::max(mostParticles_, particleSystems_.size());
    aheadRenderers_ = aheadParticles_ = 0;
    frame_.frameCount = world.time().frameCount;
    frame_.summary = FrameSummary{};
    frame_.summary.frame = frame_.frameCount;
    if (Scene* scene = world.activeScene()) frame_.scene = scene->settings;
    GatherCameras();
    GatherLights();
    if (gathersMeshes_) {
        GatherRenderers();
    } else {
        frame_.batches.clear();
        gatheredMeshes_ = false;
    }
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
    // A camera's view and planes are kept while its pose and projection stand (a camera that
    // does not move, such as the interface's, costs a comparison).
    frame_.cameras.resize(drawOrder_.size());
    cullViews_.resize(drawOrder_.size());
    cameraStamps_.resize(drawOrder_.size());
    visibleLayers_ = 0;
    for (size_t k = 0; k < drawOrder_.size(); ++k) {
        engine::Camera* c = drawOrder_[k];
        const Transform* t = c->transform();
        CameraView& view = frame_.cameras[k];
        CullView& cull = cullViews_[k];
        const uint64_t stamp = t->poseStamp();
        const Matrix4& projection = c->projectionMatrix();
        const int width = c->pixelWidth(), height = c->pixelHeight();
        if (cull.camera != c || cameraStamps_[k] != stamp || view.projection != projection ||
            view.pixelWidth != width || view.pixelHeight != height) {
            view.camera = c;
            view.view = c->viewMatrix();
            view.projection = projection;
            view.position = t->position();
            Quaternion r = t->rotation();
            view.right = r * math::Right();
            view.up = r * math::Up();
            view.forward = r * math::Forward();
            view.pixelWidth = width;
            view.pixelHeight = height;
            cull = CullViewOf<CullView>(view);
            cull.depthSlope = glm::length(Vector3{cull.depthRow});
            cull.camera = c;
            cull.projection = view.projection;
            cull.pixelHeight = view.pixelHeight;
            cull.position = view.position;
            cull.rotation = r;
            cameraStamps_[k] = stamp;
        }
        view.cullingMask = c->cullingMask();
        view.clearColor = view.clearDepth = true;
        view.background = Color{};
        switch (c->clearFlags()) {
            case CameraClearFlags::Skybox: view.background = frame_.scene.clearColor; break;
            case CameraClearFlags::SolidColor: view.background = c->backgroundColor(); break;
            case CameraClearFlags::Depth: view.clearColor = false; break;
            case CameraClearFlags::Nothing: view.clearColor = view.clearDepth = false; break;
        }
        visibleLayers_ |= view.cullingMask;
        cull.cullingMask = view.cullingMask;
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

void RenderModule::ReserveInstances(DrawBatch& b) const {
    if (b.instances.capacity() >= batchRoom_) return;
    b.instances.reserve(batchRoom_);
    b.materials.reserve(batchRoom_);
}

void RenderModule::ReserveBatches(size_t renderers) {
    // Twice the most there have been: room stops growing once a world's levels have been seen.
    if (renderers <= batchRoom_) return;
    batchRoom_ = 2 * renderers;
    for (auto& b : batches_) ReserveInstances(*b);
}

int RenderModule::BatchFor(const BatchKey& key) {
    auto it = IndexAt(key);
    if (it != batchIndex_.end() && it->first == key) return it->second;
    int slot;
    if (!freeBatches_.empty()) {
        slot = freeBatches_.back();
        freeBatches_.pop_back();
    } else {
        slot = static_cast<int>(batches_.size());
        batches_.push_back(std::make_unique<DrawBatch>());
        batchDirty_.push_back(0);
        // So that recycling the slot, and keying it again, needs no room.
        freeBatches_.reserve(batches_.size());
        if (batchIndex_.capacity() < batches_.size()) {
            const size_t at = static_cast<size_t>(it - batchIndex_.begin());
            batchIndex_.reserve(batches_.capacity());
            it = batchIndex_.begin() + static_cast<std::ptrdiff_t>(at);
        }
    }
    DrawBatch& b = *batches_[static_cast<size_t>(slot)];
    // Room for as many renderers as the world is ready for: a batch that grows while a level runs
    // (a shape coming into view at a new level of detail) would allocate in that frame. A
    // recycled slot keeps its storage.
    ReserveInstances(b);
    b.mesh = key.mesh;
    b.subMesh = key.subMesh;
    b.layer = key.layer;
    b.transparent = key.transparent;
    batchIndex_.insert(it, {key, slot});
    return slot;
}

void RenderModule::ForgetGathered() {
    for (size_t b = 0; b < batches_.size(); ++b) MarkDirty(static_cast<int>(b));
    for (Gathered& g : gathered_) {
        g.placed = false;
        g.drawn = false;
    }
    renderersDrawn_ = 0;
    ++cullEpoch_;
}

void RenderModule::TrackCameras() {
    bool same = cullViews_.size() == lastCullViews_.size();
    float moved = 0, turned = 0, rescaled = 0;
    bool reprojected = false;
    for (size_t c = 0; same && c < cullViews_.size(); ++c) {
        const CullView& now = cullViews_[c];
        const CullView& was = lastCullViews_[c];
        same = now.camera == was.camera && now.cullingMask == was.cullingMask;
        moved = std::max(moved, glm::length(now.position - was.position));
        // A rotation moves a point at distance d by at most twice the chord between the two
        // quaternions (the nearer of q and -q) times d.
        const Vector4 q{now.rotation.x, now.rotation.y, now.rotation.z, now.rotation.w};
        const Vector4 p{was.rotation.x, was.rotation.y, was.rotation.z, was.rotation.w};
        turned = std::max(turned, 2 * std::min(glm::length(q - p), glm::length(q + p)));
        if (now.projection != was.projection || now.pixelHeight != was.pixelHeight) {
            // A projection that changes (a zoom) turns and shifts the planes in camera space: a
            // point at distance d moves against a plane by at most the normal's change times d,
            // plus the offset's change. A changed depth row is left to a full cull.
            reprojected = true;
            const Matrix4& a = now.projection;
            const Matrix4& b = was.projection;
            same = same && a[0][3] == b[0][3] && a[1][3] == b[1][3] && a[2][3] == b[2][3] && a[3][3] == b[3][3];
            Vector4 pa[6], pb[6];
            PlanesOf(a, pa);
            PlanesOf(b, pb);
            for (int i = 0; i < 6; ++i) {
                turned = std::max(turned, glm::length(Vector3{pa[i]} - Vector3{pb[i]}));
                moved = std::max(moved, std::abs(pa[i].w - pb[i].w));
            }
            rescaled = std::max(rescaled, std::abs(now.pixelsPerUnit - was.pixelsPerUnit));
        }
    }
    if (same && std::isfinite(moved) && std::isfinite(turned) && std::isfinite(rescaled)) {
        travel_ += moved;
        turn_ += turned;
        rescale_ += rescaled;
        if (reprojected) ++projectionEpoch_;
    } else {
        ++cullEpoch_;
    }
    lastCullViews_.assign(cullViews_.begin(), cullViews_.end());
}

RenderModule::Detail RenderModule::Cull(const Mesh& mesh, Gathered& g) const {
    constexpr float kAlways = std::numeric_limits<float>::infinity();
    g.planeMargin = g.eyeMargin = g.ratioMargin = g.stillMargin = kAlways;
    g.depthSlope = 0;
    g.reach = 0;
    g.viewCamera = -1;
    if (mesh.bounds().extents == Vector3{0, 0, 0}) return Detail::Full;  // no bounds: always drawn
    const Vector3& centre = g.centre;
    const float radius = g.radius;
    float pixels = -1;  // the largest on-screen radius among the cameras that have it in view
    float planeMargin = kAlways, eyeMargin = kAlways, ratioMargin = kAlways, depthSlope = 0, reach = 0;
    float nearestDepth = kAlways, leastScale = kAlways;
    int seeing = 0;
    for (size_t c = 0; c < frame_.cameras.size(); ++c) {
        if (!frame_.cameras[c].Sees(g.layer)) continue;
        g.viewCamera = seeing++ == 0 ? static_cast<int>(c) : -1;
        const CullView& v = cullViews_[c];
        reach = std::max(reach, glm::length(centre - v.position));
        // With a rigid view and unit normals, a plane's distance changes by at most the sphere's
        // motion in camera space, the depth by depthSlope times it.
        for (const Vector4& p : v.planes) {
            float d = glm::dot(Vector3{p}, centre) + p.w;
            if (d < -radius) {
                planeMargin = std::min(planeMargin, -radius - d);
                goto nextCamera;
            }
            planeMargin = std::min(planeMargin, d + radius);
        }
        {
            float depth = glm::dot(Vector3{v.depthRow}, centre) + v.depthRow.w;
            // Touching the eye or behind it: as large as it gets.
            float onScreen =
                depth > radius ? radius * v.pixelsPerUnit / depth : std::numeric_limits<float>::max();
            pixels = std::max(pixels, onScreen);
            // The boundaries: the depth equal to the radius, and the detail limits.
            eyeMargin = std::min(eyeMargin, std::abs(depth - radius));
            depthSlope = std::max(depthSlope, v.depthSlope);
            if (depth > radius) {
                float below = 0, above = kAlways;
                for (float limit : {kHiddenBelowPixels, kLowDetailBelowPixels, kMediumDetailBelowPixels}) {
                    if (limit <= onScreen) below = limit;
                    else above = std::min(above, limit);
                }
                float ratio = std::min(below > 0 ? std::log(onScreen / below) : kAlways,
                                       above < kAlways ? std::log(above / onScreen) : kAlways);
                ratioMargin = std::min(ratioMargin, ratio);
                nearestDepth = std::min(nearestDepth, depth);
                leastScale = std::min(leastScale, v.pixelsPerUnit);
            }
        }
    nextCamera:;
    }
    // The planes and depths are worked out afresh each frame; their rounding stays far below this.
    const Vector3 a = glm::abs(centre);
    const float rounding = 1e-4f * (1 + std::max({a.x, a.y, a.z}) + radius + reach);
    g.planeMargin = planeMargin - rounding;
    g.eyeMargin = eyeMargin - rounding;
    g.ratioMargin = ratioMargin - 1e-5f - rounding / nearestDepth;
    g.depthSlope = depthSlope;
    g.nearestDepth = nearestDepth;
    g.culledScale = leastScale;
    // Holds with nothing but the centre moving, solved for the motion; a little short of it, for
    // the float sums it is compared with.
    float still = g.planeMargin;
    if (!(g.eyeMargin > 0) || !(g.ratioMargin > 0)) {
        still = -1;
    } else if (depthSlope > 0) {
        still = std::min(still, g.eyeMargin / depthSlope);
        if (g.ratioMargin < kAlways)
            still = std::min(still, g.nearestDepth * g.ratioMargin / (1 + g.ratioMargin) / depthSlope);
    }
    g.stillMargin = 0.999f * still;
    g.reach = reach;
    if (g.viewCamera >= 0)
        g.culledInView = Vector3{frame_.cameras[static_cast<size_t>(g.viewCamera)].view * Vector4{centre, 1.0f}};
    if (pixels < kHiddenBelowPixels) return Detail::Hidden;
    if (pixels < kLowDetailBelowPixels) return Detail::Low;
    return pixels < kMediumDetailBelowPixels ? Detail::Medium : Detail::Full;
}

bool RenderModule::Holds(const Gathered& g, double moved, float grown, double rescaled) {
    if (!(moved + grown < g.planeMargin)) return false;
    const double deeper = g.depthSlope * moved;
    if (!(deeper + grown < g.eyeMargin)) return false;
    if (g.ratioMargin == std::numeric_limits<float>::infinity()) return true;
    // The size on screen is radius * pixelsPerUnit / depth; each factor's log moves by at most its
    // change over its least value.
    if (!(grown < g.culledRadius && rescaled < g.culledScale && deeper < g.nearestDepth)) return false;
    const double ratio = grown / (g.culledRadius - grown) + rescaled / (g.culledScale - rescaled) +
                         deeper / (g.nearestDepth - deeper);
    return ratio < g.ratioMargin;
}

void RenderModule::MarkDirty(int batch) {
    batchDirty_[static_cast<size_t>(batch)] = 1;
    anyBatchDirty_ = true;
}

void RenderModule::Unplace(Gathered& g) {
    // The slots keep their batches as a hint for the next placement.
    MeshRenderer::DrawSlot* slots = g.renderer->drawSlots();
    for (size_t k = 0; k < g.renderer->slotCount_; ++k)
        if (slots[k].batch >= 0) MarkDirty(slots[k].batch);
    if (g.drawn) --renderersDrawn_;
    g.drawn = false;
}

void RenderModule::Place(Gathered& g, Detail detail) {
    if (g.drawn) Unplace(g);
    MeshRenderer& r = *g.renderer;
    const Mesh* mesh = r.mesh_.get();
    const auto& materials = r.sharedMaterials();
    g.mesh = mesh;
    g.meshVersion = mesh->version();
    g.detail = detail;
    g.placed = true;
    if (materials.size() > MeshRenderer::kInlineDrawSlots && r.moreSlots_.size() != materials.size())
        r.moreSlots_.assign(materials.size(), MeshRenderer::DrawSlot{});
    r.slotCount_ = materials.size();
    MeshRenderer::DrawSlot* slots = r.drawSlots();
    if (const Mesh* reduced = detail == Detail::Low      ? Mesh::LowDetail(*mesh)
                              : detail == Detail::Medium ? Mesh::MediumDetail(*mesh)
                                                         : nullptr)
        mesh = reduced;
    bool any = false;
    for (size_t i = 0; i < materials.size(); ++i) {
        MeshRenderer::DrawSlot& slot = slots[i];
        const Material* material = materials[i].get();
        slot.material = material;
        slot.transparent = material && material->transparent();
        if (!material || detail == Detail::Hidden) {
            slot.batch = -1;
            continue;
        }
        BatchKey key{mesh, std::min(static_cast<int>(i), mesh->subMeshCount() - 1), g.layer, slot.transparent};
        if (slot.batch < 0 || static_cast<size_t>(slot.batch) >= batches_.size() ||
            !(KeyOf(*batches_[static_cast<size_t>(slot.batch)]) == key))
            slot.batch = BatchFor(key);
        MarkDirty(slot.batch);
        any = true;
    }
    g.drawn = any;
    if (any) ++renderersDrawn_;
}

void RenderModule::Refresh(size_t i, bool inputs) {
    Gathered& g = gathered_[i];
    MeshRenderer& r = *g.renderer;
    GameObject* go = r.gameObject();
    const Mesh* mesh = r.mesh_.get();
    bool same = g.placed;
    if (inputs || !g.placed) {
        const auto& materials = r.sharedMaterials();
        const int layer = go->layer();
        if (!mesh || mesh->subMeshCount() == 0 || materials.empty() || layer < 0 || layer >= 32 ||
            !((visibleLayers_ >> layer) & 1u)) {
            // Not drawn by anyone: looked at again once any of this may have changed.
            if (g.drawn) Unplace(g);
            g.placed = false;
            holds_[i].limit = std::numeric_limits<double>::infinity();
            return;
        }
        same = g.placed && mesh == g.mesh && layer == g.layer && mesh->version() == g.meshVersion &&
               r.slotCount_ == materials.size();
        if (same) {
            const MeshRenderer::DrawSlot* slots = r.drawSlots();
            for (size_t k = 0; k < materials.size() && same; ++k) {
                const Material* m = materials[k].get();
                same = slots[k].material == m && (!m || m->transparent() == slots[k].transparent);
            }
        }
        g.layer = layer;
    }

    const Transform* t = go->transform();
    const uint64_t stamp = t->poseStamp();  // brings the matrix up to date
    const bool moved = stamp != g.poseStamp || t != g.transform;
    bool recull = !same || g.cullEpoch != cullEpoch_;
    if (moved || !same) {
        g.transform = t;
        g.poseStamp = stamp;
        // The sphere round the box that holds the transformed bounds: as tight for a flattened
        // shape (a disc of hair, a blade) as for a round one, and still whole under any rotation.
        const Bounds box = mesh->bounds().Transformed(t->localToWorldMatrix());
        g.centre = box.center;
        g.radius = glm::length(box.extents);
    }
    if (!recull) {
        // Since the anchor: the sphere's own motion (only this frame's: a move that keeps its cull
        // moves the anchor along), and the cameras' as seen from where it was.
        const float drift = moved ? glm::length(g.centre - g.anchoredCentre) : 0.0f;
        const float travel = static_cast<float>(travel_ - g.travelAtAnchor);
        const float turn = static_cast<float>(turn_ - g.turnAtAnchor);
        const float grown = std::abs(g.radius - g.culledRadius);
        const float bound = g.anchoredOffset + drift + travel + turn * (g.reach + travel);
        if (grown == 0 && rescale_ == g.scaleAtCull)
            recull = !(bound < g.stillMargin);
        else
            recull = !Holds(g, bound, grown, rescale_ - g.scaleAtCull);
        if (recull && g.viewCamera >= 0 && g.projectionEpoch == projectionEpoch_) {
            // The bound adds up every motion; where the sphere actually is in the camera's space
            // is often much nearer (a backdrop that follows the camera does not move in it at all).
            // When the cull still holds, the bound starts again from here.
            const Vector3 now{frame_.cameras[static_cast<size_t>(g.viewCamera)].view * Vector4{g.centre, 1.0f}};
            const float offset = glm::length(now - g.culledInView);
            recull = !Holds(g, offset, grown, 0);
            if (!recull) {
                g.anchoredOffset = offset;
                g.anchoredCentre = g.centre;
                g.reach = glm::length(now);
                g.travelAtAnchor = travel_;
                g.turnAtAnchor = turn_;
            }
        } else if (!recull && drift > 0) {
            // The anchor moves here, its distance from the cameras growing by as much.
            g.anchoredOffset += drift;
            g.reach += drift;
            g.anchoredCentre = g.centre;
        }
    }
    Detail detail = g.detail;
    if (recull) {
        detail = Cull(*mesh, g);
        g.anchoredCentre = g.centre;
        g.anchoredOffset = 0;
        g.culledRadius = g.radius;
        g.projectionEpoch = projectionEpoch_;
        g.scaleAtCull = rescale_;
        g.travelAtAnchor = travel_;
        g.turnAtAnchor = turn_;
        g.cullEpoch = cullEpoch_;
        ++culled_;
    }
    if (!same || detail != g.detail) {
        Place(g, detail);
    } else if (moved && g.drawn) {
        const Matrix4& world = t->localToWorldMatrix();
        MeshRenderer::DrawSlot* slots = r.drawSlots();
        for (size_t k = 0; k < r.slotCount_; ++k) {
            int b = slots[k].batch;
            if (b >= 0 && !batchDirty_[static_cast<size_t>(b)])
                batches_[static_cast<size_t>(b)]->instances[static_cast<size_t>(slots[k].index)] = world;
        }
    }
    // What moves now mostly moves again next frame: its limits are worked out once it stands.
    if (moved) holds_[i].limit = -std::numeric_limits<double>::infinity();
    else Schedule(i);
}

double RenderModule::HoldsBelow(const Gathered& g, float grown, double rescaled) {
    constexpr double kNever = -std::numeric_limits<double>::infinity();
    double below = static_cast<double>(g.planeMargin) - grown;
    if (g.depthSlope > 0) below = std::min(below, (static_cast<double>(g.eyeMargin) - grown) / g.depthSlope);
    else if (!(grown < g.eyeMargin)) return kNever;
    if (g.ratioMargin == std::numeric_limits<float>::infinity()) return below;
    if (!(grown < g.culledRadius && rescaled < g.culledScale)) return kNever;
    const double used = grown / (g.culledRadius - grown) + rescaled / (g.culledScale - rescaled);
    // Holds() adds these in float: a little less, for its rounding.
    const double spare = g.ratioMargin - used - 1e-6 * (g.ratioMargin + used);
    if (!(spare > 0)) return kNever;
    // deeper / (nearestDepth - deeper) < spare
    if (g.depthSlope > 0) below = std::min(below, g.nearestDepth * spare / (1 + spare) / g.depthSlope);
    return below;
}

void RenderModule::Schedule(size_t i) {
    const Gathered& g = gathered_[i];
    Hold& h = holds_[i];
    h.travelAt = g.travelAtAnchor;
    h.turnAt = g.turnAtAnchor;
    h.reach = g.reach;
    // The bound Refresh() works out for a renderer that did not move, and the most it may reach.
    const float grown = std::abs(g.radius - g.culledRadius);
    const double below = grown == 0 && rescale_ == g.scaleAtCull ? static_cast<double>(g.stillMargin)
                                                                 : HoldsBelow(g, grown, rescale_ - g.scaleAtCull);
    if (below == std::numeric_limits<double>::infinity()) {
        h.limit = below;
    } else {
        // Short of it by more than the float sums there can round (a few parts in ten million).
        const double offset = g.anchoredOffset;
        h.limit = below - offset - 1e-4 * (std::abs(below) + offset) - 1e-7;
    }
}

void RenderModule::RefillDirtyBatches() {
    for (size_t b = 0; b < batches_.size(); ++b)
        if (batchDirty_[b]) {
            batches_[b]->instances.clear();
            batches_[b]->materials.clear();
        }
    // In renderer order, as a gather from scratch would fill them.
    for (const Gathered& g : gathered_) {
        if (!g.drawn) continue;
        MeshRenderer::DrawSlot* slots = g.renderer->drawSlots();
        for (size_t k = 0; k < g.renderer->slotCount_; ++k) {
            int b = slots[k].batch;
            if (b < 0 || !batchDirty_[static_cast<size_t>(b)]) continue;
            DrawBatch& batch = *batches_[static_cast<size_t>(b)];
            slots[k].index = static_cast<int>(batch.instances.size());
            batch.instances.push_back(g.transform->localToWorldMatrix());
            batch.materials.push_back(slots[k].material);
        }
    }
    frame_.batches.clear();
    for (size_t s = 0; s < batches_.size(); ++s) {
        DrawBatch& b = *batches_[s];
        if (batchDirty_[s] && b.mesh && b.instances.empty()) {
            // Nobody draws with it now: recycle the slot, keeping its storage.
            batchIndex_.erase(IndexAt(KeyOf(b)));
            b.mesh = nullptr;
            freeBatches_.push_back(static_cast<int>(s));
        }
        batchDirty_[s] = 0;
        if (b.mesh) frame_.batches.push_back(&b);
    }
    anyBatchDirty_ = false;
}

void RenderModule::GatherRenderers() {
    if (!gatheredMeshes_) {
        ForgetGathered();
        gatheredMeshes_ = true;
    }
    TrackCameras();
    culled_ = 0;
    for (int w : poseWatch_.moved) {
        poseWatch_.noted[static_cast<size_t>(w)] = 0;
        for (int i = watchFirst_[static_cast<size_t>(w)]; i >= 0; i = gathered_[static_cast<size_t>(i)].nextOnWatch)
            Mark(static_cast<size_t>(i));
    }
    poseWatch_.moved.clear();
    const bool inputs = heldLayerChanges_ != GameObject::layerChanges() ||
                        heldDrawChanges_ != Material::drawChanges() || heldMeshChanges_ != Mesh::changes();
    if (inputs || heldCullEpoch_ != cullEpoch_) {
        for (size_t i = 0; i < gathered_.size(); ++i) Refresh(i, inputs);
        lookedAt_ = gathered_.size();
    } else {
        // A zoom changes what a kept cull with a size on screen may take; without one the limit
        // stands (a changed projection alone only stops the exact check, which comes with a look).
        if (heldRescale_ != rescale_)
            for (size_t i = 0; i < gathered_.size(); ++i)
                if (gathered_[i].placed && gathered_[i].ratioMargin != std::numeric_limits<float>::infinity())
                    Schedule(i);
        // The renderers that stood still, whose cull the cameras' motion may have used up.
        const double travel = travel_, turn = turn_;
        const Hold* holds = holds_.data();
        for (size_t start = 0; start < holds_.size(); start += 64) {
            const size_t end = std::min(start + 64, holds_.size());
            uint64_t out = 0;
            for (size_t i = start; i < end; ++i) {
                const Hold& h = holds[i];
                const double t = travel - h.travelAt;
                out |= uint64_t{!(t + (turn - h.turnAt) * (h.reach + t) < h.limit)} << (i - start);
            }
            visit_[start >> 6] |= out;
        }
        lookedAt_ = 0;
        for (size_t w = 0; w < visit_.size(); ++w)
            for (uint64_t bits = visit_[w]; bits; bits &= bits - 1, ++lookedAt_)
                Refresh(w * 64 + static_cast<size_t>(std::countr_zero(bits)), false);
    }
    std::fill(visit_.begin(), visit_.end(), 0);
    heldLayerChanges_ = GameObject::layerChanges();
    heldDrawChanges_ = Material::drawChanges();
    heldMeshChanges_ = Mesh::changes();
    heldCullEpoch_ = cullEpoch_;
    heldRescale_ = rescale_;
    if (anyBatchDirty_) RefillDirtyBatches();
    frame_.summary.renderersDrawn = renderersDrawn_;
    for (const DrawBatch* b : frame_.batches) frame_.summary.meshDrawCalls += CamerasSeeing(b->layer);
}

void RenderModule::GatherParticles() {
    frame_.particles.clear();
    const Mesh* quad = Mesh::Primitive(PrimitiveType::Quad).get();
    for (ParticleSystem* p : particleSystems_) {
        if (!p->isPlaying()) continue;
        int layer = p->gameObject()->layer();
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
