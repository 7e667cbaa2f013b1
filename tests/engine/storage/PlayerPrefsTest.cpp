/*
 * Tests the key-value store kept as prefs.json in the data dir. Setters change the values in
 * memory, a frame's end or the run's end writes them out, and the start of a run reads them back;
 * the tests therefore move between Set calls, Frames and Restart and look at the file in between.
 * Broken files are planted before a restart, and failing writes are produced by lowering the
 * process's file size limit. Exact file texts are compared, so the layout of two-space indents,
 * sorted keys and a final newline is part of what is checked.
 */
#include "engine/storage/PlayerPrefs.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <limits>

#include "engine/storage/AppTestSupport.h"
#include "engine/runtime/Runtime.h"

using namespace engine;
using camp::apptest::ReadText;
using camp::apptest::WriteText;

namespace {

class PlayerPrefsTest : public camp::apptest::DataDirTest {
 protected:
  // Ending the run writes pending changes and beginning one loads the file, so values read
  // afterwards came from disk. The data dir stays set across both steps.
  void Restart() {
    Runtime::EndRun();
    Runtime::BeginRun();
  }
  std::filesystem::path File() const { return Data("prefs.json"); }
};

TEST_F(PlayerPrefsTest, ValuesOfEachKindSurviveARunAndKeepTheirKind) {
  PlayerPrefs::SetInt("Coins", 120);
  PlayerPrefs::SetFloat("Volume", 0.1f);
  // A whole number held as a float: it has to be written as 2.0, since a plain 2 would read back
  // as an int.
  PlayerPrefs::SetFloat("Whole", 2.0f);
  PlayerPrefs::SetString("Sound", "True");
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("Coins", 50), 120);
  // The exact comparison is meant: the short text 0.1 must turn back into the same float.
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetFloat("Whole"), 2.0f);
  EXPECT_EQ(PlayerPrefs::GetString("Sound"), "True");
  // Another kind, or no key: the default.
  EXPECT_EQ(PlayerPrefs::GetInt("Whole", 7), 7);
  // No conversion between kinds: the int 120 is not returned as 120.0, the caller's 1.5 is.
  EXPECT_EQ(PlayerPrefs::GetFloat("Coins", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("Coins", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("LevelIndex"), 0);
  EXPECT_EQ(ReadText(File()), "{\n  \"Coins\": 120,\n  \"Sound\": \"True\",\n  \"Volume\": 0.1,\n  \"Whole\": 2.0\n}\n");
}

TEST_F(PlayerPrefsTest, WrittenAtTheEndOfEveryFrameThatChangedItAndAtQuit) {
  PlayerPrefs::SetInt("Coins", 1);
  // Setting a value alone does not touch the disk.
  EXPECT_FALSE(std::filesystem::exists(File()));
  Frames(1);
  ASSERT_TRUE(std::filesystem::exists(File()));

  // With the file gone, any later write shows up as the file coming back.
  std::filesystem::remove(File());
  Frames(1);
  EXPECT_FALSE(std::filesystem::exists(File())) << "a frame without a change writes nothing";
  PlayerPrefs::SetInt("Coins", 1);
  Frames(1);
  EXPECT_FALSE(std::filesystem::exists(File())) << "setting the same value is no change";

  PlayerPrefs::SetInt("Coins", 2);
  // No frame has ended since the value became 2, so only the end of the run can have written it.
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
  // An emptied store is written as an empty object; the file is not removed.
  EXPECT_EQ(ReadText(File()), "{}\n");
}

TEST_F(PlayerPrefsTest, EveryChangeIsTraced) {
  PlayerPrefs::SetInt("Coins", 5);
  // Setting the same value again is traced too, although it causes no write.
  PlayerPrefs::SetInt("Coins", 5);
  // 0.25 has an exact binary form, so the float equals the number in the expected trace.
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
  // In turn: cut off in the middle, an array instead of an object, a number too large for a
  // double, and one key given twice.
  const std::string broken[] = {"{\"Coins\": 12", "[1, 2]", "{\"Coins\": 1e400}", "{\"Coins\": 1, \"Coins\": 2}"};
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    // Frees the name for this round; otherwise the broken file would be kept under a numbered
    // name, as the end of this test shows.
    std::filesystem::remove_all(Data("prefs.json.corrupt"));
    WriteText(File(), text);
    camp::test::LogCapture log;
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("prefs.json"), std::string::npos);
    EXPECT_EQ(ReadText(Data("prefs.json.corrupt")), text);
    // The broken file was moved, not copied, and an empty store does not write a new one by
    // itself.
    EXPECT_FALSE(std::filesystem::exists(File()));
  }
  // A second broken file does not replace the first one kept aside.
  WriteText(File(), "second");
  Restart();
  // Still the text of the loop's last round; the later file went to the next free name, ending in
  // ".1".
  EXPECT_EQ(ReadText(Data("prefs.json.corrupt")), broken[3]);
  EXPECT_EQ(ReadText(Data("prefs.json.corrupt.1")), "second");
  // The store works on: the next change writes a fresh file.
  PlayerPrefs::SetInt("Coins", 3);
  Frames(1);
  EXPECT_EQ(ReadText(File()), "{\n  \"Coins\": 3\n}\n");
}

