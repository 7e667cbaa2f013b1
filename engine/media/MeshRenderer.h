#pragma once
// Draws the mesh of the object's MeshFilter.
#include "engine/media/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  /// The MeshFilter's shared mesh on the same object, or null.
  const Mesh* mesh() const override;
  static void Reflect(TypeBuilder<MeshRenderer>& t);
};

}  // namespace engine
