#pragma once
// Small RAII owners of OpenGL objects and shader building. Every call needs the window's OpenGL
// 3.3 core context current on this thread.
#include <epoxy/gl.h>

#include <string>
#include <utility>

#include "engine/core/Math.h"

namespace app::window {

/// The OpenGL the window asks for and its shaders' language (ours and the inspector's).
constexpr int kGlMajor = 3, kGlMinor = 3;
constexpr const char* kGlslVersion = "#version 330 core";

/// Owns one OpenGL name; `Delete` frees it (glDeleteBuffers, glDeleteProgram, ...).
template <void (*Delete)(GLuint)>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint id) : _id(id) {}
  GlName(GlName&& o) noexcept : _id(std::exchange(o._id, 0)) {}
  GlName& operator=(GlName&& o) noexcept {
    if (this != &o) {
      Reset();
      _id = std::exchange(o._id, 0);
    }
    return *this;
  }
  ~GlName() { Reset(); }
  GLuint get() const { return _id; }
  void Reset() {
    if (_id) Delete(_id);
    _id = 0;
  }

 private:
  GLuint _id = 0;
};

void DeleteBuffer(GLuint id);
void DeleteVertexArray(GLuint id);
void DeleteTexture(GLuint id);
void DeleteProgram(GLuint id);
using GlBuffer = GlName<DeleteBuffer>;
using GlVertexArray = GlName<DeleteVertexArray>;
using GlTexture = GlName<DeleteTexture>;
using GlProgram = GlName<DeleteProgram>;

GlBuffer MakeBuffer();
GlVertexArray MakeVertexArray();
GlTexture MakeTexture();
/// Compiles and links a vertex and a fragment shader (kGlslVersion is prepended).
/// Throws std::runtime_error with the driver's log when either fails (a programmer error).
GlProgram BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what);
/// An RGBA8 texture from `pixels` (width × height × 4 bytes, first row at the top), linear filtering.
GlTexture MakeRgbaTexture(int width, int height, const void* pixels);

/// The vertex of every textured, tinted quad the window draws (world sprites and the UI):
/// locations 0 (position), 1 (uv), 2 (colour).
struct TexturedVertex {
  engine::Vector3 position;
  engine::Vector2 uv;
  engine::Vector4 color;
};
/// A vertex array reading TexturedVertex from `buffer` (which the caller keeps alive).
GlVertexArray MakeTexturedVertexArray(const GlBuffer& buffer);
/// Colour blended over what is drawn by its alpha; the framebuffer's alpha accumulates coverage.
void UseAlphaBlending();

}  // namespace app::window
