/*
 * Turns asset paths into shared objects for one run. A path is first stripped of its extension,
 * then looked up among the inline content and, failing that, as a file under the root folder; the
 * JSON found goes to SceneLoader or to the readers here, which report bad values through a
 * LoadContext. Results are cached in the run's Loaded state, so a second load returns the same
 * object. Data assets, sprites and sheets pass through Adopt, which owns them until the RunEnd
 * hook disables and frees them. The root folder lives outside that state and outlasts a run.
 */
#include "engine/scene/AssetDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Codec.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/ScriptableObject.h"
#include "engine/core/Log.h"
#include "engine/scene/ImageInfo.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteSheet.h"
#include "engine/tween/Ease.h"

#ifndef CAMP_DEFAULT_ASSETS
// Fallback when the build defines no folder; being relative, it resolves against the working
// directory.
#define CAMP_DEFAULT_ASSETS "assets"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Inline {
  Json content;
  std::string displayName;
};

// Run state: everything loaded or added during one run.
struct Loaded {
  // Keys are normalised paths without extension. The transparent comparator lets a string_view be
  // looked up without building a string.
  std::map<std::string, Inline, std::less<>> inlined;
  // PrefabJson hands out references into this map. Nested prefabs may add entries while an outer
  // one is still being built from its JSON, which works because map nodes don't move on insertion.
  std::map<std::string, Json, std::less<>> prefabJson;
  // A Ref can come back empty, in which case LoadPrefab builds the template again.
  std::map<std::string, Ref<GameObject>, std::less<>> prefabs;
  // Keys whose build is still on the call stack; meeting one again means the prefab contains
  // itself.
  std::set<std::string, std::less<>> loadingPrefabs;
  std::map<std::string, ScriptableObject*, std::less<>> assets;  // by path, includes sprites
  // Filled by Adopt once an asset is complete, so one loaded while another's fields are being read
  // lands ahead of it, and the reversed walk at the end of the run disables the referring asset
  // first.
  std::vector<std::unique_ptr<ScriptableObject>> owned;          // creation order
};

// An empty CAMP_ASSETS_DIR counts as unset.
std::string DefaultRoot() {
  const char* env = std::getenv("CAMP_ASSETS_DIR");
  return env && *env ? std::string(env) : std::string(CAMP_DEFAULT_ASSETS);
}

// The environment is read once, on first use; after that only SetRoot changes the value.
std::string& Root() {
  static std::string root = DefaultRoot();
  return root;
}

Loaded& State() { return Statics::RunState<Loaded>(); }

// Data assets hear OnDisable at the end of the run, newest first, then go away.
const bool kHooked = Runtime::AddHook(FramePhase::RunEnd, 100, [] {
  Loaded& s = State();
  // All OnDisable calls finish before anything is destroyed, so an asset can still reach the
  // others it refers to.
  for (auto it = s.owned.rbegin(); it != s.owned.rend(); ++it) (*it)->OnDisable();
  // The map holds plain pointers into owned, so it is emptied first and never lists a destroyed
  // asset.
  s.assets.clear();
  s.owned.clear();
});

// Order matters: FindFile takes the first extension that exists, so a .png wins over a .jpg and
// both over a .sprite.json. DisplayName uses the first entry as the kind's extension.
const std::vector<std::string_view>& Extensions(AssetKind kind) {
  static const std::vector<std::string_view> prefab{".prefab.json"}, asset{".asset.json"}, scene{".scene.json"},
      sprite{".png", ".jpg", ".sprite.json"}, sheet{".sheet.json"};
  switch (kind) {
    case AssetKind::Prefab:
      return prefab;
    case AssetKind::Asset:
      return asset;
    case AssetKind::Scene:
      return scene;
    case AssetKind::Sprite:
      return sprite;
    case AssetKind::SpriteSheet:
      return sheet;
  }
  return asset;
}

