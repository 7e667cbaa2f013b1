#pragma once
// Registering a type: a class declares
//     static void Reflect(engine::TypeBuilder<Self>& t);
// listing its fields and operations, and its source file registers it once:
//     namespace { const bool kRegistered = engine::RegisterType<Self>("Self"); }
// The registered name is the system's own type name (no namespace); scene files use it.
#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/core/Component.h"
#include "engine/reflect/Codec.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace detail {

template <class A>
using ArgValue = std::remove_cvref_t<A>;

/// Converts a call argument to A: a typed value of exactly A's type is passed as it is,
/// JSON is read through A's codec.
template <class A>
ArgValue<A> ConvertArg(const CallArg& arg, std::string_view method) {
  using V = ArgValue<A>;
  if (arg.raw && arg.type && *arg.type == typeid(V)) return *static_cast<const V*>(arg.raw);
  if constexpr (std::is_pointer_v<V>) {
    using P = std::remove_pointer_t<V>;
    if (arg.raw && arg.type && std::is_polymorphic_v<P>) {
      // A payload of a related object type (e.g. a component pointer for an Object* parameter).
      if (*arg.type == typeid(Object*)) return dynamic_cast<V>(*static_cast<Object* const*>(arg.raw));
    }
    if (arg.json && arg.json->is_null()) return nullptr;
    throw LoadError("operation '" + std::string(method) + "' takes an object argument that cannot be given here");
  } else {
    if (!arg.json) throw LoadError("operation '" + std::string(method) + "' needs an argument of type " + TypeNameOf<V>());
    V value{};
    LoadContext fallback("call of " + std::string(method));
    LoadContext& ctx = arg.ctx ? *arg.ctx : fallback;
    Codec<V>::Read(*arg.json, value, ctx);
    return value;
  }
}

template <class C>
void* CastTo(Object* o) {
  if constexpr (std::is_base_of_v<Object, C>) return dynamic_cast<C*>(o);
  else if constexpr (std::is_polymorphic_v<C>) return dynamic_cast<C*>(o);
  else return nullptr;
}

