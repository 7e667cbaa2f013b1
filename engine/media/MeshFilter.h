#pragma once
// Holds the mesh that the object's MeshRenderer draws.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/Mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  /// The shared mesh asset; null when none is set.
  Ref<Mesh> sharedMesh;

  static void Reflect(TypeBuilder<MeshFilter>& t);
};

}  // namespace engine