// "prefabs/Tree.prefab.json" and "prefabs/Tree" name the same asset.
std::string Normalise(std::string_view path, AssetKind kind) {
  // Only the extensions of the given kind are cut, so a caller that doesn't know the kind has to
  // try several, as AddInline does.
  for (std::string_view ext : Extensions(kind))
    if (path.ends_with(ext)) path.remove_suffix(ext.size());
  while (path.starts_with("./")) path.remove_prefix(2);
  return std::string(path);
}

// An asset path names a file under the assets folder: no "..", no absolute path, no NUL.
bool StaysInside(std::string_view path) {
  // The empty test comes first because front() needs at least one character.
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
  // Compares whole path components: "a/../b" is refused while "a..b" passes.
  for (const auto& part : fs::path(std::string(path)))
    if (part == "..") return false;
  return true;
}

// Existing file of `path` for `kind`, or empty.
std::string FindFile(const std::string& path, AssetKind kind) {
  if (!StaysInside(path)) return {};
  for (std::string_view ext : Extensions(kind)) {
    std::string file = Root() + "/" + path + std::string(ext);
    // With an error code, a file system error counts as "not found" instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return file;
  }
  return {};
}

std::string Stem(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Inline content carries no extension: a "type" makes it a data asset; "objects" or a path under
// scenes/ a scene; anything else is an OBJECT.
AssetKind InlineKind(std::string_view path, const Json& content) {
  // The "type" test comes first, so a data asset stored under scenes/ is still a data asset. No
  // branch yields Sprite or SpriteSheet, so inline content can't stand in for either.
  if (content.is_object() && content.contains("type")) return AssetKind::Asset;
  if (path.starts_with("scenes/") || (content.is_object() && content.contains("objects"))) return AssetKind::Scene;
  return AssetKind::Prefab;
}

// Expects a path that is already normalised.
const Inline* FindInline(std::string_view path) {
  const auto& inlined = State().inlined;
  auto it = inlined.find(path);
  return it == inlined.end() ? nullptr : &it->second;
}

// The JSON of a file-backed or inline asset; throws LoadError when missing or invalid.
Json ReadContent(const std::string& path, AssetKind kind) {
  // Inline content wins over a file of the same path, and is returned whatever its own kind is;
  // callers that care ask Exists first.
  if (const Inline* in = FindInline(path)) return in->content;
  const std::string file = FindFile(path, kind);
  const std::string display = AssetDatabase::DisplayName(path, kind);
  // FindFile also returns empty for a refused path, so this test has to precede the "no such file"
  // one to give the right reason.
  if (!StaysInside(path)) throw LoadError(display + ": refused: an asset path stays inside the assets folder (no '..', no absolute path)");
  if (file.empty()) throw LoadError(display + ": no such file under " + Root());
  return ReadJsonFile(file, display);
}

// The tweening library's default ease, kept by name (an Ease member; the enum's names are
// registered with the tweening library).
void ReadEaseName(const Json& value, std::string& out, LoadContext& ctx) {
  Ease ease{};
  // The enum codec judges the value; the loop below then maps the member back to its registered
  // name. If two names share a value, the first one listed is kept.
  Codec<Ease>::Read(value, ease, ctx);
  const EnumInfo* info = TypeRegistry::FindEnum(typeid(Ease));
  if (info)
    for (const auto& [name, member] : info->members)
      if (member == static_cast<long long>(ease)) {
        out = name;
        return;
      }
  ctx.Fail("expected the name of an ease, got " + value.dump());
}

// A .sprite.json: {"width": 64, "height": 64, "pixelsPerUnit": 100}, every key optional.
void ReadSpriteSettings(const Json& v, Sprite& out, LoadContext& ctx) {
  if (!v.is_object()) detail::WrongType(ctx, "an object", v);
  for (auto it = v.begin(); it != v.end(); ++it) {
    auto scope = ctx.Enter(it.key());
    if (it.key() == "width" || it.key() == "height") {
      int& field = it.key() == "width" ? out.width : out.height;
      Codec<int>::Read(it.value(), field, ctx);
      // Zero is accepted here and means an unknown size; ReadSheet refuses such an image later.
      if (field < 0) ctx.Fail("expected a size of zero pixels or more");
    } else if (it.key() == "pixelsPerUnit") {
      Codec<float>::Read(it.value(), out.pixelsPerUnit, ctx);
      // The negated comparison would refuse a NaN too.
      if (!(out.pixelsPerUnit > 0)) ctx.Fail("expected a value greater than zero");
    } else {
      ctx.Fail("unknown key '" + it.key() + "' (expected width, height or pixelsPerUnit)");
    }
  }
}

// Four whole numbers [x, y, width, height] inside an image of `image`'s size.
void ReadFrameRect(const Json& v, const Sprite& image, Sprite& frame, LoadContext& ctx) {
  std::vector<int> r;
  Codec<std::vector<int>>::Read(v, r, ctx);
  // The next line indexes r[0] to r[3], so this relies on Fail leaving the function by an
  // exception.
  if (r.size() != 4) ctx.Fail("expected [x, y, width, height] in pixels");
  // Subtracting from the image size, rather than adding offset and size, can't overflow once the
  // size is known to be positive. In an image 64 wide, a frame 16 wide fits at x = 48 (48 > 48 is
  // false) but not at x = 49.
  if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] > image.width - r[2] || r[1] > image.height - r[3])
    ctx.Fail("the frame " + v.dump() + " lies outside the image (" + std::to_string(image.width) + " x " +
             std::to_string(image.height) + " pixels)");
  frame.x = r[0], frame.y = r[1], frame.width = r[2], frame.height = r[3];
}

