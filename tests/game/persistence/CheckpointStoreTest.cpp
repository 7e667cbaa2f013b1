// Checkpoint names, the save folder's record files and the checkpoint store: save, list, load
// (checked, staged, swapped) and delete, never touching anything outside "Checkpoints/" but the
// save folder on a load.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/storage/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/persistence/CheckPointManager.h"
#include "game/persistence/CheckpointName.h"
#include "game/rewards/AlertManager.h"
#include "game/persistence/CheckpointStore.h"
#include "game/persistence/DataPersistenceManager.h"
#include "game/persistence/GameData.h"
#include "game/persistence/SaveSystem.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace game {
namespace {

// Counts pieces, not bytes: 65 times the two-byte "\xc3\xa9" gives 65 characters in 130 bytes,
// which lets the tests tell a limit on characters from one on bytes.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(CheckpointNameTest, HostileNamesAreRefused) {
  // The explicit length 3 keeps the zero byte and the "b" after it; built from the literal alone,
  // the string would end at "a", an accepted name.
  const std::string nul("a\0b", 3);
  const std::vector<std::string> hostile = {
      "", " ", "\t", ".", "..", "../x", "..\\x", "a/b", "a\\b", "/etc", "/", "\\", "C:", "C:\\x", "a:b",
      "../../../../Download", "x/..", "./x", "Saves/../x", "//server/share", nul, std::string(1, '\0'), "a\nb",
      "a\rb", "a\tb", "\x01", "a\x1f", "a\x7f", "a\xc2\x85", "a\xe2\x80\xa8", "a.", "a..", "a. ", "a. .", "...",
      ".hidden", ".saving", "CON", "con", "Con.txt", "PRN", "AUX", "NUL", "nul.json", "COM1", "com9", "LPT1",
      "lpt5.x", "a<b", "a>b", "a\"b", "a|b", "a?b", "a*b", std::string(65, 'a'), std::string(300, 'x'),
      Repeat("\xc3\xa9", 65), "\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80",
      "a\xe0\x80\xaf", "~/../x", "x/", "/x"};
  // Stops the test if the list is ever cut below 60 entries, so coverage can't shrink unnoticed.
  ASSERT_GE(hostile.size(), 60u);
  for (const std::string& typed : hostile) {
    // Names are trimmed before they are judged, so " " and "\t" are tested as the empty name and
    // "a. " as "a.", while the tab inside "a\tb" stays and must be refused itself.
    const std::string name = TrimCheckpointName(typed);
    // The refusal is a message, and an empty one means accepted. The entries hold control bytes
    // and broken UTF-8, hence Printable in the failure text.
    EXPECT_FALSE(CheckpointNameRefusal(name).empty()) << Printable(typed);
  }
}

TEST(CheckpointNameTest, OrdinaryNamesAreAcceptedTrimmed) {
  // Several entries sit just beside a refused one: "COM" and "com10" next to "COM1", "CONSOLE"
  // next to "CON", "NULL" next to "NUL". The last two mark the length limit: 64 letters pass, and
  // so do 32 letters plus 32 two-byte characters, which are 96 bytes but still 64 characters.
  const std::vector<std::string> ordinary = {
      "A", "a", "save 1", "Before boss", "level-3", "level_3", "2026", "0", "x.y", "my.save.v2",
      "Château", "Überlauf", "Ñandú", "东京", "Москва", "ελληνικά", "🙂 happy", "COM", "CONSOLE", "com10",
      "NULL", "a b c", "  padded  ", "(1)", "[test]", "a+b=c", "100%", "it's", std::string(64, 'z'),
      std::string(32, 'a') + Repeat("\xc3\xa9", 32)};
  ASSERT_GE(ordinary.size(), 20u);
  for (const std::string& typed : ordinary) EXPECT_EQ(CheckpointNameRefusal(TrimCheckpointName(typed)), "") << typed;
  EXPECT_EQ(TrimCheckpointName("  padded\t"), "padded");
}

