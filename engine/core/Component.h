#pragma once
// A part of a GameObject. Owned by its object; deleted with it or by Destroy(component).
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
  GameObject* _gameObject = nullptr;
};

}  // namespace engine
