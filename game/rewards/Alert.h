#pragma once
// One toast message on the alert canvas: shown at its template's place, held for a moment, then
// drifted 100 units up while it fades out, and handed back to the alert manager's pool.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/CachedBehaviour.h"

namespace game {

class AlertManager;

class Alert : public CachedBehaviour {
 public:
  /// Shows `message`: after `delay` seconds it drifts and fades over `lifeTime` seconds, then it
  /// is released to the manager's pool (deactivated). Position and alpha are restored first, so
  /// a reused alert starts like a new one.
  void DoAnimation(const std::string& message, float lifeTime, float delay);

  void Awake() override;
  /// The manager whose pool the alert goes back to (set when the manager makes it).
  void SetOwner(AlertManager* owner);

  static void Reflect(engine::TypeBuilder<Alert>& t);

 private:
  void StartAnimation();

  engine::Ref<engine::CanvasGroup> _cg;
  engine::Ref<engine::Text> _alertText;
  float _lifeTime = 1;
  float _delay = 0.5f;
  engine::Vector3 _startPos{0};
  engine::Sequence _animation;
  engine::Ref<AlertManager> _owner;
};

}  // namespace game
