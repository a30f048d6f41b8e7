/*
 * Draws a RenderFrame's meshes and particles with instanced OpenGL calls. Draw first copies the
 * instance matrices and particles of the whole frame into two stream buffers and notes where each
 * batch or system starts. For each camera it then clears, sets the shared uniforms through
 * SetCamera, sorts what the camera sees, and issues the draws through DrawBatch and DrawParticles.
 * DrawBatch gets its vertex array from Upload, which refills GPU buffers only when the mesh
 * changed. The mesh program is expected to be current between draws.
 */
#include "engine/backend/desktop/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/desktop/GlShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace engine::gl {
namespace {
constexpr int kMaxLights = 4;
constexpr uint32_t kEvictAfterFrames = 300;
// A matrix attribute takes four locations, one per column, so the instance matrix fills 3 to 6.
constexpr GLuint kInstanceAttribute = 3;
static_assert(sizeof(ParticleInstance) == 8 * sizeof(float), "particles go up as eight floats each");

// Orphans last frame's storage (so the driver need not wait for draws still reading it) and
// grows it by doubling.
void Grow(GLuint buffer, size_t bytes, size_t& capacity) {
    // Leaves the buffer bound for the caller's glBufferSubData. With a capacity of 1000 bytes, a
    // need of 1200 grows it to 2000 and a need of 5000 to 5000.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

SceneRenderer::SceneRenderer()
    : meshProgram_("mesh", kMeshVertex, kMeshFragment), particleProgram_("particles", kParticleVertex, kParticleFragment) {
    // Filled by position, so the order here must match the order of the struct's fields in the
    // header.
    mesh_ = {meshProgram_.Uniform("uView"), meshProgram_.Uniform("uProjection"), meshProgram_.Uniform("uColor"),
             meshProgram_.Uniform("uEmission"), meshProgram_.Uniform("uLit"), meshProgram_.Uniform("uAmbient"),
             meshProgram_.Uniform("uLightCount"), meshProgram_.Uniform("uLightDirection"),
             meshProgram_.Uniform("uLightColor"), meshProgram_.Uniform("uFog"), meshProgram_.Uniform("uFogColor"),
             meshProgram_.Uniform("uFogRange")};
    particle_ = {particleProgram_.Uniform("uViewProjection"), particleProgram_.Uniform("uRight"),
                 particleProgram_.Uniform("uUp"), particleProgram_.Uniform("uTint")};

    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &particleBuffer_);
    glGenBuffers(1, &quadBuffer_);
    // A unit square around the origin, its corners in triangle strip order.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    // One step per particle instead of per corner. The pointers of these two attributes are set in
    // DrawParticles, because their offset differs from draw to draw.
    for (GLuint a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

// Needs the OpenGL context still current; the two programs delete themselves afterwards.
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

// Returns the mesh's GPU copy, filling it first if it is new or changed, or null for a mesh
// without vertices or indices. The pointer stays good while other meshes are added, since
// unordered_map does not move its elements; only Evict removes them.
SceneRenderer::GpuMesh* SceneRenderer::Upload(const Mesh& mesh, uint32_t frame) {
    if (mesh.vertices().empty() || mesh.indices().empty()) return nullptr;
    GpuMesh& gpu = meshes_[&mesh];
    // Stamped before the early return, so drawing an unchanged mesh also counts as use.
    gpu.lastFrame = frame;
    if (gpu.vao && gpu.version == mesh.version() && gpu.vertexCount == mesh.vertices().size() &&
        gpu.indexCount == mesh.indices().size())
        return &gpu;
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), Offset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), Offset(3 * sizeof(float)));
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(kInstanceAttribute + i);
            glVertexAttribDivisor(kInstanceAttribute + i, 1);
        }
        // The index buffer binding is stored in the vertex array, so it is made once while that
        // array is bound. A later refill only has to bind the array for GL_ELEMENT_ARRAY_BUFFER to
        // mean this mesh's buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    } else {
        glBindVertexArray(gpu.vao);
    }
    // Positions and normals interleaved; a mesh without normals faces up.
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    // A member, so its memory is reused from one upload to the next.
    std::vector<float>& staging = vertexStaging_;
    staging.resize(v.size() * 6);
    for (size_t i = 0; i < v.size(); ++i) {
        Vector3 normal = i < n.size() ? n[i] : Vector3{0, 1, 0};
        float* o = &staging[i * 6];
        o[0] = v[i].x, o[1] = v[i].y, o[2] = v[i].z, o[3] = normal.x, o[4] = normal.y, o[5] = normal.z;
    }
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size() * sizeof(float)), staging.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    gpu.version = mesh.version();
    gpu.vertexCount = v.size();
    gpu.indexCount = mesh.indices().size();
    return &gpu;
}

