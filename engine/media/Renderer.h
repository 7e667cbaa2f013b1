#pragma once
// Base of the components that draw an object: an enabled flag, a list of materials and a
// world-space bounding box. Reading `material` or `materials` gives this renderer its own copies
// (named "<name> (Instance)") the first time, so changing them leaves the shared assets alone;
// the `shared` forms read and set the assets themselves.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/Material.h"
#include "engine/physics/Collider.h"

namespace engine {

class Mesh;

class Renderer : public Component {
 public:
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled) { _enabled = enabled; }

  /// The first material (null when the list is empty or the material is gone).
  Material* sharedMaterial() const;
  void SetSharedMaterial(Material* material);
  std::vector<Material*> sharedMaterials() const;
  void SetSharedMaterials(const std::vector<Material*>& materials);

  /// This renderer's own copy of the first material, made on first read; null when there is
  /// no material. The copy is owned by the run.
  Material* material();
  /// Own copies of every material, in order (empty slots stay null).
  std::vector<Material*> materials();
  void SetMaterial(Material* material) { SetSharedMaterial(material); }
  void SetMaterials(const std::vector<Material*>& materials) { SetSharedMaterials(materials); }

  /// World-space box around the drawn mesh (transform applied); a zero-size box at the object's
  /// position when there is no mesh.
  Bounds bounds() const;
  /// The mesh this renderer draws, or null.
  virtual const Mesh* mesh() const = 0;

  static void Reflect(TypeBuilder<Renderer>& t);

 protected:
  Renderer() = default;

 private:
  Material* OwnCopy(std::size_t slot);
  bool _enabled = true;
  std::vector<Ref<Material>> _materials;
  std::vector<Ref<Material>> _instances;  // copies this renderer made
};

}  // namespace engine
