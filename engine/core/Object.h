#pragma once
// Base of everything the engine hands out by handle: game objects, components, data assets.
// Every live Object has a slot in the object table; a Ref<T> to it reads as null once it is gone.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TypeInfo;
class Object;

/// Identifies one object for its whole life; never reused for another object.
struct ObjectId {
  std::uint32_t index = 0;       ///< slot in the object table; 0 is never used
  std::uint32_t generation = 0;  ///< bumped when the slot is freed
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
  explicit operator bool() const { return index != 0; }
};

namespace detail {
/// A slot of the object table (Object.cpp); its start and size are mirrored here, constant
/// initialised, so that IsAlive (every Ref::Get) is a few inline loads.
struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
inline constinit const ObjectSlot* gObjectSlots = nullptr;
inline constinit std::uint32_t gObjectSlotCount = 0;
}  // namespace detail

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  std::string name;

  ObjectId id() const { return _id; }
  /// Number unique within a run, as written by the JSON writer for references.
  std::int64_t GetInstanceID() const { return static_cast<std::int64_t>(_id.index) << 20 | (_id.generation & 0xFFFFF); }
  /// The registered description of this object's dynamic type; null if the type never registered.
  const TypeInfo* GetType() const;
  /// Registered type name ("Object" for unregistered types).
  std::string_view GetTypeName() const;

  /// True when the object with this id is still alive.
  static bool IsAlive(ObjectId id) {
    return id.index != 0 && id.index < detail::gObjectSlotCount &&
           detail::gObjectSlots[id.index].generation == id.generation &&
           detail::gObjectSlots[id.index].object != nullptr;
  }
  /// The live object with this id, or null.
  static Object* Resolve(ObjectId id);
  /// Registers a function told the id of every object as it is destroyed, for services that index
  /// objects by id (the tween store drops the tweens of a destroyed target). At most 8; call from a
  /// static initialiser. Returns false when full.
  static bool AddDestroyListener(void (*listener)(ObjectId id));

 private:
  ObjectId _id;
};

}  // namespace engine
