// The checkpoint screen: its list of rows (refilled after a save and a delete), the question
// before a checkpoint is replaced, the deletion over frames with its row disabled, and a load that
// restarts the level without saving so the new scene has the checkpoint's record and keys.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/flow/FlowFixture.h"
#include "game/persistence/CheckPointManager.h"
#include "game/persistence/DataPersistenceManager.h"
#include "game/rewards/Alert.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace game {
namespace {

std::string Data() { return Application::persistentDataPath(); }
void Put(const std::string& relative, const std::string& text) {
  fs::create_directories(fs::path(Data() + "/" + relative).parent_path());
  std::ofstream(Data() + "/" + relative, std::ios::binary) << text;
}
std::string Read(const std::string& relative) {
  std::ifstream in(Data() + "/" + relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
bool Exists(const std::string& relative) { return fs::exists(Data() + "/" + relative); }

// The texts of the alerts shown so far.
std::vector<std::string> Alerts() {
  std::vector<std::string> out;
  for (Alert* a : World::FindObjectsOfType<Alert>()) out.push_back(a->GetComponentInChildren<Text>(true)->text);
  return out;
}
int AlertsSaying(const std::string& text) {
  const std::vector<std::string> all = Alerts();
  return static_cast<int>(std::count(all.begin(), all.end(), text));
}

// The screen as the camp level has it; `withList` false leaves out the list and the question.
Json ScreenObject(bool withList = true) {
  Json screen = ParseJson(R"({"name": "CheckPoints", "components": [{"type": "Canvas", "enabled": false},
      {"type": "CheckPointManager", "checkPointNameInputField": {"ref": "CheckPoints/NameField"}, "overwrite": {"ref": "CheckPoints/Overwrite"},
       "scrollView": {"ref": "CheckPoints/List"}, "loadableItemPrefab": {"prefab": "prefabs/LoadableItem"},
       "dirExistsPopUp": {"ref": "CheckPoints/DirExists"}, "yesBtn": {"ref": "CheckPoints/DirExists/Yes"}, "noBtn": {"ref": "CheckPoints/DirExists/No"}}],
    "children": [
      {"name": "NameField", "components": [{"type": "InputField"}]},
      {"name": "Overwrite", "components": [{"type": "Toggle", "isOn": false}]},
      {"name": "List", "components": [{"type": "ScrollRect", "content": {"ref": "CheckPoints/List/Content"}}],
       "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]},
      {"name": "DirExists", "children": [{"name": "Yes", "components": [{"type": "Button"}]}, {"name": "No", "components": [{"type": "Button"}]}]}
    ]})", "screen.json");
  if (!withList) {
    Json& manager = screen["components"][1];
    for (const char* field : {"scrollView", "loadableItemPrefab", "dirExistsPopUp", "yesBtn", "noBtn"}) manager.erase(field);
  }
  return screen;
}

// Objects of the screen, active or not.
GameObject& Part(const char* path) {
  Transform* part = GameObject::Find("CheckPoints")->transform().Find(path);
  if (!part) throw std::runtime_error(std::string("no CheckPoints/") + path);
  return part->gameObject();
}
CheckPointManager& Screen() { return *GameObject::Find("CheckPoints")->GetComponent<CheckPointManager>(); }
InputField& NameField() { return *Part("NameField").GetComponent<InputField>(); }
Toggle& Overwrite() { return *Part("Overwrite").GetComponent<Toggle>(); }
GameObject& PopUp() { return Part("DirExists"); }
Button& PopUpButton(const char* name) { return *PopUp().transform().Find(name)->gameObject().GetComponent<Button>(); }

std::vector<std::string> RowNames() {
  std::vector<std::string> out;
  for (LoadableItem* row : Screen().Rows()) {
    EXPECT_EQ(row->gameObject().name, row->checkPointName());
    out.push_back(row->checkPointName());
  }
  return out;
}
LoadableItem& Row(const std::string& name) {
  for (LoadableItem* row : Screen().Rows())
    if (row->checkPointName() == name) return *row;
  throw std::runtime_error("no row " + name);
}

void SaveAs(const std::string& name) {
  NameField().SetText(name);
  Screen().SaveCheckPoint();
}

// A scene of the screen alone.
class CheckPointScreenTest : public camp::test::EngineTest {
 protected:
  void LoadScreen(bool withList = true) {
    AssetDatabase::AddInline("scenes/screen", Json{{"name", "screen"}, {"objects", Json::array({ScreenObject(withList)})}}, "screen.scene.json");
    SceneManager::LoadSceneNow("scenes/screen");
    Frames(1);
  }
};

TEST_F(CheckPointScreenTest, TheListHasARowPerCheckpointInNameOrderRefilledAfterASave) {
  Put("Saves/save.json", "S");
  Put("Checkpoints/B/save.json", "B");
  Put("Checkpoints/A/save.json", "A");
  Put("Checkpoints/.saving/save.json", "half");  // a killed save's leftover is no checkpoint
  LoadScreen();
  EXPECT_FALSE(PopUp().activeSelf());
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A", "B"}));

  SaveAs(" Before boss ");
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A", "B", "Before boss"}));
  Frames(1);  // the old rows are gone at the end of the frame
  EXPECT_EQ(Part("List/Content").transform().childCount(), 3);
  EXPECT_EQ(Read("Checkpoints/Before boss/save.json"), "S");
  EXPECT_EQ(AlertsSaying("Profile Saved Successfully"), 1);

  // Each row's buttons act on its own checkpoint.
  Row("A").deleteButton->Click();
  Frames(4);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"B", "Before boss"}));
}

