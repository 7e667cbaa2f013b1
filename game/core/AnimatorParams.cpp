/*
 * Turns the animator parameter names into integer ids once and serves the accessors from that
 * single table, so no string is hashed again after the first call.
 */
#include "game/core/AnimatorParams.h"

#include "engine/anim/Animator.h"

namespace game {

const AnimatorParams::Table& AnimatorParams::Ids() {
  using engine::Animator;
  // Entries fill Table's fields by position, so the order here must match the declaration: the
  // second name, "Start", lands in `start`.
  static const Table table{
      Animator::StringToHash("IsMoving"),   Animator::StringToHash("Start"),      Animator::StringToHash("Movement"),
      Animator::StringToHash("Attack"),     Animator::StringToHash("Harvest"),    Animator::StringToHash("Cut"),
      Animator::StringToHash("IsDiving"),   Animator::StringToHash("IsSwimming"), Animator::StringToHash("Walk"),
      Animator::StringToHash("Swim"),       Animator::StringToHash("AttackMode"), Animator::StringToHash("Die"),
      Animator::StringToHash("BattleMode"), Animator::StringToHash("NormalMode"),
  };
  return table;
}

}  // namespace game
