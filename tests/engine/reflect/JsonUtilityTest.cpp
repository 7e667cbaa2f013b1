/*
 * Checks the JSON text that reflected records are written to and read from. Each record lists its
 * fields in a static Reflect function and is registered under a name at start-up; ToJson and
 * FromJsonOverwrite then work from that list. The tests cover exact layout, round trips, partial
 * and refused input, and hooks that convert a record before writing and after reading. Reading
 * overwrites an existing object, so whatever the text leaves out keeps its earlier value.
 */
#include <gmock/gmock.h>

#include <map>

#include "engine/core/GameObject.h"
#include "engine/reflect/JsonUtility.h"
#include "engine/reflect/Reflect.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

enum class Kind { Wood = 0, Coin = 7 };

struct Item {
  Kind kind = Kind::Wood;
  int quantity = 0;
  Ref<Transform> badge;
  // The order of the Field calls is the order of the keys in the text, so rearranging them changes
  // the output.
  static void Reflect(TypeBuilder<Item>& t) {
    t.Field("kind", &Item::kind).Field("quantity", &Item::quantity).Field("badge", &Item::badge);
  }
};

struct Save {
  std::vector<int> counts = std::vector<int>(3, 0);
  std::string fileName = "slot";
  bool unlocked = false;
  float ratio = 0.1f;
  std::vector<Item> items;
  int scratch = 5;  // run-time only: never written
  static void Reflect(TypeBuilder<Save>& t) {
    t.Field("counts", &Save::counts)
        .Field("fileName", &Save::fileName)
        .Field("unlocked", &Save::unlocked)
        .Field("ratio", &Save::ratio)
        .Field("items", &Save::items)
        .RuntimeField("scratch", &Save::scratch);
  }
};

// Runs during static initialization, before the tests use the types. The chain goes from the inner
// type to the outer, as Item holds a Kind and Save holds Items, and it stops at the first
// registration that fails.
const bool kRegistered = RegisterEnum<Kind>("JsonKind", {{"Wood", Kind::Wood}, {"Coin", Kind::Coin}}) &&
                         RegisterType<Item>("JsonItem") && RegisterType<Save>("JsonSave");

using JsonUtilityTest = camp::test::EngineTest;

TEST_F(JsonUtilityTest, PrettyTextKeepsDeclarationOrderEnumsAsNumbersAndReferencesAsIds) {
  GameObject* badge = GameObject::Create("Badge");
  Save save;
  save.counts = {1, 0, 2};
  save.items.push_back({Kind::Coin, 4, &badge->transform()});
  // A null reference is still written, as an instanceID of 0.
  save.items.push_back({Kind::Wood, 1, nullptr});
  const std::string expected =
      "{\n"
      "    \"counts\": [\n        1,\n        0,\n        2\n    ],\n"
      "    \"fileName\": \"slot\",\n"
      "    \"unlocked\": false,\n"
      "    \"ratio\": 0.1,\n"
      "    \"items\": [\n"
      "        {\n"
      "            \"kind\": 7,\n"
      "            \"quantity\": 4,\n"
      "            \"badge\": {\n                \"instanceID\": " +
      std::to_string(badge->transform().GetInstanceID()) +
      "\n            }\n"
      "        },\n"
      "        {\n"
      "            \"kind\": 0,\n"
      "            \"quantity\": 1,\n"
      "            \"badge\": {\n                \"instanceID\": 0\n            }\n"
      "        }\n"
      "    ]\n"
      "}";
  EXPECT_EQ(JsonUtility::ToJson(save, true), expected);
  // Without the second argument the text is compact, and an empty list is written as [] rather
  // than left out.
  EXPECT_EQ(JsonUtility::ToJson(Save{}),
            R"({"counts":[0,0,0],"fileName":"slot","unlocked":false,"ratio":0.1,"items":[]})");
}

TEST_F(JsonUtilityTest, RoundTripRestoresEveryWrittenField) {
  Save save;
  save.counts = {9, 8, 7};
  save.fileName = "storage \"A\"";
  save.unlocked = true;
  // One third has no short decimal form, so it shows whether the written digits are enough to get
  // the same float back.
  save.ratio = 1.0f / 3.0f;
  save.items.push_back({Kind::Coin, -2, &GameObject::Create("B")->transform()});
  Save back;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(JsonUtility::ToJson(save, true), back));
  EXPECT_EQ(back.counts, save.counts);
  EXPECT_EQ(back.fileName, save.fileName);
  EXPECT_TRUE(back.unlocked);
  EXPECT_EQ(back.ratio, save.ratio);  // exact: shortest round-trip text
  ASSERT_EQ(back.items.size(), 1u);
  EXPECT_EQ(back.items[0].kind, Kind::Coin);
  EXPECT_EQ(back.items[0].quantity, -2);
  EXPECT_FALSE(back.items[0].badge);  // references are accepted and ignored
}

