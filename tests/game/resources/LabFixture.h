#pragma once
// The harvest camp grown for pay points, brewing and helpers: the ledger copies a small badge
// template, and tests add their own objects (Extra) before loading. The trace is captured.
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/storage/Application.h"
#include "engine/media/TraceCapture.h"
#include "game/persistence/DataPersistenceManager.h"
#include "game/resources/HarvestFixture.h"

namespace camp::test {

class LabTest : public HarvestTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _trace = std::make_unique<TraceCapture>();
    AddLabAssets();
    LoadLab(false);
  }
  void TearDown() override {
    _trace.reset();
    if (!_dir.empty()) {
      // Later suites find the data path as it was (none of their own: a fresh folder per run).
      if (_previousDataPath.empty()) engine::Application::ClearPersistentDataPath();
      else engine::Application::SetPersistentDataPath(_previousDataPath);
      std::filesystem::remove_all(_dir);
    }
    HarvestTest::TearDown();
  }

  static void AddLabAssets() {
    AddAssets();
    engine::AssetDatabase::AddInline("prefabs/TestBadge", engine::ParseJson(R"({
      "name": "Badge",
      "components": [{"type": "RequiredCollectibleUI", "qtyText": {"ref": "Qty"}, "_Image": {"ref": "Icon"}}],
      "children": [{"name": "Icon", "components": [{"type": "Image"}]}, {"name": "Qty", "components": [{"type": "Text"}]}]
    })", "TestBadge.prefab.json"), "TestBadge.prefab.json");
  }

  /// (Re)loads the scene with the extra objects; with `persistent` it keeps "save.json" in a data
  /// dir of its own that outlives a restart.
  void LoadLab(bool persistent) {
    if (persistent) engine::Application::SetPersistentDataPath(DataDir().string());
    engine::Json scene = Scene(persistent);
    for (engine::Json& o : scene["objects"]) {
      if (o["name"] != "Manager") continue;
      for (engine::Json& child : o["children"])
        if (child["name"] == "ResourceUIManager") child["components"][0]["requiredCollectibleUIPrefab"] = {{"prefab", "prefabs/TestBadge"}};
    }
    engine::AssetDatabase::AddInline("scenes/lab", scene, "lab.scene.json");
    engine::SceneManager::LoadSceneNow("scenes/lab");
    Frames(1);
  }

  /// Saves, ends the run and starts a new one on the same data dir and scene.
  void Restart() {
    game::DataPersistenceManager::Instance()->SaveGame();
    _trace.reset();
    engine::Runtime::EndRun();
    engine::Runtime::BeginRun();
    _trace = std::make_unique<TraceCapture>();
    AddLabAssets();
    LoadLab(true);
  }

  /// The test's own data dir, made on first use.
  const std::filesystem::path& DataDir() {
    if (_dir.empty()) {
      if (engine::Application::hasPersistentDataPath()) _previousDataPath = engine::Application::persistentDataPath();
      _dir = std::filesystem::temp_directory_path() / ("camp-lab-" + std::to_string(::getpid()));
      std::filesystem::remove_all(_dir);
      std::filesystem::create_directories(_dir);
    }
    return _dir;
  }

  /// Writes `text` as the save file the next persistent load reads (before the first load).
  void WriteSave(const std::string& text) {
    std::filesystem::create_directories(DataDir() / "Saves");
    std::FILE* f = std::fopen((_dir / "Saves" / "save.json").string().c_str(), "wb");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }

  static void Holding(game::ResourceType kind, int count) { Ledger().ResourceChangeToThis(kind, count); }
  static int Holding(game::ResourceType kind) { return Ledger().GetResourceCount(kind); }

  std::vector<engine::Json> Trace(const std::string& ev) const { return _trace->Of(ev); }
  /// The design events of the analytics lines, in order.
  std::vector<std::string> DesignEvents() const {
    std::vector<std::string> out;
    for (const engine::Json& j : Trace("analytics"))
      if (j["kind"] == "design") out.push_back(j["event"]);
    return out;
  }

  std::unique_ptr<TraceCapture> _trace;
  std::filesystem::path _dir;
  std::string _previousDataPath;
};

}  // namespace camp::test
