// The save file: its text, the scrambling, unusable files kept aside, and a write that fails at
// any step leaving the previous file whole.
#include <fstream>
#include <sstream>

#include "engine/storage/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/JsonUtility.h"
#include "game/persistence/FileDataHandler.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

// Each call to Handler builds a new handler, so a Save followed by a Load passes its data through
// the file and not through one shared object. Put plants bytes directly, for content that Save
// would not produce.
class FileDataHandlerTest : public camp::test::EngineTest {
 protected:
  std::string Folder() const { return Application::persistentDataPath() + "/Saves/"; }
  std::string File(const std::string& name = "save.json") const { return Folder() + name; }
  FileDataHandler Handler(bool scrambled) const { return FileDataHandler(Folder(), "save.json", scrambled); }

  // Binary mode keeps the bytes as they are, zero bytes and line ends included. A missing file
  // reads as an empty string.
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The folder has to exist first, since opening an output stream does not create it.
  void Put(const std::string& bytes, const std::string& name = "save.json") const {
    FileSystem::CreateDirectory(Folder());
    std::ofstream(File(name), std::ios::binary) << bytes;
  }

  // UTF-16 code units of UTF-8 text: one per lead byte, two for a four-byte sequence.
  static std::size_t CodeUnits(const std::string& utf8) {
    std::size_t n = 0;
    // The mask picks out continuation bytes, which count 0: C3 A9 gives 1 + 0 = 1, and F0 9F 94 A5
    // gives 2 + 0 + 0 + 0 = 2. The byte must be unsigned, or on platforms with a signed char a
    // lead byte of F0 would compare as negative and count 1.
    for (unsigned char b : utf8) n += (b & 0xC0) == 0x80 ? 0 : (b >= 0xF0 ? 2 : 1);
    return n;
  }

  // Each list holds an element with values that differ from the defaults, so a field lost on the
  // way to the file or back shows up in a comparison.
  static GameData Sample() {
    GameData d;
    d.CollectiblesData = {3, 0, 7, 0, 0, 0, 0, 12};
    d.UnlockRequirement.push_back({"Gate", {{ResourceType::Coin, 40, {}}, {ResourceType::Wood, 5, {}}}});
    d.ResourceStorageData.push_back({"WoodStore", 9});
    d.PortionCockingData.push_back({"Lab", 2});
    ShopResource good;
    good.isUnlocked = true;
    good.resourceType = ResourceType::BlueBerry;
    good.coinValue = 3;
    good.maxCapacity = 20;
    good.currentCount = 4;
    d.SellAreaResources.push_back({"Counter", {good}});
    return d;
  }

  camp::test::LogCapture log;
};

TEST_F(FileDataHandlerTest, AFreshRecordIsWrittenAsEightZerosAndFourEmptyLists) {
  ASSERT_TRUE(Handler(false).Save(GameData{}));
  EXPECT_EQ(Bytes(File()),
            "{\n"
            "    \"CollectiblesData\": [\n        0,\n        0,\n        0,\n        0,\n        0,\n        0,\n        0,\n        0\n    ],\n"
            "    \"UnlockRequirement\": [],\n"
            "    \"ResourceStorageData\": [],\n"
            "    \"PortionCockingData\": [],\n"
            "    \"SellAreaResources\": []\n"
            "}");
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(FileDataHandlerTest, ElementsKeepDeclarationOrderEnumsAsIntegersAndReferencesInTheWritersForm) {
  GameData d = Sample();
  GameObject* badge = GameObject::Create("Badge");
  d.SellAreaResources[0].shopResources[0].uiParent = badge;
  d.SellAreaResources[0].shopResources[0].displayProps = {&badge->transform(), nullptr};
  const Json written = Json::parse(JsonUtility::ToJson(d, true));
  const Json& good = written["SellAreaResources"][0]["shopResources"][0];
  std::vector<std::string> keys;
  // The keys are collected in iteration order and the expected list is not alphabetical, so a
  // writer or parser that sorted its keys would fail here.
  for (auto it = good.begin(); it != good.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"isUnlocked", "resourceType", "uiText", "uiParent", "coinValue", "maxCapacity",
                                            "currentCount", "displayProps"}));
  // BlueBerry is stored as 2 and, further down, Coin as 4. The numeric values of the enum are thus
  // part of the file format, and renumbering it would change what existing saves mean.
  EXPECT_EQ(good["resourceType"], 2);
  // A null reference is written out with id 0, not left out of the object.
  EXPECT_EQ(good["uiText"], (Json{{"instanceID", 0}}));
  EXPECT_EQ(good["uiParent"], (Json{{"instanceID", badge->GetInstanceID()}}));
  EXPECT_EQ(written["UnlockRequirement"][0]["requestList"][0].dump(),
            R"({"resourceType":4,"quantity":40,"_CollectibleUI":{"instanceID":0}})");

  ASSERT_TRUE(Handler(false).Save(d));
  std::optional<GameData> back = Handler(false).Load();
  ASSERT_TRUE(back);
  GameData expected = Sample();
  // Both entries come back null, but the list keeps its length of two. uiParent needs no such
  // adjustment, because the sample already leaves it null.
  expected.SellAreaResources[0].shopResources[0].displayProps.resize(2);  // references read as none
  EXPECT_EQ(JsonUtility::ToJson(*back), JsonUtility::ToJson(expected));
}

