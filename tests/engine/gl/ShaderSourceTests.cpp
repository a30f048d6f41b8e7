/*
 * Checks the text of the shader sources without compiling them. The built-in shaders must keep to
 * a form that can be carried over to OpenGL ES, and the checker that guards this,
 * UsesDesktopOnlyConstructs, is itself tested against snippets it must reject and one it must
 * accept.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/gl/GlShaders.h"

using namespace engine;

namespace {
struct Source {
    const char* name;
    std::string_view text;
};
// A new shader is covered by both the header and the word checks once it is listed here.
const Source kSources[] = {
    {"mesh vertex", gl::kMeshVertex},         {"mesh fragment", gl::kMeshFragment},
    {"particle vertex", gl::kParticleVertex}, {"particle fragment", gl::kParticleFragment},
    {"ui vertex", gl::kUIVertex},             {"ui fragment", gl::kUIFragment},
};
}  // namespace

TEST(ShaderSources, AreCoreProfileWithExplicitPrecisionAndNoDesktopOnlyWords) {
    for (const Source& s : kSources) {
        SCOPED_TRACE(s.name);
        // Swapping this one line for "#version 300 es" must be all a phone port needs.
        EXPECT_EQ(s.text.substr(0, 18), "#version 330 core\n");
        EXPECT_NE(s.text.find("precision highp float;"), std::string_view::npos);
        std::string_view found;
        EXPECT_FALSE(gl::UsesDesktopOnlyConstructs(s.text, &found)) << found;
        // A source that never mentions gl_Position is taken to be a fragment shader.
        if (s.text.find("gl_Position") == std::string_view::npos) {
            EXPECT_NE(s.text.find("out vec4 fragColor;"), std::string_view::npos) << "a fragment shader names its output";
        }
    }
}

TEST(ShaderSources, CheckerFindsFixedPipelineAndOldGlslWords) {
    // Each snippet is paired with the word to be reported. That word may be the start of a longer
    // name, as gl_ModelView is here, and "attribute " and "varying " include the space after them.
    const std::pair<const char*, const char*> kBad[] = {
        {"void main() { gl_FragColor = vec4(1.0); }", "gl_FragColor"},
        {"uniform sampler2D t; void main() { vec4 c = texture2D(t, vec2(0.0)); }", "texture2D"},
        {"attribute vec3 p;", "attribute "},
        {"varying vec2 uv;", "varying "},
        {"void main() { gl_Position = ftransform(); }", "ftransform"},
        {"void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }", "gl_ModelView"},
        {"#extension GL_ARB_gpu_shader5 : require", "#extension"},
        {"double d = 1.0;", "double"},
    };
    for (auto [source, word] : kBad) {
        std::string_view found;
        EXPECT_TRUE(gl::UsesDesktopOnlyConstructs(source, &found)) << source;
        EXPECT_EQ(found, word);
    }
    // The output fragColor must not be mistaken for the old gl_FragColor.
    EXPECT_FALSE(gl::UsesDesktopOnlyConstructs("in vec2 uv; out vec4 fragColor; void main() { fragColor = vec4(uv, 0.0, 1.0); }"));
}
