/*
 * Manages a renderer's material slots and computes its world box. The shared calls read and write
 * the slots directly, while material and materials go through OwnCopy, which replaces a slot's
 * asset with a private instance and records it in _instances. A subclass supplies the mesh whose
 * local box bounds transforms.
 */
#include "engine/media/Renderer.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/media/Mesh.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<Renderer>("Renderer");
}  // namespace

Material* Renderer::sharedMaterial() const { return _materials.empty() ? nullptr : _materials.front().Get(); }

void Renderer::SetSharedMaterial(Material* material) {
  // An empty list gains its first slot, even for a null material; otherwise slot 0 changes and the
  // rest stay.
  if (_materials.empty()) _materials.emplace_back(material);
  else _materials.front().Reset(material);
}

std::vector<Material*> Renderer::sharedMaterials() const {
  std::vector<Material*> out;
  out.reserve(_materials.size());
  for (const Ref<Material>& m : _materials) out.push_back(m.Get());
  return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
  _materials.assign(materials.begin(), materials.end());
}

Material* Renderer::OwnCopy(std::size_t slot) {
  Material* current = _materials[slot].Get();
  if (!current) return nullptr;
  // A slot that already holds one of this renderer's copies is returned as is; otherwise each read
  // would make another copy.
  if (std::find(_instances.begin(), _instances.end(), current) != _instances.end()) return current;
  Material* copy = Material::Instantiate(*current);
  copy->name = current->name + " (Instance)";
  _instances.emplace_back(copy);
  // From here on the shared getters return the copy for this slot too.
  _materials[slot].Reset(copy);
  return copy;
}

Material* Renderer::material() { return _materials.empty() ? nullptr : OwnCopy(0); }

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  out.reserve(_materials.size());
  for (std::size_t i = 0; i < _materials.size(); ++i) out.push_back(OwnCopy(i));
  return out;
}

Bounds Renderer::bounds() const {
  const Transform& t = transform();
  const Mesh* m = mesh();
  if (!m) return Bounds{t.position(), Vector3(0)};
  const Bounds local = m->bounds();
  const glm::mat4 toWorld = t.localToWorldMatrix();
  // The limits start inverted, so the first corner sets both.
  Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 of corner pick the x, y and z side: corner 5 gives (1, -1, 1). All eight are
    // needed because rotation can make any of them the outermost.
    const Vector3 sign(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f);
    const Vector3 p = Vector3(toWorld * glm::vec4(local.center + sign * local.extents, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
  t.Base<Component>()
      .Property("enabled", &Renderer::enabled, &Renderer::SetEnabled, true)
      .Field("materials", &Renderer::_materials);
}

}  // namespace engine
