#pragma once
// A lifting platform at the water's edge: the player stepping on (its PlatformTrigger) is carried
// up to `topPos` without control, and handed back at the top; once the player has left the
// platform's own trigger volume on dry ground it sinks back and can lift again.
//
// Down and ready → lifting (IsAtTop, the player a child of the platform, no control) → up (the
// player free again; it does not lift again) → lowering (after the player left on dry ground;
// IsAtTop false) → down and ready. The moves run in physics steps.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/events/GameEvents.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerController;

class Platform : public CachedBehaviour {
 public:
  /// Seconds from a lift's start to the move, of each move, and from the player leaving to the lowering.
  static constexpr float kLiftDelay = 0.1f;
  static constexpr float kMoveSeconds = 1.0f;
  static constexpr float kLowerDelay = 0.5f;

  /// World height of the platform's position when up.
  float topPos = 0;
  /// Raised when a lift starts; may be null.
  engine::Ref<VoidEvent> playerAtPlatform;
  /// Up or on its way up; dive triggers bound to the platform read it.
  bool IsAtTop = false;

  /// Remembers the down position.
  void Awake() override;
  /// Carries `player` up: its search and control off, made a child of the platform, its wave
  /// trail stopped. Nothing unless the platform is down and ready.
  void GoUp(PlayerController& player);
  /// The player's body leaving on dry ground lowers the platform (a lift still running is
  /// completed first, so the player gets its control back).
  void OnTriggerExit(engine::Collider& other) override;

  /// Down and ready to lift.
  bool canGoUp() const { return _canGoUp; }

  static void Reflect(engine::TypeBuilder<Platform>& t);

 private:
  /// End of the lift: the player detached to the scene root; its search, control and smoke trail
  /// back only if it had control when the lift began and the game's result is not decided.
  void HandBack();

  bool _canGoUp = true;
  engine::Vector3 _initialPosition{0};
  engine::Tween _lift;
  engine::Tween _lower;
  engine::Ref<PlayerController> _rider;
  bool _riderHadControl = false;
};

}  // namespace game
