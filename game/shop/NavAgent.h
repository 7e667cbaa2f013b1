#pragma once
// The base of every character that walks the navigation mesh by itself (customers, helpers,
// snakes, soldiers): an order snaps its point onto the mesh, turns the character towards it,
// starts the walk animation and gives the navigation agent its destination; on arrival the walk
// animation stops, the character optionally turns to a final facing, and the order's callback
// runs once.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/SmallFunction.h"
#include "engine/tween/Tween.h"
#include "game/core/CachedAnimator.h"

namespace game {

class NavAgent : public CachedAnimator {
 public:
  /// The callback of an order; captures up to 32 bytes are kept without a heap allocation.
  using StopAction = engine::SmallFunction<void(), 32>;

  /// Distance within which an order's point is moved onto the mesh, world units.
  static constexpr float kSnapDistance = 3.0f;
  /// Arrival margin above the agent's stopping distance, world units.
  static constexpr float kArrivalMargin = 0.1f;
  /// Speed of the turn towards the target when setting off, degrees per second.
  static constexpr float kLookAtSpeed = 500.0f;
  /// Duration of the turn to the final facing, seconds.
  static constexpr float kFinalTurnTime = 0.15f;

  /// The character's navigation agent, set in the scene on the same character.
  engine::Ref<engine::NavMeshAgent> agent;
  /// True from an order until its arrival. A subclass may clear it to drop the order silently.
  bool AgentIsMoving = false;

  /// Walks to `target` (world point), facing it when setting off, and turns to the Euler angles
  /// `rotAtEnd` (degrees) on arrival; `onStopAction` (may be empty) runs once on arrival.
  void SetAgentTarget(const engine::Vector3& target, const engine::Vector3& rotAtEnd, StopAction onStopAction);
  /// The same without a final turn.
  void SetAgentTarget(const engine::Vector3& target, StopAction onStopAction);
  /// Walks to `target` with neither the initial nor the final turn: the agent alone steers.
  void SetAgentTargetWithoutLookAt(const engine::Vector3& target, StopAction onStopAction);

  /// Caches the agent's own turning setting (see docs/game/shop.md).
  void Awake() override;
  /// The arrival test. Subclasses that override it call it within their own step.
  void Update() override;

  static void Reflect(engine::TypeBuilder<NavAgent>& t);

 protected:
  NavAgent() = default;

 private:
  /// The common steps of the three orders.
  void Order(const engine::Vector3& target, bool lookAt, StopAction onStopAction);
  void Arrive();
  void LookAtWhileSettingOff(const engine::Vector3& target);

  StopAction OnStopAgent;
  engine::Vector3 _rotAtEnd{0};
  bool _rotate = false;
  bool _agentTurns = true;  // the agent's own updateRotation, given back after our turns
  engine::Tween _turn;      // the running look-at or final turn
};

}  // namespace game
