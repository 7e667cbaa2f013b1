/*
 * Walks a JSON object's keys in order and stops at the first one outside the allowed list by
 * throwing through the load context.
 */
#include "engine/core/KnownKeys.h"

#include <algorithm>
#include <string>

#include "engine/core/LoadContext.h"

namespace engine {

void CheckKnownKeys(const Json& object, std::span<const std::string_view> allowed, LoadContext& ctx) {
  if (!object.is_object()) return;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
    // The refusal expects the path to end at the bad key; unwinding pops it again.
    auto scope = ctx.Enter(it.key());
    RefuseUnknownKey(it.key(), allowed, ctx);
  }
}

void RefuseUnknownKey(std::string_view key, std::span<const std::string_view> allowed, LoadContext& ctx) {
  std::string list;
  for (std::string_view k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
  ctx.Fail("unknown key '" + std::string(key) + "' (expected one of: " + list + ")");
}

}  // namespace engine