void SceneRenderer::Evict(uint32_t frame) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // Unsigned subtraction stays right when the frame counter wraps: frame 10 less a last use
        // at 0xFFFFFFF0 is 26.
        if (frame - it->second.lastFrame > kEvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertexBuffer);
            glDeleteBuffers(1, &it->second.indexBuffer);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::SetCamera(const RenderFrame& frame, const CameraView& cam) {
    // Kept for DrawParticles, whose program takes the product.
    viewProjection_ = cam.projection * cam.view;
    // glUniform calls write to the current program, and DrawBatch later counts on this one still
    // being in use.
    glUseProgram(meshProgram_.id());
    glUniformMatrix4fv(mesh_.view, 1, GL_FALSE, glm::value_ptr(cam.view));
    glUniformMatrix4fv(mesh_.projection, 1, GL_FALSE, glm::value_ptr(cam.projection));
    const SceneSettings& s = frame.scene;
    glUniform3f(mesh_.ambient, s.ambientLight.r, s.ambientLight.g, s.ambientLight.b);
    // Lights past the fourth are ignored; the order of frame.lights decides which stay.
    int lights = std::min<int>(static_cast<int>(frame.lights.size()), kMaxLights);
    // Directions fill the first half and colours the second, which starts at float 12 however many
    // lights there are. Two lights use floats 0 to 5 and 12 to 17.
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
    glUniform2f(mesh_.fogRange, s.fogStart, s.fogEnd);
}

// Without a material the batch is drawn lit, in white and with no emission.
void SceneRenderer::SetMaterial(const Material* m) {
    Color c = m ? m->color : Color::White();
    Color e = m ? m->emissionColor : Color::Black();
    glUniform4f(mesh_.color, c.r, c.g, c.b, c.a);
    glUniform3f(mesh_.emission, e.r, e.g, e.b);
    glUniform1i(mesh_.lit, !m || m->lit ? 1 : 0);
}

int SceneRenderer::DrawBatch(const engine::DrawBatch& batch, size_t firstInstance, uint32_t frame) {
    if (!batch.mesh || batch.instances.empty()) return 0;
    GpuMesh* gpu = Upload(*batch.mesh, frame);
    if (!gpu) return 0;
    uint32_t start = 0, count = static_cast<uint32_t>(gpu->indexCount);
    const auto& subs = batch.mesh->subMeshes();
    if (!subs.empty()) {
        // An index out of range takes the nearest submesh: with three submeshes, 5 becomes 2.
        const SubMesh& s = subs[static_cast<size_t>(std::clamp(batch.subMesh, 0, static_cast<int>(subs.size()) - 1))];
        start = s.indexStart, count = s.indexCount;
    }
    if (count == 0) return 0;
    // Bound here because Upload returns without binding when the mesh is unchanged.
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The draw call takes no first instance, so the attribute pointers are moved to the batch's
    // matrices instead. With 64-byte matrices, a batch that starts at instance 10 reads its
    // columns from bytes 640, 656, 672 and 688.
    size_t base = firstInstance * sizeof(Matrix4);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                              Offset(base + i * sizeof(Vector4)));
    SetMaterial(batch.material);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, Offset(start * sizeof(uint32_t)),
                            static_cast<GLsizei>(batch.instances.size()));
    return 1;
}

