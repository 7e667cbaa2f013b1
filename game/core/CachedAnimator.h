#pragma once
// A behaviour with the character's animator at hand and thin parameter operations addressed by
// the ids of AnimatorParams. Without an animator every operation logs an error and does nothing
// (getters read the type's zero).
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "game/core/CachedBehaviour.h"

namespace game {

class CachedAnimator : public CachedBehaviour {
 public:
  /// Caches transform and object, then the first animator on the object or its active children.
  void Awake() override;

  float GetFloat(int id);
  void PlayAnim(int id, float value);
  /// Sets a float damped towards `value` over `dampTime` seconds, advanced by `deltaTime`.
  void PlayAnim(int id, float value, float dampTime, float deltaTime);
  bool GetBool(int id);
  void PlayAnim(int id, bool value);
  int GetInteger(int id);
  void PlayAnim(int id, int value);
  /// Sets a trigger.
  void PlayAnim(int id);
  void ResetTrigger(int id);
  void Rebind();

  static void Reflect(engine::TypeBuilder<CachedAnimator>& t);

 protected:
  engine::Ref<engine::Animator> Anim;

 private:
  /// The animator, or null after logging which object lacks one.
  engine::Animator* Checked(const char* operation);
};

}  // namespace game
