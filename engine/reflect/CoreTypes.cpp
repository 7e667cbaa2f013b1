// Descriptions of the engine's own object types, so scenes, probes and calls can name them.
#include <algorithm>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {

// Holds one describing function per engine type, each filling a TypeBuilder with the names that
// can be used for that type. They run once, through Register below, and what they add lands
// directly in the registered TypeInfo.
struct CoreTypes {
  static void ObjectType(TypeBuilder<Object>& t) { t.Field("name", &Object::name); }
  // tag and layer are plain fields and are stored without a check, which is why Validate looks at
  // them afterwards. active goes through SetActive and, with Property's default of not serialized,
  // is neither written by the JSON writers nor copied by Instantiate.
  static void GameObjectType(TypeBuilder<GameObject>& t) {
    t.Base<Object>()
        .Field("tag", &GameObject::tag)
        .Field("layer", &GameObject::layer)
        .Property("active", &GameObject::activeSelf, &GameObject::SetActive)
        .ReadOnly("activeInHierarchy", &GameObject::activeInHierarchy)
        .Method("SetActive", &GameObject::SetActive)
        .Validate([](const GameObject& go, LoadContext& ctx) {
          // What the scene reader's own keys allow, for values set through the description.
          if (go.layer < 0 || go.layer > 31) ctx.Fail("layer " + std::to_string(go.layer) + " is not a layer (0 to 31)");
          // Looked up when the check runs, so the tags in force at that moment decide. With an
          // empty list every tag is refused.
          const auto& tags = ProjectSettings::Current().tags;
          if (std::find(tags.begin(), tags.end(), go.tag) == tags.end())
            ctx.Fail("unknown tag '" + go.tag + "' (not in the project's tags)");
        });
  }
  // These values go through getters and setters and are not marked as serialized, so they can be
  // read and set by name but get no copy function. childCount refuses to be set.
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
    t.Base<Component>().Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
  }
};

template <class C>
bool Register(std::string name, void (*describe)(TypeBuilder<C>&)) {
  // The entry must exist before the builder is made, because Find below is dereferenced without a
  // null test.
  RegisterType<C>(name);
  // Find gives a const pointer, but RegisterType created the TypeInfo as a non-const object, so
  // writing through the cast is allowed.
  TypeBuilder<C> builder(const_cast<TypeInfo&>(*TypeRegistry::Find(typeid(C))));
  describe(builder);
  return true;
}

// Runs during static initialisation, from left to right. Register returns true each time, so &&
// skips none of the calls, and bases are registered before the types that name them.
const bool kRegistered = Register<Object>("Object", &CoreTypes::ObjectType) &&
                         Register<Component>("Component", [](TypeBuilder<Component>& t) { t.Base<Object>(); }) &&
                         Register<GameObject>("GameObject", &CoreTypes::GameObjectType) &&
                         Register<Transform>("Transform", &CoreTypes::TransformType) &&
                         Register<Behaviour>("Behaviour", &CoreTypes::BehaviourType);

}  // namespace
}  // namespace engine