class CheckpointStoreTest : public camp::test::EngineTest {
 protected:
  static std::string Data() { return Application::persistentDataPath(); }
  // Takes a path relative to the data dir. The parent folders are made first because an ofstream
  // doesn't create them. The temporary stream closes at the end of its statement, so the text is
  // on disk when Put returns; an existing file is replaced.
  static void Put(const std::string& relative, const std::string& text) {
    fs::create_directories(fs::path(Data() + "/" + relative).parent_path());
    std::ofstream(Data() + "/" + relative, std::ios::binary) << text;
  }
  // A missing file reads as "", the same as an empty one, so tests that care about absence ask
  // fs::exists instead.
  static std::string Read(const std::string& relative) {
    std::ifstream in(Data() + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every entry under the data dir with its content (files) or a folder mark.
  static std::set<std::string> Tree() {
    // Being sorted, two snapshots compare equal whatever order the directory is walked in. A save
    // file appears as "Saves/save.json=S" and its folder as "Saves/".
    std::set<std::string> out;
    // The directory iterator would throw on a missing folder; no data dir counts as an empty tree.
    if (!fs::exists(Data())) return out;
    for (const auto& e : fs::recursive_directory_iterator(Data())) {
      const std::string rel = fs::relative(e.path(), Data()).string();
      // The preference file is left out, so a change of keys doesn't show in a snapshot; tests
      // check keys through PlayerPrefs.
      if (rel == PlayerPrefs::kFileName) continue;
      out.insert(e.is_directory() ? rel + "/" : rel + "=" + Read(rel));
    }
    return out;
  }
  // Because folders carry a trailing slash, the "Checkpoints/" folder itself is dropped too, and a
  // first save that creates it doesn't count as a change outside.
  static std::set<std::string> Outside(const std::set<std::string>& tree) {
    std::set<std::string> out;
    for (const std::string& e : tree)
      if (!e.starts_with("Checkpoints/")) out.insert(e);
    return out;
  }
  camp::test::LogCapture log;
};

TEST_F(CheckpointStoreTest, RefusedNamesTouchNothingAnywhere) {
  Put("Saves/save.json", "S");
  Put("Checkpoints/A/save.json", "A");
  Put("outside.txt", "O");
  CheckpointStore store;
  const auto before = Tree();
  for (const char* name : {"..", "../Saves", "/tmp", "a/b", "A/../..", "", " ", "CON", "x."}) {
    // Overwrite is on, so a refusal can't come from a checkpoint that already exists, only from
    // the name.
    EXPECT_FALSE(store.Save(name, true).ok) << name;
    EXPECT_FALSE(store.Load(name).ok) << name;
    EXPECT_FALSE(store.Delete(name).ok) << name;
  }
  EXPECT_EQ(Tree(), before);
}

TEST_F(CheckpointStoreTest, SaveChangeLoadRestoresFilesAndPreferenceKeys) {
  Put("Saves/save.json", "first");
  Put("keep.txt", "K");
  PlayerPrefs::SetInt("Coins", 120);
  PlayerPrefs::SetInt("LevelIndex", 2);
  PlayerPrefs::SetInt("Hammer", 3);
  PlayerPrefs::SetInt("Sound", 1);
  // "Hammer" is passed in as an extra progress key. "Coins", "LevelIndex" and "GamePlayCount" are
  // restored without being named here, and "Sound", which isn't named either, keeps its later
  // value.
  CheckpointStore store({"Hammer"});
  const auto outsideBefore = Outside(Tree());
  ASSERT_TRUE(store.Save("  Before boss ", false).ok);
  EXPECT_EQ(Outside(Tree()), outsideBefore);
  EXPECT_EQ(store.List(), std::vector<std::string>{"Before boss"});

  // Everything moves away from the checkpoint: a file changed, a file added, keys changed, one
  // deleted and one new. Load must undo each of these, so "Coins" goes 120, 5, 120, while "Sound"
  // stays at 0.
  Put("Saves/save.json", "second");
  Put("Saves/extra.json", "new");
  PlayerPrefs::SetInt("Coins", 5);
  PlayerPrefs::DeleteKey("LevelIndex");
  PlayerPrefs::SetInt("Hammer", 9);
  PlayerPrefs::SetInt("GamePlayCount", 7);
  PlayerPrefs::SetInt("Sound", 0);
  ASSERT_TRUE(store.Load("Before boss").ok);
  EXPECT_EQ(Read("Saves/save.json"), "first");
  EXPECT_FALSE(fs::exists(Data() + "/Saves/extra.json"));
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 120);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("Hammer"), 3);
  EXPECT_FALSE(PlayerPrefs::HasKey("GamePlayCount"));  // absent at the checkpoint: absent again
  EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 0);           // settings are not progress
  EXPECT_EQ(Read("keep.txt"), "K");
  for (const char* left : {"Saves.loading", "Saves.old", "Checkpoints/.saving"}) EXPECT_FALSE(fs::exists(Data() + "/" + left)) << left;
}

