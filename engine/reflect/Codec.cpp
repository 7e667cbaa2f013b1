/*
 * Converts JSON values to checked numbers, enum members, layers and registered records, and writes
 * records and references back. The templates in Codec.h call these functions with the target
 * type's limits and then cast the result, so the range checks here keep those casts from wrapping.
 * A refusal ends in ctx.Fail, which does not return, or in a LoadError where there is no context.
 * Reading a record calls its field functions, which can lead back here for nested records.
 */
#include "engine/reflect/Codec.h"

#include <cmath>
#include <limits>


namespace engine {
namespace detail {

void WrongType(LoadContext& ctx, std::string_view expected, const Json& got) {
  ctx.Fail("expected " + std::string(expected) + ", got " + ShortDump(got));
}

namespace {

// Floats beyond this are not exact integers; they are refused rather than rounded.
constexpr double kExactInteger = 9007199254740992.0;  // 2^53

[[noreturn]] void OutOfRange(LoadContext& ctx, const std::string& min, const std::string& max, const Json& got) {
  ctx.Fail("expected an integer from " + min + " to " + max + ", got " + ShortDump(got));
}

// A whole float within 2^53, as an integer; refused when it has a fraction or is larger.
bool WholeFloat(const Json& v, long long& out) {
  const double d = v.get<double>();
  // The range test comes first because casting a double outside long long's range is undefined;
  // its negated form also refuses NaN. The bounds are exclusive since 2^53 + 1 in a file already
  // rounds to 2^53. So 3.0 gives 3, while 1.5 fails because its cast gives 1.
  if (!(d > -kExactInteger && d < kExactInteger) || d != static_cast<double>(static_cast<long long>(d))) return false;
  out = static_cast<long long>(d);
  return true;
}

}  // namespace

long long ReadInteger(const Json& v, long long min, long long max, LoadContext& ctx) {
  long long value = 0;
  // Unsigned values are taken first because is_number_integer() is true for them too, and get<long
  // long>() would turn 2^63 negative. min is not tested on this path, so callers must pass zero or
  // less.
  if (v.is_number_unsigned()) {
    const auto u = v.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(max)) OutOfRange(ctx, std::to_string(min), std::to_string(max), v);
    return static_cast<long long>(u);
  }
  if (v.is_number_integer()) value = v.get<long long>();
  else if (!v.is_number_float()) WrongType(ctx, "an integer", v);
  else if (!WholeFloat(v, value)) {
    const double d = v.get<double>();
    if (std::trunc(d) == d) OutOfRange(ctx, std::to_string(min), std::to_string(max), v);  // 1e30, not 1.5
    WrongType(ctx, "an integer", v);
  }
  if (value < min || value > max) OutOfRange(ctx, std::to_string(min), std::to_string(max), v);
  return value;
}

unsigned long long ReadUnsigned(const Json& v, unsigned long long max, LoadContext& ctx) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<unsigned long long>();
    if (u > max) OutOfRange(ctx, "0", std::to_string(max), v);
    return u;
  }
  const long long value = ReadInteger(v, 0, std::numeric_limits<long long>::max(), ctx);
  if (static_cast<unsigned long long>(value) > max) OutOfRange(ctx, "0", std::to_string(max), v);
  return static_cast<unsigned long long>(value);
}

Json WriteRef(const Object* target) {
  return Json{{"instanceID", target ? target->GetInstanceID() : 0}};
}

float ReadFloat(const Json& v, LoadContext& ctx) {
  if (!v.is_number()) WrongType(ctx, "a number", v);
  const double d = v.get<double>();
  // Negated so that NaN is refused as well. Testing before the cast lets 1e39 be reported instead
  // of becoming infinity.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
    ctx.Fail("expected a number within a float's range (about 3.4e38), got " + ShortDump(v));
  return static_cast<float>(d);
}

// A number only has to fit the underlying type: 7 is accepted even when no member has that value.
// A 64-bit unsigned value above 2^63 - 1 returns as a negative long long, which the codec's cast
// to the enum turns back.
long long ReadEnum(const Json& v, std::type_index type, long long min, unsigned long long max, LoadContext& ctx) {
  const EnumInfo* info = TypeRegistry::FindEnum(type);
  if (v.is_number_unsigned()) return static_cast<long long>(ReadUnsigned(v, max, ctx));
  // max is cut to long long's largest value, since a 64-bit unsigned maximum would convert to -1
  // and refuse everything.
  if (v.is_number_integer()) return ReadInteger(v, min, max > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) ? std::numeric_limits<long long>::max() : static_cast<long long>(max), ctx);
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

// Walks the keys of the JSON, so fields it lacks keep their values. A failure part way leaves
// earlier fields already set.
void ReadRecord(const TypeInfo& type, void* self, const Json& v, LoadContext& ctx) {
  if (!v.is_object()) WrongType(ctx, "an object (" + type.name + ")", v);
  for (auto it = v.begin(); it != v.end(); ++it) {
    const FieldInfo* f = type.FindField(it.key());
    if (!f) ctx.Fail("unknown field '" + it.key() + "' of " + type.name);
    auto scope = ctx.Enter(it.key());
    if (f->runtimeOnly) ctx.Fail("'" + f->name + "' of " + type.name + " is run-time state and is not read from files");
    f->read(self, it.value(), ctx);
  }
  // Scene references are still deferred at this point, so the hook sees those fields empty.
  if (type.afterRead) type.afterRead(self);
}

Json WriteRecord(const TypeInfo& type, const void* self) {
  std::shared_ptr<const void> prepared;
  // prepared owns the copy that self now points to and must live until the last field is written.
  if (type.prepareWrite) self = (prepared = type.prepareWrite(self)).get();
  Json out = Json::object();
  for (const FieldInfo& f : type.fields)
    if (f.serialized) out[f.name] = f.write(self);
  return out;
}

int ReadLayer(const Json& v, LoadContext& ctx) {
  int layer = -1;
  if (v.is_number_integer()) {
    // Unsigned values above 31 become -1 before any conversion to long long, so 40 and 2^63 + 5
    // both reach the failure below.
    const bool huge = v.is_number_unsigned() && v.get<unsigned long long>() > 31;
    const long long n = huge ? -1 : v.get<long long>();
    layer = n >= 0 && n <= 31 ? static_cast<int>(n) : -1;
  } else if (v.is_string()) {
    layer = LayerMask::NameToLayer(v.get<std::string>());
  } else {
    WrongType(ctx, "a layer name or number", v);
  }
  if (layer < 0) ctx.Fail("unknown layer " + ShortDump(v) + " (a layer is a name or a number from 0 to 31)");
  return layer;
}

}  // namespace detail

// A bare number is the whole bit mask, while an array lists layers: 5 means layers 0 and 2, but
// [0, 5] gives 1 | 32 = 33. An empty array gives 0, and duplicates change nothing.
void Codec<LayerMask>::Read(const Json& v, LayerMask& out, LoadContext& ctx) {
  if (v.is_number()) {
    out.value = static_cast<std::uint32_t>(detail::ReadUnsigned(v, std::numeric_limits<std::uint32_t>::max(), ctx));
    return;
  }
  if (!v.is_array()) detail::WrongType(ctx, "an array of layer names or numbers", v);
  out.value = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto scope = ctx.Enter(i);
    out.value |= 1u << detail::ReadLayer(v[i], ctx);
  }
}

}  // namespace engine
