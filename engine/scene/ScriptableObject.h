#pragma once
// Base of data assets: shared objects that live outside every scene (event channels, settings).
// One instance per asset file and run, owned by the asset database; they survive scene loads and
// are deleted at the end of the run.
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class C>
class TypeBuilder;

class ScriptableObject : public Object {
 public:
  /// Called once the asset's fields are read (or when created in code).
  virtual void OnEnable() {}
  /// Called at the end of the run, before the asset is deleted.
  virtual void OnDisable() {}

  /// A fresh instance owned by the asset database for the rest of the run (OnEnable has run).
  template <class T>
  static T* CreateInstance() {
    static_assert(std::is_base_of_v<ScriptableObject, T>);
    return static_cast<T*>(Adopt(std::make_unique<T>()));
  }
  /// Takes ownership of `asset` until the end of the run and calls its OnEnable.
  static ScriptableObject* Adopt(std::unique_ptr<ScriptableObject> asset);

  static void Reflect(TypeBuilder<ScriptableObject>& t);
};

}  // namespace engine
