/*
 * Registers the mesh asset type and exposes its local bounds, as centre and full size, to
 * reflection.
 */
#include "engine/media/Mesh.h"

#include "engine/reflect/Reflect.h"

namespace engine {

void Mesh::Reflect(TypeBuilder<Mesh>& t) {
  t.Base<ScriptableObject>().Field("center", &Mesh::center).Field("size", &Mesh::size);
}

namespace {
const bool kRegistered = RegisterType<Mesh>("Mesh");
}  // namespace

}  // namespace engine