TEST_F(CheckpointStoreTest, OverwriteOffKeepsTheOldSetOverwriteOnReplacesIt) {
  Put("Saves/a.json", "1");
  Put("Saves/b.json", "1");
  CheckpointStore store;
  ASSERT_TRUE(store.Save("A", false).ok);
  // One file goes and the other changes, so a save that merged into the old set instead of
  // replacing it would leave b.json behind.
  fs::remove(Data() + "/Saves/b.json");
  Put("Saves/a.json", "2");
  const auto before = Tree();
  const CheckpointStore::Result refused = store.Save("A", false);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message, "");
  EXPECT_EQ(Tree(), before);
  ASSERT_TRUE(store.Save("A", true).ok);
  EXPECT_EQ(Read("Checkpoints/A/a.json"), "2");
  EXPECT_FALSE(fs::exists(Data() + "/Checkpoints/A/b.json"));
}

TEST_F(CheckpointStoreTest, ABrokenCheckpointLeavesTheCurrentSaveAsItWas) {
  Put("Saves/save.json", "current");
  PlayerPrefs::SetInt("Coins", 77);
  CheckpointStore store;
  Put("Checkpoints/NoPrefs/save.json", "old");
  Put("Checkpoints/BadPrefs/save.json", "old");
  Put("Checkpoints/BadPrefs/.prefs.json", "{\"Coins\": \"many\"}");
  Put("Checkpoints/Cut/.prefs.json", "{\"Coins\": 1");
  const auto before = Tree();
  // Each name fails differently: no preference file, a text where "Coins" needs a number, JSON cut
  // off before its closing brace, and no folder at all.
  for (const char* name : {"NoPrefs", "BadPrefs", "Cut", "Missing"}) EXPECT_FALSE(store.Load(name).ok) << name;
  EXPECT_EQ(Tree(), before);
  // Needed beside the tree comparison, which skips the preference file.
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 77);
}

TEST_F(CheckpointStoreTest, DeleteRemovesOnlyThatCheckpoint) {
  Put("Saves/save.json", "S");
  CheckpointStore store;
  ASSERT_TRUE(store.Save("A", false).ok);
  ASSERT_TRUE(store.Save("B", false).ok);
  const auto outside = Outside(Tree());
  ASSERT_TRUE(store.Delete("A").ok);
  EXPECT_EQ(store.List(), std::vector<std::string>{"B"});
  EXPECT_EQ(Outside(Tree()), outside);
  // Deleting a checkpoint that is already gone is reported as a failure, not passed over as done.
  EXPECT_FALSE(store.Delete("A").ok);
}