TEST_F(FileDataHandlerTest, NoFileIsTheFirstRunAndLogsNothing) {
  EXPECT_FALSE(Handler(false).Load());
  EXPECT_FALSE(Handler(true).Load());
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(FileDataHandlerTest, ScramblingKeepsTheLengthInCodeUnitsAndIsItsOwnInverse) {
  const FileDataHandler h = Handler(true);
  struct Case {
    std::string text;
    std::size_t codeUnits;
  };
  const Case cases[] = {
      {"", 0},
      {"{\"a\": 1}", 8},
      {"caf\xC3\xA9", 4},                        // é: two bytes, one code unit
      {"\xE2\x82\xAC" "x", 2},                   // €: three bytes, one code unit
      {"\xF0\x9F\x94\xA5", 2},                   // a surrogate pair stays a pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<std::string> once = h.EncryptDecrypt(c.text);
    ASSERT_TRUE(once);
    EXPECT_EQ(CodeUnits(c.text), c.codeUnits);
    EXPECT_EQ(CodeUnits(*once), c.codeUnits);
    // The empty text is its own scrambled form, so only the other cases must differ from their
    // input.
    if (!c.text.empty()) {
      EXPECT_NE(*once, c.text);
    }
    EXPECT_EQ(*h.EncryptDecrypt(*once), c.text);
  }
  // The byte C3 opens a two-byte sequence whose second byte is absent.
  EXPECT_FALSE(h.EncryptDecrypt("\xC3"));  // not UTF-8: refused, not guessed
}

TEST_F(FileDataHandlerTest, ACharacterEqualToItsKeyLetterBecomesAZeroByteAndIsRestored) {
  // The key's letters are lowercase: a storage key spelt with them at the right positions
  // scrambles to zero bytes; find one position by scrambling a run of one letter.
  const FileDataHandler h = Handler(true);
  GameData d;
  const std::string plain = JsonUtility::ToJson(d, true);
  // Twelve units span two rounds of a key that repeats every six; the loop below reads only the
  // first round.
  std::optional<std::string> keyStream = h.EncryptDecrypt(std::string(12, '\0'));  // XOR with 0 shows the key
  ASSERT_TRUE(keyStream);
  // The storage key starts right after the opening quote at `at`; fill it with the key's letters.
  d.ResourceStorageData.push_back({"", 1});
  const std::string probe = JsonUtility::ToJson(d, true);
  // The 13 is the length of the searched text, so the offset lands on the first character of the
  // value. Everything ahead of it is ASCII, which makes the byte offset equal to the position in
  // code units that selects the key letter. Filling in the value later moves nothing ahead of it.
  const std::size_t at = probe.find("\"fileName\": \"") + 13;
  std::string name;
  // Position p in the text meets key letter p % 6. If at % 6 were 4, the name would take letters
  // 4, 5, 0, 1, 2, 3, each equal to the letter it is XORed with.
  for (std::size_t i = 0; i < 6; ++i) name.push_back((*keyStream)[(at + i) % 6]);
  d.ResourceStorageData[0].fileName = name;

  ASSERT_TRUE(h.Save(d));
  const std::string bytes = Bytes(File());
  // An equal size shows that the zero bytes did not end the text early, as they would if it were
  // handled as a null-terminated string.
  EXPECT_EQ(bytes.size(), JsonUtility::ToJson(d, true).size());
  EXPECT_EQ(bytes.substr(at, 6), std::string(6, '\0'));
  std::optional<GameData> back = h.Load();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ResourceStorageData.at(0).fileName, name);
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(FileDataHandlerTest, AFileOfTheOtherScramblingSettingIsKeptAsideAndGivesNothing) {
  for (bool writtenScrambled : {true, false}) {
    SCOPED_TRACE(writtenScrambled ? "written scrambled, read plain" : "written plain, read scrambled");
    // Clears the file kept aside by the round before. Left there, it would push the second round's
    // file to the name with suffix .1, and the fixed name checked below would hold the wrong
    // bytes.
    FileSystem::DeleteDirectory(Folder(), true);
    log.entries.clear();
    ASSERT_TRUE(Handler(writtenScrambled).Save(Sample()));
    // Read before the load, which moves the file away.
    const std::string original = Bytes(File());
    EXPECT_FALSE(Handler(!writtenScrambled).Load());
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Contains("Saves/save.json")) << log.Messages().back();
    EXPECT_FALSE(FileSystem::FileExists(File()));
    EXPECT_EQ(Bytes(File("save.json.corrupt")), original);
    EXPECT_TRUE(Handler(writtenScrambled).Save(GameData{}));  // the next save leaves it alone
    EXPECT_EQ(Bytes(File("save.json.corrupt")), original);
  }
}

