// Resource sources: the drops of a stroke, the cut levels, regrowth, the used-up layer, helpers'
// strokes and set-up faults.
#include <functional>

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/core/PoolTypes.h"
#include "game/resources/HarvestFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

// Strokes are made by calling the source directly, with no player or helper near it, so health,
// drops and levels can be checked stroke by stroke.
class ResourceProviderTest : public camp::test::HarvestTest {
 protected:
  // Counts what lies in the scene at that moment, so the numbers add up over strokes until
  // something takes the drops away.
  static std::vector<Collectible*> Drops(ResourceType kind) {
    std::vector<Collectible*> out;
    for (Collectible* c : World::FindObjectsOfType<Collectible>())
      if (c->resourceType == kind) out.push_back(c);
    return out;
  }
  // Piece 2 is the top level and the first to vanish; piece 0 goes with the last stroke.
  static std::vector<bool> Shown(const char* source) {
    return {Piece(source, 0).activeSelf(), Piece(source, 1).activeSelf(), Piece(source, 2).activeSelf()};
  }
};

// Each stroke takes one health, drops two items and hides the level whose index is the health
// left: 3 to 2 hides piece 2, and so on down to 0.
TEST_F(ResourceProviderTest, ThreeStrokesDropSixHideTheLevelsTopDownAndRegrowAfterTheRespawnTime) {
  ResourceProvider& tree = Provider("Tree");
  using Levels = std::vector<bool>;
  const Levels expected[] = {{true, true, false}, {true, false, false}, {false, false, false}};
  for (int stroke = 0; stroke < 3; ++stroke) {
    tree.GiveCollectibleToPlayer();
    EXPECT_EQ(Drops(ResourceType::Wood).size(), 2u * (stroke + 1)) << "stroke " << stroke;
    EXPECT_EQ(Shown("Tree"), expected[stroke]) << "stroke " << stroke;
  }
  for (Collectible* c : Drops(ResourceType::Wood)) EXPECT_TRUE(c->CanBeCollect);
  EXPECT_TRUE(tree.IsInRecovery());
  EXPECT_EQ(tree.gameObject().layer, ResourceProvider::kRecoveringLayer);
  tree.GiveCollectibleToPlayer();  // used up: nothing
  EXPECT_EQ(Drops(ResourceType::Wood).size(), 6u);
  // A stroke on a used-up source must not push the health below zero, or regrowth would start from
  // a wrong state.
  EXPECT_EQ(tree.health, 0);

  // The checks at 4.9 s and 5.05 s enclose the 5 s respawn time; until then both the layer and the
  // hidden pieces stay.
  Seconds(4.9);
  EXPECT_EQ(tree.gameObject().layer, ResourceProvider::kRecoveringLayer);
  EXPECT_EQ(Shown("Tree"), Levels(3, false));
  Seconds(0.15);
  EXPECT_EQ(Shown("Tree"), Levels(3, true));
  EXPECT_EQ(tree.health, 3);
  EXPECT_EQ(tree.gameObject().layer, ResourceProvider::kHarvestLayer);
  tree.GiveCollectibleToPlayer();
  // Six drops from before the regrowth are still lying there, plus two new ones.
  EXPECT_EQ(Drops(ResourceType::Wood).size(), 8u);
}

TEST_F(ResourceProviderTest, EveryDropLandsAtTheSpawnAreasHeightInsideItsOutline) {
  ResourceProvider& bush = Provider("Bush");
  for (int stroke = 0; stroke < 3; ++stroke) bush.GiveCollectibleToPlayer();
  // Lets the landing jumps finish; only then are the drops marked as reached and their colliders
  // expected to be on.
  Seconds(0.6);
  const Vector3 area = Object("Bush").transform().Find("Area")->position();  // outline 2 × 2 around it
  const auto drops = Drops(ResourceType::DurianFruit);
  ASSERT_EQ(drops.size(), 6u);
  float spreadX = 0;
  for (Collectible* c : drops) {
    const Vector3 p = c->transform().position();
    EXPECT_NEAR(p.y, area.y, 1e-4f);
    // The outline is 2 wide, so a drop may lie at most 1 from the centre on each axis, with a
    // little slack for rounding.
    EXPECT_LE(std::abs(p.x - area.x), 1.0f + 1e-4f);
    EXPECT_LE(std::abs(p.z - area.z), 1.0f + 1e-4f);
    EXPECT_TRUE(c->isReached());
    EXPECT_TRUE(c->Collider->enabled());
    spreadX = std::max(spreadX, std::abs(p.x - drops[0]->transform().position().x));
  }
  EXPECT_GT(spreadX, 0.05f);  // drawn at random, not all on one point
}

// A helper's stroke costs one health like a player's, but yields a single item, which is returned
// so that the helper can carry it.
TEST_F(ResourceProviderTest, AHelpersStrokeDropsOneItemThatThePlayerMayNotTake) {
  ResourceProvider& tree = Provider("Tree");
  Collectible* drop = tree.GiveCollectibleToAi();
  ASSERT_NE(drop, nullptr);
  EXPECT_FALSE(drop->CanBeCollect);
  EXPECT_TRUE(drop->isReached());  // no landing jump: the helper moves it
  EXPECT_EQ(Drops(ResourceType::Wood).size(), 1u);
  EXPECT_EQ(tree.health, 2);
  tree.GiveCollectibleToAi();
  tree.GiveCollectibleToAi();
  // Callers must be ready for null: another stroke may have used up the source first.
  EXPECT_EQ(tree.GiveCollectibleToAi(), nullptr);  // used up
  EXPECT_TRUE(tree.IsInRecovery());
}

