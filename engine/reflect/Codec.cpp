#include "engine/reflect/Codec.h"

#include "engine/core/ProjectSettings.h"

namespace engine {
namespace detail {

void WrongType(LoadContext& ctx, std::string_view expected, const Json& got) {
  ctx.Fail("expected " + std::string(expected) + ", got " + got.dump());
}

Json WriteRef(const Object* target) {
  return Json{{"instanceID", target ? target->GetInstanceID() : 0}};
}

float ReadFloat(const Json& v, LoadContext& ctx) {
  if (!v.is_number()) WrongType(ctx, "a number", v);
  return v.get<float>();
}

long long ReadEnum(const Json& v, std::type_index type, LoadContext& ctx) {
  const EnumInfo* info = TypeRegistry::FindEnum(type);
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_string()) {
    if (!info) ctx.Fail("this enumeration has no registered names; give a number");
    if (const long long* value = info->Find(v.get<std::string>())) return *value;
    std::string names;
    for (const auto& [n, val] : info->members) names += (names.empty() ? "" : ", ") + n;
    ctx.Fail("unknown member '" + v.get<std::string>() + "' of " + info->name + " (expected one of: " + names + ")");
  }
  WrongType(ctx, std::string("a member name or number of ") + (info ? info->name : "an enumeration"), v);
}

const TypeInfo& RecordType(std::type_index type) {
  const TypeInfo* info = TypeRegistry::Find(type);
  if (!info) throw LoadError(std::string("record type ") + type.name() + " is not registered");
  return *info;
}

void ReadRecord(const TypeInfo& type, void* self, const Json& v, LoadContext& ctx) {
  if (!v.is_object()) WrongType(ctx, "an object (" + type.name + ")", v);
  for (auto it = v.begin(); it != v.end(); ++it) {
    const FieldInfo* f = type.FindField(it.key());
    if (!f) ctx.Fail("unknown field '" + it.key() + "' of " + type.name);
    auto scope = ctx.Enter(it.key());
    if (f->runtimeOnly) ctx.Fail("'" + f->name + "' of " + type.name + " is run-time state and is not read from files");
    f->read(self, it.value(), ctx);
  }
  if (type.afterRead) type.afterRead(self);
}

Json WriteRecord(const TypeInfo& type, const void* self) {
  std::shared_ptr<const void> prepared;
  if (type.prepareWrite) self = (prepared = type.prepareWrite(self)).get();
  Json out = Json::object();
  for (const FieldInfo& f : type.fields)
    if (f.serialized) out[f.name] = f.write(self);
  return out;
}

}  // namespace detail

void Codec<LayerMask>::Read(const Json& v, LayerMask& out, LoadContext& ctx) {
  if (v.is_number_integer()) {
    out.value = static_cast<std::uint32_t>(v.get<long long>());
    return;
  }
  if (!v.is_array()) detail::WrongType(ctx, "an array of layer names or numbers", v);
  out.value = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto scope = ctx.Enter(i);
    int layer = -1;
    if (v[i].is_number_integer()) layer = v[i].get<int>();
    else if (v[i].is_string()) layer = LayerMask::NameToLayer(v[i].get<std::string>());
    if (layer < 0 || layer > 31) ctx.Fail("unknown layer " + v[i].dump());
    out.value |= 1u << layer;
  }
}

int LayerMask::NameToLayer(std::string_view name) {
  const auto& layers = ProjectSettings::Current().layers;
  for (int i = 0; i < 32; ++i)
    if (!layers[static_cast<std::size_t>(i)].empty() && layers[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return ProjectSettings::Current().layers[static_cast<std::size_t>(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m;
  for (std::string_view n : names)
    if (int layer = NameToLayer(n); layer >= 0) m.value |= 1u << layer;
  return m;
}

}  // namespace engine