int SceneRenderer::DrawParticles(const ParticleDraw& draw, size_t firstParticle, const CameraView& cam) {
    if (draw.particles.empty()) return 0;
    glUseProgram(particleProgram_.id());
    glUniformMatrix4fv(particle_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    glUniform3f(particle_.right, cam.right.x, cam.right.y, cam.right.z);
    glUniform3f(particle_.up, cam.up.x, cam.up.y, cam.up.z);
    Color tint = draw.material ? draw.material->color : Color::White();
    glUniform4f(particle_.tint, tint.r, tint.g, tint.b, tint.a);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    size_t base = firstParticle * sizeof(ParticleInstance);
    // Each particle's eight floats are read as two attributes of four.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), Offset(base));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), Offset(base + 4 * sizeof(float)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(draw.particles.size()));
    // Transparent batches may follow in the same sorted list, and DrawBatch and SetMaterial do not
    // select a program themselves.
    glUseProgram(meshProgram_.id());
    return 1;
}

int SceneRenderer::Draw(const RenderFrame& frame, int pixelWidth, int pixelHeight) {
    if (!valid()) return 0;
    // Sweeps before anything is uploaded, so no GpuMesh pointer in use can be erased. A mesh last
    // drawn in frame 100 survives the sweep at 384, being 284 frames old, and goes at 448.
    if (frame.frameCount % 64 == 0) Evict(frame.frameCount);

    // Stage the frame's instance matrices and particles once for every camera.
    instances_.clear();
    batchStarts_.clear();
    for (const engine::DrawBatch* b : frame.batches) {
        // Empty batches get an entry too, so that batchStarts_ keeps the same indices as
        // frame.batches.
        batchStarts_.push_back(instances_.size());
        instances_.insert(instances_.end(), b->instances.begin(), b->instances.end());
    }
    particles_.clear();
    particleStarts_.clear();
    for (const ParticleDraw& p : frame.particles) {
        // The staging vector counts floats, the draws count particles. Systems of 3 and 5
        // particles start at 0 and 3.
        particleStarts_.push_back(particles_.size() / 8);
        const float* f = reinterpret_cast<const float*>(p.particles.data());
        particles_.insert(particles_.end(), f, f + p.particles.size() * 8);
    }
    if (!instances_.empty()) {
        Grow(instanceBuffer_, instances_.size() * sizeof(Matrix4), instanceCapacity_);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances_.size() * sizeof(Matrix4)), instances_.data());
    }
    if (!particles_.empty()) {
        Grow(particleBuffer_, particles_.size() * sizeof(float), particleCapacity_);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(particles_.size() * sizeof(float)), particles_.data());
    }

    int calls = 0;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Triangles that run clockwise on screen are the front faces; the others are culled.
    glFrontFace(GL_CW);
    for (const CameraView& cam : frame.cameras) {
        // A camera size of zero or less means the whole target, and a larger one is cut down to
        // it.
        int w = cam.pixelWidth > 0 ? std::min(cam.pixelWidth, pixelWidth) : pixelWidth;
        int h = cam.pixelHeight > 0 ? std::min(cam.pixelHeight, pixelHeight) : pixelHeight;
        glViewport(0, 0, w, h);
        GLbitfield clear = 0;
        if (cam.clearColor) {
            glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.0f);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        if (cam.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
        // glClear obeys the depth mask: with writes off, the depth buffer would keep its old
        // contents.
        glDepthMask(GL_TRUE);
        if (clear) glClear(clear);
        SetCamera(frame, cam);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        // Both lists are rebuilt for each camera, as distances and visible layers depend on it.
        transparent_.clear();
        opaque_.clear();
        for (size_t i = 0; i < frame.batches.size(); ++i) {
            const engine::DrawBatch& b = *frame.batches[i];
            if (!cam.Sees(b.layer) || b.instances.empty()) continue;
            // Column 3 of a matrix is its translation. The first instance stands for the whole
            // batch, which is one draw and cannot be sorted inside.
            float distance = glm::distance(Vector3{b.instances.front()[3]}, cam.position);
            if (b.material && b.material->transparent()) transparent_.push_back({distance, &b, nullptr, batchStarts_[i]});
            else opaque_.push_back({distance, i});
        }
        // Near to far, so that the depth test spares the pixels hidden behind what is drawn first.
        std::sort(opaque_.begin(), opaque_.end(), [](const Opaque& a, const Opaque& b) { return a.distance < b.distance; });
        for (const Opaque& o : opaque_) calls += DrawBatch(*frame.batches[o.batch], batchStarts_[o.batch], frame.frameCount);
        for (size_t i = 0; i < frame.particles.size(); ++i) {
            const ParticleDraw& p = frame.particles[i];
            if (!cam.Sees(p.layer) || p.particles.empty()) continue;
            transparent_.push_back({glm::distance(p.particles.front().position, cam.position), nullptr, &p, particleStarts_[i]});
        }
        if (transparent_.empty()) continue;
        // Far to near: what is nearer blends over what lies behind it.
        std::sort(transparent_.begin(), transparent_.end(),
                  [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
        // 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against the opaque depth but write none, so they
        // cannot hide one another.
        glDepthMask(GL_FALSE);
        for (const Transparent& t : transparent_) {
            if (t.batch) calls += DrawBatch(*t.batch, t.firstInstance, frame.frameCount);
            else {
                // The quad's corners run counterclockwise in their own plane, while front faces
                // here are clockwise.
                glDisable(GL_CULL_FACE);
                calls += DrawParticles(*t.particles, t.firstInstance, cam);
                glEnable(GL_CULL_FACE);
            }
        }
        glDepthMask(GL_TRUE);
    }
    // Otherwise a later index buffer binding would be stored in the last mesh's vertex array.
    glBindVertexArray(0);
    return calls;
}

}  // namespace engine::gl
