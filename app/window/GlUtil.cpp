/*
 * Creates OpenGL objects and hands them out in move-only owners, so an early return or a throw
 * still frees them. Shader building goes through Compile for each stage and then links; the
 * texture and vertex array builders start from the plain Make functions and add their state. These
 * calls change the context's current bindings, so callers should bind what they need afterwards.
 */
#include "app/window/GlUtil.h"

#include <cstddef>
#include <stdexcept>

namespace app::window {

// GlName wants a deleter that takes one id, while most of the GL calls take a count and an array;
// these adapt them.
void DeleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void DeleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void DeleteTexture(GLuint id) { glDeleteTextures(1, &id); }
void DeleteProgram(GLuint id) { glDeleteProgram(id); }

GlBuffer MakeBuffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return GlBuffer(id);
}

GlVertexArray MakeVertexArray() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return GlVertexArray(id);
}

GlTexture MakeTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return GlTexture(id);
}

namespace {

GLuint Compile(GLenum kind, const char* source, const char* what) {
  const GLuint shader = glCreateShader(kind);
  // The version directive must come before any other shader code and needs its own line, hence the
  // separate newline. Null lengths below mean each part is zero-terminated.
  const char* parts[] = {kGlslVersion, "\n", source};
  glShaderSource(shader, 3, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    // The shader is a bare id without an owner, so it is freed by hand before the throw.
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader '") + what + "' does not compile: " + log);
  }
  return shader;
}

}  // namespace

GlProgram BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, what);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, what);
  GlProgram program(glCreateProgram());
  glAttachShader(program.get(), vs);
  glAttachShader(program.get(), fs);
  glLinkProgram(program.get());
  // Deleting an attached shader only marks it; GL frees it once the program that holds it is gone.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program.get(), sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader '") + what + "' does not link: " + log);
  }
  return program;
}

GlTexture MakeRgbaTexture(int width, int height, const void* pixels) {
  GlTexture t = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, t.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without this
  // the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // With repeat, linear filtering at the border would mix in texels from the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

GlVertexArray MakeTexturedVertexArray(const GlBuffer& buffer) {
  GlVertexArray vao = MakeVertexArray();
  glBindVertexArray(vao.get());
  // Each glVertexAttribPointer call records the buffer bound at that moment, so this bind must
  // come before them.
  glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
  constexpr GLsizei kStride = sizeof(TexturedVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(offsetof(TexturedVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(offsetof(TexturedVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(offsetof(TexturedVertex, color)));
  glBindVertexArray(0);
  return vao;
}

void UseAlphaBlending() {
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 =
  // 0.75, where the colour factors would leave it at 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace app::window
