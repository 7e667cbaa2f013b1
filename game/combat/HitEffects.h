#pragma once
// The short-lived hit effects of the battle (a blue blow, a projectile's hit): each is shown as a
// copy of its template at the hit and put away a given time later. Copies that were put away are
// shown again for later hits of the same template, so a battle in full swing makes no new
// objects once every effect in flight has a copy. Copies live at the scene root and go with the
// scene; the store starts empty each run.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"

namespace game {

class HitEffects {
 public:
  /// Shows a copy of `effect` at `position` and `rotation` (world) for `seconds` of game time.
  static void Show(const engine::GameObject& effect, const engine::Vector3& position, const engine::Quaternion& rotation,
                   float seconds);
  /// Copies of `effect` put away and ready for reuse (the live ones only).
  static int IdleCount(const engine::GameObject& effect);

 private:
  struct Shelf {
    engine::ObjectId templateId;
    std::vector<engine::Ref<engine::GameObject>> idle;
  };
  static Shelf& ShelfOf(const engine::GameObject& effect);
  static void PutAway(engine::ObjectId templateId, const engine::Ref<engine::GameObject>& copy);
  static void Reset() { _shelves.clear(); }

  static inline std::vector<Shelf> _shelves;
  static inline const bool _resetRegistered = engine::Statics::Register(&HitEffects::Reset);
};

}  // namespace game