TEST_F(CheckPointScreenTest, ReplacingACheckpointAsksFirstNoChangesNothingYesReplacesIt) {
  Put("Saves/save.json", "new");
  Put("Checkpoints/A/save.json", "old");
  Put("Checkpoints/A/gone.json", "old");
  LoadScreen();
  Overwrite().SetIsOn(true);

  SaveAs("A");
  EXPECT_TRUE(PopUp().activeSelf());
  EXPECT_EQ(Read("Checkpoints/A/save.json"), "old");
  PopUpButton("No").Click();
  EXPECT_FALSE(PopUp().activeSelf());
  EXPECT_EQ(Read("Checkpoints/A/save.json"), "old");
  EXPECT_TRUE(Alerts().empty());

  // Asked twice, then the name field changes: Yes replaces "A" once, as asked.
  SaveAs("A");
  SaveAs("A");
  NameField().SetText("Other");
  PopUpButton("Yes").Click();
  EXPECT_FALSE(PopUp().activeSelf());
  EXPECT_EQ(Read("Checkpoints/A/save.json"), "new");
  EXPECT_FALSE(Exists("Checkpoints/A/gone.json"));
  EXPECT_FALSE(Exists("Checkpoints/Other"));
  EXPECT_EQ(AlertsSaying("Profile Saved Successfully"), 1);

  // Overwrite on and a new name: saved without a question.
  SaveAs("Fresh");
  EXPECT_FALSE(PopUp().activeSelf());
  EXPECT_EQ(Read("Checkpoints/Fresh/save.json"), "new");
}

TEST_F(CheckPointScreenTest, DeletingTakesAFrameAFileWithTheRowDisabledThenSaysSo) {
  Put("Saves/save.json", "current");
  Put("Checkpoints/A/.prefs.json", "{}");
  Put("Checkpoints/A/extra.json", "a");
  Put("Checkpoints/A/save.json", "a");
  Put("Checkpoints/B/.prefs.json", "{}");
  LoadScreen();

  Row("A").deleteButton->Click();
  EXPECT_FALSE(Row("A").loadButton->IsInteractable());
  EXPECT_FALSE(Row("A").deleteButton->IsInteractable());
  EXPECT_TRUE(Row("B").loadButton->IsInteractable());
  EXPECT_FALSE(Exists("Checkpoints/A/.prefs.json"));  // from now on "A" no longer loads
  EXPECT_TRUE(Exists("Checkpoints/A/save.json"));

  // Meanwhile "A" is neither loaded nor saved over, and a refill keeps its row disabled.
  Screen().LoadCheckPoint("A");
  EXPECT_EQ(Read("Saves/save.json"), "current");
  EXPECT_FALSE(LevelManager::Instance()->isLoading());
  Overwrite().SetIsOn(true);
  SaveAs("A");
  EXPECT_FALSE(PopUp().activeSelf());
  Screen().LoadCheckPoints();
  EXPECT_FALSE(Row("A").loadButton->IsInteractable());
  EXPECT_EQ(AlertsSaying("Checkpoint \"A\" is being deleted"), 2);  // the load's and the save's

  Frames(1);
  EXPECT_FALSE(Exists("Checkpoints/A/extra.json"));
  EXPECT_TRUE(Exists("Checkpoints/A/save.json"));
  Frames(1);
  EXPECT_TRUE(fs::is_empty(Data() + "/Checkpoints/A"));
  Frames(1);
  EXPECT_FALSE(Exists("Checkpoints/A"));
  EXPECT_EQ(AlertsSaying("Profile Deleted"), 0);
  Frames(1);
  EXPECT_EQ(AlertsSaying("Profile Deleted"), 1);
  EXPECT_EQ(RowNames(), std::vector<std::string>{"B"});
  EXPECT_TRUE(Exists("Checkpoints/B/.prefs.json"));
}

