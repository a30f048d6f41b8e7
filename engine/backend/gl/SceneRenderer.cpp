/*
 * Draws a frame's cameras in two stages. PlanCamera first turns each camera's batches and particle
 * systems into a list of calls, collecting their instances in shared arrays; those arrays are
 * uploaded once, and the calls are then issued camera by camera, opaque before transparent. A call
 * refers to its instances by first index and count, so the arrays must not be reordered after
 * planning. Mesh buffers are created by Upload on first draw, kept between frames and dropped by
 * Evict when unused for a while.
 */
#include <cstdio>
#include <cstdlib>
#include "engine/backend/gl/SceneRenderer.h"

#include "engine/backend/gl/Gl.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/gl/GlShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace engine::gl {
namespace {
// Has to match kMaxLights in kMeshVertex, which sizes the light arrays there.
constexpr int kMaxLights = 4;
// Looked at every 64th frame, so with frames counted one by one a mesh goes after 301 to 364
// frames without a draw.
constexpr uint32_t kEvictAfterFrames = 300;
constexpr GLuint kVertexColorAttribute = 2;  // after position and normal
constexpr GLuint kInstanceAttribute = 3;  // model matrix columns, colour, emission
// One vec4 per location, 3 to 8 in kMeshVertex; a matrix takes four of them because a location
// holds at most four floats.
constexpr GLuint kInstanceAttributes = 6;
static_assert(sizeof(ParticleInstance) == 8 * sizeof(float), "particles go up as eight floats each");

// Orphans last frame's storage (so the driver need not wait for draws still reading it) and
// grows it by doubling.
void Grow(GLuint buffer, size_t bytes, size_t& capacity) {
    // The buffer stays bound on return, and the glBufferSubData that follows in Draw relies on it.
    // The old contents are lost, so the whole array has to be written again.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // From capacity 1000, a need of 1200 bytes gives 2000 and a need of 5000 gives 5000.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

// With a buffer bound, OpenGL reads these pointer arguments as byte offsets into it.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// The six planes of a camera's view volume, from the rows of its view-projection matrix, each
// scaled so that a point's distance to it comes out in world units.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& vp) {
        // glm stores columns first, so row i is gathered from the i-th entry of each column.
        auto row = [&](int i) { return Vector4{vp[0][i], vp[1][i], vp[2][i], vp[3][i]}; };
        const Vector4 w = row(3);
        for (int axis = 0; axis < 3; ++axis) {
            // A visible point has clip x between -w and w, so w + x and w - x are both at least 0;
            // the same holds for y and z. Each plane therefore faces inwards.
            planes[axis * 2] = w + row(axis);
            planes[axis * 2 + 1] = w - row(axis);
        }
        for (Vector4& p : planes) {
            float length = glm::length(Vector3{p});
            if (length > 0) p /= length;
        }
    }
    // Rejects a sphere that lies wholly behind one plane. A sphere near a corner of the volume may
    // pass though it is outside, which costs a draw but never drops something visible.
    bool Touches(const Vector3& centre, float radius) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3{p}, centre) + p.w < -radius) return false;
        return true;
    }
};

// Whether any of an instance's mesh can be in view. A mesh without bounds is always drawn.
bool InView(const Frustum& frustum, const Mesh& mesh, const Matrix4& model) {
    const Bounds& b = mesh.bounds();
    if (b.extents == Vector3{0, 0, 0}) return true;
    // The longest matrix column is the largest scale on any axis, so the sphere still encloses a
    // mesh stretched unevenly. Extents (1, 2, 2) have length 3; with scale 2 the radius is 6.
    float scale = std::max({glm::length(Vector3{model[0]}), glm::length(Vector3{model[1]}), glm::length(Vector3{model[2]})});
    return frustum.Touches(Vector3{model * Vector4{b.center, 1.0f}}, glm::length(b.extents) * scale);
}
}  // namespace

SceneRenderer::SceneRenderer()
    : meshProgram_("mesh", kMeshVertex, kMeshFragment), particleProgram_("particles", kParticleVertex, kParticleFragment) {
    // Filled by position: the order here must follow the order of the fields in mesh_. The same
    // goes for particle_ below.
    mesh_ = {meshProgram_.Uniform("uView"),           meshProgram_.Uniform("uProjection"),
             meshProgram_.Uniform("uAmbient"),        meshProgram_.Uniform("uLightCount"),
             meshProgram_.Uniform("uLightDirection"), meshProgram_.Uniform("uLightColor"),
             meshProgram_.Uniform("uFog"),            meshProgram_.Uniform("uFogColor"),
             meshProgram_.Uniform("uFogRange")};
    particle_ = {particleProgram_.Uniform("uViewProjection"), particleProgram_.Uniform("uRight"),
                 particleProgram_.Uniform("uUp")};

    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &particleBuffer_);
    glGenBuffers(1, &quadBuffer_);
    // Ordered for a triangle strip: lower left, lower right, upper left, upper right. The edge is
    // 1 long, so a particle's size scales it directly.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer bound at this moment, so quadBuffer_ has to be bound
    // before this line.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    for (GLuint a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        // Steps once per particle instead of once per corner. The pointers for these two
        // attributes are set in DrawParticles, as they change with each call.
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

