/*
 * Registers the mesh filter component and exposes its one field, the shared mesh reference, to
 * reflection.
 */
#include "engine/media/MeshFilter.h"

#include "engine/reflect/Reflect.h"

namespace engine {

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) { t.Base<Component>().Field("sharedMesh", &MeshFilter::sharedMesh); }

namespace {
const bool kRegistered = RegisterType<MeshFilter>("MeshFilter");
}  // namespace

}  // namespace engine