// The frame shares the image's path and scale; the caller still has to set its rectangle.
std::unique_ptr<Sprite> FrameOf(const Sprite& image, std::string name) {
  auto frame = std::make_unique<Sprite>();
  frame->name = std::move(name);
  frame->path = image.path;
  frame->pixelsPerUnit = image.pixelsPerUnit;
  return frame;
}

// A .sheet.json: its image and its frames, listed or cut as a grid.
std::vector<std::unique_ptr<Sprite>> ReadSheet(const Json& v, SpriteSheet& sheet, LoadContext& ctx) {
  if (!v.is_object()) detail::WrongType(ctx, "an object", v);
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it.key() != "image" && it.key() != "frames" && it.key() != "grid") {
      auto scope = ctx.Enter(it.key());
      ctx.Fail("unknown key '" + it.key() + "' (expected image, and frames or grid)");
    }
  if (!v.contains("image")) ctx.Fail("expected \"image\": the asset path of the sheet's image");
  {
    auto scope = ctx.Enter("image");
    std::string imagePath;
    Codec<std::string>::Read(v["image"], imagePath, ctx);
    // The image comes from the shared cache, so sheets cut from one image point at the same
    // Sprite. A missing image gives null, and a refused .sprite.json throws from inside.
    sheet.image = AssetDatabase::LoadSprite(imagePath);
    if (!sheet.image) ctx.Fail("no image or .sprite.json at '" + imagePath + "'");
    // The grid division and the bounds check of each frame both need a real size.
    if (sheet.image->width <= 0 || sheet.image->height <= 0) ctx.Fail("the image's size is unknown");
  }
  const Sprite& image = *sheet.image;
  std::vector<std::unique_ptr<Sprite>> frames;
  // Equality catches both mistakes: the two keys together, and neither of them.
  if (v.contains("frames") == v.contains("grid")) ctx.Fail("expected either \"frames\" or \"grid\"");
  if (v.contains("grid")) {
    auto scope = ctx.Enter("grid");
    std::vector<int> cell;
    Codec<std::vector<int>>::Read(v["grid"], cell, ctx);
    // The cell sizes are tested for being positive before they are used as divisors; the short
    // circuit prevents a division by zero.
    if (cell.size() != 2 || cell[0] <= 0 || cell[1] <= 0 || image.width % cell[0] != 0 || image.height % cell[1] != 0)
      ctx.Fail("expected [width, height] of a frame, in pixels, that divide the image (" + std::to_string(image.width) +
               " x " + std::to_string(image.height) + ")");
    // A described size of millions of pixels cut in 1 x 1 cells would make billions of frames.
    constexpr long long kMaxFrames = 65536;
    // The cast widens the first factor, so the product is computed in 64 bits. A 64 x 32 image
    // with 16 x 16 cells gives 4 * 2 = 8.
    const long long count = static_cast<long long>(image.width / cell[0]) * (image.height / cell[1]);
    if (count > kMaxFrames)
      ctx.Fail("a sheet has at most " + std::to_string(kMaxFrames) + " frames; this grid cuts " + std::to_string(count));
    // Frames are numbered row by row from y = 0. In a sheet "coins" of 64 x 32 with 16 x 16 cells,
    // "coins_5" is at x = 16, y = 16.
    for (int y = 0; y < image.height; y += cell[1])
      for (int x = 0; x < image.width; x += cell[0]) {
        auto frame = FrameOf(image, sheet.name + "_" + std::to_string(frames.size()));
        frame->x = x, frame->y = y, frame->width = cell[0], frame->height = cell[1];
        frames.push_back(std::move(frame));
      }
    return frames;
  }
  auto scope = ctx.Enter("frames");
  const Json& list = v["frames"];
  if (!list.is_array() || list.empty()) detail::WrongType(ctx, "a list of frames", list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto item = ctx.Enter(i);
    const Json& f = list[i];
    // Requiring exactly two members also refuses unknown keys.
    if (!f.is_object() || !f.contains("name") || !f.contains("rect") || f.size() != 2)
      detail::WrongType(ctx, "{\"name\": ..., \"rect\": [x, y, width, height]}", f);
    std::string name;
    {
      // The inner block ends this scope before "rect" is entered, so an error there isn't reported
      // beneath "name".
      auto field = ctx.Enter("name");
      Codec<std::string>::Read(f["name"], name, ctx);
      for (const auto& other : frames)
        if (other->name == name) ctx.Fail("a second frame named '" + name + "'");
    }
    auto frame = FrameOf(image, name);
    auto field = ctx.Enter("rect");
    ReadFrameRect(f["rect"], image, *frame, ctx);
    frames.push_back(std::move(frame));
  }
  return frames;
}

