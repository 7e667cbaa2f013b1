/*
 * Maps supported C++ types to Codec specialisations that validate and read a value, write it and,
 * where it can hold references, remap them. Larger types build on smaller ones: a vector calls its
 * element's codec, and a record goes through its registered TypeInfo, whose field functions lead
 * back to codecs. kHasRefs tells callers at compile time whether to call Remap. Reading has two
 * phases, because a scene reference keeps the address of its slot and fills it later, so the
 * storage being read must not move or die in between.
 */
#pragma once
// How each field type is read from JSON, written to JSON and remapped on Instantiate.
// Add a specialisation of Codec<T> for a new field type; plain records and enums need only
// registration (RegisterType / RegisterEnum).
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// The second parameter lets a specialisation be chosen by a condition through std::enable_if_t, as
// integers, enums and records are. Those conditions must not overlap for a type, or the choice is
// ambiguous.
template <class T, class = void>
struct Codec;  // primary: no codec for this type (a compile error names the type)

/// Registered name of T, or its compiler name.
template <class T> std::string TypeNameOf() {
  const TypeInfo* info = TypeRegistry::Find(typeid(T));
  return info ? info->name : typeid(T).name();
}

namespace detail {
[[noreturn]] void WrongType(LoadContext& ctx, std::string_view expected, const Json& got);
Json WriteRef(const Object* target);
long long ReadEnum(const Json& v, std::type_index type, long long min, unsigned long long max, LoadContext& ctx);
/// A whole number from `min` to `max`; refused (with the range) otherwise.
long long ReadInteger(const Json& v, long long min, long long max, LoadContext& ctx);
unsigned long long ReadUnsigned(const Json& v, unsigned long long max, LoadContext& ctx);
/// A layer given by name (the project's layer names) or number (0 to 31); refused otherwise.
int ReadLayer(const Json& v, LoadContext& ctx);
float ReadFloat(const Json& v, LoadContext& ctx);
void ReadRecord(const TypeInfo& type, void* self, const Json& v, LoadContext& ctx);
Json WriteRecord(const TypeInfo& type, const void* self);
const TypeInfo& RecordType(std::type_index type);

// Turns a game object into the kind of target T asks for. Object gives the game object itself, not
// one of its components, and Transform comes from its accessor. Null means there was no object or
// no such component, so callers test the result once for both.
template <class T> T* PickTarget(GameObject* go) {
  if (!go) return nullptr;
  if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) return go;
  else if constexpr (std::is_same_v<T, Transform>) return &go->transform();
  else return go->GetComponent<T>();
}
}  // namespace detail

template <>
struct Codec<bool> {
  static constexpr bool kHasRefs = false;
  static void Read(const Json& v, bool& out, LoadContext& ctx) {
    // Numbers are not taken as booleans, so 0 and 1 are refused.
    if (!v.is_boolean()) detail::WrongType(ctx, "a boolean", v);
    out = v.get<bool>();
  }
  static Json Write(bool v) { return v; }
};

/// Integers: a whole number in the type's range (a float with no fraction is taken); anything
/// else is refused, never cast or wrapped.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr bool kHasRefs = false;
  static void Read(const Json& v, T& out, LoadContext& ctx) {
    // Split by sign because ReadInteger's long long bounds cannot hold the maximum of a 64-bit
    // unsigned type. For std::uint8_t, 255 and 3.0 are taken while 256 and -1 are refused. out is
    // assigned only after the checks pass.
    if constexpr (std::is_signed_v<T>)
      out = static_cast<T>(detail::ReadInteger(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), ctx));
    else
      out = static_cast<T>(detail::ReadUnsigned(v, std::numeric_limits<T>::max(), ctx));
  }
  static Json Write(T v) { return v; }
};

template <>
struct Codec<float> {
  static constexpr bool kHasRefs = false;
  static void Read(const Json& v, float& out, LoadContext& ctx) { out = detail::ReadFloat(v, ctx); }
  static Json Write(float v) { return FloatToJson(v); }
};

template <>
struct Codec<double> {
  static constexpr bool kHasRefs = false;
  static void Read(const Json& v, double& out, LoadContext& ctx) {
    // Integers are accepted too and converted, so a whole number beyond 2^53 may be rounded here.
    if (!v.is_number()) detail::WrongType(ctx, "a number", v);
    out = v.get<double>();
  }
  static Json Write(double v) { return v; }
};

