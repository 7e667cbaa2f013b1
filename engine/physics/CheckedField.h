#pragma once
// Scene-file fields whose values must obey a rule (a size above zero, an axis index): read like
// the plain value and refused at load, naming the file and the JSON path of the field.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/reflect/Reflect.h"

namespace engine {

/// A value read through T's codec and then checked by Rule::Accepts.
template <class T, class Rule>
struct CheckedValue {
  T value{};
};

template <class T, class Rule>
struct Codec<CheckedValue<T, Rule>> {
  static constexpr bool kHasRefs = false;
  static void Read(const Json& v, CheckedValue<T, Rule>& out, LoadContext& ctx) {
    Codec<T>::Read(v, out.value, ctx);
    if (!Rule::Accepts(out.value)) ctx.Fail(std::string("expected ") + Rule::kExpected + ", got " + v.dump());
  }
  static Json Write(const CheckedValue<T, Rule>& c) { return Codec<T>::Write(c.value); }
};

/// Every component strictly above zero (NaN refused).
struct AboveZero {
  static constexpr const char* kExpected = "a value greater than zero";
  static bool Accepts(float v) { return v > 0; }
  static bool Accepts(const Vector3& v) { return v.x > 0 && v.y > 0 && v.z > 0; }
};

/// Zero or more (NaN refused).
struct NotNegative {
  static constexpr const char* kExpected = "a value of zero or more";
  static bool Accepts(float v) { return v >= 0; }
};

/// An axis index: 0 = x, 1 = y, 2 = z.
struct AxisIndex {
  static constexpr const char* kExpected = "an axis 0 (x), 1 (y) or 2 (z)";
  static bool Accepts(int v) { return v >= 0 && v <= 2; }
};

/// Declares `member` as a serialized field named `name` whose value must pass Rule.
template <class Rule, class C, class T>
void CheckedField(TypeBuilder<C>& t, std::string name, T C::*member) {
  t.Property(
      std::move(name), [member](const C& c) { return CheckedValue<T, Rule>{c.*member}; },
      [member](C& c, const CheckedValue<T, Rule>& v) { c.*member = v.value; }, true);
}

/// Declares a serialized value behind `getter` and `setter` named `name` whose value must pass Rule.
template <class Rule, class C, class G, class S>
void CheckedProperty(TypeBuilder<C>& t, std::string name, G getter, S setter) {
  using T = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
  t.Property(
      std::move(name), [getter](const C& c) { return CheckedValue<T, Rule>{std::invoke(getter, c)}; },
      [setter](C& c, const CheckedValue<T, Rule>& v) { std::invoke(setter, c, v.value); }, true);
}

}  // namespace engine
