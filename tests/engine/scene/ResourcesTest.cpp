#include <gmock/gmock.h>

#include <filesystem>

#include "SceneTestTypes.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Resources.h"

using namespace engine;
using camp::test::SceneCounter;
using camp::test::SceneProbe;
using ::testing::ElementsAre;

namespace {

const std::string kData = (std::filesystem::path(__FILE__).parent_path() / "data").string();

// Runs against the small asset folder beside this file.
class ResourcesTest : public camp::test::SceneTest {
 protected:
  void SetUp() override {
    _savedRoot = AssetDatabase::root();
    _savedSettings = ProjectSettings::Current();
    AssetDatabase::SetRoot(kData);
    SceneTest::SetUp();
  }
  void TearDown() override {
    SceneTest::TearDown();
    AssetDatabase::SetRoot(_savedRoot);
    ProjectSettings::Current() = _savedSettings;
  }

 private:
  std::string _savedRoot;
  ProjectSettings _savedSettings;
};

TEST_F(ResourcesTest, LoadsPrefabsAssetsAndSpritesByPath) {
  GameObject* alert = Resources::Load<GameObject>("UI/Alert");
  ASSERT_TRUE(alert);
  EXPECT_TRUE(alert->isTemplate());
  EXPECT_EQ(Resources::Load<SceneProbe>("UI/Alert"), alert->GetComponent<SceneProbe>());
  EXPECT_EQ(alert->GetComponent<SceneProbe>()->count, 2);

  auto* settings = Resources::Load<SceneCounter>("GameSettings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->value, 4);
  EXPECT_EQ(Resources::Load<ScriptableObject>("GameSettings"), settings);

  Sprite* b = Resources::Load<Sprite>("Sprites/b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name, "b");
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/b"), b);

  EXPECT_EQ(Resources::Load<GameObject>("UI/Nothing"), nullptr);
  EXPECT_EQ(Resources::Load<SceneCounter>("UI/Alert"), nullptr);  // a prefab is not that asset type
}

TEST_F(ResourcesTest, LoadAllGivesEveryResourceOfTheKindInPathOrder) {
  std::vector<std::string> names;
  for (Sprite* s : Resources::LoadAll<Sprite>("Sprites")) names.push_back(s->path);
  EXPECT_THAT(names, ElementsAre("resources/Sprites/Icons/c", "resources/Sprites/a", "resources/Sprites/b"));
  EXPECT_THAT(Resources::LoadAll<SceneCounter>(""), ElementsAre(Resources::Load<SceneCounter>("GameSettings")));
  EXPECT_TRUE(Resources::LoadAll<GameObject>("Sprites").empty());
}

TEST_F(ResourcesTest, ProjectSettingsAreReadAndBadOnesRefusedWithTheirPath) {
  AssetDatabase::LoadProjectSettings();
  const ProjectSettings& p = ProjectSettings::Current();
  EXPECT_EQ(p.productName, "Camp Test");
  EXPECT_EQ(p.frameRate, 30);
  EXPECT_DOUBLE_EQ(p.fixedTimeStep, 0.01);
  EXPECT_EQ(p.layers[8], "Player");
  EXPECT_EQ(p.layers[4], "");
  EXPECT_THAT(p.scenes, ElementsAre("scenes/a", "scenes/b"));
  EXPECT_EQ(p.defaultEase, "InOutSine");

  // The project's own settings file is accepted too.
  AssetDatabase::SetRoot(CAMP_TEST_ASSETS);
  AssetDatabase::LoadProjectSettings();
  EXPECT_EQ(ProjectSettings::Current().productName, "Camp");

  const std::string bad = (std::filesystem::temp_directory_path() / "camp_bad_project").string();
  std::filesystem::create_directories(bad);
  AssetDatabase::SetRoot(bad);
  const std::pair<const char*, const char*> refusals[] = {
      {R"({"frameRate": "fast"})", "project.json: frameRate: expected an integer"},
      {R"({"defaultEase": "Bouncy"})", "project.json: defaultEase: unknown member 'Bouncy' of Ease"},
      {R"({"defaultEase": 99})", "project.json: defaultEase: expected the name of an ease"},
  };
  for (const auto& [content, message] : refusals) {
    std::FILE* f = std::fopen((bad + "/project.json").c_str(), "wb");
    std::fputs(content, f);
    std::fclose(f);
    try {
      AssetDatabase::LoadProjectSettings();
      ADD_FAILURE() << "accepted " << content;
    } catch (const LoadError& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith(message));
    }
    EXPECT_EQ(ProjectSettings::Current().productName, "Camp");  // unchanged
    EXPECT_EQ(ProjectSettings::Current().defaultEase, "OutQuad");
  }
  std::filesystem::remove_all(bad);
}

}  // namespace
