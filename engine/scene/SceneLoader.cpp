/*
 * Turns the JSON of scenes, prefabs and data assets into objects. BuildScene and BuildPrefab each
 * set up a LoadContext, a list of roots and a Builder, which walks the JSON recursively: an entry
 * with a "prefab" key becomes an instance built by a nested Builder with its own context, any
 * other becomes a plain object. References between objects wait in the context until RunDeferred,
 * since their targets may come later in the file. A failure throws, and the catch blocks destroy
 * the roots collected so far. Nested loads share one static budget of depth and object count.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/KnownKeys.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/reflect/Codec.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/ScriptableObject.h"

namespace engine {
namespace {

constexpr std::string_view kObjectKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                            "rotation", "scale", "components", "children"};
constexpr std::string_view kInstanceKeys[] = {"prefab",   "name",  "tag",       "layer",      "active",  "position",
                                              "rotation", "scale", "overrides", "components", "children"};


const std::string& ReadString(const Json& v, LoadContext& ctx) {
  // WrongType must not return: get_ref below is valid only for a string. The result refers into
  // `v` and lives no longer than it does.
  if (!v.is_string()) detail::WrongType(ctx, "a string", v);
  return v.get_ref<const std::string&>();
}

// "A/B/C" under the first root named A that has B/C.
GameObject* FindUnderRoots(const std::vector<GameObject*>& roots, std::string_view path) {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (GameObject* root : roots) {
    if (root->name != first) continue;
    if (slash == std::string_view::npos) return root;
    // A root of the right name that lacks the descendant doesn't end the search: a later root with
    // the same name may have it.
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

// "." is the root; "A/B" or "./A/B" a descendant.
GameObject* FindUnderRoot(GameObject* root, std::string_view path) {
  if (!root) return nullptr;
  if (path == ".") return root;
  if (path.starts_with("./")) path.remove_prefix(2);
  Transform* t = root->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// Limits of one load (a scene with the prefabs it builds, or one prefab): far above any real
// file, low enough that a hostile one is refused before it exhausts the stack or the memory.
constexpr int kMaxObjectDepth = 64;
constexpr std::size_t kMaxObjectsPerLoad = 200000;

struct LoadBudget {
  int loads = 0;  // nested loads in progress (a scene building its prefabs)
  int depth = 0;  // objects being built inside one another
  std::size_t objects = 0;
};

LoadBudget& Budget() {
  static LoadBudget budget;
  return budget;
}

// One load, however many loads it starts inside: the object count is shared by all of them.
class LoadScope {
 public:
  LoadScope() { ++Budget().loads; }
  ~LoadScope() {
    // Only the outermost load resets the counters; if an inner one did, the load around it would
    // start counting from zero again.
    if (--Budget().loads == 0) Budget() = LoadBudget{};
  }
  LoadScope(const LoadScope&) = delete;
};

// One level of object nesting (children, prefab instances, prefabs built on the way).
class Nest {
 public:
  explicit Nest(LoadContext& ctx) {
    // Checked before counting: when Fail throws from here the destructor doesn't run, so a level
    // already added would never be taken back. With 64 levels open, depth is 64 and the next
    // object is refused.
    if (Budget().depth >= kMaxObjectDepth)
      ctx.Fail("objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels (children or prefab instances)");
    ++Budget().depth;
  }
  ~Nest() { --Budget().depth; }
  Nest(const Nest&) = delete;
};

// A reference to a prefab that is being built closes a circle: refused where it is written.
void FailIfBeingBuilt(std::string_view path, LoadContext& ctx) {
  if (AssetDatabase::IsPrefabBeingBuilt(path))
    ctx.Fail("prefab '" + std::string(path) + "' contains itself: this reference closes the circle");
}

// Runs the checks of a type and its bases (bases first).
void Validate(const TypeInfo& type, Object& obj, LoadContext& ctx) {
  for (const TypeInfo* base : type.bases()) Validate(*base, obj, ctx);
  if (type.validate) type.validate(type.cast(&obj), ctx);
}

// Walks one JSON tree with one context. The builder of a prefab instance gets the same root list
// and template flag as the outer one, so the caller's catch block also reaches instances that
// stand at the top level.
class Builder {
 public:
  Builder(LoadContext& ctx, bool asTemplate, std::vector<GameObject*>& roots)
      : _ctx(ctx), _asTemplate(asTemplate), _roots(roots) {}

  // Builds one OBJECT (or prefab instance) under `parent` (null: a new root).
  GameObject* Build(const Json& v, Transform* parent, const std::string& defaultName) {
    if (!v.is_object()) detail::WrongType(_ctx, "an object", v);
    Nest nest(_ctx);
    if (v.contains("prefab")) return BuildInstance(v, parent);
    CheckKnownKeys(v, kObjectKeys, _ctx);
    std::string name = defaultName;
    if (auto it = v.find("name"); it != v.end()) {
      auto scope = _ctx.Enter("name");
      name = ReadString(*it, _ctx);
    }
    GameObject* go = Create(std::move(name), parent);
    // The object is already registered or parented here, so a refusal in a later step still gets
    // it destroyed along with its root.
    ReadCommon(*go, v);
    if (auto it = v.find("components"); it != v.end()) ReadComponents(*go, *it);
    if (auto it = v.find("children"); it != v.end()) ReadChildren(*go, *it);
    return go;
  }

 private:
  GameObject* Create(std::string name, Transform* parent) {
    if (++Budget().objects > kMaxObjectsPerLoad)
      _ctx.Fail("the load creates more than " + std::to_string(kMaxObjectsPerLoad) + " objects (prefabs instancing each other?)");
    GameObject* go = World::CreateObject(std::move(name), _asTemplate);
    if (parent)
      go->transform().SetParent(parent, false);
    else
      _roots.push_back(go);  // registered at once, so a refusal destroys it
    return go;
  }

  // tag, layer, active and the local pose (name is read by the caller).
  void ReadCommon(GameObject& go, const Json& v) {
    // Only keys that are present are written. BuildInstance relies on this: an instance that gives
    // just "scale" keeps the tag, layer and position of its prefab.
    if (auto it = v.find("tag"); it != v.end()) {
      auto scope = _ctx.Enter("tag");
      const std::string& tag = ReadString(*it, _ctx);
      const auto& tags = ProjectSettings::Current().tags;
      if (std::find(tags.begin(), tags.end(), tag) == tags.end())
        _ctx.Fail("unknown tag '" + tag + "' (not in the project's tags)");
      go.tag = tag;
    }
    if (auto it = v.find("layer"); it != v.end()) {
      auto scope = _ctx.Enter("layer");
      go.layer = detail::ReadLayer(*it, _ctx);
    }
    if (auto it = v.find("active"); it != v.end()) {
      auto scope = _ctx.Enter("active");
      bool active = true;
      Codec<bool>::Read(*it, active, _ctx);
      go.SetActive(active);  // not live yet: only the flag changes
    }
    Transform& t = go.transform();
    if (auto it = v.find("position"); it != v.end()) {
      auto scope = _ctx.Enter("position");
      Vector3 p;
      Codec<Vector3>::Read(*it, p, _ctx);
      t.SetLocalPosition(p);
    }
    if (auto it = v.find("rotation"); it != v.end()) {
      auto scope = _ctx.Enter("rotation");
      Vector3 e;
      Codec<Vector3>::Read(*it, e, _ctx);
      t.SetLocalEulerAngles(e);
    }
    if (auto it = v.find("scale"); it != v.end()) {
      auto scope = _ctx.Enter("scale");
      Vector3 s;
      Codec<Vector3>::Read(*it, s, _ctx);
      t.SetLocalScale(s);
    }
  }

  // The companion list lasts for one array. The extra components of an instance therefore don't
  // fill in what its prefab already has: naming such a type again asks for another component,
  // except for Transform.
  void ReadComponents(GameObject& go, const Json& list) {
    auto scope = _ctx.Enter("components");
    if (!list.is_array()) detail::WrongType(_ctx, "an array of components", list);
    // Companions added along with a component; a later entry of that exact type fills them in
    // instead of adding a second one.
    std::vector<Component*> companions;
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto entry = _ctx.Enter(i);
      ReadComponent(go, list[i], companions);
    }
  }

  void ReadComponent(GameObject& go, const Json& v, std::vector<Component*>& companions) {
    if (!v.is_object()) detail::WrongType(_ctx, "a component {\"type\": ...}", v);
    auto typeIt = v.find("type");
    if (typeIt == v.end()) _ctx.Fail("a component needs a \"type\"");
    const TypeInfo* type = nullptr;
    {
      auto scope = _ctx.Enter("type");
      const std::string& typeName = ReadString(*typeIt, _ctx);
      type = TypeRegistry::Find(typeName);
      if (!type) _ctx.Fail(TypeRegistry::UnknownType(typeName));
      if (!type->isComponent) _ctx.Fail("'" + typeName + "' is not a component type");
    }
    Component* c = nullptr;
    // The object already has its Transform, so the entry fills in that one instead of creating a
    // second.
    if (type == TypeRegistry::Find(typeid(Transform))) {
      c = &go.transform();
    } else if (auto it = std::find_if(companions.begin(), companions.end(),
                                      [type](Component* k) { return k->GetType() == type; });
               it != companions.end()) {
      c = *it;
      // Taken off the list, so a further entry of this type adds a component of its own.
      companions.erase(it);
    } else {
      if (!type->create) _ctx.Fail("'" + type->name + "' is abstract and cannot be added");
      // AddComponent may add more than the one asked for. With 2 components before and 4 after,
      // indices 2 and 3 are examined and the one that isn't `c` becomes a companion, whichever
      // came first.
      const std::size_t before = go.components().size();
      std::unique_ptr<Object> made = type->create();
      c = go.AddComponent(std::unique_ptr<Component>(static_cast<Component*>(made.release())));
      for (std::size_t k = before; k < go.components().size(); ++k)
        if (go.components()[k].get() != c) companions.push_back(go.components()[k].get());
    }
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "type") type->ReadField(*c, it.key(), it.value(), _ctx);
    // Run after the last field, so a check sees the entry's values together. References to other
    // objects still wait for RunDeferred at this point.
    Validate(*type, *c, _ctx);
  }

  void ReadChildren(GameObject& go, const Json& list) {
    auto scope = _ctx.Enter("children");
    if (!list.is_array()) detail::WrongType(_ctx, "an array of objects", list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto entry = _ctx.Enter(i);
      Build(list[i], &go.transform(), "GameObject");
    }
  }

  // {"prefab": path, ...}: the prefab's own tree (its references relative to the instance root),
  // then this entry's pose, overrides, extra components and children.
  GameObject* BuildInstance(const Json& v, Transform* parent) {
    CheckKnownKeys(v, kInstanceKeys, _ctx);
    std::string path;
    {
      auto scope = _ctx.Enter("prefab");
      // Indexing a const Json needs the key to exist; Build has checked that it does.
      path = ReadString(v["prefab"], _ctx);
      if (!AssetDatabase::Exists(path, AssetKind::Prefab)) _ctx.Fail("no prefab '" + path + "'");
      // The circle is looked for before LoadPrefab is called, so it is reported at this "prefab"
      // key of the outer file.
      FailIfBeingBuilt(path, _ctx);
      // The template's root stands at this instance's level, not below it.
      --Budget().depth;
      // A destructor puts the level back on both ways out, return and exception, so the Nest in
      // Build later takes away exactly what it added.
      struct Restore {
        ~Restore() { ++Budget().depth; }
      } restore;
      AssetDatabase::LoadPrefab(path);  // checks the prefab file itself (and nested cycles) once
    }
    const Json& prefab = AssetDatabase::PrefabJson(path);
    // The prefab gets its own context, so messages name the prefab file and its references are
    // resolved apart from those of the outer file.
    LoadContext inner(AssetDatabase::DisplayName(path, AssetKind::Prefab));
    SceneLoader::AllowAssets(inner);
    GameObject* instanceRoot = nullptr;
    // Captured by reference because the root doesn't exist yet; lookups give null until Build has
    // returned.
    inner.resolveObject = [&instanceRoot](std::string_view p) { return FindUnderRoot(instanceRoot, p); };
    Builder sub(inner, _asTemplate, _roots);
    const std::size_t slash = path.find_last_of('/');
    // For "prefabs/enemies/Orc" the default name is "Orc"; a "name" in the prefab wins over it,
    // and one in the instance entry over both.
    instanceRoot = sub.Build(prefab, parent, slash == std::string::npos ? path : path.substr(slash + 1));
    // Resolved before the entry is applied, so the prefab's paths are looked up in its own tree,
    // without the children or the new name the entry brings.
    inner.RunDeferred();

    if (auto it = v.find("name"); it != v.end()) {
      auto scope = _ctx.Enter("name");
      instanceRoot->name = ReadString(*it, _ctx);
    }
    ReadCommon(*instanceRoot, v);
    // Overrides come before the extra components and children, so their keys can only reach what
    // the prefab itself built.
    if (auto it = v.find("overrides"); it != v.end()) ApplyOverrides(*instanceRoot, *it, path);
    if (auto it = v.find("components"); it != v.end()) ReadComponents(*instanceRoot, *it);
    if (auto it = v.find("children"); it != v.end()) ReadChildren(*instanceRoot, *it);
    return instanceRoot;
  }

  // {"TypeName": {FIELD: VALUE}} for the root's first component of that type, or
  // {"Child/Path:TypeName": {...}} for a descendant's.
  void ApplyOverrides(GameObject& root, const Json& overrides, const std::string& prefabPath) {
    auto scope = _ctx.Enter("overrides");
    if (!overrides.is_object()) detail::WrongType(_ctx, "an object {\"TypeName\": {field: value}}", overrides);
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      auto entry = _ctx.Enter(it.key());
      std::string_view key = it.key();
      GameObject* target = &root;
      // The last colon divides the key, so object names may contain colons: "Gate:Left:Door" means
      // type "Door" on the object "Gate:Left".
      if (const std::size_t colon = key.rfind(':'); colon != std::string_view::npos) {
        target = FindUnderRoot(&root, key.substr(0, colon));
        if (!target) _ctx.Fail("prefab '" + prefabPath + "' has no object '" + std::string(key.substr(0, colon)) + "'");
        key = key.substr(colon + 1);
      }
      const TypeInfo* type = TypeRegistry::Find(key);
      if (!type) _ctx.Fail(TypeRegistry::UnknownType(key));
      Object* obj = nullptr;
      if (type->IsA(*TypeRegistry::Find(typeid(GameObject)))) {
        obj = target;
      } else {
        // IsA lets the name of a base type match a derived component; the first match in component
        // order wins.
        for (const auto& c : target->components())
          if (const TypeInfo* ct = c->GetType(); ct && ct->IsA(*type)) {
            obj = c.get();
            break;
          }
      }
      if (!obj) _ctx.Fail("prefab '" + prefabPath + "' has no " + type->name + " on '" + target->name + "'");
      if (!it.value().is_object()) detail::WrongType(_ctx, "an object {field: value}", it.value());
      // Fields are read through the actual type, so a key that names a base can still set fields
      // of the derived class.
      const TypeInfo& dynamicType = obj->GetType() ? *obj->GetType() : *type;
      for (auto f = it.value().begin(); f != it.value().end(); ++f)
        dynamicType.ReadField(*obj, f.key(), f.value(), _ctx);
      Validate(dynamicType, *obj, _ctx);
    }
  }

  LoadContext& _ctx;
  bool _asTemplate;
  std::vector<GameObject*>& _roots;
};

void DestroyAll(const std::vector<GameObject*>& roots) {
  // Nothing was activated: no callbacks run.
  for (GameObject* root : roots) World::DestroyImmediate(root);
}

}  // namespace

void SceneLoader::AllowAssets(LoadContext& ctx) {
  // The callbacks keep this address, so the context must stay in place for as long as they are
  // used.
  LoadContext* c = &ctx;
  ctx.loadPrefab = [c](std::string_view path) {
    if (!AssetDatabase::Exists(path, AssetKind::Prefab)) c->Fail("no prefab '" + std::string(path) + "'");
    FailIfBeingBuilt(path, *c);
    return AssetDatabase::LoadPrefab(path);
  };
  ctx.loadAsset = [c](std::string_view path) {
    if (!AssetDatabase::Exists(path, AssetKind::Asset) && !AssetDatabase::Exists(path, AssetKind::Sprite) &&
        !AssetDatabase::Exists(path, AssetKind::SpriteSheet))
      c->Fail("no data asset '" + std::string(path) + "'");
    return AssetDatabase::LoadAsset(path);
  };
}

std::vector<GameObject*> SceneLoader::BuildScene(const Json& scene, const std::string& file) {
  LoadContext ctx(file);
  if (!scene.is_object()) detail::WrongType(ctx, "a scene {\"name\": ..., \"objects\": [...]}", scene);
  static constexpr std::string_view kSceneKeys[] = {"name", "objects"};
  CheckKnownKeys(scene, kSceneKeys, ctx);
  std::vector<GameObject*> roots;
  // Opened before the try block, so the shared budget stays in force until the catch block has
  // destroyed the roots.
  LoadScope load;
  AllowAssets(ctx);
  ctx.resolveObject = [&roots](std::string_view path) { return FindUnderRoots(roots, path); };
  try {
    if (auto it = scene.find("name"); it != scene.end()) {
      auto scope = ctx.Enter("name");
      ReadString(*it, ctx);
    }
    auto objects = scene.find("objects");
    if (objects != scene.end()) {
      auto scope = ctx.Enter("objects");
      if (!objects->is_array()) detail::WrongType(ctx, "an array of objects", *objects);
      Builder builder(ctx, false, roots);
      for (std::size_t i = 0; i < objects->size(); ++i) {
        auto entry = ctx.Enter(i);
        builder.Build((*objects)[i], nullptr, "GameObject");
      }
    }
    // Kept inside the try block, so a failure while references are resolved also destroys the
    // whole scene built so far.
    ctx.RunDeferred();
  } catch (...) {
    DestroyAll(roots);
    throw;
  }
  return roots;
}

GameObject* SceneLoader::BuildPrefab(const Json& object, const std::string& file, const std::string& defaultName) {
  LoadContext ctx(file);
  std::vector<GameObject*> roots;
  LoadScope load;
  AllowAssets(ctx);
  ctx.resolveObject = [&roots](std::string_view path) {
    return FindUnderRoot(roots.empty() ? nullptr : roots.front(), path);
  };
  try {
    Builder builder(ctx, true, roots);
    // Even when the prefab's root is itself an instance of another prefab, exactly one root is
    // registered, so front() below has an element.
    builder.Build(object, nullptr, defaultName);
    ctx.RunDeferred();
  } catch (...) {
    DestroyAll(roots);
    throw;
  }
  return roots.front();
}

std::unique_ptr<ScriptableObject> SceneLoader::CreateAsset(const Json& asset, LoadContext& ctx) {
  if (!asset.is_object()) detail::WrongType(ctx, "a data asset {\"type\": ...}", asset);
  auto typeIt = asset.find("type");
  if (typeIt == asset.end()) ctx.Fail("a data asset needs a \"type\"");
  auto scope = ctx.Enter("type");
  const std::string& typeName = ReadString(*typeIt, ctx);
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (!type) ctx.Fail(TypeRegistry::UnknownType(typeName));
  if (type->isComponent || !type->isObject) ctx.Fail("'" + typeName + "' is not a data asset type");
  if (!type->create) ctx.Fail("'" + typeName + "' is abstract and cannot be created");
  // Checked on the instance: a data asset type need not declare its base.
  std::unique_ptr<Object> made = type->create();
  // `made` keeps ownership until the cast has succeeded, so a refused object is deleted when Fail
  // throws.
  auto* created = dynamic_cast<ScriptableObject*>(made.get());
  if (!created) ctx.Fail("'" + typeName + "' is not a data asset type");
  made.release();
  return std::unique_ptr<ScriptableObject>(created);
}

void SceneLoader::ReadAsset(ScriptableObject& asset, const Json& json, LoadContext& ctx) {
  // The asset must have a type. Its fields are read first, then checked, then the references they
  // left waiting are resolved.
  const TypeInfo& type = *asset.GetType();
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key() != "type") type.ReadField(asset, it.key(), it.value(), ctx);
  Validate(type, asset, ctx);
  ctx.RunDeferred();
}

}  // namespace engine
