// Descriptions of the engine's own object types, so scenes, probes and calls can name them.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {

struct CoreTypes {
  static void ObjectType(TypeBuilder<Object>& t) { t.Field("name", &Object::name); }
  static void GameObjectType(TypeBuilder<GameObject>& t) {
    // Writing "active" goes through SetActive rather than to the flag, so a change made by name
    // also reaches World.
    t.Base<Object>()
        .Field("tag", &GameObject::tag)
        .Field("layer", &GameObject::layer)
        .Property("active", &GameObject::activeSelf, &GameObject::SetActive)
        .ReadOnly("activeInHierarchy", &GameObject::activeInHierarchy)
        .Method("SetActive", &GameObject::SetActive);
  }
  static void TransformType(TypeBuilder<Transform>& t) {
    t.Base<Component>()
        .Property("position", &Transform::position, &Transform::SetPosition)
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .Property("rotation", &Transform::rotation, &Transform::SetRotation)
        .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
        .ReadOnly("childCount", &Transform::childCount);
  }
  static void BehaviourType(TypeBuilder<Behaviour>& t) {
    // Setting "enabled" by name takes the same path as a call from code: writing the current value
    // does nothing, a new one notifies World.
    t.Base<Component>().Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
  }
};

template <class C>
bool Register(std::string name, void (*describe)(TypeBuilder<C>&)) {
  RegisterType<C>(name);
  // RegisterType must have run by now, because the lookup's result is dereferenced at once. The
  // builder gets a mutable reference to the registry's own entry, so what describe adds ends up
  // there.
  TypeBuilder<C> builder(const_cast<TypeInfo&>(*TypeRegistry::Find(typeid(C))));
  describe(builder);
  // Returning true keeps the && chain of kRegistered going to the next type.
  return true;
}

// Initialising this constant performs the registrations as a side effect. && runs them left to
// right, so a base is registered before the types that name it: Object, then Component, then
// Transform and Behaviour.
const bool kRegistered = Register<Object>("Object", &CoreTypes::ObjectType) &&
                         Register<Component>("Component", [](TypeBuilder<Component>& t) { t.Base<Object>(); }) &&
                         Register<GameObject>("GameObject", &CoreTypes::GameObjectType) &&
                         Register<Transform>("Transform", &CoreTypes::TransformType) &&
                         Register<Behaviour>("Behaviour", &CoreTypes::BehaviourType);

}  // namespace
}  // namespace engine
