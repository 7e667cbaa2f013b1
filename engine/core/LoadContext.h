#pragma once
// State of one file being read: its name, the JSON path being read (for messages), deferred
// reference fix-ups and how references are resolved.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

class GameObject;
class Object;

class LoadContext {
 public:
  explicit LoadContext(std::string file) : _file(std::move(file)) {}

  const std::string& file() const { return _file; }
  /// The JSON path being read, e.g. "objects[2].components[0].speed".
  std::string path() const;

  /// Pushes one step of the JSON path for as long as it lives.
  class Scope {
   public:
    explicit Scope(LoadContext& ctx) : _ctx(ctx) {}
    Scope(const Scope&) = delete;
    ~Scope() { _ctx._path.pop_back(); }
   private:
    LoadContext& _ctx;
  };
  [[nodiscard]] Scope Enter(std::string_view key);
  [[nodiscard]] Scope Enter(std::size_t index);

  /// Throws LoadError "FILE: PATH: what".
  [[noreturn]] void Fail(std::string_view what) const { FailAt(path(), what); }
  [[noreturn]] void FailAt(const std::string& jsonPath, std::string_view what) const;

  /// Runs `fixup` once the whole file's objects exist (references); in the order added.
  void Defer(std::function<void()> fixup) { _deferred.push_back(std::move(fixup)); }
  void RunDeferred();

  /// Scene object by path ("A/B"; "." is the root in a prefab); null when missing.
  std::function<GameObject*(std::string_view path)> resolveObject;
  /// Prefab template by asset path ("prefabs/Tree"); throws LoadError when missing.
  std::function<GameObject*(std::string_view path)> loadPrefab;
  /// Shared data asset by path ("data/OnLoad"); throws LoadError when missing.
  std::function<Object*(std::string_view path)> loadAsset;

 private:
  std::string _file;
  std::vector<std::string> _path;
  std::vector<std::function<void()>> _deferred;
};

}  // namespace engine
