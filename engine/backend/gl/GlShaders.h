#pragma once
#include <string_view>

namespace engine::gl {

// Shader sources. They stay within what OpenGL ES 3.0 also accepts: only the version line differs
// on a phone ("#version 300 es"); every float has an explicit precision, no fixed-pipeline names.

/// Lit and unlit meshes. Per instance: the world matrix (attributes 3..6), the colour (7) and the
/// emission with the lighting switch in w (8).
extern const std::string_view kMeshVertex;
extern const std::string_view kMeshFragment;
/// Camera-facing quads, one {position, size} and colour per instance; the colour already holds the
/// material's tint.
extern const std::string_view kParticleVertex;
extern const std::string_view kParticleFragment;
/// UI quads and glyphs: position, uv, colour per vertex; one texture.
extern const std::string_view kUIVertex;
extern const std::string_view kUIFragment;

/// Words that have no place in a shader meant for both OpenGL 3.3 core and OpenGL ES 3.0.
bool UsesDesktopOnlyConstructs(std::string_view source, std::string_view* found = nullptr);

}  // namespace engine::gl
