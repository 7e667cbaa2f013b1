#pragma once
// Walks the player to a point with the joystick: asks the navigation mesh for a path, steers the
// stick along its corners, asks again now and then (zones open, the mesh changes), and gets
// unstuck by side-stepping, wider and wider, when the character makes no headway. Where the mesh does not reach
// (the target off it, the player in the water), it steers straight at the target.
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace app::autopilot {

class Steering {
 public:
  /// Seconds between two path queries on the way.
  static constexpr double kReplanSeconds = 1.0;
  /// A corner nearer than this (horizontally) counts as passed, world units.
  static constexpr float kCornerReach = 0.35f;
  /// Headway checked every kStuckSeconds: under kStuckDistance the player is stuck.
  static constexpr double kStuckSeconds = 0.75;
  static constexpr float kStuckDistance = 0.4f;
  /// Length of the first side-step of a streak, seconds; the n-th lasts n times as long (up to
  /// kLongestStreak times).
  static constexpr double kSideStepSeconds = 0.5;
  static constexpr int kLongestStreak = 6;
  /// A streak of side-steps ends once the target is this much nearer than at its start.
  static constexpr float kStreakOver = 2.0f;

  /// Heads for `target` (world point); there once within `radius` (horizontal distance).
  void Go(const engine::Vector3& target, float radius);
  /// Stands still from now on.
  void Stop();
  /// The stick for this frame (x: right, y: forward in world x and z) from the player's position
  /// at game time `now`; (0, 0) once there or stopped.
  engine::Vector2 Update(const engine::Vector3& player, double now);

  bool moving() const { return _going; }
  /// Within the radius of the current target (false when stopped).
  bool arrived() const { return _arrived; }
  const engine::Vector3& target() const { return _target; }
  /// Side-steps taken since the start (a figure for the report).
  int sideSteps() const { return _sideSteps; }

 private:
  void Plan(const engine::Vector3& player, double now);
  engine::Vector2 Toward(const engine::Vector3& player, const engine::Vector3& point) const;

  engine::NavMeshPath _path;
  std::size_t _corner = 0;
  engine::Vector3 _target{0};
  float _radius = 1;
  bool _going = false;
  bool _arrived = false;
  double _replanAt = 0;
  engine::Vector3 _checkPosition{0};
  double _checkAt = 0;
  double _sideStepUntil = -1;
  engine::Vector2 _sideStep{0};
  int _sideSteps = 0;
  int _streak = 0;
  float _streakDistance = 0;
};

}  // namespace app::autopilot