// Needs the context that made the objects to be current. The two programs free themselves in their
// own destructors.
SceneRenderer::~SceneRenderer() {
    for (auto& [mesh, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertexBuffer);
        glDeleteBuffers(1, &gpu.indexBuffer);
    }
    glDeleteVertexArrays(1, &particleVao_);
    GLuint buffers[3] = {instanceBuffer_, particleBuffer_, quadBuffer_};
    glDeleteBuffers(3, buffers);
}

// Returns the mesh's buffers, filled anew if its data changed, or null for a mesh without vertices
// or indices. It may change the bound vertex array, so a caller has to bind the one it wants
// afterwards.
SceneRenderer::GpuMesh* SceneRenderer::Upload(const Mesh& mesh, uint32_t frame) {
    if (mesh.vertices().empty() || mesh.indices().empty()) return nullptr;
    GpuMesh& gpu = meshes_[&mesh];
    // Stamped before the early return, so a mesh that is drawn but unchanged is not evicted.
    gpu.lastFrame = frame;
    if (gpu.vao && gpu.version == mesh.version() && gpu.vertexCount == mesh.vertices().size() &&
        gpu.indexCount == mesh.indices().size())
        return &gpu;
    // No vertex array yet marks an entry that was just added.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
        glBindVertexArray(gpu.vao);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (GLuint i = 0; i < kInstanceAttributes; ++i) {
            glEnableVertexAttribArray(kInstanceAttribute + i);
            glVertexAttribDivisor(kInstanceAttribute + i, 1);
        }
        // The index buffer binding belongs to the vertex array, so it is made while that array is
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    } else {
        // Also brings back the mesh's own index buffer, which the GL_ELEMENT_ARRAY_BUFFER upload
        // below writes to.
        glBindVertexArray(gpu.vao);
    }
    // Positions and normals interleaved, then colours when the mesh has them; a mesh without
    // normals faces up, a vertex without a colour is white. The layout is set again on every
    // upload, since a mesh may gain or lose its colours.
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& c = mesh.colors();
    // Counted in floats: 3 for position and 3 for normal, plus 4 when there are colours.
    const size_t stride = c.empty() ? 6 : 10;
    std::vector<float>& staging = vertexStaging_;
    staging.resize(v.size() * stride);
    for (size_t i = 0; i < v.size(); ++i) {
        Vector3 normal = i < n.size() ? n[i] : Vector3{0, 1, 0};
        float* o = &staging[i * stride];
        o[0] = v[i].x, o[1] = v[i].y, o[2] = v[i].z, o[3] = normal.x, o[4] = normal.y, o[5] = normal.z;
        if (stride == 10) {
            Color color = i < c.size() ? c[i] : Color::White();
            o[6] = color.r, o[7] = color.g, o[8] = color.b, o[9] = color.a;
        }
    }
    // The attribute pointers take the buffer bound here, so this has to come before them. The data
    // may follow later, since the pointers record the buffer and offsets, not its contents.
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    const GLsizei bytes = static_cast<GLsizei>(stride * sizeof(float));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bytes, Offset(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, bytes, Offset(3 * sizeof(float)));
    if (stride == 10) {
        glEnableVertexAttribArray(kVertexColorAttribute);
        glVertexAttribPointer(kVertexColorAttribute, 4, GL_FLOAT, GL_FALSE, bytes, Offset(6 * sizeof(float)));
    } else {
        glDisableVertexAttribArray(kVertexColorAttribute);  // reads the constant white set in DrawMesh
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size() * sizeof(float)), staging.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    // These fields are what the next call compares to decide whether the upload can be skipped;
    // colored tells DrawMesh whether to supply white.
    gpu.version = mesh.version();
    gpu.vertexCount = v.size();
    gpu.colored = stride == 10;
    gpu.indexCount = mesh.indices().size();
    return &gpu;
}

