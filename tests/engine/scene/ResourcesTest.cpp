/*
 * Checks how assets are found by path and type, how project settings are read, and how sprites and
 * sprite sheets get their sizes and frames. The fixture points the asset root at a small data
 * folder for each test and puts the root and the settings back afterwards, as both are shared by
 * the whole process. The refusal tests move the root to a temporary folder, write a bad file there
 * and compare the start of the message. Bad settings arrive as a LoadError, while a bad sheet
 * gives a null result and one logged error.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "SceneTestTypes.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Resources.h"
#include "support/LogCapture.h"

using namespace engine;
using camp::test::SceneCounter;
using camp::test::SceneProbe;
using ::testing::ElementsAre;

namespace {

// Built from the path the compiler was given for this source file, so the data folder must still
// lie beside it when the tests run.
const std::string kData = (std::filesystem::path(__FILE__).parent_path() / "data").string();

// Runs against the small asset folder beside this file.
class ResourcesTest : public camp::test::SceneTest {
 protected:
  // Saves the root and settings before anything changes them, and sets the test root before the
  // base set-up runs.
  void SetUp() override {
    _savedRoot = AssetDatabase::root();
    _savedSettings = ProjectSettings::Current();
    AssetDatabase::SetRoot(kData);
    SceneTest::SetUp();
  }
  // Undoes SetUp in reverse: the base class tears down while the root still points at the test
  // data, and then the saved values return.
  void TearDown() override {
    SceneTest::TearDown();
    AssetDatabase::SetRoot(_savedRoot);
    ProjectSettings::Current() = _savedSettings;
  }

 private:
  std::string _savedRoot;
  // A full copy, so what a test loads into Current() does not reach it.
  ProjectSettings _savedSettings;
};

TEST_F(ResourcesTest, LoadsPrefabsAssetsAndSpritesByPath) {
  GameObject* alert = Resources::Load<GameObject>("UI/Alert");
  ASSERT_TRUE(alert);
  EXPECT_TRUE(alert->isTemplate());
  // Asking for a component type gives the component on the prefab's template itself, not on a
  // copy.
  EXPECT_EQ(Resources::Load<SceneProbe>("UI/Alert"), alert->GetComponent<SceneProbe>());
  EXPECT_EQ(alert->GetComponent<SceneProbe>()->count, 2);

  auto* settings = Resources::Load<SceneCounter>("GameSettings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->value, 4);
  // A request by base class must give the same instance as the request by exact type.
  EXPECT_EQ(Resources::Load<ScriptableObject>("GameSettings"), settings);

  Sprite* b = Resources::Load<Sprite>("Sprites/b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name, "b");
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/b"), b);

  // A path with nothing behind it gives null instead of throwing.
  EXPECT_EQ(Resources::Load<GameObject>("UI/Nothing"), nullptr);
  EXPECT_EQ(Resources::Load<SceneCounter>("UI/Alert"), nullptr);  // a prefab is not that asset type
}

TEST_F(ResourcesTest, LoadAllGivesEveryResourceOfTheKindInPathOrder) {
  std::vector<std::string> names;
  for (Sprite* s : Resources::LoadAll<Sprite>("Sprites")) names.push_back(s->path);
  // The order compares whole paths with capitals first: 'I' (73) sorts before 'a' (97), so Icons/c
  // precedes a.
  EXPECT_THAT(names, ElementsAre("resources/Sprites/Icons/c", "resources/Sprites/a", "resources/Sprites/b"));
  // An empty folder name searches all of resources, where GameSettings is the one SceneCounter.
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
  // A layer that has no name reads as an empty string.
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
  // Each pair holds the file's content and the start of its message. The last one shows that an
  // ease is given by name: a number is refused as the wrong kind of value, not looked up.
  const std::pair<const char*, const char*> refusals[] = {
      {R"({"frameRate": "fast"})", "project.json: frameRate: expected an integer"},
      {R"({"defaultEase": "Bouncy"})", "project.json: defaultEase: unknown member 'Bouncy' of Ease"},
      {R"({"defaultEase": 99})", "project.json: defaultEase: expected the name of an ease"},
  };
  for (const auto& [content, message] : refusals) {
    std::FILE* f = std::fopen((bad + "/project.json").c_str(), "wb");
    std::fputs(content, f);
    // Closing writes the buffered text to disk, so it has to come before the load.
    std::fclose(f);
    try {
      AssetDatabase::LoadProjectSettings();
      ADD_FAILURE() << "accepted " << content;
    } catch (const LoadError& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith(message));
    }
    EXPECT_EQ(ProjectSettings::Current().productName, "Camp");  // unchanged
    // OutQuad is what the last accepted load left; InOutSine from the first file is gone by then.
    EXPECT_EQ(ProjectSettings::Current().defaultEase, "OutQuad");
  }
  std::filesystem::remove_all(bad);
}

TEST_F(ResourcesTest, SpritesKnowTheirPixelSizeFromTheImageOrTheirDescription) {
  // Starts before the first load, so that a message from any of these loads is counted.
  camp::test::LogCapture log;
  Sprite* png = Resources::Load<Sprite>("Sheets/coins");
  Sprite* jpg = Resources::Load<Sprite>("Sheets/photo");
  Sprite* described = Resources::Load<Sprite>("Sprites/a");
  ASSERT_TRUE(png && jpg && described);
  EXPECT_EQ(std::make_pair(png->width, png->height), std::make_pair(64, 32));
  EXPECT_EQ(std::make_pair(jpg->width, jpg->height), std::make_pair(48, 24));
  EXPECT_EQ(std::make_pair(described->width, described->height), std::make_pair(20, 10));
  EXPECT_FLOAT_EQ(described->pixelsPerUnit, 50);
  EXPECT_FLOAT_EQ(png->pixelsPerUnit, 100);
  EXPECT_TRUE(log.Errors().empty());
  // An image file that is no image still gives its sprite, of unknown size, with a warning.
  Sprite* broken = Resources::Load<Sprite>("Sprites/b");
  ASSERT_TRUE(broken);
  // Width 0 stands for an unknown size.
  EXPECT_EQ(broken->width, 0);
  // The list was empty just before, so its one entry stems from this load.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_THAT(log.Errors()[0], ::testing::HasSubstr("Sprites/b.png is not a readable PNG or JPEG image"));
}

TEST_F(ResourcesTest, SpriteSheetsCutTheirImageIntoNamedFrames) {
  auto* grid = Resources::Load<SpriteSheet>("Sheets/coins");
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->image, Resources::Load<Sprite>("Sheets/coins"));
  ASSERT_EQ(grid->frameCount(), 8);  // 4 x 2 frames of 16 x 16
  // Frames are numbered along the rows from 0. With 4 columns, frame 5 is in column 5 % 4 = 1 and
  // row 5 / 4 = 1, so its corner is at 16, 16.
  const Sprite* sixth = grid->Frame(5);
  EXPECT_EQ(sixth, grid->Frame("coins_5"));
  // A frame keeps the path of the image it is cut from.
  EXPECT_EQ(sixth->path, "resources/Sheets/coins");
  EXPECT_EQ((std::vector<int>{sixth->x, sixth->y, sixth->width, sixth->height}), (std::vector<int>{16, 16, 16, 16}));
  // The last of 8 frames is 7. An index or a name past it gives null.
  EXPECT_EQ(grid->Frame(8), nullptr);
  EXPECT_EQ(grid->Frame("coins_9"), nullptr);

  auto* icons = Resources::Load<SpriteSheet>("Sheets/icons");
  ASSERT_TRUE(icons);
  EXPECT_EQ(icons->Frame("berry")->x, 32);
  EXPECT_EQ(icons->Frame("berry")->height, 16);
  EXPECT_EQ(Resources::Load<SpriteSheet>("Sheets/icons"), icons);  // shared
  EXPECT_EQ(Resources::Load<Object>("Sheets/icons"), icons);
  EXPECT_THAT(Resources::LoadAll<SpriteSheet>("Sheets"), ElementsAre(grid, icons));
}

TEST_F(ResourcesTest, BadSpriteSheetsAreRefusedNamingTheFileAndPath) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "camp_bad_sheets";
  std::filesystem::create_directories(root / "resources");
  // Overwriting lets the copy succeed when an earlier run stopped before its clean-up.
  std::filesystem::copy_file(std::filesystem::path(kData) / "resources/Sheets/coins.png", root / "resources/img.png",
                             std::filesystem::copy_options::overwrite_existing);
  AssetDatabase::SetRoot(root.string());
  // The image is 64 x 32 pixels. In the first case the frame starts at 60 and is 8 wide, so it
  // would end at 68. In the second, two frames of 24 fill 48 pixels and leave 16 over. The last
  // grid cuts 1000000 x 1000000 frames of one pixel, far above the cap.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"image": "resources/img", "frames": [{"name": "a", "rect": [60, 0, 8, 8]}]})",
       "resources/s.sheet.json: frames[0].rect: the frame [60,0,8,8] lies outside the image (64 x 32 pixels)"},
      {R"({"image": "resources/img", "grid": [24, 16]})", "resources/s.sheet.json: grid: expected [width, height] of a frame"},
      {R"({"image": "resources/img", "grid": [16, 16], "frames": []})", "resources/s.sheet.json: (top): expected either"},
      {R"({"image": "resources/none", "grid": [16, 16]})", "resources/s.sheet.json: image: no image or .sprite.json at"},
      {R"({"image": "resources/img", "frames": [{"name": "a", "rect": [0, 0, 8, 8]}, {"name": "a", "rect": [8, 0, 8, 8]}]})",
       "resources/s.sheet.json: frames[1].name: a second frame named 'a'"},
      {R"({"image": "resources/img", "grid": [16, 16], "fps": 12})", "resources/s.sheet.json: fps: unknown key 'fps'"},
      {R"({"image": "resources/huge", "grid": [1, 1]})",
       "resources/s.sheet.json: grid: a sheet has at most 65536 frames; this grid cuts 1000000000000"},
  };
  // Gives a size by description alone, with no image of that size. The message must show the full
  // 10^12, which does not fit in 32 bits.
  std::FILE* huge = std::fopen((root / "resources/huge.sprite.json").string().c_str(), "wb");
  std::fputs(R"({"width": 1000000, "height": 1000000})", huge);
  std::fclose(huge);
  for (const auto& [content, message] : cases) {
    Runtime::EndRun();
    Runtime::BeginRun();  // a fresh run: nothing cached
    std::FILE* f = std::fopen((root / "resources/s.sheet.json").string().c_str(), "wb");
    std::fputs(content, f);
    std::fclose(f);
    // One capture per case, so the count of 1 below belongs to this file alone.
    camp::test::LogCapture log;
    EXPECT_EQ(Resources::Load<SpriteSheet>("s"), nullptr) << content;
    ASSERT_EQ(log.Errors().size(), 1u) << content;
    EXPECT_THAT(log.Errors()[0], ::testing::StartsWith(message)) << log.Errors()[0];
  }
  std::filesystem::remove_all(root);
}

}  // namespace