template <>
struct Codec<std::string> {
  static constexpr bool kHasRefs = false;
  static void Read(const Json& v, std::string& out, LoadContext& ctx) {
    if (!v.is_string()) detail::WrongType(ctx, "a string", v);
    out = v.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr bool kHasRefs = false;
  static void Read(const Json& v, T& out, LoadContext& ctx) {
    using U = std::underlying_type_t<T>;
    // The limits come from the underlying type, not the members: an enum over std::int8_t takes
    // -128 to 127, one over std::uint8_t 0 to 255.
    const long long min = std::is_signed_v<U> ? static_cast<long long>(std::numeric_limits<U>::min()) : 0;
    out = static_cast<T>(detail::ReadEnum(v, typeid(T), min, static_cast<unsigned long long>(std::numeric_limits<U>::max()), ctx));
  }
  /// Enums are written as their integer values.
  static Json Write(T v) { return static_cast<long long>(v); }
};

template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static constexpr bool kHasRefs = false;
  static void Read(const Json& v, V& out, LoadContext& ctx) {
    // The exact length is checked before indexing, because operator[] on a const JSON array does
    // no bounds check.
    if (!v.is_array() || v.size() != static_cast<std::size_t>(N)) detail::WrongType(ctx, "an array of " + std::to_string(N) + " numbers", v);
    for (glm::length_t i = 0; i < N; ++i) {
      auto scope = ctx.Enter(static_cast<std::size_t>(i));
      out[i] = detail::ReadFloat(v[static_cast<std::size_t>(i)], ctx);
    }
  }
  static Json Write(const V& v) {
    Json out = Json::array();
    for (glm::length_t i = 0; i < N; ++i) out.push_back(FloatToJson(v[i]));
    return out;
  }
};

/// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quaternion> {
  static constexpr bool kHasRefs = false;
  // Reads into a temporary, so a bad component leaves out unchanged and is reported with its own
  // index.
  static void Read(const Json& v, Quaternion& out, LoadContext& ctx) {
    Vector3 e;
    Codec<Vector3>::Read(v, e, ctx);
    out = math::Euler(e);
  }
  static Json Write(const Quaternion& q) { return Codec<Vector3>::Write(math::EulerAngles(q)); }
};

template <>
struct Codec<Color> {
  static constexpr bool kHasRefs = false;
  static void Read(const Json& v, Color& out, LoadContext& ctx) {
    if (!v.is_array() || (v.size() != 4 && v.size() != 3)) detail::WrongType(ctx, "a colour [r, g, b, a]", v);
    // Alpha starts at 1 for three-element input, so [1, 0, 0] becomes (1, 0, 0, 1). Components are
    // not clamped; values above 1 are kept.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
      auto scope = ctx.Enter(i);
      c[i] = detail::ReadFloat(v[i], ctx);
    }
    out = {c[0], c[1], c[2], c[3]};
  }
  static Json Write(const Color& c) {
    return Json::array({FloatToJson(c.r), FloatToJson(c.g), FloatToJson(c.b), FloatToJson(c.a)});
  }
};

template <>
struct Codec<LayerMask> {
  static constexpr bool kHasRefs = false;
  static void Read(const Json& v, LayerMask& out, LoadContext& ctx);
  static Json Write(const LayerMask& m) { return m.value; }
};

template <class T>
struct Codec<std::vector<T>> {
  static constexpr bool kHasRefs = Codec<T>::kHasRefs;
  static void Read(const Json& v, std::vector<T>& out, LoadContext& ctx) {
    if (!v.is_array()) detail::WrongType(ctx, "an array", v);
    // Clearing first gives fresh elements, so a record element that omits a field gets its default
    // and not the value of an old element.
    out.clear();
    // Sized once before any element is read. Growing the vector inside the loop could move
    // elements whose addresses deferred references have already captured.
    out.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      auto scope = ctx.Enter(i);
      T& element = out[i];
      Codec<T>::Read(v[i], element, ctx);
    }
  }
  static Json Write(const std::vector<T>& v) {
    Json out = Json::array();
    for (const T& e : v) out.push_back(Codec<T>::Write(e));
    return out;
  }
  static void Remap(std::vector<T>& v, const RemapTable& table) {
    // Codecs with kHasRefs false need not have a Remap, so the call must be compiled out and not
    // just skipped.
    if constexpr (Codec<T>::kHasRefs)
      for (T& e : v) Codec<T>::Remap(e, table);
  }
};

