/*
 * Answers questions about a type by combining its own description with those of its bases. Bases
 * are looked up in the registry once and cached; the searches, visits and checks then recurse
 * through them. Operations on an object first cast it to the type that declares the field, because
 * the stored accessors take an untyped pointer to that subobject.
 */
#include "engine/core/TypeInfo.h"

#include "engine/core/Object.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Unregistered bases are left out. The result is final, so a base registered after the first call
// is not picked up.
const std::vector<const TypeInfo*>& TypeInfo::ResolveBases() const {
  for (std::type_index b : baseTypes)
    if (const TypeInfo* info = TypeRegistry::Find(b)) _bases.push_back(info);
  _basesResolved = true;
  return _bases;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Single inheritance, the usual case, walks up without recursion.
  const TypeInfo* at = this;
  while (at != &other) {
    const std::vector<const TypeInfo*>& up = at->bases();
    if (up.empty()) return false;
    // Further bases are searched recursively before the loop moves up to the first one.
    for (std::size_t i = 1; i < up.size(); ++i)
      if (up[i]->IsA(other)) return true;
    at = up[0];
  }
  return true;
}

// A type's own field hides a base's field of the same name. On failure `owner` is left untouched.
const FieldInfo* TypeInfo::FindField(std::string_view field, const TypeInfo** owner) const {
  for (const FieldInfo& f : fields) {
    if (f.name == field) {
      if (owner) *owner = this;
      return &f;
    }
  }
  for (const TypeInfo* b : bases())
    if (const FieldInfo* f = b->FindField(field, owner)) return f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method, const TypeInfo** owner) const {
  for (const MethodInfo& m : methods) {
    if (m.name == method) {
      if (owner) *owner = this;
      return &m;
    }
  }
  for (const TypeInfo* b : bases())
    if (const MethodInfo* m = b->FindMethod(method, owner)) return m;
  return nullptr;
}

// A base reachable along two paths is visited once per path.
void TypeInfo::ForEachField(const std::function<void(const TypeInfo&, const FieldInfo&)>& fn) const {
  for (const TypeInfo* b : bases()) b->ForEachField(fn);
  for (const FieldInfo& f : fields) fn(*this, f);
}

void TypeInfo::CopyFields(Object& dst, const Object& src) const {
  ForEachField([&](const TypeInfo& owner, const FieldInfo& f) {
    if (!f.copy) return;
    f.copy(owner.cast(&dst), owner.cast(const_cast<Object*>(&src)));
  });
}

// Instantiate calls this after the whole tree is copied, when the table holds every copied object.
void TypeInfo::RemapRefs(Object& obj, const RemapTable& table) const {
  ForEachField([&](const TypeInfo& owner, const FieldInfo& f) {
    if (f.remap) f.remap(owner.cast(&obj), table);
  });
}

void TypeInfo::Check(Object& obj, LoadContext& ctx) const {
  for (const TypeInfo* base : bases()) base->Check(obj, ctx);
  if (validate) validate(cast(&obj), ctx);
}

void TypeInfo::ReadField(Object& obj, std::string_view field, const Json& value, LoadContext& ctx) const {
  const TypeInfo* owner = nullptr;
  const FieldInfo* f = FindField(field, &owner);
  // Relies on Fail not returning, since `f` is dereferenced below.
  if (!f) ctx.Fail("unknown field '" + std::string(field) + "' of " + name);
  auto scope = ctx.Enter(field);
  if (f->runtimeOnly) ctx.Fail("'" + f->name + "' of " + owner->name + " is run-time state and is not read from files");
  f->read(owner->cast(&obj), value, ctx);
}

// Returns a pointer so that a member whose value is 0 differs from a missing one; it points into
// `members`.
const long long* EnumInfo::Find(std::string_view member) const {
  for (const auto& [n, v] : members)
    if (n == member) return &v;
  return nullptr;
}

}  // namespace engine