// Only keys present in the JSON overwrite `out`, so the caller's defaults survive for the rest.
void ReadSettings(const Json& v, ProjectSettings& out, LoadContext& ctx) {
  if (!v.is_object()) detail::WrongType(ctx, "an object", v);
  for (auto it = v.begin(); it != v.end(); ++it) {
    auto scope = ctx.Enter(it.key());
    const Json& value = it.value();
    const std::string& key = it.key();
    if (key == "productName")
      Codec<std::string>::Read(value, out.productName, ctx);
    else if (key == "version")
      Codec<std::string>::Read(value, out.version, ctx);
    else if (key == "fixedTimeStep") {
      Codec<double>::Read(value, out.fixedTimeStep, ctx);
      if (!(out.fixedTimeStep > 0)) ctx.Fail("the fixed time step must be above 0 seconds");
    } else if (key == "frameRate") {
      Codec<int>::Read(value, out.frameRate, ctx);
      if (out.frameRate <= 0) ctx.Fail("the frame rate must be above 0");
    } else if (key == "defaultEase") {
      ReadEaseName(value, out.defaultEase, ctx);
    } else if (key == "tags") {
      Codec<std::vector<std::string>>::Read(value, out.tags, ctx);
    } else if (key == "scenes") {
      Codec<std::vector<std::string>>::Read(value, out.scenes, ctx);
      // Stored without extension, so "scenes/walk.scene.json" and "scenes/walk" end up as the same
      // entry.
      for (std::string& s : out.scenes) s = Normalise(s, AssetKind::Scene);
    } else if (key == "layers") {
      std::vector<std::string> layers;
      Codec<std::vector<std::string>>::Read(value, layers, ctx);
      // The copy below writes into existing elements and can't grow the target, so the count is
      // checked before it.
      if (layers.size() > 32) ctx.Fail("at most 32 layers");
      // Clears every slot first; layers beyond the listed ones end up empty rather than keeping a
      // default name.
      out.layers = {};
      std::copy(layers.begin(), layers.end(), out.layers.begin());
    } else {
      ctx.Fail("unknown key '" + key +
               "' (expected productName, version, layers, tags, fixedTimeStep, frameRate, defaultEase or scenes)");
    }
  }
}

}  // namespace

