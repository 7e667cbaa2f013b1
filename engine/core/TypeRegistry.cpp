/*
 * Keeps the process-wide tables of type and enumeration descriptions and answers lookups by C++
 * type or by name. Types are owned in registration order, while the maps hold plain pointers to
 * them. Lookups by C++ type pass through a cache that Add empties. A separate start-up check
 * reports declared bases that nobody registered.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

struct Registry {
  // Each description has its own allocation, so pointers handed out stay valid as this vector
  // grows.
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::unordered_map<std::type_index, TypeInfo*> byType;
  // Answers of Find by the address of the type's name: one type_info's name is one string, so a
  // hit is exact and costs no hashing of the name (a miss asks byType). Emptied by Add.
  std::unordered_map<const char*, const TypeInfo*> byNameAddress;
  // The transparent comparator lets a string_view be looked up without building a string.
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, EnumInfo> enums;
};

Registry& Get() {
  // Created on first use, so registrars running during static initialisation find it ready
  // whatever their order.
  static Registry registry;
  return registry;
}

}  // namespace

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> type) {
  Registry& r = Get();
  if (r.byType.count(type->type) || r.byName.count(type->name)) {
    // Two registrations of one type or name are a programming error, found at start-up.
    std::fprintf(stderr, "type '%s' registered twice\n", type->name.c_str());
    std::abort();
  }
  TypeInfo* raw = type.get();
  // Misses are cached as null too; a stale one would hide the type being added.
  r.byNameAddress.clear();
  r.byType.emplace(raw->type, raw);
  r.byName.emplace(raw->name, raw);
  r.types.push_back(std::move(type));
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
  Registry& r = Get();
  // One call both looks up and reserves the entry; only a new entry has to ask byType.
  auto [cached, added] = r.byNameAddress.try_emplace(type.name(), nullptr);
  if (added) {
    auto it = r.byType.find(type);
    cached->second = it == r.byType.end() ? nullptr : it->second;
  }
  return cached->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  const Registry& r = Get();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

// Unlike Add, a second registration for the same type replaces the first.
void TypeRegistry::AddEnum(std::type_index type, EnumInfo info) { Get().enums.insert_or_assign(type, std::move(info)); }

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) {
  const Registry& r = Get();
  auto it = r.enums.find(type);
  return it == r.enums.end() ? nullptr : &it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (const auto& t : Get().types) out.push_back(t.get());
  return out;
}

std::string TypeRegistry::UnknownType(std::string_view name, std::string_view what) {
  const std::string n(name);
  return "unknown " + std::string(what) + " '" + n + "' (a type is registered by engine::RegisterType<T>(\"" + n +
         "\") in its source file, and a static library holding registrations must be linked whole)";
}

namespace {
std::string Demangled(const std::type_index& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Falls back to the raw name when demangling fails. The text is copied before the buffer, which
  // __cxa_demangle allocates with malloc, is freed.
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}
}  // namespace

// ResolveBases skips such bases silently, so a derived type would lack their fields and methods;
// here each gap becomes a message.
std::vector<std::string> TypeRegistry::UnregisteredBases() {
  std::vector<std::string> out;
  for (const auto& t : Get().types)
    for (std::type_index base : t->baseTypes)
      if (!Find(base))
        out.push_back("type '" + t->name + "' declares base " + Demangled(base) +
                      ", which is not registered: register it with engine::RegisterType, or drop the Base<>() call");
  return out;
}

void TypeRegistry::VerifyOrAbort() {
  const std::vector<std::string> problems = UnregisteredBases();
  if (problems.empty()) return;
  // Prints every problem before aborting, so one run shows them all.
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  std::abort();
}

}  // namespace engine