template <class F>
constexpr bool HasRemap() {
  return Codec<F>::kHasRefs;
}

}  // namespace detail

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : _info(info) {}

  /// Declares a registered base type (fields and operations are inherited through it).
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, C>);
    _info.baseTypes.emplace_back(typeid(B));
    return *this;
  }

  /// A field set from files, copied by Instantiate, written by the JSON writer.
  template <class F>
  TypeBuilder& Field(std::string name, F C::*member) {
    _info.fields.push_back(MakeField(std::move(name), member, true));
    return *this;
  }

  /// Run-time state: readable and settable by path (probes), not read from files or copied.
  template <class F>
  TypeBuilder& RuntimeField(std::string name, F C::*member) {
    FieldInfo f = MakeField(std::move(name), member, false);
    f.runtimeOnly = true;
    _info.fields.push_back(std::move(f));
    return *this;
  }

  /// A value behind a getter and a setter (e.g. Transform.position). With `serialized` it is also
  /// read from files and copied by Instantiate.
  template <class G, class S>
  TypeBuilder& Property(std::string name, G getter, S setter, bool serialized = false) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    FieldInfo f;
    f.name = std::move(name);
    f.serialized = serialized;
    f.read = [setter](void* self, const Json& v, LoadContext& ctx) {
      V value{};
      Codec<V>::Read(v, value, ctx);
      std::invoke(setter, *static_cast<C*>(self), value);
    };
    f.write = [getter](const void* self) { return Codec<V>::Write(std::invoke(getter, *static_cast<const C*>(self))); };
    if (serialized) {
      f.copy = [getter, setter](void* dst, const void* src) {
        std::invoke(setter, *static_cast<C*>(dst), std::invoke(getter, *static_cast<const C*>(src)));
      };
    }
    _info.fields.push_back(std::move(f));
    return *this;
  }

  /// A read-only value for probes; a set by path is refused.
  template <class G>
  TypeBuilder& ReadOnly(std::string name, G getter) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    FieldInfo f;
    f.name = std::move(name);
    f.serialized = false;
    f.read = [n = f.name](void*, const Json&, LoadContext& ctx) { ctx.Fail("'" + n + "' is read-only"); };
    f.write = [getter](const void* self) { return Codec<V>::Write(std::invoke(getter, *static_cast<const C*>(self))); };
    _info.fields.push_back(std::move(f));
    return *this;
  }

  /// An operation callable by name (scene events, clip events, delayed calls, scenario calls):
  /// a member function with no or one argument; a result is ignored.
  template <class R, class... A>
  TypeBuilder& Method(std::string name, R (C::*fn)(A...)) {
    return AddMethod<A...>(std::move(name), [fn](C& self, auto&&... args) { (self.*fn)(std::forward<decltype(args)>(args)...); });
  }
  template <class R, class... A>
  TypeBuilder& Method(std::string name, R (C::*fn)(A...) const) {
    return AddMethod<A...>(std::move(name), [fn](C& self, auto&&... args) { (self.*fn)(std::forward<decltype(args)>(args)...); });
  }

  /// A check the scene loader runs after reading an instance's fields, e.g.
  ///     t.Validate([](const BoxCollider& c, LoadContext& ctx) { if (...) ctx.Fail("..."); });
  template <class Fn>
  TypeBuilder& Validate(Fn check) {
    _info.validate = [check](const void* self, LoadContext& ctx) { check(*static_cast<const C*>(self), ctx); };
    return *this;
  }

  /// Start order of a behaviour type (default 0): within one scene load or frame step, types with
  /// lower values run Awake, OnEnable and Start before those with higher ones.
  TypeBuilder& ExecutionOrder(int order) {
    _info.executionOrder = order;
    return *this;
  }

  /// Plain records: `hook(C& copy)` runs on a copy of the record just before a JSON writer
  /// writes it, so it can fill serialized fields from state that is not written (a map stored
  /// as two lists); the record itself is left as it is.
  template <class Fn>
  TypeBuilder& BeforeWrite(Fn hook) {
    static_assert(!std::is_base_of_v<Object, C> && std::is_copy_constructible_v<C>,
                  "write hooks are for plain, copyable records");
    _info.prepareWrite = [hook](const void* self) -> std::shared_ptr<const void> {
      auto copy = std::make_shared<C>(*static_cast<const C*>(self));
      hook(*copy);
      return copy;
    };
    return *this;
  }
  /// Plain records: `hook(C& record)` runs after a JSON reader has set the record's fields from
  /// a text it accepted (the fields it holds; the others keep their values).
  template <class Fn>
  TypeBuilder& AfterRead(Fn hook) {
    static_assert(!std::is_base_of_v<Object, C>, "read hooks are for plain records");
    _info.afterRead = [hook](void* self) { hook(*static_cast<C*>(self)); };
    return *this;
  }

  /// A component type added together with this one when missing.
  template <class T>
  TypeBuilder& Requires() {
    _info.companions.emplace_back(typeid(T));
    return *this;
  }

 private:
  template <class F>
  static FieldInfo MakeField(std::string name, F C::*member, bool serialized) {
    FieldInfo f;
    f.name = std::move(name);
    f.serialized = serialized;
    f.read = [member](void* self, const Json& v, LoadContext& ctx) { Codec<F>::Read(v, static_cast<C*>(self)->*member, ctx); };
    f.write = [member](const void* self) { return Codec<F>::Write(static_cast<const C*>(self)->*member); };
    if (serialized) {
      f.copy = [member](void* dst, const void* src) { static_cast<C*>(dst)->*member = static_cast<const C*>(src)->*member; };
      if constexpr (detail::HasRemap<F>())
        f.remap = [member](void* self, const RemapTable& table) { Codec<F>::Remap(static_cast<C*>(self)->*member, table); };
    }
    return f;
  }

  template <class... A, class Call>
  TypeBuilder& AddMethod(std::string name, Call call) {
    static_assert(sizeof...(A) <= 1, "operations callable by name take no or one argument");
    MethodInfo m;
    m.name = name;
    m.arity = static_cast<int>(sizeof...(A));
    if constexpr (sizeof...(A) == 0) {
      m.invoke = [call](void* self, const CallArg&) { call(*static_cast<C*>(self)); };
    } else {
      using First = std::tuple_element_t<0, std::tuple<A...>>;
      using V = detail::ArgValue<First>;
      m.argType = &typeid(V);
      if constexpr (std::is_pointer_v<V>) {
        m.objectPointerArg = std::is_polymorphic_v<std::remove_cv_t<std::remove_pointer_t<V>>>;
      } else {
        m.readArg = [](const Json& v, LoadContext& ctx) -> std::shared_ptr<const void> {
          auto value = std::make_shared<V>();
          Codec<V>::Read(v, *value, ctx);
          return value;
        };
      }
      m.invoke = [call, name](void* self, const CallArg& arg) {
        call(*static_cast<C*>(self), detail::ConvertArg<First>(arg, name));
      };
    }
    _info.methods.push_back(std::move(m));
    return *this;
  }

  TypeInfo& _info;
};

/// Registers C under `name`. Returns true so the call can initialise a file-level constant.
template <class C>
bool RegisterType(std::string name) {
  auto info = std::make_unique<TypeInfo>(std::move(name), std::type_index(typeid(C)));
  info->isObject = std::is_base_of_v<Object, C>;
  info->isComponent = std::is_base_of_v<Component, C>;
  info->cast = [](Object* o) -> void* { return detail::CastTo<C>(o); };
  if constexpr (std::is_base_of_v<Object, C> && !std::is_abstract_v<C> && std::is_default_constructible_v<C>)
    info->create = [] { return std::unique_ptr<Object>(new C()); };
  TypeInfo& added = TypeRegistry::Add(std::move(info));
  if constexpr (requires(TypeBuilder<C>& b) { C::Reflect(b); }) {
    TypeBuilder<C> builder(added);
    C::Reflect(builder);
  }
  return true;
}

/// Registers an enumeration's member names (files may use names or numbers).
template <class E>
bool RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> members) {
  static_assert(std::is_enum_v<E>);
  EnumInfo info;
  info.name = std::move(name);
  for (auto& [n, v] : members) info.members.emplace_back(n, static_cast<long long>(v));
  TypeRegistry::AddEnum(typeid(E), std::move(info));
  return true;
}

}  // namespace engine
