#pragma once
// The short-lived hit effects of the battle (a blue blow, a projectile's hit): each is shown as a
// copy of its template at the hit and put away a given time later. Copies that were put away are
// shown again for later hits of the same template. The soldiers and projectiles reserve the copies
// their blows can have in play at once, and those are made at the reservation, so a battle in
// full swing makes no new objects in its frames. Copies live at the scene root and go with the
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
  /// Adds `count` to the copies of `effect` reserved (a negative count gives them back) and makes
  /// idle copies now until that many live. Lowering puts no copy away.
  static void Reserve(const engine::GameObject& effect, int count);
  /// Copies of `effect` put away and ready for reuse (the live ones only).
  static int IdleCount(const engine::GameObject& effect);
  /// Live copies of `effect`, shown or idle.
  static int CopyCount(const engine::GameObject& effect);

 private:
  struct Shelf {
    engine::ObjectId templateId;
    std::vector<engine::Ref<engine::GameObject>> idle;
    std::vector<engine::Ref<engine::GameObject>> copies;  // every copy made (some may be gone)
    int reserved = 0;
  };
  static Shelf& ShelfOf(const engine::GameObject& effect);
  /// Forgets copies that went with their scene.
  static void Prune(Shelf& shelf);
  static const Shelf* FindShelf(engine::ObjectId templateId);
  /// A new copy, counted on the shelf (whose idle list keeps room for every copy).
  static engine::GameObject* MakeCopy(Shelf& shelf, const engine::GameObject& effect, const engine::Vector3& position,
                                      const engine::Quaternion& rotation);
  static void PutAway(engine::ObjectId templateId, const engine::Ref<engine::GameObject>& copy);
  static void Reset() { _shelves.clear(); }

  static inline std::vector<Shelf> _shelves;
  static inline const bool _resetRegistered = engine::Statics::Register(&HitEffects::Reset);
};

}  // namespace game
