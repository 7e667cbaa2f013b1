#pragma once
// A rigid body, with only what the game uses: no dynamics are simulated. A body makes the
// colliders on its object and its descendants one body, which is what lets them raise trigger
// contacts with trigger volumes.
#include "engine/core/Component.h"

namespace engine {

template <class C>
class TypeBuilder;

class Rigidbody final : public Component {
 public:
  /// Moved by its transform only (always, as nothing is simulated); stored for the game to read.
  bool isKinematic = false;
  /// Stored only.
  bool useGravity = true;
  /// Kilograms; stored only.
  float mass = 1.0f;

  static void Reflect(TypeBuilder<Rigidbody>& t);

 protected:
  void OnAttached() override;
  void OnDetached() override;
};

}  // namespace engine
