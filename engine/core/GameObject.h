#pragma once
// A node of the scene: name, tag, layer, active flag, a Transform and an ordered component list.
// Objects are owned by the World (or, for prefab templates, by the asset database).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class TypeInfo;

class GameObject final : public Object {
 public:
  /// A new active root object in the current scene (Awake of components added later runs at once).
  static GameObject* Create(std::string name = "GameObject");

  std::string tag = "Untagged";
  /// 0..31.
  int layer = 0;

  Transform& transform() const { return *_transform; }
  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  /// How many times the object became active in the hierarchy (services use it to tell an
  /// object switched off and on again since they last looked).
  std::uint32_t activations() const { return _activations; }
  /// Runs Awake/OnEnable or OnDisable through the subtree whose activeInHierarchy changes.
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  /// A prefab template held by the asset database: never awake, never found, only copied.
  bool isTemplate() const { return _template; }
  /// Destroy was called on it (it goes away at the end of the frame).
  bool isDestroying() const { return _destroying; }
  /// Name of the scene the object belongs to ("DontDestroyOnLoad" for kept-alive roots).
  const std::string& sceneName() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  template <class T> T* GetComponent() const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T> void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  /// Depth first, this object first; inactive objects only with `includeInactive`.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy && !_template) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform->children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy && !_template) return;
    GetComponents(out);
    for (Transform* child : _transform->children()) child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  /// This object first, then up the parents.
  template <class T> T* GetComponentInParent() const {
    for (const Transform* t = _transform; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  /// Adds a component of type T (and the companions its type declares, when missing).
  template <class T> T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
  }
  /// Adds a component of a registered type by name; null with a logged error when unknown.
  Component* AddComponent(std::string_view typeName);
  Component* AddComponent(const TypeInfo& type);
  /// Takes ownership of `component`, attaches it and runs its lifecycle as for AddComponent.
  Component* AddComponent(std::unique_ptr<Component> component);

  /// First active object named `name`, in creation order; null when none.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class World;
  friend class Transform;
  GameObject() = default;
  Transform* _transform = nullptr;
  std::vector<std::unique_ptr<Component>> _components;
  std::size_t _index = 0;  // in the world's (or the template) list
  int _scene = 0;
  bool _live = false;      // taken into the world by World::Activate
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _awoken = false;
  bool _template = false;
  bool _destroying = false;
  std::uint32_t _activations = 0;
};

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return _gameObject->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return _gameObject->GetComponentInParent<T>(); }
inline Transform& Component::transform() const { return _gameObject->transform(); }
inline bool Component::CompareTag(std::string_view t) const { return _gameObject->tag == t; }
inline const std::string& Component::tag() const { return _gameObject->tag; }

}  // namespace engine
