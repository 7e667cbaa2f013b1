#pragma once
// Addresses of the scenario runner: "OBJECT_PATH:Component.member.sub.path[index]".
// OBJECT_PATH is names joined by "/" from a scene root (inactive objects too); Component is a
// registered type name (found on the object through base types), "GameObject" or "Transform";
// member is a field (probe, set) or an operation (call). The sub-path walks into the JSON the
// field is written as. Names are checked against the registered types before a run; objects are
// looked up when the step runs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"

namespace engine {
class GameObject;
class LoadContext;
struct FieldInfo;
struct MethodInfo;
class TypeInfo;
}  // namespace engine

namespace app {

/// One step into a field's JSON: an object key or an array index.
struct PathStep {
  std::string key;
  std::size_t index = 0;
  bool isIndex = false;
};

enum class AddressUse { Probe, Set, Call };

struct Address {
  std::string text;  ///< as written
  std::string objectPath;
  std::string component;
  std::string member;
  std::vector<PathStep> subPath;
  const engine::TypeInfo* type = nullptr;
  /// Null for a name the type resolves itself (an animator parameter) and for calls.
  const engine::FieldInfo* field = nullptr;
  const engine::TypeInfo* fieldOwner = nullptr;
  const engine::MethodInfo* method = nullptr;
  const engine::TypeInfo* methodOwner = nullptr;
};

/// Parses `text` and checks its type and member for `use`. Returns the reason when refused.
std::optional<std::string> ParseAddress(std::string_view text, AddressUse use, Address& out);

/// The object at `path` from a scene root, inactive ones included (first match in creation
/// order); null when there is none. Valid for the current call.
engine::GameObject* FindObject(std::string_view path);

/// The addressed component of `go` as a pointer to the member's owner type, or null.
void* FindMemberOwner(engine::GameObject& go, const Address& address, bool forMethod);

/// The value at the address on `self` (from FindMemberOwner); the reason when it has none.
std::optional<engine::Json> ReadValue(void* self, const Address& address, std::string& error);
/// Replaces the value at the address: the member's JSON is read, the sub-path replaced and the
/// whole read back. False with the reason when the value is refused. Without
/// `resolveReferences` references in the value are checked for form only.
bool WriteValue(void* self, const Address& address, const engine::Json& value, engine::LoadContext& ctx,
                std::string& error, bool resolveReferences = true);

/// The value of `Type.member` ("BattleController.currentWaves") on `go`'s component of that
/// registered type, for readers that must not depend on the type's header (it may not exist in
/// every build). Empty when the build has no such type or field, or `go` has no such component.
std::optional<engine::Json> ReadNamedField(engine::GameObject& go, const std::string& typeAndMember);

/// The JSON at `path` inside `root`; null pointer when a step is missing.
const engine::Json* Descend(const engine::Json& root, const std::vector<PathStep>& path);

}  // namespace app
