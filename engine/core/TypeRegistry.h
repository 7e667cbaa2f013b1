#pragma once
// The table of every registered type and enumeration. Filled at start-up by static registrars
// (see Reflect.h); never reset.
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace engine {

class TypeRegistry {
 public:
  /// Adds a description; a second one for the same type or name replaces nothing and is fatal.
  static TypeInfo& Add(std::unique_ptr<TypeInfo> type);
  static const TypeInfo* Find(std::type_index type);
  static const TypeInfo* Find(std::string_view name);
  static void AddEnum(std::type_index type, EnumInfo info);
  static const EnumInfo* FindEnum(std::type_index type);
  /// Every registered type, in registration order.
  static std::vector<const TypeInfo*> All();
  /// "unknown type 'Foo'" (`what` replaces "type") with the way out: how a type is registered
  /// and linked.
  static std::string UnknownType(std::string_view name, std::string_view what = "type");
  /// Declared bases (TypeBuilder::Base) that are not registered themselves, one line each.
  static std::vector<std::string> UnregisteredBases();
  /// Start-up check of the registrations (first run of the process): an unregistered base is a
  /// programming error; it is printed and the process aborts.
  static void VerifyOrAbort();
};

}  // namespace engine