TEST_F(JsonUtilityTest, OverwriteKeepsAbsentFieldsAndRefusesBadTextWithoutChanges) {
  Save save;
  // Differs from the default of 5, so a read that rebuilt the record from scratch would be
  // noticed.
  save.scratch = 11;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"fileName": "x"})", save));
  EXPECT_EQ(save.fileName, "x");
  EXPECT_EQ(save.counts.size(), 3u);
  EXPECT_EQ(save.scratch, 11);

  struct Case {
    const char* text;
    const char* reason;
  };
  // Several cases put a valid fileName ahead of the faulty part. Since "y" must never reach the
  // record, the whole text has to be accepted before anything is stored.
  for (const Case& c :
       {Case{"{\"fileName\": \"y\", ", "not valid JSON"}, Case{"[1, 2]", "expected an object"},
        Case{R"({"fileName": "y", "counts": [1, "two"]})", "counts[1]: expected an integer"},
        Case{R"({"fileName": "y", "scratch": 1})", "unknown field 'scratch'"}, Case{"", "not valid JSON"}}) {
    std::string error;
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite(c.text, save, &error)) << c.text;
    EXPECT_THAT(error, ::testing::HasSubstr(c.reason)) << c.text;
    // The same record goes through all the cases, so a change let in by one would also fail those
    // after it.
    EXPECT_EQ(save.fileName, "x") << c.text;
    EXPECT_EQ(save.counts, std::vector<int>(3, 0)) << c.text;
  }
}

// A map kept as two lists in the text, as a save record's dictionary is: the hooks fill the
// lists before writing and rebuild the map after reading.
struct Counts {
  std::vector<std::string> keys;
  std::vector<int> values;
  std::map<std::string, int> map;  // what the game uses; not written itself
  // Counts runs of the read hook, so a test can tell once from twice or not at all.
  int afterReads = 0;
  static void Reflect(TypeBuilder<Counts>& t) {
    t.Field("keys", &Counts::keys)
        .Field("values", &Counts::values)
        .BeforeWrite([](Counts& c) {
          // Emptied first, or entries already in the lists would be written along with those of
          // the map.
          c.keys.clear();
          c.values.clear();
          // The map is walked in key order, so the text is sorted by key, and both lists grow
          // together to keep each value at its key's index.
          for (const auto& [k, v] : c.map) c.keys.push_back(k), c.values.push_back(v);
        })
        .AfterRead([](Counts& c) {
          c.map.clear();
          // Stops at the shorter list: three keys with two values give two entries. If a key is
          // repeated, its last value wins.
          for (std::size_t i = 0; i < std::min(c.keys.size(), c.values.size()); ++i) c.map[c.keys[i]] = c.values[i];
          ++c.afterReads;
        });
  }
};

struct Holder {
  std::string name;
  Counts potions;
  std::vector<Counts> zones;
  static void Reflect(TypeBuilder<Holder>& t) {
    // The hooks belong to Counts, so Holder declares none, either for the single record or for the
    // list.
    t.Field("name", &Holder::name).Field("potions", &Holder::potions).Field("zones", &Holder::zones);
  }
};

const bool kHooksRegistered = RegisterType<Counts>("JsonCounts") && RegisterType<Holder>("JsonHolder");

TEST_F(JsonUtilityTest, RecordHooksStoreAMapAsTwoListsAtAnyDepth) {
  Holder h;
  h.name = "camp";
  h.potions.map = {{"blue", 3}, {"red", 1}};
  h.zones.resize(1);
  h.zones[0].map = {{"shop", 1}};
  const std::string text = JsonUtility::ToJson(h);
  EXPECT_EQ(text,
            R"({"name":"camp","potions":{"keys":["blue","red"],"values":[3,1]},"zones":[{"keys":["shop"],"values":[1]}]})");
  EXPECT_TRUE(h.potions.keys.empty());  // the writer filled a copy, not the record

  Holder back;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(text, back));
  EXPECT_EQ(back.potions.map, h.potions.map);
  EXPECT_EQ(back.zones.at(0).map, h.zones[0].map);
  // The hook ran exactly once for this nested record.
  EXPECT_EQ(back.potions.afterReads, 1);

  // Top level too; a refused text runs no hook and changes nothing.
  Counts counts;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"keys": ["wood"], "values": [9]})", counts));
  EXPECT_EQ(counts.map, (std::map<std::string, int>{{"wood", 9}}));
  EXPECT_EQ(JsonUtility::ToJson(counts), R"({"keys":["wood"],"values":[9]})");
  // The keys are fine but "many" is not an integer. The map and the hook count checked below must
  // stay as the previous read left them.
  EXPECT_FALSE(JsonUtility::FromJsonOverwrite(R"({"keys": ["stone"], "values": ["many"]})", counts));
  EXPECT_EQ(counts.map, (std::map<std::string, int>{{"wood", 9}}));
  EXPECT_EQ(counts.afterReads, 1);
}

}  // namespace