TEST_F(PlayerPrefsTest, BadEntriesAreDroppedAndLoggedWhileTheGoodOnesStay) {
  // The four bad entries are an array, 99999999999 (above the int limit of 2147483647), the
  // largest unsigned 64-bit number, and 1e39 (above the float limit of about 3.4e38).
  const std::string text =
      R"({"Coins": 7, "List": [1], "Big": 99999999999, "Max": 18446744073709551615, "Huge": 1e39, "Name": "x", "Vol": 0.5})";
  WriteText(File(), text);
  camp::test::LogCapture log;
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 7);
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "x");
  EXPECT_EQ(PlayerPrefs::GetFloat("Vol"), 0.5f);
  for (const char* bad : {"List", "Big", "Max", "Huge"}) EXPECT_FALSE(PlayerPrefs::HasKey(bad)) << bad;
  // The four dropped entries share one error that names them all.
  ASSERT_EQ(log.Errors().size(), 1u);
  for (const char* bad : {"'List'", "'Big'", "'Max'", "'Huge'"}) EXPECT_NE(log.Errors()[0].find(bad), std::string::npos) << bad;
  EXPECT_EQ(ReadText(Data("prefs.json.corrupt")), text);
  // The good entries are on disk again at once, before any frame ends.
  EXPECT_EQ(ReadText(File()), "{\n  \"Coins\": 7,\n  \"Name\": \"x\",\n  \"Vol\": 0.5\n}\n");
}

TEST_F(PlayerPrefsTest, NonFiniteFloatsAreRefusedAndTheOldValueStays) {
  PlayerPrefs::SetFloat("Volume", 0.5f);
  camp::test::LogCapture log;
  PlayerPrefs::SetFloat("Volume", std::numeric_limits<float>::infinity());
  PlayerPrefs::SetFloat("Volume", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetFloat("Fresh", -std::numeric_limits<float>::infinity());
  // One error per refused call. The refused value neither replaces 0.5 nor creates "Fresh".
  EXPECT_EQ(log.Errors().size(), 3u);
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.5f);
  EXPECT_FALSE(PlayerPrefs::HasKey("Fresh"));
  Restart();
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.5f) << "the file stays readable";
}

TEST_F(PlayerPrefsTest, ALinkedFileIsNeitherReadNorEchoedNorWrittenThrough) {
  camp::apptest::TempDir outside;
  const std::filesystem::path secret = outside.path / "secret.txt";
  WriteText(secret, "TOPSECRET{\"Coins\": 5}");
  std::filesystem::create_symlink(secret, File());
  camp::test::LogCapture log;
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
  ASSERT_EQ(log.Errors().size(), 1u);
  // The error may name the file but must not quote its content, which here belongs to a file
  // outside the data dir.
  EXPECT_EQ(log.Errors()[0].find("TOPSECRET"), std::string::npos) << log.Errors()[0];
  PlayerPrefs::SetInt("Coins", 9);
  Frames(1);
  EXPECT_EQ(ReadText(secret), "TOPSECRET{\"Coins\": 5}");
  // The write put a regular file in the link's place instead of going through the link to its
  // target.
  EXPECT_FALSE(std::filesystem::is_symlink(File()));
  EXPECT_EQ(ReadText(File()), "{\n  \"Coins\": 9\n}\n");
}

