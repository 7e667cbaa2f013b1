/*
 * Turns text such as "Root/Child:Type.member.key[2]" into a checked Address, finds the component
 * it names and reads or replaces one value inside that member's JSON. ParseAddress comes first: it
 * fills in the type, the field or method and the owner type on which the later steps rely.
 * FindObject then gives the object, and FindMemberOwner turns it into the untyped pointer that
 * ReadValue and WriteValue hand to the member's accessors, so pointer and Address must belong
 * together. ReadNamedField runs this chain in one call for an object already at hand.
 */
#include "app/Address.h"

#include <fmt/format.h>

#include <cctype>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"

namespace app {
using engine::Json;
using engine::TypeInfo;

namespace {

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Splits "member.a[2].b" into the member and the steps after it.
std::optional<std::string> ParseMemberPath(std::string_view text, Address& out) {
  // Each pass of the second loop starts on a delimiter and ends on the next one or at the end.
  // "waves[2].hp" gives member "waves", then index step 2, then key step "hp".
  std::size_t i = 0;
  while (i < text.size() && IsNameChar(text[i])) ++i;
  if (i == 0) return "expected a field or operation name after '" + out.component + ".'";
  out.member = std::string(text.substr(0, i));
  while (i < text.size()) {
    if (text[i] == '.') {
      // A key may hold any character except '.' and '[', unlike the member name, which IsNameChar
      // limits.
      const std::size_t start = ++i;
      while (i < text.size() && text[i] != '.' && text[i] != '[') ++i;
      if (i == start) return std::string("empty key after '.'");
      out.subPath.push_back({std::string(text.substr(start, i - start)), 0, false});
    } else if (text[i] == '[') {
      const std::size_t start = ++i;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      if (i == start || i >= text.size() || text[i] != ']') return std::string("expected [index] with a number");
      // Longer than any list can be: refused before it is converted.
      constexpr std::size_t kMaxIndexDigits = 9;
      // The largest value let through, 999999999, fits even a 32-bit unsigned long, so std::stoul
      // below cannot throw for range.
      if (i - start > kMaxIndexDigits) return std::string("index too large (at most 9 digits)");
      out.subPath.push_back({"", std::stoul(std::string(text.substr(start, i - start))), true});
      ++i;
    } else {
      return "unexpected '" + std::string(1, text[i]) + "'";
    }
  }
  return std::nullopt;
}

// The type (or base) that answers names outside its field list.
const TypeInfo* DynamicOwner(const TypeInfo& type, bool forSet) {
  // The type's own handler wins over a base's, and bases are searched depth first. Getter and
  // setter are looked up separately, so the owner for a probe may differ from the owner for a set.
  if (forSet ? static_cast<bool>(type.dynamicSet) : static_cast<bool>(type.dynamicGet)) return &type;
  for (const TypeInfo* base : type.bases())
    if (const TypeInfo* owner = DynamicOwner(*base, forSet)) return owner;
  return nullptr;
}

std::string StepText(const PathStep& step) {
  return step.isIndex ? fmt::format("[{}]", step.index) : fmt::format("'{}'", step.key);
}

}  // namespace

// An empty result means success. `out` is filled as parsing goes on, so after an error it holds
// only the parts reached by then.
std::optional<std::string> ParseAddress(std::string_view text, AddressUse use, Address& out) {
  out = Address{};
  out.text = std::string(text);
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0)
    return "expected OBJECT_PATH:Component." + std::string(use == AddressUse::Call ? "Operation" : "field");
  out.objectPath = std::string(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  // The first dot after the colon ends the component name; later dots belong to the sub-path.
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0) return "expected Component.member after '" + out.objectPath + ":'";
  out.component = std::string(rest.substr(0, dot));
  if (auto error = ParseMemberPath(rest.substr(dot + 1), out)) return error;

  out.type = engine::TypeRegistry::Find(out.component);
  if (!out.type) return engine::TypeRegistry::UnknownType(out.component, "component type");
  // "GameObject" is let through by name because it is addressable without being a component.
  if (!out.type->isComponent && out.component != "GameObject") return "'" + out.component + "' is not a component type";
  if (use == AddressUse::Call) {
    if (!out.subPath.empty()) return std::string("an operation takes no sub-path");
    out.method = out.type->FindMethod(out.member, &out.methodOwner);
    if (!out.method) return "unknown operation '" + out.member + "' of " + out.component;
    return std::nullopt;
  }
  out.field = out.type->FindField(out.member, &out.fieldOwner);
  if (!out.field) {
    // `field` stays null here, which is how ReadValue and WriteValue know to use the dynamic
    // handlers. The name itself is not checked yet, only that some type in the hierarchy answers
    // such names.
    out.fieldOwner = DynamicOwner(*out.type, use == AddressUse::Set);
    if (!out.fieldOwner) return "unknown field '" + out.member + "' of " + out.component;
  }
  return std::nullopt;
}

