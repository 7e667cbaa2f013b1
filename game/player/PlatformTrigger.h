#pragma once
// The volume on a lifting platform that starts the lift: the player's body entering it calls
// GoUp on the Platform of its parent.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
template <class C>
class TypeBuilder;
}  // namespace engine

namespace game {

class Platform;

class PlatformTrigger : public engine::Behaviour {
 public:
  /// Finds the platform on its parent; logs one error when there is none (it then lifts nothing).
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<PlatformTrigger>& t);

 private:
  engine::Ref<Platform> _platform;
};

}  // namespace game
