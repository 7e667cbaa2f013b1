/*
 * Turns JSON call lists into bound operations on scene objects and runs them when an event is
 * invoked. ReadCalls checks only the shape of each entry and defers Bind, which finds the object
 * and the operation and stores them in the entry. InvokeCalls then works from those stored
 * pointers without looking up a name again. WriteCalls goes by the text kept as written, while
 * RemapCalls changes only the bound targets.
 */
#include "engine/reflect/SceneEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

// A readable name for messages about argument types.
std::string ArgTypeName(const std::type_info& type) {
  if (type == typeid(int)) return "int";
  if (type == typeid(float)) return "float";
  if (type == typeid(double)) return "double";
  if (type == typeid(bool)) return "bool";
  if (type == typeid(std::string)) return "string";
  // Registered types give their registry name; the last resort is the implementation's own
  // spelling, which may be hard to read.
  if (const TypeInfo* info = TypeRegistry::Find(std::type_index(type))) return info->name;
  return type.name();
}

const Json kNull;

}  // namespace

const std::string& SceneEventBase::GetPersistentMethodName(int index) const {
  // Static, because the method returns a reference that must outlive the call.
  static const std::string none;
  return index >= 0 && static_cast<std::size_t>(index) < _calls.size() ? _calls[static_cast<std::size_t>(index)].method
                                                                       : none;
}

void SceneEventBase::ReadCalls(const Json& v, LoadContext& ctx, const std::type_info* payload, bool payloadIsObject) {
  if (!v.is_array())
    detail::WrongType(ctx, "an array of calls [{\"target\": path, \"method\": name, \"args\": [...]}]", v);
  // Clearing first makes resize build every entry afresh, so no target or argument from an earlier
  // read survives.
  _calls.clear();
  _calls.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto scope = ctx.Enter(i);
    const Json& entry = v[i];
    if (!entry.is_object()) detail::WrongType(ctx, "a call {\"target\": path, \"method\": name}", entry);
    SceneEventCall& call = _calls[i];
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      auto key = ctx.Enter(it.key());
      if (it.key() == "target") {
        if (!it->is_string()) detail::WrongType(ctx, "an object path string", *it);
        call.targetPath = it->get<std::string>();
      } else if (it.key() == "method") {
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
          detail::WrongType(ctx, "an operation name", *it);
        call.method = it->get<std::string>();
      } else if (it.key() == "args") {
        if (!it->is_array() || it->size() > 1) detail::WrongType(ctx, "an array of no or one argument", *it);
        // Kept as raw JSON, since the type to read it as is known only once Bind has found the
        // operation.
        call.args = *it;
      } else {
        ctx.Fail("unknown key '" + it.key() + "' of a call (expected target, method or args)");
      }
    }
    // Checked after the key loop, so this catches a missing target as well as an empty string.
    if (call.targetPath.empty()) ctx.Fail("a call needs a \"target\"");
    if (call.method.empty()) ctx.Fail("a call needs a \"method\"");
    // Copied now, because the scopes that make up this path are closed by the time Bind runs.
    const std::string where = ctx.path();
    LoadContext* c = &ctx;
    // The deferred call holds this event and the context by address, so both must stay in place
    // until it has run. The entry is held by index.
    ctx.Defer([this, i, where, c, payload, payloadIsObject] { Bind(i, where, *c, payload, payloadIsObject); });
  }
}

