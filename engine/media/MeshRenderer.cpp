/*
 * Supplies the mesh that Renderer's bounds calculation needs, looking up the MeshFilter on each
 * call rather than caching it, so a swapped mesh takes effect at once.
 */
#include "engine/media/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/media/MeshFilter.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<MeshRenderer>("MeshRenderer");
}  // namespace

const Mesh* MeshRenderer::mesh() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  return filter ? filter->sharedMesh.Get() : nullptr;
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) { t.Base<Renderer>(); }

}  // namespace engine