// With health 5 and three levels, the first two strokes leave 4 and 3, which have no piece to
// hide. The next three leave 2, 1 and 0 and hide the pieces as usual.
TEST_F(ResourceProviderTest, AStartingHealthAboveTheCutLevelsRegrowsToItselfAndSkipsTheMissingLevels) {
  Json source = Source("Tall", "Wood", false, {-30, 0, 0});
  source["components"][1]["health"] = 5;
  extra.push_back(source);
  // Created before the load and the strokes, so that it catches each error they report.
  camp::test::LogCapture log;
  Load(false);
  ResourceProvider& tall = Provider("Tall");
  tall.GiveCollectibleToPlayer();  // health 4: no level 4
  tall.GiveCollectibleToPlayer();  // health 3: no level 3
  EXPECT_EQ(Shown("Tall"), std::vector<bool>(3, true));
  for (int i = 0; i < 3; ++i) tall.GiveCollectibleToPlayer();
  EXPECT_EQ(Shown("Tall"), std::vector<bool>(3, false));
  EXPECT_EQ(log.Errors().size(), 1u);  // the missing levels are reported once
  EXPECT_TRUE(log.Contains("Tall"));
  Seconds(5.1);
  // Regrowth returns to the starting health of 5, not to the number of levels, which is 3.
  EXPECT_EQ(tall.health, 5);
  EXPECT_EQ(Shown("Tall"), std::vector<bool>(3, true));
}

TEST_F(ResourceProviderTest, AKindWithoutAPoolEntryIsReportedOnceAndTheStrokesStillCount) {
  Json scene = Scene(false);
  // Takes the kind's entry out of the pool list before the scene loads. The indices follow the
  // layout that Scene builds and must change with it.
  scene["objects"][0]["children"][0]["components"][0]["scriptablePooledObjects"][PoolTypes::Key_StarFruit] = nullptr;
  scene["objects"].push_back(Source("Star", "StarFruit", true, {-30, 0, 0}));
  camp::test::LogCapture log;
  // Registers the changed scene under the usual name, in place of the one the fixture loaded.
  AssetDatabase::AddInline("scenes/harvest", scene, "harvest.scene.json");
  SceneManager::LoadSceneNow("scenes/harvest");
  Frames(1);
  ResourceProvider& star = Provider("Star");
  star.GiveCollectibleToPlayer();
  star.GiveCollectibleToPlayer();
  // Two strokes take the health from 3 to 1 although nothing could be dropped.
  EXPECT_EQ(star.health, 1);
  EXPECT_TRUE(Drops(ResourceType::StarFruit).empty());
  int reports = 0;
  // Counts only this source's messages, since other objects may report the missing entry too. Each
  // match adds one.
  for (const std::string& e : log.Errors()) reports += e.find("ResourceProvider 'Star'") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

TEST_F(ResourceProviderTest, SetUpFaultsAreRefusedAtLoadNamingTheFileAndPath) {
  struct Case {
    const char* name;
    std::function<void(Json&)> breakIt;
    const char* says;
  };
  // Each entry breaks the last object of the scene, so the object it is meant for has to be last
  // when breakIt runs.
  const Case cases[] = {
      {"a source without cut levels", [](Json& s) { s["objects"].back()["components"][1]["cutLevels"] = Json::array(); },
       "cutLevels"},
      {"a storage without a grid", [](Json& s) { s["objects"].back()["components"][1]["flexGrid"] = nullptr; }, "flexGrid"},
      {"a storage whose grid has no layout",
       [](Json& s) { s["objects"].back()["children"][1]["components"] = Json::array(); }, "no layout"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one case's fault cannot cause the next one's error.
    Json scene = Scene(false);
    // The storage is the scene's last object; a broken source is added after it.
    if (std::string(c.says) == "cutLevels") scene["objects"].push_back(Source("Broken", "Wood", false, {0, 0, 9}));
    c.breakIt(scene);
    AssetDatabase::AddInline("scenes/broken", scene, "broken.scene.json");
    try {
      SceneManager::LoadSceneNow("scenes/broken");
      // Reached only if the load throws nothing; it names the case and lets the others still run.
      ADD_FAILURE() << c.name << " was loaded";
    } catch (const LoadError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("broken.scene.json"), std::string::npos) << c.name << ": " << what;
      // The broken component is the second one in both the source and the storage, so one index
      // fits all cases.
      EXPECT_NE(what.find("components[1]"), std::string::npos) << c.name << ": " << what;
      // The text to look for differs by case, so an error about some other fault in the same
      // component does not pass.
      EXPECT_NE(what.find(c.says), std::string::npos) << c.name << ": " << what;
    }
  }
}

}  // namespace
}  // namespace game
