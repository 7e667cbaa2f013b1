#pragma once
// Owner of every live GameObject and the keeper of the lifecycle order.
//
// Iteration rules (callbacks may create and destroy while the world walks its lists):
// - behaviours are walked by index in creation order; ones added during a walk are not visited
//   by it (they have not started yet anyway);
// - destruction is deferred to the end of the frame (Destroy), so no list shrinks during a walk;
// - Start runs from a queue that is swapped out first: behaviours enabled during step 2 start at
//   the next frame's step 2; a queue runs lower execution orders first, then in queue order;
// - a destroyed behaviour hears no further OnEnable / OnDisable, whatever its callbacks change.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class TypeInfo;

class World {
 public:
  /// A bare object with a Transform and no lifecycle yet (loaders build trees with it, then call
  /// Activate). Templates belong to the asset database and never enter the world's lists.
  static GameObject* CreateObject(std::string name, bool asTemplate = false);
  /// Takes a freshly built live tree into the world: OnAttached for its components, then Awake
  /// and OnEnable where it is active in the hierarchy.
  static void Activate(GameObject& root);
  /// The same for the roots of one load (a scene file): every object is created and counts as
  /// active before the first Awake; then Awake and OnEnable run in file order, lower execution
  /// orders first.
  static void Activate(std::span<GameObject* const> roots);

