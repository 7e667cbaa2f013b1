/*
 * Checks the round trip of a map that carries two parallel lists beside it: OnBeforeSerialize
 * copies the pairs into the lists, the JSON text holds only the lists, and OnAfterDeserialize
 * rebuilds the map from them.
 */
#include "engine/reflect/JsonUtility.h"
#include "game/persistence/SerializableDictionary.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

using Counts = SerializableDictionary<std::string, int>;
const bool kRegistered = RegisterType<Counts>("SerializableDictionary<string,int>");

class SerializableDictionaryTest : public camp::test::EngineTest {
 protected:
  camp::test::LogCapture log;
};

TEST_F(SerializableDictionaryTest, PairsTravelAsTwoListsAndTheReaderRebuildsTheSameMap) {
  Counts d;
  EXPECT_TRUE(d.empty() && d.keys.empty() && d.values.empty());
  d["b"] = 2;
  d["a"] = 1;
  EXPECT_EQ(JsonUtility::ToJson(d), R"({"keys":["a","b"],"values":[1,2]})");  // the writer fills the lists
  d.OnBeforeSerialize();
  EXPECT_EQ(d.keys, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d.values, (std::vector<int>{1, 2}));

  Counts back;
  // This entry must vanish: reading replaces the map's content and does not merge into it.
  back["stale"] = 9;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(JsonUtility::ToJson(d), back));
  using Map = std::map<std::string, int>;
  EXPECT_EQ(static_cast<const Map&>(back), static_cast<const Map&>(d));
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(SerializableDictionaryTest, ListsOfDifferentLengthsOrRepeatedKeysKeepWhatIsWholeAndAreLogged) {
  Counts d;
  // The fourth key has no value and the third repeats "a", so "c" and the 3 are dropped, with one
  // error for each fault.
  d.keys = {"a", "b", "a", "c"};
  d.values = {1, 2, 3};
  d.OnAfterDeserialize();
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(d.at("a"), 1);  // the first value of a repeated key
  EXPECT_EQ(d.at("b"), 2);
  EXPECT_EQ(log.Errors().size(), 2u);
}

}  // namespace
}  // namespace game