// Resolves one entry in three steps: object, operation, argument. The lines after each check use
// the result without testing it again, so they rely on FailAt not returning.
void SceneEventBase::Bind(std::size_t index, const std::string& where, LoadContext& ctx, const std::type_info* payload,
                          bool payloadIsObject) {
  SceneEventCall& call = _calls[index];
  GameObject* go = ctx.resolveObject ? ctx.resolveObject(call.targetPath) : nullptr;
  if (!go) ctx.FailAt(where + ".target", "no object at path '" + call.targetPath + "'");

  // Splits at the last dot: "Door.Open" gives type "Door" and operation "Open", and "A.B.Open"
  // gives type "A.B". Without a dot the whole text is the operation.
  const std::size_t dot = call.method.rfind('.');
  const std::string op = dot == std::string::npos ? call.method : call.method.substr(dot + 1);
  Object* target = nullptr;
  const TypeInfo* owner = nullptr;
  const MethodInfo* info = nullptr;
  if (dot != std::string::npos) {
    const std::string typeName = call.method.substr(0, dot);
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) ctx.FailAt(where + ".method", TypeRegistry::UnknownType(typeName));
    if (type->IsA(*TypeRegistry::Find(typeid(GameObject)))) {
      target = go;
    } else {
      // Takes the first component that is of the named type or derives from it; a second one of
      // the same type cannot be reached by this form.
      for (const auto& comp : go->components())
        if (const TypeInfo* t = comp->GetType(); t && t->IsA(*type)) {
          target = comp.get();
          break;
        }
    }
    if (!target) ctx.FailAt(where + ".method", "object '" + call.targetPath + "' has no " + typeName);
    // Searches the target's actual type, so an operation declared by a class derived from the
    // named one is found too.
    info = target->GetType()->FindMethod(op, &owner);
    if (!info) ctx.FailAt(where + ".method", typeName + " has no operation '" + op + "'");
  } else {
    // The first component that has it, then the object's own operations.
    for (const auto& comp : go->components()) {
      const TypeInfo* t = comp->GetType();
      if (t && (info = t->FindMethod(op, &owner))) {
        target = comp.get();
        break;
      }
    }
    if (!info && (info = go->GetType()->FindMethod(op, &owner))) target = go;
    if (!info) ctx.FailAt(where + ".method", "no component of '" + call.targetPath + "' has an operation '" + op + "'");
  }

  // An empty "args" array counts as no args, so the event's own argument is passed.
  const bool hasArgs = call.args.is_array() && !call.args.empty();
  if (info->arity == 0 && hasArgs) ctx.FailAt(where + ".args", "operation '" + op + "' takes no argument");
  if (info->arity == 1 && hasArgs) {
    // An operation without readArg takes an object, which a file cannot spell out; null is the one
    // value accepted, and it leaves call.argument empty.
    if (info->readArg) {
      auto scope = ctx.Enter(where + ".args[0]");
      call.argument = info->readArg(call.args[0], ctx);
    } else if (!call.args[0].is_null()) {
      ctx.FailAt(where + ".args[0]",
                 "operation '" + op + "' takes an object: give null, or no args to pass the event's own argument");
    }
  } else if (info->arity == 1) {
    if (!payload)
      ctx.FailAt(where, "operation '" + op + "' needs an argument of type " + ArgTypeName(*info->argType) +
                            ": give \"args\": [value]");
    // The types must match exactly: an int event cannot feed a float operation. The exception is
    // an object pointer event with an operation that takes an object pointer, which InvokeCalls
    // passes as Object*.
    if (*payload != *info->argType && !(payloadIsObject && info->objectPointerArg))
      ctx.FailAt(where + ".method", "operation '" + op + "' takes " + ArgTypeName(*info->argType) +
                                        " but the event passes " + ArgTypeName(*payload));
  }
  // Stored last, so an entry whose checks failed keeps a null info and InvokeCalls skips it.
  call.target.Reset(target);
  call.owner = owner;
  call.info = info;
}

Json SceneEventBase::WriteCalls() const {
  Json out = Json::array();
  for (const SceneEventCall& call : _calls) {
    Json entry = {{"target", call.targetPath}, {"method", call.method}};
    // Absent args stay absent, while an empty array is written back as an empty array.
    if (!call.args.is_null()) entry["args"] = call.args;
    out.push_back(std::move(entry));
  }
  return out;
}

void SceneEventBase::RemapCalls(const RemapTable& table) {
  for (SceneEventCall& call : _calls) {
    Object* target = call.target.Get();
    if (!target) continue;
    // Targets not in the table, such as objects outside the copied tree, are left alone. The
    // written targetPath is not changed.
    if (auto it = table.find(target); it != table.end()) call.target.Reset(it->second);
  }
}

void SceneEventBase::InvokeCalls(const void* payload, const std::type_info* payloadType, Object* payloadObject) const {
  for (const SceneEventCall& call : _calls) {
    Object* target = call.target.Get();
    if (!target || !call.info) continue;  // destroyed at run time (or never bound)
    // The invoker takes an untyped pointer, so the target must first be converted to the type that
    // declares the operation.
    void* self = call.owner->cast(target);
    if (!self) continue;
    CallArg arg;
    Object* asObject = payloadObject;
    // Picks the argument in order of precedence: the value read at load, an explicit null, the
    // event's payload of the same type, then the payload as an object.
    if (call.info->arity == 1) {
      if (call.argument) {
        arg.raw = call.argument.get();
        arg.type = call.info->argType;
      } else if (call.args.is_array() && !call.args.empty()) {
        // Bind lets args through without a stored argument only for a null object, so a JSON null
        // is handed over.
        arg.json = &kNull;
      } else if (payloadType && *payloadType == *call.info->argType) {
        arg.raw = payload;
        arg.type = payloadType;
      } else {
        // Points at a local copy of the pointer, so the address is good only during this call.
        arg.raw = &asObject;
        arg.type = &typeid(Object*);
      }
    }
    try {
      call.info->invoke(self, arg);
    } catch (const LoadError& e) {
      // A LoadError from one call is logged and the remaining calls still run; other exceptions
      // leave the loop.
      Debug::LogError("Scene event call " + call.targetPath + ":" + call.method + " failed: " + e.what());
    }
  }
}

}  // namespace engine
