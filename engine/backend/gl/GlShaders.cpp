/*
 * Holds the GLSL text for meshes, particles and the UI, plus a word check that keeps such text
 * portable. The bodies carry no version line; it is kept apart because it differs between the web
 * and the desktop build. Attribute locations and uniform names are a contract with the C++ side,
 * which sets up its vertex arrays by number and looks uniforms up by name, so a change here needs
 * the same change there.
 */
#include "engine/backend/gl/GlShaders.h"

#include <array>

namespace engine::gl {

#ifdef __EMSCRIPTEN__
// GLSL ES accepts #version on the very first line and nowhere else, so this has to go in front of
// a body, each of which opens with a line break.
const std::string_view kVersionLine = "#version 300 es\n";
#else
const std::string_view kVersionLine = "#version 330 core\n";
#endif

// Lighting and fog are worked out per vertex: directional lights over flat and gently curved
// shapes look the same, and a software rasteriser spends its time in the fragment stage. Fog runs
// on the depth along the view, which interpolates exactly across a face. The colour is the
// instance's times the vertex's (white for a mesh without colours), shaded across the face.
const std::string_view kMeshVertex = R"(
precision highp float;
const int kMaxLights = 4;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aVertexColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aEmission;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[kMaxLights];
uniform vec3 uLightColor[kMaxLights];
uniform int uFog;
uniform vec2 uFogRange;
out vec3 vLight;
out float vFog;
out vec4 vColor;
flat out vec3 vEmission;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 eye = uView * (model * vec4(aPosition, 1.0));
    gl_Position = uProjection * eye;
    vColor = aColor * aVertexColor;
    vEmission = aEmission.rgb;
    vLight = vec3(1.0);
    vFog = 0.0;
    if (aEmission.w == 0.0) return;
    vec3 n = mat3(model) * aNormal;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
    vec3 light = uAmbient;
    for (int i = 0; i < kMaxLights; ++i) {
        if (i >= uLightCount) break;
        light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
    }
    vLight = light;
    if (uFog != 0) vFog = clamp((-eye.z - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
}
)";

// Fog is mixed in after emission, so glowing parts fade with distance too, while alpha stays as it
// was. With vFog 0.25 the result is three quarters own colour and one quarter uFogColor. Unlit
// instances arrive with vLight 1 and vFog 0 and so show plain colour plus emission.
const std::string_view kMeshFragment = R"(
precision highp float;
in vec3 vLight;
in float vFog;
in vec4 vColor;
flat in vec3 vEmission;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec3 rgb = vColor.rgb * vLight + vEmission;
    fragColor = vec4(mix(rgb, uFogColor, vFog), vColor.a);
}
)";

// Builds the quad in world space from the camera's right and up vectors. Corners run from -0.5 to
// 0.5, so size is the full edge: size 4 at corner (0.5, 0.5) lands 2 units right and 2 up from the
// centre.
const std::string_view kParticleVertex = R"(
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
void main() {
    vec3 p = aCenterSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCenterSize.w;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

const std::string_view kParticleFragment = R"(
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

const std::string_view kUIVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The product lets one shader serve glyphs and plain shapes: a white texel with coverage in alpha
// takes on the vertex colour, and coverage 0.5 under alpha 0.5 gives 0.25.
const std::string_view kUIFragment = R"(
precision highp float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUV) * vColor;
}
)";

// A plain substring search, so a listed word also counts inside a comment or a longer name. When
// several occur, the first in the list's order is reported, not the first in the source. On false,
// found is left untouched.
bool UsesDesktopOnlyConstructs(std::string_view source, std::string_view* found) {
    static constexpr std::array<std::string_view, 16> kWords = {
        "gl_FragColor", "gl_FragData", "texture2D", "attribute ", "varying ", "gl_ModelView",
        "gl_ProjectionMatrix", "gl_Vertex", "gl_Normal", "gl_MultiTexCoord", "ftransform", "#extension",
        "double", "noperspective", "gl_ClipDistance", "sampler1D"};
    for (std::string_view w : kWords) {
        if (source.find(w) != std::string_view::npos) {
            // Points into the static list, not into source, so it stays valid after source is
            // gone.
            if (found) *found = w;
            return true;
        }
    }
    return false;
}

}  // namespace engine::gl
