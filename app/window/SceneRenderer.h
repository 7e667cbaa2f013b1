#pragma once
// Draws a SceneDrawList with OpenGL: one instanced draw per opaque batch, transparent batches
// blended back to front without depth writes, then blob shadows and particles as soft sprites.
// Lighting: one sun (a fixed direction) and a soft sky/ground ambient.
#include <array>
#include <vector>

#include "app/window/GlUtil.h"
#include "app/window/SceneDrawList.h"

namespace app::window {

class SceneRenderer {
 public:
  /// Needs the window's context current; builds the shaders and the primitives' buffers.
  SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Clears the viewport (width × height pixels) to the sky and draws `list`.
  void Draw(const SceneDrawList& list, int width, int height);
  /// Draw calls of the last Draw (a figure for the inspector and the benchmark).
  int drawCalls() const { return _drawCalls; }

 private:
  struct PrimitiveMesh {
    GlVertexArray vao;
    GlBuffer vertices, indices;
    GLsizei count = 0;  // indices
  };
  void DrawBatches(const std::vector<DrawBatch>& batches);
  void PointInstances(std::uint32_t first);
  void DrawSprites(const SceneDrawList& list);

  GlProgram _lit, _sprite;
  GLint _litViewProj = -1, _litSun = -1, _spriteViewProj = -1;
  std::array<PrimitiveMesh, kPrimitiveCount> _meshes;
  GlBuffer _instanceBuffer;
  GlVertexArray _spriteVao;
  GlBuffer _spriteBuffer;
  std::vector<TexturedVertex> _spriteVertices;
  int _drawCalls = 0;
};

}  // namespace app::window
