#pragma once
// Member names of registered enumerations, taken from their registration (RegisterEnum), so no
// enum needs a hand-kept name switch beside it.
#include <type_traits>
#include <typeinfo>

#include "engine/core/TypeRegistry.h"

namespace engine {

/// The registered name of `value`; `fallback` when E or the value is not registered. The text
/// lives as long as the process (registrations are never reset).
template <class E>
const char* EnumName(E value, const char* fallback = "") {
  static_assert(std::is_enum_v<E>);
  if (const EnumInfo* info = TypeRegistry::FindEnum(typeid(E)))
    for (const auto& [name, member] : info->members)
      if (member == static_cast<long long>(value)) return name.c_str();
  return fallback;
}

}  // namespace engine
