#pragma once
// A part of a GameObject. Owned by its object; deleted with it or by Destroy(component).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  /// The owning object; valid for the component's whole life.
  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  bool CompareTag(std::string_view tag) const;
  const std::string& tag() const;

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

 protected:
  Component() = default;
  /// The component now belongs to a live object (not a prefab template); runs before Awake.
  /// Engine services (colliders, agents, audio) register themselves here.
  virtual void OnAttached() {}
  /// The component is about to be deleted from a live object; unregister here.
  virtual void OnDetached() {}
  /// The object's activeInHierarchy has just changed (before any OnEnable/OnDisable runs), for
  /// engine services that keep their own copy of it.
  virtual void OnActiveInHierarchyChanged() {}

 private:
  friend class GameObject;
  friend class World;
  friend class Behaviour;
  GameObject* _gameObject = nullptr;
  bool _isBehaviour = false;  // set by Behaviour: the world's walks tell behaviours without a cast
  // The world's list of live components of this dynamic type (1-based; 0 while in none) and the
  // order of addition, which puts an object's components in list order for the type searches.
  std::uint32_t _kind = 0;
  std::uint64_t _seq = 0;
};

}  // namespace engine