TEST_F(CheckPointScreenTest, AScreenWithoutItsListOrQuestionStillSavesAndSaysWhatIsMissing) {
  Put("Saves/save.json", "new");
  Put("Checkpoints/A/save.json", "old");
  camp::test::LogCapture log;
  LoadScreen(false);
  EXPECT_TRUE(log.Contains("'scrollView' is not set; the list is not filled"));

  SaveAs("B");
  EXPECT_EQ(Read("Checkpoints/B/save.json"), "new");
  Overwrite().SetIsOn(true);
  SaveAs("A");
  EXPECT_TRUE(log.Contains("'dirExistsPopUp' is not set; the checkpoint is not replaced"));
  EXPECT_EQ(Read("Checkpoints/A/save.json"), "old");
}

// The level flow's camp with the screen and an item whose progress a checkpoint keeps.
class CheckPointLoadTest : public camp::test::FlowTest {
 protected:
  void BeforeLoad() override {
    extra.push_back(ScreenObject());
    extra.push_back(ParseJson(R"({"name": "Items", "components": [{"type": "ItemManager", "items": [{"name": "Lantern"}]}]})", "items.json"));
  }
  static std::int32_t SavedWood() { return ParseJson(Read("Saves/save.json"), "save.json")["CollectiblesData"][0].get<std::int32_t>(); }
};

TEST_F(CheckPointLoadTest, LoadRestartsWithoutSavingAndTheNewSceneHasTheCheckpointsRecordAndKeys) {
  Ledger().ResourceChangeToThis(ResourceType::Wood, 4);
  Wallet().AddCustomMoney(120);
  PlayerPrefs::SetInt("Lantern", 50);
  PlayerPrefs::SetString("Sound", "False");
  SaveAs("A");
  ASSERT_EQ(SavedWood(), 4);

  // Progress after the checkpoint, saved, and wood still on its way.
  Ledger().ResourceChangeToThis(ResourceType::Wood, 9);
  DataPersistenceManager::Instance()->SaveGame();
  Wallet().AddCustomMoney(5);
  PlayerPrefs::SetInt("Lantern", 100);
  PlayerPrefs::SetString("Sound", "True");
  Collectible* flying = ResourceUIManager::SpawnCollectibleAt({0, 0, 40}, ResourceType::Wood);
  flying->CanBeCollect = true;
  Collector().OnTriggerEnter(*flying->Collider);

  Screen().Open();
  Row("A").loadButton->Click();
  EXPECT_TRUE(LevelManager::Instance()->isLoading());
  EXPECT_FALSE(Screen().GetComponent<Canvas>()->enabled());  // the fade covers the level, not the screen
  EXPECT_EQ(SavedWood(), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 120);
  EXPECT_EQ(PlayerPrefs::GetInt("Lantern"), 50);
  EXPECT_EQ(PlayerPrefs::GetString("Sound"), "True");  // a setting, not progress

  // Coins that reach the old scene's wallet while the screen is being covered are not kept.
  Wallet().AddMoney();
  Seconds(0.15);
  Frames(1);
  EXPECT_FALSE(LevelManager::Instance()->isLoading());  // the new scene's
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), 4);
  EXPECT_EQ(Wallet().coins, 120);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 120);
  EXPECT_EQ(PlayerPrefs::GetInt("Lantern"), 50);
  EXPECT_EQ(SavedWood(), 4);
  EXPECT_EQ(RowNames(), std::vector<std::string>{"A"});
}

TEST_F(CheckPointLoadTest, WithoutTheFadeTheLoadReloadsAtTheNextFrame) {
  withFade = false;
  LoadFlow();
  Ledger().ResourceChangeToThis(ResourceType::Wood, 3);
  SaveAs("A");
  Ledger().ResourceChangeToThis(ResourceType::Wood, 8);
  DataPersistenceManager::Instance()->SaveGame();
  Screen().LoadCheckPoint("A");
  Frames(1);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), 3);
  EXPECT_EQ(SavedWood(), 3);
}

TEST_F(CheckPointLoadTest, AFailedLoadAlertsAndNeitherRestartsNorTouchesTheSave) {
  Ledger().ResourceChangeToThis(ResourceType::Wood, 6);
  DataPersistenceManager::Instance()->SaveGame();
  const std::string save = Read("Saves/save.json");
  Put("Checkpoints/Broken/save.json", "{}");  // no preference file
  Screen().LoadCheckPoints();
  Row("Broken").loadButton->Click();
  EXPECT_FALSE(LevelManager::Instance()->isLoading());
  EXPECT_EQ(Read("Saves/save.json"), save);
  EXPECT_EQ(Alerts().size(), 1u);
  Seconds(0.5);
  EXPECT_EQ(Ledger().GetResourceCount(ResourceType::Wood), 6);
}

}  // namespace
}  // namespace game