// Frees meshes by the frame of their last Upload. The Mesh pointer serves as a key and is not
// followed here, so the mesh itself may already be gone.
void SceneRenderer::Evict(uint32_t frame) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame - it->second.lastFrame > kEvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertexBuffer);
            glDeleteBuffers(1, &it->second.indexBuffer);
            // erase returns the next entry, so the iterator is advanced in one branch or the
            // other, not both.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// Sets what stays the same for all of one camera's mesh calls and leaves the mesh program in use,
// as DrawMesh expects. It also keeps viewProjection_ for DrawParticles, so it has to run before
// either of them.
void SceneRenderer::SetCamera(const RenderFrame& frame, const CameraView& cam) {
    viewProjection_ = cam.projection * cam.view;
    glUseProgram(meshProgram_.id());
    glUniformMatrix4fv(mesh_.view, 1, GL_FALSE, glm::value_ptr(cam.view));
    glUniformMatrix4fv(mesh_.projection, 1, GL_FALSE, glm::value_ptr(cam.projection));
    const SceneSettings& s = frame.scene;
    glUniform3f(mesh_.ambient, s.ambientLight.r, s.ambientLight.g, s.ambientLight.b);
    // Lights beyond the first four in the frame are left out.
    int lights = std::min<int>(static_cast<int>(frame.lights.size()), kMaxLights);
    // Directions fill the first 12 floats and colours the last 12, so each half goes up as one
    // array. Light 1 has its direction at 3 to 5 and its colour at 15 to 17.
    lightData_.resize(kMaxLights * 6);
    for (int i = 0; i < lights; ++i) {
        const LightView& l = frame.lights[static_cast<size_t>(i)];
        float* d = &lightData_[static_cast<size_t>(i) * 3];
        float* c = &lightData_[static_cast<size_t>(kMaxLights + i) * 3];
        d[0] = l.direction.x, d[1] = l.direction.y, d[2] = l.direction.z;
        c[0] = l.color.r * l.intensity, c[1] = l.color.g * l.intensity, c[2] = l.color.b * l.intensity;
    }
    glUniform1i(mesh_.lightCount, lights);
    if (lights > 0) {
        glUniform3fv(mesh_.lightDirection, lights, lightData_.data());
        glUniform3fv(mesh_.lightColor, lights, lightData_.data() + kMaxLights * 3);
    }
    glUniform1i(mesh_.fog, s.fog ? 1 : 0);
    glUniform3f(mesh_.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    // With start 10 and end 50, a vertex at depth 30 gets fog 0.5 in the shader.
    glUniform2f(mesh_.fogRange, s.fogStart, s.fogEnd);
}

// An instance without a material is drawn white, lit and without emission. The last component of
// the emission is the lighting switch: at 0 the shader skips both lights and fog.
void SceneRenderer::AddInstance(const engine::DrawBatch& batch, size_t i) {
    const Material* m = i < batch.materials.size() ? batch.materials[i] : nullptr;
    Color c = m ? m->color : Color::White();
    Color e = m ? m->emissionColor : Color::Black();
    instances_.push_back({batch.instances[i], c, Vector4{e.r, e.g, e.b, !m || m->lit ? 1.0f : 0.0f}});
}

// Appends one camera's calls to calls_ and records where they begin, where the transparent ones
// begin and where they end. Draw reads these records by camera index, so exactly one has to be
// added per camera.
void SceneRenderer::PlanCamera(const RenderFrame& frame, const CameraView& cam) {
    CameraCalls cc{calls_.size(), 0, 0};
    // Instances wholly outside the view are left out: a software rasteriser pays for every vertex.
    const Frustum frustum(cam.projection * cam.view);

    // Opaque: one call per mesh and submesh, whatever the materials.
    opaque_.clear();
    for (const engine::DrawBatch* b : frame.batches) {
        if (b->transparent || !b->mesh || !cam.Sees(b->layer) || b->instances.empty()) continue;
        opaque_.push_back(b);
    }
    // Brings batches of the same mesh and submesh together so they can join. The order of the
    // addresses has no meaning of its own, and the calls are sorted again by distance.
    std::sort(opaque_.begin(), opaque_.end(), [](const engine::DrawBatch* a, const engine::DrawBatch* b) {
        return a->mesh != b->mesh ? a->mesh < b->mesh : a->subMesh < b->subMesh;
    });
    for (size_t i = 0; i < opaque_.size(); ++i) {
        const engine::DrawBatch& b = *opaque_[i];
        bool joins = i > 0 && opaque_[i - 1]->mesh == b.mesh && opaque_[i - 1]->subMesh == b.subMesh;
        // Begins at the current end of instances_. Since the instances of joined batches are
        // appended one after another, first and count describe one unbroken run.
        if (!joins) calls_.push_back({b.mesh, b.subMesh, instances_.size(), 0, std::numeric_limits<float>::max()});
        Call& call = calls_.back();
        for (size_t k = 0; k < b.instances.size(); ++k) {
            if (!InView(frustum, *b.mesh, b.instances[k])) continue;
            AddInstance(b, k);
            call.count += 1;
            // The nearest instance stands for the whole call, measured from the origin of its
            // matrix and not from its surface.
            call.distance = std::min(call.distance, glm::distance(Vector3{b.instances[k][3]}, cam.position));
        }
    }
    // A mesh with nothing in view makes no call.
    calls_.erase(std::remove_if(calls_.begin() + static_cast<std::ptrdiff_t>(cc.begin), calls_.end(),
                                [](const Call& c) { return c.count == 0; }),
                 calls_.end());
    // Near to far, so that the depth test spares the pixels hidden behind what is drawn first.
    std::sort(calls_.begin() + static_cast<std::ptrdiff_t>(cc.begin), calls_.end(),
              [](const Call& a, const Call& b) { return a.distance < b.distance; });
    // The opaque calls moved during the sort, but their instances did not; each call still finds
    // its own through first.
    cc.transparentBegin = calls_.size();

    // Transparent: far to near, instance by instance; a particle system sorts as a whole.
    transparent_.clear();
    for (const engine::DrawBatch* b : frame.batches) {
        if (!b->transparent || !b->mesh || !cam.Sees(b->layer)) continue;
        for (size_t k = 0; k < b->instances.size(); ++k)
            if (InView(frustum, *b->mesh, b->instances[k]))
                transparent_.push_back({glm::distance(Vector3{b->instances[k][3]}, cam.position), b, nullptr, k});
    }
    for (const ParticleDraw& p : frame.particles) {
        if (!cam.Sees(p.layer) || p.particles.empty()) continue;
        // Placed by its first particle, which is why empty systems are skipped above.
        transparent_.push_back({glm::distance(p.particles.front().position, cam.position), nullptr, &p, 0});
    }
    // Blending depends on what is already in the picture, so farther things have to be drawn
    // first.
    std::sort(transparent_.begin(), transparent_.end(), [](const Transparent& a, const Transparent& b) {
        return a.distance > b.distance;
    });
    for (const Transparent& t : transparent_) {
        const Mesh* mesh = t.batch ? t.batch->mesh : nullptr;
        int subMesh = t.batch ? t.batch->subMesh : 0;
        // Joins neighbours alone, to keep the order: meshes A, A, B, A make three calls. The size
        // check stops the first transparent item from joining the camera's last opaque call.
        // Particles have a null mesh, so particle systems that follow each other share a call.
        bool joins = calls_.size() > cc.transparentBegin && calls_.back().mesh == mesh && calls_.back().subMesh == subMesh;
        // Meshes and particles live in separate arrays, so first counts in the array that fits the
        // kind of call.
        if (!joins) calls_.push_back({mesh, subMesh, mesh ? instances_.size() : particles_.size(), 0, t.distance});
        if (t.batch) {
            AddInstance(*t.batch, t.instance);
            calls_.back().count += 1;
        } else {
            particles_.insert(particles_.end(), t.particles->particles.begin(), t.particles->particles.end());
            calls_.back().count += t.particles->particles.size();
        }
    }
    cc.end = calls_.size();
    cameraCalls_.push_back(cc);
}

// Issues one instanced draw and returns how many calls were made, 0 or 1. Expects the mesh program
// in use with the camera's uniforms set, and the instances already uploaded.
int SceneRenderer::DrawMesh(const Call& call, uint32_t frame) {
    GpuMesh* gpu = Upload(*call.mesh, frame);
    if (!gpu) return 0;
    uint32_t start = 0, count = static_cast<uint32_t>(gpu->indexCount);
    const auto& subs = call.mesh->subMeshes();
    if (!subs.empty()) {
        // An index out of range falls to the nearest submesh: with two submeshes, 5 becomes 1 and
        // -1 becomes 0.
        const SubMesh& s = subs[static_cast<size_t>(std::clamp(call.subMesh, 0, static_cast<int>(subs.size()) - 1))];
        start = s.indexStart, count = s.indexCount;
    }
    if (count == 0 || call.count == 0) return 0;
    glBindVertexArray(gpu->vao);
    // A disabled attribute reads the context's current value, which other programs' arrays on the
    // same location may leave undefined: set it at each draw that relies on it.
    if (!gpu->colored) glVertexAttrib4f(kVertexColorAttribute, 1, 1, 1, 1);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The draw call used here cannot start at a given instance, so the instance pointers are moved
    // to the call's first one before each draw.
    size_t base = call.first * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              Offset(base + i * sizeof(Vector4)));
    glVertexAttribPointer(kInstanceAttribute + 4, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          Offset(base + offsetof(Instance, color)));
    glVertexAttribPointer(kInstanceAttribute + 5, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          Offset(base + offsetof(Instance, emission)));
    // The start is given in bytes: index 36 lies at byte 144.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, Offset(start * sizeof(uint32_t)),
                            static_cast<GLsizei>(call.count));
    return 1;
}