TEST_F(FileDataHandlerTest, UnusableFilesAreLoggedWithTheirFaultAndKeptAsideUnderFreeNames) {
  struct Case {
    const char* what;
    std::string text;
    const char* named;  // part of the logged reason
  };
  // 4294967296 is 2 to the power 32: cut down to 32 bits it would become 0 and pass as valid, so
  // the range has to be checked on the full number. For faults inside a well-formed object, the
  // expected text names the field at fault.
  const Case cases[] = {
      {"not JSON", "save me", "save.json"},
      {"truncated", JsonUtility::ToJson(Sample(), true).substr(0, 120), "save.json"},
      {"wrong type", R"({"CollectiblesData": "many"})", "CollectiblesData"},
      {"wrong element type", R"({"ResourceStorageData": [{"fileName": 7, "qty": 1}]})", "ResourceStorageData[0].fileName"},
      {"negative count", R"({"CollectiblesData": [1, -2, 0, 0, 0, 0, 0, 0]})", "CollectiblesData[1]"},
      {"negative stock", R"({"SellAreaResources": [{"fileName": "C", "shopResources": [{"currentCount": -1}]}]})",
       "shopResources[0].currentCount"},
      {"beyond 32 bits", R"({"ResourceStorageData": [{"fileName": "W", "qty": 4294967296}]})", "ResourceStorageData[0].qty"},
      {"unknown kind", R"({"UnlockRequirement": [{"FileName": "G", "requestList": [{"resourceType": 42}]}]})", "resourceType"},
      {"not an object", "[1, 2]", "save.json"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.entries.clear();
    Put(c.text);
    EXPECT_FALSE(Handler(false).Load());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Contains(c.named)) << log.Errors()[0];
    // The folder is not cleared between cases, so the names climb: the first file becomes
    // save.json.corrupt, the second save.json.corrupt.1 and the ninth save.json.corrupt.8.
    const std::string aside = n == 0 ? "save.json.corrupt" : "save.json.corrupt." + std::to_string(n);
    EXPECT_TRUE(log.Contains("kept as '" + aside + "'")) << log.Errors()[0];
    EXPECT_EQ(Bytes(File(aside)), c.text);
    EXPECT_FALSE(FileSystem::FileExists(File()));
    ++n;
  }
}

TEST_F(FileDataHandlerTest, AWriteFailingAtAnyStepLeavesThePreviousFileWhole) {
  using Step = FileSystem::WriteStep;
  GameData next = Sample();
  // 99 in place of the sample's 3 makes the two texts differ, so a comparison tells which one is
  // on disk.
  next.CollectiblesData[0] = 99;
  const std::string newText = JsonUtility::ToJson(next, true);
  for (Step step : {Step::CreateTemp, Step::Write, Step::Flush, Step::Close, Step::Rename, Step::FlushFolder}) {
    SCOPED_TRACE(static_cast<int>(step));
    // No failure is armed while the starting file is written, so each step is tried against a
    // complete file of the sample.
    FileSystem::FailWriteStepForTesting(std::nullopt);
    ASSERT_TRUE(Handler(false).Save(Sample()));
    const std::string before = Bytes(File());
    log.entries.clear();
    FileSystem::FailWriteStepForTesting(step);
    EXPECT_FALSE(Handler(false).Save(next));
    FileSystem::FailWriteStepForTesting(std::nullopt);
    EXPECT_TRUE(log.Contains("the previous file is kept")) << ::testing::PrintToString(log.Messages());
    // Up to the rename the old file is untouched; a failed folder flush comes after the new
    // file is whole in its place. Never a torn or missing file, never a temporary left behind.
    EXPECT_EQ(Bytes(File()), step == Step::FlushFolder ? newText : before);
    EXPECT_EQ(FileSystem::GetFiles(Folder()), std::vector<std::string>{File()});
  }
}

TEST_F(FileDataHandlerTest, AFolderThatCannotBeMadeIsLoggedAndNothingIsWritten) {
  // A plain file takes the folder's name, so the folder cannot be created. Its text is read again
  // at the end to show that it was not replaced.
  std::ofstream(Application::persistentDataPath() + "/Saves", std::ios::binary) << "in the way";
  EXPECT_FALSE(Handler(false).Save(Sample()));
  EXPECT_TRUE(log.Contains("was not written"));
  EXPECT_EQ(Bytes(Application::persistentDataPath() + "/Saves"), "in the way");
}

}  // namespace
}  // namespace game
