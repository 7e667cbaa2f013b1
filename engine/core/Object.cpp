/*
 * Gives each Object a slot in one shared table on construction and frees it on destruction. An id
 * pairs the slot index with a generation, so a reused slot does not answer to old ids.
 */
#include "engine/core/Object.h"

#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

using Slot = detail::ObjectSlot;

// The object table: slot 0 is never handed out so a zero id means "none".
struct ObjectTable {
  std::vector<Slot> slots{Slot{}};
  std::vector<std::uint32_t> free;
};

ObjectTable& Table() {
  // Built no later than the first Object constructor runs, so it is destroyed after any static
  // Object.
  static ObjectTable table;
  return table;
}

// Constant-initialised, so objects destroyed during program exit still find it intact.
constexpr int kMaxDestroyListeners = 8;
void (*gDestroyListeners[kMaxDestroyListeners])(ObjectId) = {};

}  // namespace

Object::Object() {
  ObjectTable& t = Table();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
    // push_back may move the array, so the mirror that IsAlive reads must be refreshed before the
    // next lookup.
    detail::gObjectSlots = t.slots.data();
    detail::gObjectSlotCount = static_cast<std::uint32_t>(t.slots.size());
  }
  t.slots[index].object = this;
  _id = {index, t.slots[index].generation};
}

Object::~Object() {
  // Listeners run while the id still resolves, but the derived parts are already gone, so they can
  // rely on the id alone.
  for (auto* listener : gDestroyListeners)
    if (listener) listener(_id);
  ObjectTable& t = Table();
  Slot& slot = t.slots[_id.index];
  slot.object = nullptr;
  // An id {5, 1} goes stale once slot 5 moves to generation 2.
  ++slot.generation;
  t.free.push_back(_id.index);
}

Object* Object::Resolve(ObjectId id) { return IsAlive(id) ? Table().slots[id.index].object : nullptr; }

bool Object::AddDestroyListener(void (*listener)(ObjectId id)) {
  for (auto*& slot : gDestroyListeners)
    if (!slot) {
      slot = listener;
      return true;
    }
  return false;
}

const TypeInfo* Object::GetType() const { return TypeRegistry::Find(typeid(*this)); }

std::string_view Object::GetTypeName() const {
  const TypeInfo* type = GetType();
  return type ? std::string_view(type->name) : std::string_view("Object");
}

}  // namespace engine
