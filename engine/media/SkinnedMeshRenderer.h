#pragma once
// Draws a character's deformable mesh, which it holds itself (no MeshFilter). Headless runs do
// not deform it: its bounds are the mesh's bounds under the renderer's transform.
#include "engine/core/Ref.h"
#include "engine/media/Mesh.h"
#include "engine/media/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
 public:
  Ref<Mesh> sharedMesh;

  const Mesh* mesh() const override { return sharedMesh.Get(); }
  static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t);
};

}  // namespace engine