// Draws a run of particles with its own program and vertex array, then restores culling and the
// mesh program, because the next transparent call may be a mesh and does not set them.
int SceneRenderer::DrawParticles(const Call& call, const CameraView& cam) {
    if (call.count == 0) return 0;
    glUseProgram(particleProgram_.id());
    glUniformMatrix4fv(particle_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    glUniform3f(particle_.right, cam.right.x, cam.right.y, cam.right.z);
    glUniform3f(particle_.up, cam.up.x, cam.up.y, cam.up.z);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    // A particle is 32 bytes, so a call starting at particle 10 reads positions and sizes from
    // byte 320 and colours from byte 336.
    size_t base = call.first * sizeof(ParticleInstance);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), Offset(base));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), Offset(base + 4 * sizeof(float)));
    // The quad's corners run counter-clockwise when right and up point that way on screen, which
    // counts as a back face under the GL_CW set in Draw.
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(call.count));
    glEnable(GL_CULL_FACE);
    glUseProgram(meshProgram_.id());
    return 1;
}

// Returns the number of draw calls, 0 when a program did not build. Without cameras it neither
// clears nor draws.
int SceneRenderer::Draw(const RenderFrame& frame, int pixelWidth, int pixelHeight) {
    if (!valid()) return 0;
    if (frame.frameCount % 64 == 0) Evict(frame.frameCount);

    // Plan every camera's calls first, so that the instances and particles go up once.
    instances_.clear();
    particles_.clear();
    calls_.clear();
    cameraCalls_.clear();
    for (const CameraView& cam : frame.cameras) PlanCamera(frame, cam);
    if (!instances_.empty()) {
        Grow(instanceBuffer_, instances_.size() * sizeof(Instance), instanceCapacity_);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data());
    }
    if (!particles_.empty()) {
        Grow(particleBuffer_, particles_.size() * sizeof(ParticleInstance), particleCapacity_);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(particles_.size() * sizeof(ParticleInstance)),
                        particles_.data());
    }

    int calls = 0;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    for (size_t c = 0; c < frame.cameras.size(); ++c) {
        const CameraView& cam = frame.cameras[c];
        const CameraCalls& cc = cameraCalls_[c];
        // A camera size of 0 means the full target, and larger sizes are cut to it: 1024 by 0 on
        // an 800 by 600 target becomes 800 by 600.
        int w = cam.pixelWidth > 0 ? std::min(cam.pixelWidth, pixelWidth) : pixelWidth;
        int h = cam.pixelHeight > 0 ? std::min(cam.pixelHeight, pixelHeight) : pixelHeight;
        glViewport(0, 0, w, h);
        GLbitfield clear = 0;
        if (cam.clearColor) {
            glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.0f);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        if (cam.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
        // The depth mask also governs glClear, so depth writes have to be on before the clear.
        glDepthMask(GL_TRUE);
        if (clear) glClear(clear);
        SetCamera(frame, cam);

        // Set for each camera, since the transparent pass of the one before leaves blending on.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        for (size_t i = cc.begin; i < cc.transparentBegin; ++i) calls += DrawMesh(calls_[i], frame.frameCount);
        if (cc.transparentBegin == cc.end) continue;
        glEnable(GL_BLEND);
        // Alpha uses the factor GL_ONE so that an opaque target stays opaque: source alpha 0.5
        // over 1 gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent things are still hidden by opaque ones, as the depth test stays on, but they
        // do not hide each other.
        glDepthMask(GL_FALSE);
        for (size_t i = cc.transparentBegin; i < cc.end; ++i)
            calls += calls_[i].mesh ? DrawMesh(calls_[i], frame.frameCount) : DrawParticles(calls_[i], cam);
        // Turned back on so that later depth clears and opaque draws take effect.
        glDepthMask(GL_TRUE);
    }
    // Unbound so that later buffer or attribute calls cannot alter a mesh's vertex array.
    glBindVertexArray(0);
    return calls;
}

}  // namespace engine::gl
