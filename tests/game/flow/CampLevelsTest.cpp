// The two levels of assets/scenes/camp side by side: neither refers to an object of the other (the
// hidden one is never woken, so a reference across would point at a sleeping object), their save
// keys never meet (progress of one level never opens or fills anything of the other), and the
// second level's pay points cost 1.5 to 2 times the first level's of the same name.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "support/CampSceneTest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/resources/PotionTrigger.h"
#include "game/resources/ResourceStorage.h"
#include "game/resources/Unlockable.h"
#include "game/shop/SellArea.h"
#include "game/visibility/SeeThroughObject.h"

namespace {

const char* const kLevels[] = {"Level1", "Level2"};

// Every "ref" and "target" path under `node`.
void CollectPaths(const engine::Json& node, std::vector<std::string>& out) {
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      if ((key == "ref" || key == "target") && value.is_string()) out.push_back(value.get<std::string>());
      CollectPaths(value, out);
    }
  } else if (node.is_array()) {
    for (const engine::Json& value : node) CollectPaths(value, out);
  }
}

TEST(CampLevelsTest, NeitherLevelRefersToAnObjectOfTheOther) {
  const engine::Json scene = engine::ReadJsonFile(std::string(CAMP_TEST_ASSETS) + "/scenes/camp.scene.json", "camp");
  std::map<std::string, std::vector<std::string>> paths;
  for (const engine::Json& root : scene.at("objects"))
    for (const char* level : kLevels)
      if (root.value("name", "") == level) CollectPaths(root, paths[level]);
  ASSERT_EQ(paths.size(), 2u) << "both levels are roots of the scene";
  for (const auto& [level, refs] : paths) {
    const std::string other = level == "Level1" ? "Level2" : "Level1";
    EXPECT_GT(refs.size(), 100u) << level << " is a whole level";
    for (const std::string& path : refs)
      EXPECT_TRUE(path != other && path.rfind(other + "/", 0) != 0) << level << " refers to " << path;
  }
}

class CampLevelsSceneTest : public ::testing::Test, protected camp::test::CampSceneTest {
 protected:
  void SetUp() override {
    StartRun("camp-levels", CAMP_TEST_ASSETS);
    LoadCamp();
  }
  void TearDown() override { EndRun(); }

  // "Level1" or "Level2" for a component under that root, else "".
  template <class C>
  static std::string LevelOf(const C& component) {
    const std::string path = component.transform().GetPath();
    for (const char* level : kLevels)
      if (path.rfind(std::string(level) + "/", 0) == 0) return level;
    return "";
  }

};

TEST_F(CampLevelsSceneTest, EachLevelKeepsItsProgressUnderItsOwnSaveKeys) {
  std::map<std::string, std::multiset<std::string>> keys;
  auto add = [&](const auto& components, auto key) {
    for (const auto* c : components)
      if (std::string level = LevelOf(*c); !level.empty()) keys[level].insert(key(*c));
  };
  add(engine::World::FindObjectsOfType<game::Unlockable>(true), [](const game::Unlockable& u) { return u._UnlockRequirement.FileName; });
  add(engine::World::FindObjectsOfType<game::ResourceStorage>(true), [](const game::ResourceStorage& s) { return s.myStorageData.fileName; });
  add(engine::World::FindObjectsOfType<game::PotionTrigger>(true), [](const game::PotionTrigger& p) { return p.myPortionCockingData.fileName; });
  add(engine::World::FindObjectsOfType<game::SellArea>(true), [](const game::SellArea& s) { return s.sellableResources.fileName; });
  ASSERT_EQ(keys.size(), 2u);

  for (const auto& [level, own] : keys)
    for (const std::string& key : own) {
      EXPECT_EQ(own.count(key), 1u) << level << " saves two things under " << key;
      EXPECT_EQ(keys[level == "Level1" ? "Level2" : "Level1"].count(key), 0u) << "both levels save under " << key;
    }
  for (const std::string& key : keys["Level2"]) EXPECT_EQ(key.rfind("Level2", 0), 0u) << key;
}

TEST_F(CampLevelsSceneTest, TheSecondLevelsPayPointsCostOneAndAHalfToTwiceTheFirsts) {
  // Total owed (coins, goods and potions alike) by each pay point, by its path under its level.
  std::map<std::string, std::map<std::string, int>> totals;
  for (const game::Unlockable* u : engine::World::FindObjectsOfType<game::Unlockable>(true)) {
    const std::string level = LevelOf(*u);
    if (level.empty()) continue;
    int total = 0;
    for (const game::RequiredResources& r : u->_UnlockRequirement.requestList) total += r.quantity;
    totals[level][u->transform().GetPath().substr(level.size() + 1)] = total;
  }
  ASSERT_GE(totals["Level1"].size(), 9u);
  EXPECT_GT(totals["Level2"].size(), totals["Level1"].size()) << "the second level has more pay points";
  for (const auto& [name, first] : totals["Level1"]) {
    ASSERT_EQ(totals["Level2"].count(name), 1u) << "Level2 has no " << name;
    const double ratio = static_cast<double>(totals["Level2"][name]) / first;
    EXPECT_GE(ratio, 1.45) << name << ": " << totals["Level2"][name] << " against " << first;
    EXPECT_LE(ratio, 2.05) << name << ": " << totals["Level2"][name] << " against " << first;
  }
}

// A roofed zone's see-through contents are its decorations: what the player works at under the roof
// (a brewing station, a storage, a pay point, the counter) stays in view while the roof is
// see-through, and each level's lab still has something that hides.
TEST_F(CampLevelsSceneTest, UnderARoofOnlyDecorationsVanish) {
  auto carriesSeeThrough = [](const engine::Component& c) {
    for (const engine::Transform* t = &c.transform(); t; t = t->parent())
      if (t->gameObject().GetComponent<game::SeeThroughObject>()) return true;
    return false;
  };
  auto expectShown = [&](const auto& components, const char* what) {
    for (const auto* c : components) EXPECT_FALSE(carriesSeeThrough(*c)) << what << " " << c->transform().GetPath() << " hides under a roof";
  };
  expectShown(engine::World::FindObjectsOfType<game::PotionTrigger>(true), "the station");
  expectShown(engine::World::FindObjectsOfType<game::ResourceStorage>(true), "the storage");
  expectShown(engine::World::FindObjectsOfType<game::Unlockable>(true), "the pay point");
  expectShown(engine::World::FindObjectsOfType<game::SellArea>(true), "the counter");
  std::map<std::string, int> labDecorations;
  for (const game::SeeThroughObject* s : engine::World::FindObjectsOfType<game::SeeThroughObject>(true))
    if (s->myFloor == game::Floor::LabArea) ++labDecorations[LevelOf(*s)];
  for (const char* level : kLevels) EXPECT_GT(labDecorations[level], 0) << level << "'s lab has nothing to hide under its roof";
}

}  // namespace
