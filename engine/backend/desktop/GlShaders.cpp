/*
 * Holds the GLSL 3.30 sources for drawing meshes, particles and UI, as vertex and fragment pairs,
 * and a check that searches a shader source for listed constructs. Within a pair the out variables
 * of the vertex stage must match the in variables of the fragment stage by name and type. The
 * attribute locations are fixed in the text, so vertex buffers have to be laid out to suit them.
 */
#include "engine/backend/desktop/GlShaders.h"

#include <array>

namespace engine::gl {

// The model matrix arrives as four column vectors in attributes 3 to 6, which lets it differ per
// instance. The normal leaves at whatever length the matrix gives it; the fragment stage
// normalises it.
const std::string_view kMeshVertex = R"(#version 330 core
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Unlit surfaces return early, without light or fog. Light directions point the way the light
// travels, hence the minus sign, and are not normalised here, so they should come in at unit
// length. Fog grows linearly between the two ends of uFogRange: with (10, 30), a point 20 away is
// half fog. Alpha is left out of both light and fog.
const std::string_view kMeshFragment = R"(#version 330 core
precision highp float;
const int kMaxLights = 4;
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[kMaxLights];
uniform vec3 uLightColor[kMaxLights];
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    if (uLit == 0) {
        fragColor = vec4(uColor.rgb + uEmission, uColor.a);
        return;
    }
    float len = length(vNormal);
    vec3 n = len > 0.0 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    vec3 light = uAmbient;
    for (int i = 0; i < kMaxLights; ++i) {
        if (i >= uLightCount) break;
        light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
    }
    vec3 rgb = uColor.rgb * light + uEmission;
    if (uFog != 0) {
        float d = distance(vWorld, uCameraPosition);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f);
    }
    fragColor = vec4(rgb, uColor.a);
}
)";

// Builds a quad facing the camera, given the camera's right and up axes: corner (0.5, -0.5) at
// size 2 lands one unit right of the centre and one unit down.
const std::string_view kParticleVertex = R"(#version 330 core
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vec3 p = aCenterSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCenterSize.w;
    vColor = aColor;
    vCorner = aCorner;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

const std::string_view kParticleFragment = R"(#version 330 core
precision highp float;
in vec4 vColor;
in vec2 vCorner;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
    fragColor = vColor * uTint;
}
)";

const std::string_view kUIVertex = R"(#version 330 core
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

const std::string_view kUIFragment = R"(#version 330 core
precision highp float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUV) * vColor;
}
)";

// A plain substring search, so a word inside a comment or a longer identifier counts too. The word
// reported is the first in list order, not in source order; it points to static text and stays
// valid. Without a match, found is not written.
bool UsesDesktopOnlyConstructs(std::string_view source, std::string_view* found) {
    static constexpr std::array<std::string_view, 16> kWords = {
        "gl_FragColor", "gl_FragData", "texture2D", "attribute ", "varying ", "gl_ModelView",
        "gl_ProjectionMatrix", "gl_Vertex", "gl_Normal", "gl_MultiTexCoord", "ftransform", "#extension",
        "double", "noperspective", "gl_ClipDistance", "sampler1D"};
    for (std::string_view w : kWords) {
        if (source.find(w) != std::string_view::npos) {
            if (found) *found = w;
            return true;
        }
    }
    return false;
}

}  // namespace engine::gl