  /// Deep copy of `original` with every component; references inside the copied tree point to
  /// the copies. The copy is named "<name>(Clone)". With `worldPositionStays` the copy keeps the
  /// original's world pose under `parent`, otherwise its local values.
  static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
  static GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent = nullptr);

  /// Destroys an object (with its subtree) or a component at the end of the frame, or at the
  /// end of the first frame `delay` seconds later. Null is ignored.
  static void Destroy(Object* target, float delay = 0);
  /// Destroys at once (loaders and run shutdown; not for use inside the frame's walks).
  static void DestroyImmediate(Object* target);
  /// Keeps a root object (and its subtree) alive across scene loads.
  static void DontDestroyOnLoad(GameObject& object);

  /// Live, non-template objects in creation order (entries may be null between frames' ends).
  static const std::vector<GameObject*>& Objects();
  /// Components of type T (or of a type derived from it, or implementing it) on the world's
  /// objects, in the order of the objects' creation, then of their component lists; only those
  /// of objects active in the hierarchy unless `includeInactive`. The world keeps its components
  /// listed by dynamic type, so a search costs the components it finds, not the whole world.
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Component* c : Search(MatchOf<T>(), includeInactive)) out.push_back(CastTo<T>(*c));
    return out;
  }
  /// The first of FindObjectsOfType<T>'s results, or null.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    Component* c = SearchFirst(MatchOf<T>(), includeInactive);
    return c ? CastTo<T>(*c) : nullptr;
  }
  /// The same for a registered type: components whose registered type is `type` or declares it
  /// among its bases (components of unregistered types are never found).
  static std::vector<Component*> FindObjectsOfType(const TypeInfo& type, bool includeInactive = false);

  // Frame steps (called by the Runtime in its fixed order).
  static void RunStarts();
  static void RunFixedUpdate();
  static void RunUpdate();
  static void RunLateUpdate();
  /// Step 9: carries out due destroys.
  static void ProcessDestroys();
  /// Reach every behaviour of the world: on inactive objects and disabled ones too.
  static void BroadcastApplicationPause(bool paused);
  static void BroadcastApplicationQuit();

  // Scenes: every object belongs to one; a scene load destroys the objects of the old one.
  static int CreateScene(std::string name);
  static void SetActiveScene(int scene);
  static int activeScene();
  static const std::string& SceneName(int scene);
  /// Destroys at once every root that is not kept alive (scene load).
  static void DestroySceneObjects();

  /// Destroys everything (end of a run).
  static void Clear();

 private:
  friend class GameObject;
  friend class Transform;
  friend class Behaviour;
  static void AddBehaviour(Behaviour& b);
  static void AttachComponent(GameObject& go, Component& c);
  static void OnHierarchyActiveChanged(GameObject& root);
  static void OnBehaviourEnabledChanged(Behaviour& b);
  /// Awake, then OnEnable, of the object's behaviours (of one execution order when given).
  static void AwakeAndEnable(GameObject& go, const int* order = nullptr);
  /// Wakes objects just marked active: per execution order (ascending), in list order.
  static void Wake(const std::vector<GameObject*>& objects);
  /// Sets activeInHierarchy through the subtree and lists the objects that changed.
  static void MarkHierarchy(GameObject& root, bool nowActive, std::vector<GameObject*>& changed);
  static void QueueStart(Behaviour& b);
  static void DestroyNow(Object& target);
  static void Compact();
  /// Calls fn on every started, enabled behaviour of an active object, in creation order, except
  /// those whose type has no callback for `step` (a Behaviour::kNo... flag).
  template <class Fn>
  static void ForEachRunning(unsigned char step, Fn&& fn);
  static Behaviour* AsBehaviour(Component* c) { return c->_isBehaviour ? static_cast<Behaviour*>(c) : nullptr; }
  static const Behaviour* AsBehaviour(const Component* c) {
    return c->_isBehaviour ? static_cast<const Behaviour*>(c) : nullptr;
  }
  /// Puts a behaviour in or takes it out of the steps' walk lists after its flags changed.
  static void OnRunningChanged(Behaviour& b);
  /// Takes a behaviour out of the world's lists (it is being destroyed).
  static void Unlist(Behaviour& b);

  // Type searches. Every component of a (non-template) object sits in the list of its dynamic
  // type; a search remembers which of those lists hold its type.
  struct TypeMatch {
    bool (*is)(const Component&) = nullptr;  // the dynamic test, on one component of a list
    const TypeInfo* registered = nullptr;    // or: the registered type and its subtypes
    std::vector<std::uint32_t> kinds;        // lists holding the type
    std::vector<std::uint32_t> open;         // lists met empty, not yet tested
    std::uint32_t seen = 0;                  // lists looked at so far
  };
  template <class T>
  static TypeMatch& MatchOf() {
    static TypeMatch match = [] {
      TypeMatch m;
      m.is = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
      return m;
    }();
    return match;
  }
  template <class T>
  static T* CastTo(Component& c) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(&c);
    else return dynamic_cast<T*>(&c);
  }
  /// The matching components in search order (a list reused by the next search).
  static const std::vector<Component*>& Search(TypeMatch& match, bool includeInactive);
  static Component* SearchFirst(TypeMatch& match, bool includeInactive);
  static void Decide(TypeMatch& match);
  static void ListComponent(Component& c);
  static void UnlistComponent(Component& c);
  /// Whether `a` comes before `b` in search order.
  static bool SearchedBefore(const Component* a, const Component* b);
};

/// Shorthands for the World's operations.
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false) {
  return World::Instantiate(original, parent, worldPositionStays);
}
inline GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent = nullptr) {
  return World::Instantiate(original, position, rotation, parent);
}
/// Copies the object that owns `component` and returns the same component of the copy.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr, bool worldPositionStays = false) {
  static_assert(std::is_base_of_v<Component, T>);
  const GameObject& source = component.gameObject();
  std::vector<T*> originals = source.template GetComponents<T>();
  std::size_t index = 0;
  while (index < originals.size() && originals[index] != &component) ++index;
  GameObject* copy = World::Instantiate(source, parent, worldPositionStays);
  if (!copy) return nullptr;
  std::vector<T*> copies = copy->template GetComponents<T>();
  return index < copies.size() ? copies[index] : nullptr;
}
inline void Destroy(Object* target, float delay = 0) { World::Destroy(target, delay); }
inline void DontDestroyOnLoad(GameObject& object) { World::DontDestroyOnLoad(object); }

}  // namespace engine
