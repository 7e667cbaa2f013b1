/*
 * Writes a record's serialized fields as JSON text and reads such text back into a record. Reading
 * changes self field by field and can stop half way, so FromJsonOverwrite passes a copy and keeps
 * it only on success.
 */
#include "engine/reflect/JsonUtility.h"

#include "engine/core/Log.h"
#include "engine/core/LoadContext.h"

namespace engine {

std::string JsonUtility::Write(const TypeInfo* type, const void* self, bool pretty) {
  if (!type) {
    Debug::LogError("JsonUtility.ToJson: the record's type is not registered");
    return "{}";
  }
  // Keeps the hook's copy alive while the fields are written from it.
  std::shared_ptr<const void> prepared;
  if (type->prepareWrite) self = (prepared = type->prepareWrite(self)).get();
  Json out = Json::object();
  for (const FieldInfo& f : type->fields)
    if (f.serialized) out[f.name] = f.write(self);
  return pretty ? out.dump(4) : out.dump();
}

bool JsonUtility::Read(std::string_view text, const TypeInfo* type, void* self, std::string* error) {
  const char* kFile = "JSON text";
  try {
    if (!type) throw LoadError("JsonUtility.FromJsonOverwrite: the record's type is not registered");
    const Json json = ParseJson(text, kFile);
    LoadContext ctx(kFile);
    if (!json.is_object()) ctx.Fail("expected an object, got " + json.dump());
    for (auto it = json.begin(); it != json.end(); ++it) {
      const FieldInfo* f = nullptr;
      // Only serialized fields match, so a run-time or read-only name is reported as unknown.
      for (const FieldInfo& candidate : type->fields)
        if (candidate.serialized && candidate.name == it.key()) f = &candidate;
      if (!f) ctx.Fail("unknown field '" + it.key() + "' of " + type->name);
      auto scope = ctx.Enter(it.key());
      f->read(self, it.value(), ctx);
    }
    // Must run before this function returns, while ctx and the caller's copy still exist, and
    // before afterRead, so the hook sees resolved references.
    ctx.RunDeferred();
    if (type->afterRead) type->afterRead(self);
    return true;
  } catch (const LoadError& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace engine
