#pragma once
// One pooled unit of a resource in the world, and its three motions: a landing jump that ends in
// an endless spin, a transfer jump with a tumble, and a homing flight that ends at a moving target
// and hands the object back to its pool. Only an object at rest accepts a new motion; a request
// during another one is ignored and the running motion completes with its callback.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/tween/SmallFunction.h"
#include "game/core/PooledObject.h"
#include "game/core/PooledObjectSO.h"
#include "game/core/ResourceType.h"

namespace game {

class Collectible : public PooledObject {
 public:
  /// A call run when a motion ends; captures of up to 48 bytes are kept without a heap allocation.
  using Action = engine::SmallFunction<void(), 48>;

  /// Homing rate: the share of the way covered per second of physics time.
  static constexpr float Speed = 11;
  /// Distance (world units) from the destination at which a flight ends; also the destination's
  /// height above the target's origin.
  static constexpr float kReachDistance = 0.5f;
  /// Seconds of JumpAt's jump to its target.
  static constexpr float kTransferJumpSeconds = 0.7f;

  /// The player's collector may take this object. Set by harvests and the firefly spawner.
  bool CanBeCollect = false;
  /// The kind this object stands for (template setting).
  ResourceType resourceType = ResourceType::Wood;
  /// The popup shown when the player picks one up (template setting); may be null.
  engine::Ref<PooledObjectSO> ui;
  /// The object's own collider, found at creation; null when it has none.
  engine::Collider* Collider = nullptr;

  /// Landing jump (height 2, 0.5 s) to the world point `position`; on landing the collider goes
  /// on, the object spins for ever about the up axis and `reached` (may be empty) runs.
  void JumpAndRotate(const engine::Vector3& position, Action reached = {});
  /// Transfer jump (height 4, 0.7 s) to the world point `targetPosition`, with a tumble and a
  /// scale pulse; at rest on landing, then `reached` (may be empty) runs.
  void JumpAt(const engine::Vector3& targetPosition, Action reached = {});
  /// Homing flight in world space to 0.5 above `target` (which may move). On arrival
  /// `actionToPerform` (may be empty) runs, then the object goes back to its pool; a target
  /// destroyed mid-flight sends it back at once without the call. Ignored unless at rest and not
  /// already flying.
  virtual void FollowTarget(engine::Transform& target, Action actionToPerform);

  /// True while a homing flight runs.
  bool isFlying() const { return enabled() && !_isReached; }
  /// Ends a running flight at once as if it had arrived (its calls run, then back to the pool);
  /// nothing when not flying. Used to settle work in flight before the game is saved.
  void ArriveNow();
  /// Adds a call to run when the current flight arrives; cleared on release.
  void AddFollowDestinationReached(Action action);
  /// True while no jump or flight runs.
  bool isReached() const { return _isReached; }

  void Awake() override;
  void FixedUpdate() override;
  void OnObjectSpawn() override;
  void OnObjectRelease() override;
  /// Back to the by-key pool of its id.
  void Release() override;

  static void Reflect(engine::TypeBuilder<Collectible>& t);

 protected:
  /// Runs the arrival calls added so far, in order; ones added meanwhile wait for the next flight.
  void RunFollowDestinationReached();
  /// Runs the landed jump's `reached` once.
  void RunLanded();
  void SetColliderEnabled(bool on);
  /// The parent of idle instances: the pool manager's transform, or the scene root without one.
  static engine::Transform* PoolParent();

  engine::Ref<engine::Transform> _target;
  bool _isReached = true;
  Action _landed;  // the running jump's `reached`
  std::vector<Action> _followDestinationReached;
  std::vector<Action> _runningActions;  // the calls of the arrival being delivered
};

}  // namespace game
