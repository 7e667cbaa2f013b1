#pragma once
// A key-to-value map that passes through the record JSON writer and reader as two lists, `keys`
// and `values` (position i of both holds one pair): the writers fill the lists from the map, the
// readers rebuild the map from them. Register each instantiation used in a record
// (engine::RegisterType<SerializableDictionary<K, V>>("...")); the map is walked in key order.
#include <algorithm>
#include <map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace game {

template <class TKey, class TValue>
class SerializableDictionary : public std::map<TKey, TValue> {
 public:
  std::vector<TKey> keys;
  std::vector<TValue> values;

  /// Fills `keys` and `values` from the map, one pair per position.
  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    keys.reserve(this->size());
    values.reserve(this->size());
    for (const auto& [key, value] : *this) {
      keys.push_back(key);
      values.push_back(value);
    }
  }

  /// Rebuilds the map from the lists. Lists of different lengths give the pairs both have; a key
  /// given twice keeps its first value. Both are logged (the writer never makes such lists).
  void OnAfterDeserialize() {
    this->clear();
    if (keys.size() != values.size())
      engine::Debug::LogError(fmt::format("SerializableDictionary: {} keys but {} values; only the first {} pairs are kept.",
                                          keys.size(), values.size(), std::min(keys.size(), values.size())));
    std::size_t repeated = 0;
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i)
      if (!this->emplace(keys[i], values[i]).second) ++repeated;
    if (repeated > 0)
      engine::Debug::LogError(fmt::format("SerializableDictionary: {} keys were given more than once; each keeps its first value.", repeated));
  }

  /// The record writers call OnBeforeSerialize (on a copy) and the readers OnAfterDeserialize.
  static void Reflect(engine::TypeBuilder<SerializableDictionary>& t) {
    t.Field("keys", &SerializableDictionary::keys)
        .Field("values", &SerializableDictionary::values)
        .BeforeWrite([](SerializableDictionary& d) { d.OnBeforeSerialize(); })
        .AfterRead([](SerializableDictionary& d) { d.OnAfterDeserialize(); });
  }
};

}  // namespace game
