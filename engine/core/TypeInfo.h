#pragma once
// Type descriptions: the one list of a type's fields and operations. It serves scene and prefab
// loading, Instantiate's copying and reference remapping, probes and sets by path, scene-bound
// events, delayed calls by name and the JSON writer/reader of plain records.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

class Object;
class Component;
class LoadContext;

/// Source object → its copy, filled by Instantiate.
using RemapTable = std::unordered_map<const Object*, Object*>;

struct FieldInfo {
  std::string name;
  /// Set from files, copied by Instantiate and written by the JSON writer. Run-time fields and
  /// properties are only read and set by path.
  bool serialized = true;
  /// Declared run-time state (RuntimeField): files that set it are refused; probes and sets by
  /// path reach it.
  bool runtimeOnly = false;
  std::function<void(void* self, const Json& value, LoadContext& ctx)> read;  ///< throws LoadError
  std::function<Json(const void* self)> write;
  std::function<void(void* dst, const void* src)> copy;            ///< null: not copied
  std::function<void(void* self, const RemapTable& table)> remap;  ///< null: holds no references
};

/// Argument of a call by name: either JSON (files, scenarios) or a typed value (an event payload).
struct CallArg {
  const Json* json = nullptr;
  const std::type_info* type = nullptr;  ///< of *raw, when raw is set
  const void* raw = nullptr;
  LoadContext* ctx = nullptr;            ///< for references inside json, may be null
};

struct MethodInfo {
  std::string name;
  int arity = 0;  ///< 0 or 1
  const std::type_info* argType = nullptr;
  /// Calls the operation; with arity 1 the argument is converted (throws LoadError when it can't).
  std::function<void(void* self, const CallArg& arg)> invoke;
  /// Arity 1: reads a JSON argument once, at load, into a value of argType (throws LoadError
  /// naming ctx's file and path). Null for arguments that files cannot give (object pointers).
  std::function<std::shared_ptr<const void>(const Json& value, LoadContext& ctx)> readArg;
  /// Arity 1: the argument is a pointer to an object type (a payload of a related object type
  /// is cast to it, null when unrelated).
  bool objectPointerArg = false;
};

class TypeInfo {
 public:
  std::string name;
  std::type_index type;
  std::vector<std::type_index> baseTypes;
  std::vector<FieldInfo> fields;    ///< declared by this type only, in declaration order
  std::vector<MethodInfo> methods;  ///< declared by this type only
  std::vector<std::type_index> companions;  ///< added with a component when missing
  /// Creates a default instance (components and data assets); null for abstract types.
  std::function<std::unique_ptr<Object>()> create;
  /// Object* → pointer to this type's subobject (null when the object is not of this type).
  std::function<void*(Object*)> cast;
  /// Optional fallback for names not in `fields` (e.g. an animator's parameters): returns null
  /// JSON when the name is unknown.
  std::function<Json(const void* self, std::string_view name)> dynamicGet;
  /// Fallback setter; false when the name is unknown. Throws LoadError for a wrong value type.
  std::function<bool(void* self, std::string_view name, const Json& value)> dynamicSet;
  /// Optional check of a loaded instance (degenerate values), called by the scene loader after
  /// the instance's fields are read and before references are resolved; refuses with ctx.Fail.
  std::function<void(const void* self, LoadContext& ctx)> validate;
  /// Behaviours: lower values run Awake, OnEnable and Start first within one load or frame step.
  int executionOrder = 0;
  /// Plain records, optional: a copy of the record given to its before-write hook, which the JSON
  /// writers write instead of the record itself (so the hook may fill serialized fields from
  /// state they cannot hold, e.g. a map into two lists, without changing the record).
  std::function<std::shared_ptr<const void>(const void* self)> prepareWrite;
  /// Plain records, optional: runs after a JSON reader has set the record's fields (e.g. rebuilds
  /// a map from two lists). Not run when the reading was refused.
  std::function<void(void* self)> afterRead;
  bool isObject = false;     ///< derives from Object
  bool isComponent = false;  ///< derives from Component

  explicit TypeInfo(std::string n, std::type_index t) : name(std::move(n)), type(t) {}

  /// Base descriptions (registered ones), resolved on first use.
  const std::vector<const TypeInfo*>& bases() const { return _basesResolved ? _bases : ResolveBases(); }
  bool IsA(const TypeInfo& other) const;
  /// Searches this type, then its bases.
  const FieldInfo* FindField(std::string_view field, const TypeInfo** owner = nullptr) const;
  const MethodInfo* FindMethod(std::string_view method, const TypeInfo** owner = nullptr) const;
  /// Visits every field, bases first, with the type that declares it.
  void ForEachField(const std::function<void(const TypeInfo& owner, const FieldInfo&)>& fn) const;

  /// Copies every serialized field of `src` into `dst` (same dynamic type).
  void CopyFields(Object& dst, const Object& src) const;
  /// Remaps every reference field of `obj` through `table`.
  void RemapRefs(Object& obj, const RemapTable& table) const;
  /// Runs the load checks of this type and its bases (bases first) on `obj`; refuses with ctx.Fail.
  void Check(Object& obj, LoadContext& ctx) const;
  /// Reads one field of an object from JSON; throws LoadError for unknown fields.
  void ReadField(Object& obj, std::string_view field, const Json& value, LoadContext& ctx) const;

 private:
  const std::vector<const TypeInfo*>& ResolveBases() const;
  mutable std::vector<const TypeInfo*> _bases;
  mutable bool _basesResolved = false;
};

/// Member names and values of a registered enumeration.
struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, long long>> members;
  const long long* Find(std::string_view member) const;
};

}  // namespace engine
