#pragma once
// Shared values: a variable is a data asset holding one `value`; a reference is a record embedded
// in a component that reads either its own constant or a variable.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/ScriptableObject.h"

namespace game {

template <class V>
class BaseVariable : public engine::ScriptableObject {
 public:
  V value{};
  static void Reflect(engine::TypeBuilder<BaseVariable>& t) {
    t.template Base<engine::ScriptableObject>().Field("value", &BaseVariable::value);
  }
};

template <class V, class Var>
struct BaseReference {
  bool useConstant = true;
  V constantValue{};
  engine::Ref<Var> variable;

  /// The constant when useConstant, else the variable's value (the value type's default, with a
  /// logged error, when no variable is set).
  V Value() const {
    if (useConstant) return constantValue;
    if (const Var* v = variable.Get()) return v->value;
    engine::Debug::LogError("A shared-value reference reads its variable but none is set");
    return V{};
  }
  /// Writes to the same place that Value reads.
  void SetValue(const V& v) {
    if (useConstant) constantValue = v;
    else if (Var* var = variable.Get()) var->value = v;
    else engine::Debug::LogError("A shared-value reference writes its variable but none is set");
  }

  static void Reflect(engine::TypeBuilder<BaseReference>& t) {
    t.Field("useConstant", &BaseReference::useConstant)
        .Field("constantValue", &BaseReference::constantValue)
        .Field("variable", &BaseReference::variable);
  }
};

using ColorVariable = BaseVariable<engine::Color>;
using FloatVariable = BaseVariable<float>;
using IntVariable = BaseVariable<int>;
using StringVariable = BaseVariable<std::string>;
using Vector2Variable = BaseVariable<engine::Vector2>;
using Vector3Variable = BaseVariable<engine::Vector3>;

using ColorReference = BaseReference<engine::Color, ColorVariable>;
using FloatReference = BaseReference<float, FloatVariable>;
using IntReference = BaseReference<int, IntVariable>;
using StringReference = BaseReference<std::string, StringVariable>;
using Vector2Reference = BaseReference<engine::Vector2, Vector2Variable>;
using Vector3Reference = BaseReference<engine::Vector3, Vector3Variable>;

}  // namespace game