// Trailing slashes go because file names are formed as root + "/" + path; a lone "/" is kept.
void AssetDatabase::SetRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  Root() = std::move(root);
  Loaded& s = State();
  s.prefabJson.clear();
  s.prefabs.clear();
}

const std::string& AssetDatabase::root() { return Root(); }

void AssetDatabase::LoadProjectSettings() {
  const std::string file = Root() + "/project.json";
  std::error_code ec;
  if (!fs::is_directory(Root(), ec))
    throw LoadError("assets folder '" + Root() + "' does not exist (CAMP_ASSETS_DIR names the game's assets folder)");
  const Json json = ReadJsonFile(file, "project.json");
  // Read into a local object, so a refused file leaves the current settings untouched.
  ProjectSettings settings;
  LoadContext ctx("project.json");
  ReadSettings(json, settings, ctx);
  ProjectSettings::Current() = std::move(settings);
}

void AssetDatabase::AddInline(std::string path, Json content, std::string displayName) {
  Loaded& s = State();
  std::string key = path;
  // The kind isn't known yet, so the extensions of all three kinds that inline content can have
  // are tried.
  for (AssetKind kind : {AssetKind::Prefab, AssetKind::Asset, AssetKind::Scene}) key = Normalise(key, kind);
  if (displayName.empty()) displayName = key + " (inline)";
  // A replaced prefab is read again; templates already copied stay as they are.
  s.prefabJson.erase(key);
  s.prefabs.erase(key);
  // Comes last because it moves the key that the lines above still use.
  s.inlined.insert_or_assign(std::move(key), Inline{std::move(content), std::move(displayName)});
}

void AssetDatabase::CheckInline() {
  // Paths are collected first, so no prefab is built while the inline map is being walked.
  std::vector<std::string> prefabs;
  for (const auto& [path, in] : State().inlined) {
    switch (InlineKind(path, in.content)) {
      case AssetKind::Prefab:
        prefabs.push_back(path);
        break;
      case AssetKind::Asset: {
        LoadContext ctx(in.displayName);
        SceneLoader::CreateAsset(in.content, ctx);  // a scratch instance: the type is checked, nothing runs
        break;
      }
      // Inline scenes are not checked here.
      default:
        break;
    }
  }
  for (const std::string& path : prefabs) LoadPrefab(path);
}

bool AssetDatabase::IsPrefabBeingBuilt(std::string_view path) {
  return State().loadingPrefabs.count(Normalise(path, AssetKind::Prefab)) > 0;
}

std::string AssetDatabase::DisplayName(std::string_view path, AssetKind kind) {
  const std::string key = Normalise(path, kind);
  if (const Inline* in = FindInline(key)) return in->displayName;
  if (kind == AssetKind::Sprite) {
    const std::string file = FindFile(key, kind);
    // Appends the extension really found. For key "Sprites/coin" and file
    // "assets/Sprites/coin.png", the last slash plus 1 plus the 4 letters of the stem leaves
    // ".png", giving "Sprites/coin.png".
    return file.empty() ? key : key + file.substr(file.find_last_of('/') + 1 + Stem(key).size());
  }
  return key + std::string(Extensions(kind).front());
}

