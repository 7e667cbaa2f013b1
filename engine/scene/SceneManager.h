#pragma once
// Scenes by name or path. LoadScene is carried out at the next frame's step 1: every object not
// kept alive is destroyed, then the new scene's objects are created in file order.
// The new file is built before the old scene goes: a refused file is logged (LoadScene) or
// thrown (LoadSceneNow) and leaves the running scene as it was.
#include <string>
#include <string_view>

#include "engine/core/Json.h"

namespace engine {

class SceneManager {
 public:
  /// Requests a load at the next frame's first step (a later request in the same frame wins).
  /// `scene` is a scene name from the project's scene list ("walk"), or an asset path
  /// ("scenes/test/walk"); an unknown scene is logged and ignored.
  static void LoadScene(std::string_view scene);
  /// By position in the project's scene list; out of range is logged and ignored.
  static void LoadScene(int buildIndex);
  /// Loads at once (the runner's first scene, tests). Throws LoadError when a file is refused;
  /// then nothing of the new scene exists or has run.
  static void LoadSceneNow(std::string_view scene);
  /// The same for a scene given as JSON (`displayName` names it in messages).
  static void LoadSceneJson(const Json& scene, std::string_view displayName);
  /// Builds the scene as LoadSceneNow would and throws the same LoadError, but destroys what it
  /// built before any of it wakes: nothing runs and the running scene stays. Prefab templates and
  /// data assets it needs are loaded (and kept for the run).
  static void CheckScene(std::string_view scene);
  static void CheckSceneJson(const Json& scene, std::string_view displayName);
  /// Name of the active scene ("" before the first load): the file's "name", else its stem.
  static const std::string& GetActiveSceneName();
  /// Position of the active scene in the project's scene list, -1 when not listed.
  static int GetActiveSceneBuildIndex();
  /// True while a LoadScene request waits for the next frame.
  static bool IsLoadPending();
};

}  // namespace engine
