/*
 * Builds an OpenGL program from two shader sources and owns its id. The constructor compiles both
 * through Compile, links them, and sets id_ only once all of that has worked; failures are logged
 * and leave id_ at 0, which the destructor and Uniform check for.
 */
#include "engine/backend/gl/GlProgram.h"

#include "engine/backend/gl/Gl.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {

GLuint Compile(std::string_view name, GLenum kind, std::string_view source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.data();
    auto length = static_cast<GLint>(source.size());
    // The length is passed because a string_view need not end in a null character.
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Errorf("Renderer: the {} shader of '{}' does not compile: {}",
                    kind == GL_VERTEX_SHADER ? "vertex" : "fragment", name, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Program::Program(std::string_view name, std::string_view vertex, std::string_view fragment) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        // One of the two may have compiled even though the other failed.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // OpenGL keeps an attached shader until its program is deleted, so these can be released now.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Errorf("Renderer: the shaders of '{}' do not link: {}", name, log);
        glDeleteProgram(program);
        return;
    }
    id_ = program;
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

// The source is left with 0, so the id is deleted just once.
Program::Program(Program&& o) noexcept : id_(std::exchange(o.id_, 0)) {}

Program& Program::operator=(Program&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}

// glUniform calls ignore location -1, so callers can set a uniform the program lacks without
// checking.
int Program::Uniform(const char* name) const { return id_ ? glGetUniformLocation(id_, name) : -1; }

}  // namespace engine::gl
