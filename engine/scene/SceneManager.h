#pragma once
// Scenes by name or path. LoadScene is carried out at the next frame's step 1: every object not
// kept alive is destroyed, then the new scene's objects are created in file order.
#include <string>
#include <string_view>

#include "engine/reflect/Json.h"

namespace engine {

class SceneManager {
 public:
  /// Requests a load at the next frame's first step. `scene` is a scene name from the project's
  /// scene list ("walk"), or an asset path ("scenes/test/walk").
  static void LoadScene(std::string_view scene);
  static void LoadScene(int buildIndex);
  /// Loads at once (the runner's first scene, tests). Throws LoadError when a file is refused;
  /// then nothing of the new scene exists or has run.
  static void LoadSceneNow(std::string_view scene);
  /// The same for a scene given as JSON (`displayName` names it in messages).
  static void LoadSceneJson(const Json& scene, std::string_view displayName);
  /// Name of the active scene ("" before the first load).
  static const std::string& GetActiveSceneName();
  static int GetActiveSceneBuildIndex();
};

}  // namespace engine
