/*
 * Registers the skinned mesh renderer with reflection and exposes its mesh on top of what the
 * Renderer base reflects.
 */
#include "engine/media/SkinnedMeshRenderer.h"

#include "engine/reflect/Reflect.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<SkinnedMeshRenderer>("SkinnedMeshRenderer");
}  // namespace

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
  t.Base<Renderer>().Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
}

}  // namespace engine
