#pragma once
// The game camera's follow: keeps the camera at a fixed offset from its target (the player) with a
// fixed viewing angle, rigidly or smoothed; switches to the battle area's framing; and flies to a
// point of interest and back while the player waits.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/core/CachedBehaviour.h"

namespace game {

class CameraFollow : public CachedBehaviour {
 public:
  /// Which engine step runs the follow.
  static constexpr int kNormalUpdate = 0;
  static constexpr int kLateUpdate = 1;
  static constexpr int kFixedUpdate = 2;

  /// The battle area's framing, set SwitchToBattleCamera's delay after the call.
  static constexpr float kBattleDelay = 0.5f;
  static constexpr float kBattleSmoothDelay = 0.01f;
  static inline const engine::Vector3 kBattleFollowOffset{0, 10.8f, -15.5f};
  static inline const engine::Vector3 kBattleLookAtOffset{29, 0, 0};

  /// The tour: a wait, the flight out, a look, the flight back (4.75 s in all).
  static constexpr float kTourWait = 0.75f;
  static constexpr float kTourFlight = 1.5f;
  static constexpr float kTourLook = 1;
  /// The tour looks at its point from this far behind it (world −z), at the camera's height.
  static constexpr float kTourBackOff = 15;

  // Scene settings.
  /// kNormalUpdate, kLateUpdate or kFixedUpdate; any other value never follows.
  int updateType = kFixedUpdate;
  /// What the camera follows; nothing happens while it is empty.
  engine::Ref<engine::Transform> target;
  bool useSmooth = false;
  /// Position smoothing time, seconds.
  float followSmoothTime = 0.1f;
  /// Rotation smoothing factor: each step turns dt × (dt × turnSmoothTime × 10) of the way.
  float turnSmoothTime = 0.1f;
  /// Camera position relative to the target, world axes and units.
  engine::Vector3 followOffset{0, 10, -10};
  /// Camera rotation as Euler angles in degrees (x = pitch).
  engine::Vector3 lookAtOffset{40, 0, 0};

  /// True while a tour runs; following pauses.
  bool isTween = false;

  /// The last position computed for a camera (shared by all cameras).
  static engine::Vector3 DesiredPosition() { return _desiredPosition; }

  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

  /// After kBattleDelay the camera snaps to the battle framing (10.8 above, 15.5 behind, 29°
  /// pitch) and smooths on from there. Bound in the scene.
  void SwitchToBattleCamera();
  /// Flies the camera to look at `point` (15 behind it, at the camera's height) and back to the
  /// player over 4.75 s, the player's control off meanwhile. A tour started while one runs takes
  /// its place. Control comes back at the end only if it was on when the first tour began and the
  /// level's result is not decided. Null `point` is logged and ignored. Bound in the scene.
  void GotoTarget(engine::Transform* point);

  static void Reflect(engine::TypeBuilder<CameraFollow>& t);

 private:
  /// Follows when `step` is the one updateType names.
  void Follow(int step);
  /// One follow: rigid or smoothed, nothing during a tour or without a target.
  void Place();
  engine::Routine BattleCamera();
  void EndTour();

  engine::Vector3 _followSmoothVelocity{0};
  engine::Sequence _tour;
  bool _controlBeforeTour = false;
  /// Where a tour returns without a player: the camera's position when the first tour began.
  engine::Vector3 _tourHome{0};

  static inline engine::Vector3 _desiredPosition{0};
  static inline const bool _resetRegistered = engine::Statics::ResetEachRun(_desiredPosition);
};

}  // namespace game
