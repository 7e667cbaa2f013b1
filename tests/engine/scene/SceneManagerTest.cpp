/*
 * Checks when a requested scene change takes place and what survives it. Two small scenes are
 * registered in memory and listed in the project settings, so they can be loaded by name or by
 * index. LoadSceneNow acts at once, whereas LoadScene leaves a request that the next frame carries
 * out. Bad requests of the second kind are logged through the Debug sink and the running scene
 * stays.
 */
#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SceneTestTypes.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using camp::test::SceneCalls;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class SceneManagerTest : public camp::test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    _savedSettings = ProjectSettings::Current();
    // A scene's place in this list is its build index: first is 0, second is 1.
    ProjectSettings::Current().scenes = {"scenes/first", "scenes/second"};
    AssetDatabase::AddInline("scenes/first", ParseJson(R"({"name": "First", "objects": [
      {"name": "Keeper", "components": [{"type": "SceneProbe"}]},
      {"name": "Old", "components": [{"type": "SceneProbe"}]}]})",
                                                       "first"));
    // Has no "name", so the scene is called after the last part of its path.
    AssetDatabase::AddInline("scenes/second", ParseJson(R"({"objects": [
      {"name": "N1", "components": [{"type": "SceneProbe"}]},
      {"name": "N2", "components": [{"type": "SceneProbe"}]}]})",
                                                        "second"));
  }
  void TearDown() override {
    SceneTest::TearDown();
    ProjectSettings::Current() = _savedSettings;
  }

 private:
  ProjectSettings _savedSettings;
};

TEST_F(SceneManagerTest, LoadRunsAtTheNextFramesFirstStepAndKeepsKeptAliveObjects) {
  SceneManager::LoadSceneNow("first");
  EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 0);
  DontDestroyOnLoad(*GameObject::Find("Keeper"));
  // Uses up frame 1 and its Start calls before the list is cleared. The load then falls in frame
  // 2, which the trace line below expects.
  Frames(1);
  SceneCalls().clear();

  const std::string tracePath = (std::filesystem::temp_directory_path() / "camp_scene_trace.jsonl").string();
  ASSERT_TRUE(Trace::Open(tracePath));
  SceneManager::LoadScene(1);
  EXPECT_TRUE(SceneManager::IsLoadPending());
  EXPECT_TRUE(GameObject::Find("Old"));  // not before the next frame
  Frames(1);
  // Closed before the file is read, so that its lines are on disk.
  Trace::Close();

  EXPECT_EQ(SceneManager::GetActiveSceneName(), "second");
  EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 1);
  EXPECT_FALSE(GameObject::Find("Old"));
  ASSERT_TRUE(GameObject::Find("Keeper"));
  // Old scene gone first, new objects created in file order, started in the same frame.
  EXPECT_THAT(SceneCalls(), ElementsAre("Old.OnDestroy", "N1.Awake", "N2.Awake", "N1.Start", "N2.Start"));
  std::vector<std::string> names;
  // The list can hold empty slots, which are skipped.
  for (GameObject* go : World::Objects())
    if (go) names.push_back(go->name);
  EXPECT_THAT(names, ElementsAre("Keeper", "N1", "N2"));

  std::ifstream in(tracePath);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_THAT(text.str(), HasSubstr(R"("f":2,"ev":"scene","op":"load","name":"second"})"));
  std::filesystem::remove(tracePath);
}

TEST_F(SceneManagerTest, RefusedSceneAtRunTimeIsLoggedAndLeavesTheRunningScene) {
  SceneManager::LoadSceneNow("first");
  AssetDatabase::AddInline("scenes/broken",
                           ParseJson(R"({"objects": [{"name": "X", "components": [{"type": "SceneProbe"}]},
                                                                       {"components": [{"type": "Nope"}]}]})",
                                     "broken"));
  std::vector<std::string> errors;
  Debug::SetSink([&errors](LogLevel level, std::string_view msg) {
    if (level == LogLevel::Error) errors.emplace_back(msg);
  });
  SceneManager::LoadScene("scenes/broken");
  SceneManager::LoadScene("nowhere");  // no such scene: logged at once, the pending request stays
  Frames(1);
  // The sink refers to the local errors vector, so it must be removed before the test returns.
  Debug::SetSink(nullptr);
  ASSERT_EQ(errors.size(), 2u);
  // The later request is logged first: its name fails at the call, while the broken file is not
  // refused until the frame runs.
  EXPECT_THAT(errors[0], HasSubstr("nowhere"));
  EXPECT_THAT(errors[1], HasSubstr("broken (inline): objects[1].components[0].type: unknown type 'Nope'"));
  EXPECT_TRUE(GameObject::Find("Old"));
  EXPECT_FALSE(GameObject::Find("X"));
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "First");
}

}  // namespace
