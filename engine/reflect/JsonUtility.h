#pragma once
// The JSON writer and reader of plain records (save files), driven by the registered type
// descriptions: keys are the serialized fields in declaration order, enums are written as their
// integer values, floats with the shortest text that reads back the same, and references to scene
// objects as {"instanceID": N}, which the reader accepts and ignores.
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class JsonUtility {
 public:
  /// The record as JSON text; `pretty` indents by 4 spaces with one member per line.
  /// T must be registered; an unregistered type logs an error and gives "{}".
  template <class T>
  static std::string ToJson(const T& record, bool pretty = false) {
    static_assert(!std::is_polymorphic_v<T>, "JsonUtility reads and writes plain records");
    return Write(TypeRegistry::Find(typeid(T)), &record, pretty);
  }
  /// Overwrites the fields present in `text`; fields missing from it keep their values. On
  /// invalid JSON, an unknown field or a value of the wrong type the record is left unchanged
  /// and false is returned, with the reason in `error` when given.
  template <class T>
  static bool FromJsonOverwrite(std::string_view text, T& record, std::string* error = nullptr) {
    static_assert(!std::is_polymorphic_v<T>, "JsonUtility reads and writes plain records");
    T copy = record;
    if (!Read(text, TypeRegistry::Find(typeid(T)), &copy, error)) return false;
    record = std::move(copy);
    return true;
  }

 private:
  static std::string Write(const TypeInfo* type, const void* self, bool pretty);
  static bool Read(std::string_view text, const TypeInfo* type, void* self, std::string* error);
};

}  // namespace engine