bool AssetDatabase::Exists(std::string_view path, AssetKind kind) {
  const std::string key = Normalise(path, kind);
  // Inline content hides files of the same path for each kind: if its own kind differs, the answer
  // is false even when a matching file exists.
  if (const Inline* in = FindInline(key)) return InlineKind(key, in->content) == kind;
  return !FindFile(key, kind).empty();
}

const Json& AssetDatabase::PrefabJson(std::string_view path) {
  Loaded& s = State();
  const std::string key = Normalise(path, AssetKind::Prefab);
  auto it = s.prefabJson.find(key);
  // ReadContent runs before the insertion, so a failure caches nothing. The returned reference
  // holds until AddInline replaces this path or SetRoot clears the cache.
  if (it == s.prefabJson.end()) it = s.prefabJson.emplace(key, ReadContent(key, AssetKind::Prefab)).first;
  return it->second;
}

GameObject* AssetDatabase::LoadPrefab(std::string_view path) {
  Loaded& s = State();
  const std::string key = Normalise(path, AssetKind::Prefab);
  if (auto it = s.prefabs.find(key); it != s.prefabs.end())
    if (GameObject* cached = it->second.Get()) return cached;
  const std::string display = DisplayName(key, AssetKind::Prefab);
  // If A holds B and B holds A, the inner request for A finds its key still marked and throws;
  // each level then removes its own mark on the way out.
  if (s.loadingPrefabs.count(key))
    throw LoadError(display +
                    ": (top): the prefab uses itself (an instance or a prefab reference) while it is being built");
  // Parsed before the key is marked, so a missing or invalid file leaves no mark behind.
  const Json& json = PrefabJson(key);
  s.loadingPrefabs.insert(key);
  GameObject* templ = nullptr;
  try {
    templ = SceneLoader::BuildPrefab(json, display, Stem(key));
  } catch (...) {
    // A mark left here would make the next attempt report that the prefab uses itself.
    s.loadingPrefabs.erase(key);
    throw;
  }
  s.loadingPrefabs.erase(key);
  // An entry whose Ref has gone empty may still be present; emplace would keep it, so it is
  // overwritten.
  s.prefabs.insert_or_assign(key, Ref<GameObject>(templ));
  return templ;
}

Object* AssetDatabase::LoadAsset(std::string_view path) {
  Loaded& s = State();
  const std::string key = Normalise(path, AssetKind::Asset);
  if (auto it = s.assets.find(key); it != s.assets.end()) return it->second;
  // A data asset takes precedence over a sprite, and a sprite over a sheet. With none of them,
  // ReadContent below throws the error for a missing data asset.
  if (!Exists(key, AssetKind::Asset) && Exists(key, AssetKind::Sprite)) return LoadSprite(key);
  if (!Exists(key, AssetKind::Asset) && Exists(key, AssetKind::SpriteSheet)) return LoadSpriteSheet(key);
  const Json json = ReadContent(key, AssetKind::Asset);
  LoadContext ctx(DisplayName(key, AssetKind::Asset));
  SceneLoader::AllowAssets(ctx);
  std::unique_ptr<ScriptableObject> made = SceneLoader::CreateAsset(json, ctx);
  made->name = Stem(key);
  ScriptableObject* asset = made.get();
  // Listed before its fields are read, so assets that refer to each other find one another.
  s.assets.emplace(key, asset);
  try {
    SceneLoader::ReadAsset(*asset, json, ctx);
  } catch (...) {
    // `made` is destroyed as the exception leaves, so the plain pointer must not stay in the map.
    s.assets.erase(key);
    throw;
  }
  // Adopted only after the fields are read, so OnEnable sees a filled asset.
  Adopt(std::move(made));
  return asset;
}

