#pragma once
// A fixture for tests of the shipped camp scene: a clean run with a fresh data dir of its own,
// the scene loaded and one frame run; the project settings, the run and the folder are put back
// at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/ProjectSettings.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Application.h"

namespace camp::test {

class CampSceneTest {
 protected:
  /// Starts the run: the project settings from `assetRoot` (the database's current root when
  /// null), data in a new folder named after `tag` and this process.
  void StartRun(const char* tag, const char* assetRoot = nullptr, const engine::RunOptions& run = {}) {
    _savedSettings = engine::ProjectSettings::Current();
    _dir = std::filesystem::temp_directory_path() / (std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    if (assetRoot) engine::AssetDatabase::SetRoot(assetRoot);
    engine::AssetDatabase::LoadProjectSettings();
    engine::Runtime::BeginRun(run);
    ASSERT_TRUE(engine::Application::SetPersistentDataPath(_dir.string()));
  }
  /// Loads the camp (no save yet: every record as the scene sets it) and runs its first frame.
  static void LoadCamp() {
    engine::SceneManager::LoadSceneNow("scenes/camp");
    engine::Runtime::Step();
  }
  /// Ends the run and puts back what StartRun changed (later tests get a temporary data dir again).
  void EndRun() {
    engine::Runtime::EndRun();
    engine::Application::ClearPersistentDataPath();
    engine::ProjectSettings::Current() = _savedSettings;
    std::filesystem::remove_all(_dir);
  }

 private:
  engine::ProjectSettings _savedSettings;
  std::filesystem::path _dir;
};

}  // namespace camp::test
