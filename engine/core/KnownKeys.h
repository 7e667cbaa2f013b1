#pragma once
// The one check of a file object's keys (scene, scenario and platform files share it), so every
// refusal reads alike: "FILE: PATH.KEY: unknown key 'KEY' (expected one of: a, b, c)".
#include <initializer_list>
#include <span>
#include <string_view>

#include "engine/core/Json.h"

namespace engine {

class LoadContext;

/// Refuses (throws LoadError through `ctx`) the first key of `object` that is not in `allowed`;
/// the JSON path names the bad key, the message the allowed ones. Non-objects pass.
void CheckKnownKeys(const Json& object, std::span<const std::string_view> allowed, LoadContext& ctx);
inline void CheckKnownKeys(const Json& object, std::initializer_list<std::string_view> allowed, LoadContext& ctx) {
  CheckKnownKeys(object, std::span<const std::string_view>(allowed.begin(), allowed.size()), ctx);
}
/// The refusal alone, for readers that walk their keys themselves (`ctx` stands at the key).
[[noreturn]] void RefuseUnknownKey(std::string_view key, std::span<const std::string_view> allowed, LoadContext& ctx);

}  // namespace engine
