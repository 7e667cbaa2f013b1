/*
 * Checks that key-value preferences outlive a run. A set changes the store in memory; prefs.json
 * follows at the end of a frame that changed something, or when the run ends, and is read back
 * when the next run begins. The fixture tests restart the run to force that round trip, and also
 * damage or block the file to see how the store recovers.
 */
#include "engine/app/PlayerPrefs.h"

#include <filesystem>

#include "engine/app/AppTestSupport.h"
#include "engine/runtime/Runtime.h"

using namespace engine;
using camp::apptest::ReadText;
using camp::apptest::WriteText;

namespace {

class PlayerPrefsTest : public camp::apptest::DataDirTest {
 protected:
  // Ending the run writes pending changes and beginning one loads the file, so what a test reads
  // afterwards came from disk.
  void Restart() {
    Runtime::EndRun();
    Runtime::BeginRun();
  }
  std::filesystem::path File() const { return Data("prefs.json"); }
};

TEST_F(PlayerPrefsTest, ValuesOfEachKindSurviveARunAndKeepTheirKind) {
  PlayerPrefs::SetInt("Coins", 120);
  PlayerPrefs::SetFloat("Volume", 0.1f);
  PlayerPrefs::SetFloat("Whole", 2.0f);
  PlayerPrefs::SetString("Sound", "True");
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("Coins", 50), 120);
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetFloat("Whole"), 2.0f);
  EXPECT_EQ(PlayerPrefs::GetString("Sound"), "True");
  // Another kind, or no key: the default.
  EXPECT_EQ(PlayerPrefs::GetInt("Whole", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("Coins", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("Coins", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 0);
  // Whole keeps its decimal point, without which JSON would hold it as an integer and its kind
  // would be lost. Volume is written as the short 0.1 and still reads back as the same float. Keys
  // are sorted by name, not by order of setting.
  EXPECT_EQ(ReadText(File()), "{\n  \"Coins\": 120,\n  \"Sound\": \"True\",\n  \"Volume\": 0.1,\n  \"Whole\": 2.0\n}\n");
}

TEST_F(PlayerPrefsTest, WrittenAtTheEndOfEveryFrameThatChangedItAndAtQuit) {
  PlayerPrefs::SetInt("Coins", 1);
  EXPECT_FALSE(std::filesystem::exists(File()));
  Frames(1);
  ASSERT_TRUE(std::filesystem::exists(File()));

  // With the file gone, its return is the sign of a write.
  std::filesystem::remove(File());
  Frames(1);
  EXPECT_FALSE(std::filesystem::exists(File())) << "a frame without a change writes nothing";
  PlayerPrefs::SetInt("Coins", 1);
  Frames(1);
  EXPECT_FALSE(std::filesystem::exists(File())) << "setting the same value is no change";

  PlayerPrefs::SetInt("Coins", 2);
  Runtime::EndRun();  // quit before the frame's end
  EXPECT_NE(ReadText(File()).find("\"Coins\": 2"), std::string::npos);
  Runtime::BeginRun();
}

TEST_F(PlayerPrefsTest, DeletingOneKeyOrAll) {
  PlayerPrefs::SetInt("A", 1);
  PlayerPrefs::SetInt("B", 2);
  PlayerPrefs::DeleteKey("A");
  PlayerPrefs::DeleteKey("missing");
  EXPECT_FALSE(PlayerPrefs::HasKey("A"));
  EXPECT_TRUE(PlayerPrefs::HasKey("B"));
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("A"));
  PlayerPrefs::DeleteAll();
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("B"));
  EXPECT_EQ(ReadText(File()), "{}\n");
}

// Tracing follows calls, not differences: the second Coins 5 has a line of its own although
// setting the same value causes no write. DeleteAll gives a single line and does not list the keys
// it removes.
TEST_F(PlayerPrefsTest, EveryChangeIsTraced) {
  PlayerPrefs::SetInt("Coins", 5);
  PlayerPrefs::SetInt("Coins", 5);
  PlayerPrefs::SetFloat("F", 0.25f);
  PlayerPrefs::SetString("Sound", "False");
  PlayerPrefs::DeleteKey("Coins");
  PlayerPrefs::DeleteAll();
  const std::vector<Json> expected = {
      {{"key", "Coins"}, {"value", 5}},       {{"key", "Coins"}, {"value", 5}},  {{"key", "F"}, {"value", 0.25}},
      {{"key", "Sound"}, {"value", "False"}}, {{"key", "Coins"}, {"op", "delete"}}, {{"op", "deleteAll"}}};
  EXPECT_EQ(TraceOf("pref"), expected);
}

TEST_F(PlayerPrefsTest, ACorruptFileIsKeptBesideAndTheStoreStartsEmpty) {
  // In order: cut-off JSON, a top level that is no object, a value of an unsupported kind, and an
  // integer too large for an int.
  const std::string broken[] = {"{\"Coins\": 12", "[1, 2]", "{\"Coins\": [1]}", "{\"Coins\": 99999999999}"};
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    std::filesystem::remove_all(Data("prefs.json.corrupt"));
    // Written while the old run is still open. No change is pending, so ending that run does not
    // overwrite the text.
    WriteText(File(), text);
    camp::test::LogCapture log;
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("prefs.json"), std::string::npos);
    EXPECT_EQ(ReadText(Data("prefs.json.corrupt")), text);
    EXPECT_FALSE(std::filesystem::exists(File()));
  }
  // A second broken file does not replace the first one kept aside.
  WriteText(File(), "second");
  Restart();
  EXPECT_EQ(ReadText(Data("prefs.json.corrupt")), broken[3]);
  EXPECT_EQ(ReadText(Data("prefs.json.corrupt.1")), "second");
  // The store works on: the next change writes a fresh file.
  PlayerPrefs::SetInt("Coins", 3);
  Frames(1);
  EXPECT_EQ(ReadText(File()), "{\n  \"Coins\": 3\n}\n");
}

TEST_F(PlayerPrefsTest, AFailedWriteLeavesThePreviousFileWholeAndIsRetried) {
  PlayerPrefs::SetInt("Coins", 1);
  Frames(1);
  const std::string before = ReadText(File());
  // Block the temporary file the write goes through.
  std::filesystem::create_directory(Data("prefs.json.tmp"));
  camp::test::LogCapture log;
  PlayerPrefs::SetInt("Coins", 2);
  // The change stays pending through the failing frames; once the directory is gone, one frame
  // without a new set writes it.
  Frames(3);
  EXPECT_EQ(ReadText(File()), before);
  EXPECT_EQ(log.Errors().size(), 1u) << "one error, not one per frame";

  std::filesystem::remove(Data("prefs.json.tmp"));
  Frames(1);
  EXPECT_NE(ReadText(File()).find("\"Coins\": 2"), std::string::npos);
}

TEST(PlayerPrefsWithoutDataDir, StartsEmptyAndWritesIntoTheRunsOwnFolder) {
  Application::ClearPersistentDataPath();
  Runtime::BeginRun();
  PlayerPrefs::SetInt("Coins", 9);
  Runtime::Step();
  // Read while the run is open, because EndRun removes the folder it names.
  const std::filesystem::path dir = Application::persistentDataPath();
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json"));
  Runtime::EndRun();
  EXPECT_FALSE(std::filesystem::exists(dir)) << "the temporary data dir goes with its run";
  Runtime::BeginRun();
  EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
  Runtime::EndRun();
}

}  // namespace