Sprite* AssetDatabase::LoadSprite(std::string_view path) {
  Loaded& s = State();
  const std::string key = Normalise(path, AssetKind::Sprite);
  // The map is shared with data assets, so the cast gives null when another type holds this path.
  if (auto it = s.assets.find(key); it != s.assets.end()) return dynamic_cast<Sprite*>(it->second);
  if (!Exists(key, AssetKind::Sprite)) return nullptr;
  auto sprite = std::make_unique<Sprite>();
  sprite->name = Stem(key);
  sprite->path = key;
  const std::string file = FindFile(key, AssetKind::Sprite);
  if (file.ends_with(".sprite.json")) {
    const std::string display = DisplayName(key, AssetKind::Sprite);
    LoadContext ctx(display);
    ReadSpriteSettings(ReadJsonFile(file, display), *sprite, ctx);
  } else if (auto size = ReadImageSize(file)) {
    sprite->width = size->width;
    sprite->height = size->height;
  } else {
    // Not an error: the 0 x 0 sprite is cached like any other, so later loads find it and don't
    // warn again.
    Debug::LogWarning("Sprite '" + key + "': " + DisplayName(key, AssetKind::Sprite) +
                      " is not a readable PNG or JPEG image; its size is unknown (0 x 0)");
  }
  Sprite* raw = sprite.get();
  s.assets.emplace(key, raw);
  Adopt(std::move(sprite));
  return raw;
}

SpriteSheet* AssetDatabase::LoadSpriteSheet(std::string_view path) {
  Loaded& s = State();
  const std::string key = Normalise(path, AssetKind::SpriteSheet);
  const std::string cacheKey = key + ".sheet";  // a sheet may share its path with its image
  if (auto it = s.assets.find(cacheKey); it != s.assets.end()) return dynamic_cast<SpriteSheet*>(it->second);
  if (!Exists(key, AssetKind::SpriteSheet)) return nullptr;
  const std::string display = DisplayName(key, AssetKind::SpriteSheet);
  const Json json = ReadContent(key, AssetKind::SpriteSheet);
  LoadContext ctx(display);
  auto sheet = std::make_unique<SpriteSheet>();
  sheet->name = Stem(key);
  // A refused sheet throws before any frame is adopted or the sheet is cached.
  std::vector<std::unique_ptr<Sprite>> frames = ReadSheet(json, *sheet, ctx);
  // Frames are adopted ahead of their sheet and are not entered in the path map; they are reached
  // through the sheet.
  for (auto& frame : frames) sheet->frames.push_back(static_cast<Sprite*>(Adopt(std::move(frame))));
  SpriteSheet* raw = sheet.get();
  s.assets.emplace(cacheKey, raw);
  Adopt(std::move(sheet));
  return raw;
}

// Scenes are not cached; each call parses the file again or copies the inline content.
Json AssetDatabase::ReadScene(std::string_view path) {
  return ReadContent(Normalise(path, AssetKind::Scene), AssetKind::Scene);
}

std::vector<std::string> AssetDatabase::List(std::string_view folder, AssetKind kind) {
  std::string base(folder);
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::set<std::string> found;
  std::error_code ec;
  const fs::path dir = fs::path(Root()) / base;
  if (fs::is_directory(dir, ec)) {
    // An error while walking ends the loop and keeps what was found so far.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const std::string rel = fs::relative(it->path(), Root(), ec).generic_string();
      // The set merges several files of one asset: coin.png and coin.sprite.json give a single
      // "coin".
      for (std::string_view ext : Extensions(kind))
        if (rel.ends_with(ext)) found.insert(rel.substr(0, rel.size() - ext.size()));
    }
  }
  // The slash keeps folder "prefabs" from matching "prefabs2/Tree"; an empty folder matches
  // everything.
  const std::string prefix = base.empty() ? "" : base + "/";
  for (const auto& [key, entry] : State().inlined)
    if (key.starts_with(prefix) && Exists(key, kind)) found.insert(key);
  return {found.begin(), found.end()};
}

ScriptableObject* AssetDatabase::Adopt(std::unique_ptr<ScriptableObject> asset) {
  ScriptableObject* raw = asset.get();
  // Stored before OnEnable runs, so the asset is already owned if that call throws or looks at the
  // run's state.
  State().owned.push_back(std::move(asset));
  raw->OnEnable();
  return raw;
}

}  // namespace engine