TEST_F(PlayerPrefsTest, AFailedWriteLeavesThePreviousFileWholeNamesTheReasonAndIsRetried) {
  PlayerPrefs::SetInt("Coins", 1);
  Frames(1);
  const std::string before = ReadText(File());
  // Files may not grow past a few bytes: every write of the store fails with EFBIG.
  struct FileSizeLimit {
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes) {
      // By default this signal ends the process when a write passes the limit; ignored, it lets
      // the write fail with EFBIG instead.
      std::signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &old);
      rlimit small = old;
      // Only the soft limit is lowered. The hard one stays, so the destructor can raise it again
      // without extra rights.
      small.rlim_cur = bytes;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
  };
  camp::test::LogCapture log;
  {
    // The new text takes 17 bytes, well over 4. The limit holds for the whole process, so the
    // block covers just the failing frames and ends before the checks.
    FileSizeLimit limit(4);
    PlayerPrefs::SetInt("Coins", 2);
    Frames(3);
  }
  EXPECT_EQ(ReadText(File()), before);
  ASSERT_EQ(log.Errors().size(), 1u) << "one error, not one per frame";
  EXPECT_NE(log.Errors()[0].find("File too large"), std::string::npos) << log.Errors()[0];
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir.path)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"prefs.json"}) << "no temporary file is left behind";

  // Nothing is set again here: the change left over from the failed frames is enough to cause the
  // write.
  Frames(1);
  EXPECT_NE(ReadText(File()).find("\"Coins\": 2"), std::string::npos);
}

// With write-behind a frame's end hands the file to the writer thread: the newest content lands,
// Save() and the run's end write before they return, and a failure is logged once and retried.
TEST_F(PlayerPrefsTest, WriteBehindLandsTheNewestContentAndRetriesAFailedWrite) {
  PlayerPrefs::SetWriteBehind(true);
  struct Off {
    // Done in a destructor because a failed ASSERT returns early, and the setting would otherwise
    // carry over into later tests.
    ~Off() { PlayerPrefs::SetWriteBehind(false); }
  } off;
  for (int coins = 1; coins <= 50; ++coins) {
    PlayerPrefs::SetInt("Coins", coins);
    Frames(1);
  }
  // Frames may end faster than the writer thread works; after Save the file must hold the last
  // value, 50, whichever of the earlier ones were written.
  PlayerPrefs::Save();
  EXPECT_EQ(ReadText(File()), "{\n  \"Coins\": 50\n}\n");

  camp::test::LogCapture log;
  {
    rlimit old{}, small{};
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    small = old;
    small.rlim_cur = 4;  // every write of the store fails with EFBIG
    // No ASSERT may stand between here and the call that restores the limit: an early return would
    // leave it in force for the rest of the process.
    setrlimit(RLIMIT_FSIZE, &small);
    PlayerPrefs::SetInt("Coins", 51);
    Frames(1);
    PlayerPrefs::Save();  // waits for the frame's write, then fails itself
    Frames(3);
    PlayerPrefs::Save();
    setrlimit(RLIMIT_FSIZE, &old);
  }
  // The failed attempts left the last good content untouched, while 51 waits in memory.
  EXPECT_EQ(ReadText(File()), "{\n  \"Coins\": 50\n}\n");
  ASSERT_EQ(log.Errors().size(), 1u) << "one error, not one per frame";
  EXPECT_NE(log.Errors()[0].find("File too large"), std::string::npos) << log.Errors()[0];

  Frames(1);  // still changed: tried again
  Restart();  // the run's end waits for it
  EXPECT_EQ(ReadText(File()), "{\n  \"Coins\": 51\n}\n");
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 51);
}

TEST(PlayerPrefsWithoutDataDir, StartsEmptyAndWritesIntoTheRunsOwnFolder) {
  // No fixture here: with the path cleared, the run has to supply a folder of its own.
  Application::ClearPersistentDataPath();
  Runtime::BeginRun();
  PlayerPrefs::SetInt("Coins", 9);
  Runtime::Step();
  // Taken while the run is alive, since the folder is gone once the run has ended.
  const std::filesystem::path dir = Application::persistentDataPath();
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json"));
  Runtime::EndRun();
  EXPECT_FALSE(std::filesystem::exists(dir)) << "the temporary data dir goes with its run";
  Runtime::BeginRun();
  // The new run starts empty, because the value went away with the first run's folder.
  EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
  Runtime::EndRun();
}

}  // namespace