/// References: {"ref": "Path/To/Object"}, {"prefab": "prefabs/Name"}, {"asset": "data/Name"} or null.
/// Scene references are resolved once the whole file exists. Written as {"instanceID": N}, which
/// the reader accepts and ignores.
template <class T>
struct Codec<Ref<T>> {
  static constexpr bool kHasRefs = true;
  static void Read(const Json& v, Ref<T>& out, LoadContext& ctx) {
    // Emptied first, so null and instanceID input leave no old target behind, and a scene
    // reference stays empty until its deferred step runs.
    out.Reset();
    if (v.is_null()) return;
    if (!v.is_object()) detail::WrongType(ctx, "a reference {\"ref\": path}, {\"prefab\": path} or {\"asset\": path}", v);
    // The keys are tried in the order ref, prefab, asset; the first one present decides and the
    // others are ignored.
    if (auto it = v.find("ref"); it != v.end()) {
      if (!it->is_string()) detail::WrongType(ctx, "a path string", *it);
      std::string target = it->template get<std::string>();
      // The path is copied now because ctx will have moved on when the deferred step runs, and
      // FailAt must still name this field.
      std::string where = ctx.path();
      Ref<T>* slot = &out;
      // The step holds the address of out and a reference to ctx, so both must stay alive and in
      // place until it has run. The target string is captured by value.
      ctx.Defer([slot, target, where, &ctx] {
        GameObject* go = ctx.resolveObject ? ctx.resolveObject(target) : nullptr;
        if (!go) ctx.FailAt(where, "no object at path '" + target + "'");
        T* picked = detail::PickTarget<T>(go);
        if (!picked) ctx.FailAt(where, "object '" + target + "' has no " + TypeNameOf<T>());
        slot->Reset(picked);
      });
    } else if (auto p = v.find("prefab"); p != v.end()) {
      if (!p->is_string()) detail::WrongType(ctx, "a prefab path string", *p);
      if (!ctx.loadPrefab) ctx.Fail("prefab references are not allowed here");
      // Resolved at once, unlike a scene reference. PickTarget passes a null template through, so
      // that also ends in the failure below.
      GameObject* templ = ctx.loadPrefab(p->template get<std::string>());
      T* picked = detail::PickTarget<T>(templ);
      if (!picked) ctx.Fail("prefab '" + p->template get<std::string>() + "' has no " + TypeNameOf<T>());
      out.Reset(picked);
    } else if (auto a = v.find("asset"); a != v.end()) {
      if (!a->is_string()) detail::WrongType(ctx, "an asset path string", *a);
      if (!ctx.loadAsset) ctx.Fail("asset references are not allowed here");
      Object* asset = ctx.loadAsset(a->template get<std::string>());
      T* picked = nullptr;
      // dynamic_cast needs a polymorphic source and checks the asset's real type; for a T that is
      // not polymorphic, picked stays null and the reference is refused.
      if constexpr (std::is_polymorphic_v<T>) picked = dynamic_cast<T*>(asset);
      if (!picked) ctx.Fail("asset '" + a->template get<std::string>() + "' is not a " + TypeNameOf<T>());
      out.Reset(picked);
    } else if (v.contains("instanceID")) {
      return;  // written by the JSON writer; scene references do not survive a file
    } else {
      detail::WrongType(ctx, "a reference {\"ref\": path}, {\"prefab\": path} or {\"asset\": path}", v);
    }
  }
  static Json Write(const Ref<T>& r) { return detail::WriteRef(r ? Ref<T>::AsObject(r.Get()) : nullptr); }
  static void Remap(Ref<T>& r, const RemapTable& table) {
    T* target = r.Get();
    if (!target) return;
    // The table is keyed by Object pointer, so the target is converted first. A target missing
    // from the table, such as one outside the copied objects, keeps its reference.
    auto it = table.find(Ref<T>::AsObject(target));
    if (it == table.end()) return;
    T* mapped = nullptr;
    // A T that is not derived from Object, such as an interface, needs dynamic_cast to cross from
    // Object. The static_cast does no check and relies on the table pairing an object with one of
    // a matching type.
    if constexpr (std::is_base_of_v<Object, T>) mapped = static_cast<T*>(it->second);
    else mapped = dynamic_cast<T*>(it->second);
    r.Reset(mapped);
  }
};

/// Plain records: any registered non-Object type, read and written field by field.
template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T> && requires { &T::Reflect; }>> {
  static constexpr bool kHasRefs = true;  // decided per field at run time
  static void Read(const Json& v, T& out, LoadContext& ctx) { detail::ReadRecord(detail::RecordType(typeid(T)), &out, v, ctx); }
  static Json Write(const T& v) { return detail::WriteRecord(detail::RecordType(typeid(T)), &v); }
  static void Remap(T& v, const RemapTable& table) {
    // Fields get a remap function only when they are serialized and their codec has kHasRefs, so
    // plain numbers and strings are passed over here.
    for (const FieldInfo& f : detail::RecordType(typeid(T)).fields)
      if (f.remap) f.remap(&v, table);
  }
};

}  // namespace engine
