/*
 * Reuses effect objects through one shelf per template, found by the template's object id. A shelf
 * lists its copies and, separately, the hidden ones: Show takes from the idle list, and a delayed
 * call hides the copy and puts it back. Reservations set how many copies are made ahead, and Show
 * makes another when the idle list runs out. Destroyed copies can stay listed until the next
 * prune, so the counts pass over them.
 */
#include "game/combat/HitEffects.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace game {

HitEffects::Shelf& HitEffects::ShelfOf(const engine::GameObject& effect) {
  for (Shelf& shelf : _shelves)
    if (shelf.templateId == effect.id()) return shelf;
  // Adding a shelf may move the others in memory, so a reference returned earlier must not be used
  // after a call for a new template.
  _shelves.push_back({effect.id(), {}, {}, 0});
  return _shelves.back();
}

void HitEffects::Prune(Shelf& shelf) {
  auto gone = [](const engine::Ref<engine::GameObject>& c) { return !c; };  // gone with their scene
  std::erase_if(shelf.copies, gone);
  std::erase_if(shelf.idle, gone);
}

const HitEffects::Shelf* HitEffects::FindShelf(engine::ObjectId templateId) {
  for (const Shelf& shelf : _shelves)
    if (shelf.templateId == templateId) return &shelf;
  return nullptr;
}

engine::GameObject* HitEffects::MakeCopy(Shelf& shelf, const engine::GameObject& effect, const engine::Vector3& position,
                                         const engine::Quaternion& rotation) {
  // Dropping destroyed copies first lets the new one take their room before the list has to grow.
  Prune(shelf);
  engine::GameObject* copy = engine::Instantiate(effect, position, rotation);
  shelf.copies.emplace_back(copy);
  // Putting a copy away never grows the idle list.
  shelf.idle.reserve(shelf.copies.capacity());
  return copy;
}

void HitEffects::Reserve(const engine::GameObject& effect, int count) {
  Shelf& shelf = ShelfOf(effect);
  // Two reservations of 1 bring the total to 2 and make two copies. Giving one back lowers it to 1
  // but keeps both, so the next reservation of 1 makes nothing new.
  shelf.reserved += count;
  Prune(shelf);
  // A negative total would turn into a huge size in the cast, hence the floor of 0.
  shelf.copies.reserve(static_cast<std::size_t>(std::max(0, shelf.reserved)));
  while (static_cast<int>(shelf.copies.size()) < shelf.reserved) {
    engine::GameObject* copy = MakeCopy(shelf, effect, engine::Vector3(0), engine::Quaternion(1, 0, 0, 0));
    copy->SetActive(false);
    shelf.idle.emplace_back(copy);
  }
}

void HitEffects::Show(const engine::GameObject& effect, const engine::Vector3& position, const engine::Quaternion& rotation,
                      float seconds) {
  Shelf& shelf = ShelfOf(effect);
  engine::GameObject* copy = nullptr;
  while (!copy && !shelf.idle.empty()) {
    copy = shelf.idle.back().Get();  // null once its scene is gone
    shelf.idle.pop_back();
  }
  if (copy) {
    copy->transform().SetPositionAndRotation(position, rotation);
    copy->SetActive(true);
  } else {
    copy = MakeCopy(shelf, effect, position, rotation);
  }
  // The delayed call keeps the id and not the shelf, which may have moved or been cleared by the
  // time it runs.
  const engine::ObjectId templateId = effect.id();
  engine::Ref<engine::GameObject> ref(copy);
  engine::Tweens::DelayedCall(seconds, [templateId, ref] { PutAway(templateId, ref); }, false).SetTarget(copy);
}

// When no shelf has this id any more, the copy is hidden but not kept for reuse.
void HitEffects::PutAway(engine::ObjectId templateId, const engine::Ref<engine::GameObject>& copy) {
  engine::GameObject* go = copy.Get();
  if (!go) return;
  go->SetActive(false);
  for (Shelf& shelf : _shelves)
    if (shelf.templateId == templateId) {
      shelf.idle.push_back(copy);
      return;
    }
}

// Looks the shelf up without making one, so asking about an unknown template gives 0 and changes
// nothing.
int HitEffects::IdleCount(const engine::GameObject& effect) {
  const Shelf* shelf = FindShelf(effect.id());
  if (!shelf) return 0;
  return static_cast<int>(std::count_if(shelf->idle.begin(), shelf->idle.end(), [](const auto& c) { return static_cast<bool>(c); }));
}

int HitEffects::CopyCount(const engine::GameObject& effect) {
  const Shelf* shelf = FindShelf(effect.id());
  if (!shelf) return 0;
  return static_cast<int>(std::count_if(shelf->copies.begin(), shelf->copies.end(), [](const auto& c) { return static_cast<bool>(c); }));
}

}  // namespace game