engine::GameObject* FindObject(std::string_view path) {
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (engine::GameObject* go : engine::World::Objects()) {
    // Only roots can match the first name; objects being destroyed are passed over.
    if (!go || go->isDestroying() || go->transform().parent() || go->name != rootName) continue;
    if (slash == std::string_view::npos) return go;
    // When this root lacks the child, the loop goes on, so a later root of the same name can still
    // match.
    if (engine::Transform* t = go->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

// `forMethod` must agree with the use the address was parsed for, otherwise the owner is null and
// so is the result.
void* FindMemberOwner(engine::GameObject& go, const Address& address, bool forMethod) {
  engine::Object* target = nullptr;
  if (address.component == "GameObject") {
    target = &go;
  } else {
    for (const auto& c : go.components())
      if (address.type->cast(c.get())) {
        target = c.get();
        break;
      }
  }
  const TypeInfo* owner = forMethod ? address.methodOwner : address.fieldOwner;
  // The second cast is needed because the member may be declared in a base, whose part of the
  // object can lie at another address than the component itself.
  return target && owner ? owner->cast(target) : nullptr;
}

// The result points into `root` and lasts no longer than it. An empty path gives `root` itself; an
// index step on an object, or a key step on an array, counts as missing.
const Json* Descend(const Json& root, const std::vector<PathStep>& path) {
  const Json* at = &root;
  for (const PathStep& step : path) {
    if (step.isIndex) {
      if (!at->is_array() || step.index >= at->size()) return nullptr;
      at = &(*at)[step.index];
    } else {
      if (!at->is_object() || !at->contains(step.key)) return nullptr;
      at = &(*at)[step.key];
    }
  }
  return at;
}

namespace {

// Needs an address parsed for Probe or Set; one parsed for Call has neither field nor field owner.
Json Whole(void* self, const Address& a) {
  return a.field ? a.field->write(self) : a.fieldOwner->dynamicGet(self, a.member);
}

// Where `path` fails inside `root`, for messages.
std::string MissingStep(const Json& root, const std::vector<PathStep>& path) {
  // Walks one step at a time so that the message names the first step that fails: "[2].hp" on a
  // list of two reports [2], not 'hp'.
  const Json* at = &root;
  for (const PathStep& step : path) {
    const Json* next = Descend(*at, {step});
    if (!next) return "the value has no " + StepText(step);
    at = next;
  }
  return "the value has no such element";
}

}  // namespace

std::optional<Json> ReadValue(void* self, const Address& a, std::string& error) {
  const Json whole = Whole(self, a);
  // A null from the dynamic getter means the name is unknown. A listed field may really hold null,
  // so that is passed on as a value.
  if (!a.field && whole.is_null()) {
    error = "no parameter '" + a.member + "' of " + a.component;
    return std::nullopt;
  }
  const Json* at = Descend(whole, a.subPath);
  if (!at) {
    error = MissingStep(whole, a.subPath);
    return std::nullopt;
  }
  return *at;
}

bool WriteValue(void* self, const Address& a, const Json& value, engine::LoadContext& ctx, std::string& error,
                bool resolveReferences) {
  Json whole = value;
  // Replacing the whole member keeps the neighbours of the addressed value: writing 5 to
  // "stats.hp" over {"hp":3,"mp":1} hands back {"hp":5,"mp":1}.
  if (!a.subPath.empty()) {
    whole = Whole(self, a);
    // `at` points into the local, non-const `whole`, which is what permits the const_cast below.
    // The path must exist already: no key is added and no list grows.
    const Json* at = Descend(whole, a.subPath);
    if (!at) {
      error = MissingStep(whole, a.subPath);
      return false;
    }
    *const_cast<Json*>(at) = value;
  }
  try {
    if (a.field) {
      a.field->read(self, whole, ctx);
      if (resolveReferences) ctx.RunDeferred();
    } else if (!a.fieldOwner->dynamicSet(self, a.member, whole)) {
      error = "no parameter '" + a.member + "' of " + a.component;
      return false;
    }
  } catch (const engine::LoadError& e) {
    error = e.what();
    return false;
  }
  return true;
}

std::optional<engine::Json> ReadNamedField(engine::GameObject& go, const std::string& typeAndMember) {
  // Parsed once per name: the registered types do not change while the process runs.
  static std::map<std::string, std::optional<Address>> parsed;
  auto it = parsed.find(typeAndMember);
  if (it == parsed.end()) {
    Address address;
    // ParseAddress refuses an empty object path, so "_" stands in for one; it is never looked up,
    // since `go` is given.
    const bool known = !ParseAddress("_:" + typeAndMember, AddressUse::Probe, address);
    // Names that fail to parse are stored too, as an empty entry, so asking again for an unknown
    // field costs one map lookup.
    it = parsed.emplace(typeAndMember, known ? std::optional<Address>(address) : std::nullopt).first;
  }
  if (!it->second) return std::nullopt;
  void* self = FindMemberOwner(go, *it->second, false);
  std::string error;
  return self ? ReadValue(self, *it->second, error) : std::nullopt;
}

}  // namespace app