TEST_F(CheckpointStoreTest, SaveSystemRecordsAndClearData) {
  GameData record;
  record.CollectiblesData = {1, 2, 3, 0, 0, 0, 0, 4};
  ASSERT_TRUE(SaveSystem::SaveData("x", record));
  EXPECT_EQ(Read("Saves/x.txt").find('\n'), std::string::npos);  // compact
  const std::optional<GameData> back = SaveSystem::LoadData<GameData>("x");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->CollectiblesData, record.CollectiblesData);
  EXPECT_FALSE(SaveSystem::LoadData<GameData>("missing"));
  // From "Saves/" this name would lead to x.txt directly in the data dir, which is where the next
  // line looks.
  EXPECT_FALSE(SaveSystem::SaveData("../x", record));
  EXPECT_FALSE(fs::exists(Data() + "/x.txt"));

  Put("keep.txt", "K");
  Put("Checkpoints/A/save.json", "A");
  PlayerPrefs::SetInt("Coins", 3);
  SaveSystem::ClearData();
  EXPECT_TRUE(fs::is_directory(Data() + "/Saves"));
  EXPECT_TRUE(fs::is_empty(Data() + "/Saves"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
  EXPECT_EQ(Read("keep.txt"), "K");
  EXPECT_EQ(Read("Checkpoints/A/save.json"), "A");
}

TEST_F(CheckpointStoreTest, ManagerClearDataDeletesTheSaveInTheSaveFolderAndStartsFresh) {
  // Two files share the name, one in the save folder and one beside it; only the first may go.
  Put("Saves/save.json", "S");
  Put("save.json", "not the save");
  auto* manager = GameObject::Create("Persistence")->AddComponent<DataPersistenceManager>();
  manager->fileName = "save.json";
  // Nonzero values make the reset to eight zeros visible.
  manager->_gameData.CollectiblesData = {9, 9, 9, 9, 9, 9, 9, 9};
  manager->ClearData();
  EXPECT_FALSE(fs::exists(Data() + "/Saves/save.json"));
  EXPECT_EQ(Read("save.json"), "not the save");
  EXPECT_EQ(manager->_gameData.CollectiblesData, std::vector<std::int32_t>(8, 0));
}

// The screen: every refusal is an alert and copies nothing; a save says so.
TEST_F(CheckpointStoreTest, TheScreenAlertsOnRefusalsAndSavesUnderTheTypedName) {
  Put("Saves/save.json", "S");
  GameObject* root = GameObject::Create("CheckPoints");
  auto* screen = root->AddComponent<CheckPointManager>();
  auto* field = GameObject::Create("NameField")->AddComponent<InputField>();
  auto* toggle = GameObject::Create("Overwrite")->AddComponent<Toggle>();
  // Only the name field and the toggle are wired up; the list and the question aren't set, and
  // saving works without them.
  screen->checkPointNameInputField = field;
  screen->overwrite = toggle;
  toggle->SetIsOnWithoutNotify(false);
  // No frame runs during this test, so the alerts add up: one after the refused name, three after
  // the save and the second refusal.
  const auto texts = [] {
    std::vector<std::string> out;
    for (Alert* a : World::FindObjectsOfType<Alert>()) out.push_back(a->GetComponentInChildren<Text>(true)->text);
    return out;
  };

  field->SetText("../escape");
  screen->SaveCheckPoint();
  // Joined to the checkpoint folder, "../escape" would land here.
  EXPECT_FALSE(fs::exists(Data() + "/escape"));
  EXPECT_EQ(texts().size(), 1u);

  field->SetText(" A ");
  screen->SaveCheckPoint();
  EXPECT_EQ(screen->CheckPointNames(), std::vector<std::string>{"A"});
  // The save now differs from the checkpoint, so an unwanted replacement would read "T" instead of
  // "S".
  Put("Saves/save.json", "T");
  screen->SaveCheckPoint();  // overwrite off: refused
  EXPECT_EQ(Read("Checkpoints/A/save.json"), "S");
  const std::vector<std::string> shown = texts();
  EXPECT_EQ(shown.size(), 3u);
  // Searched for rather than indexed, so the order in which the alerts are found doesn't matter.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Profile Saved Successfully"), shown.end());
}

}  // namespace
}  // namespace game
