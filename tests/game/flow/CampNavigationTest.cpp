// Every place of the camp a player (or the autopilot) walks to can be reached on the navigation
// mesh from the start: each level of assets/scenes/camp with all its zones opened, paths asked
// from the player's start to every pay point, storage, source, counter, potion station, the
// battle gate and the water crossing's spots. The crossing is walked by the character itself
// (dive, swim, lift), not on the mesh: the platform is reached from the lake floor where the dive
// lands the player, and what lies beyond the gate from the far bank where the lift lands them.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "support/CampSceneTest.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/combat/BattleGate.h"
#include "game/player/DiveTrigger.h"
#include "game/player/FinalGateTrigger.h"
#include "game/player/PlatformTrigger.h"
#include "game/resources/PotionTrigger.h"
#include "game/resources/ResourceProvider.h"
#include "game/resources/ResourceStorage.h"
#include "game/resources/Unlockable.h"
#include "game/shop/SellArea.h"
#include "support/Numbered.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// How near the end of a path must come to a place, horizontally: the player's pick-up sphere
// (radius 5) reaches a zone's volume from there, and its harvest reach (3) a source.
constexpr float kNearEnough = 2.0f;

class CampNavigationTest : public ::testing::TestWithParam<int>, protected camp::test::CampSceneTest {
 protected:
  void SetUp() override {
    StartRun("camp-nav", CAMP_TEST_ASSETS);
    engine::PlayerPrefs::SetInt("LevelIndex", GetParam());
    LoadCamp();
  }
  void TearDown() override { EndRun(); }

  // Opens every zone of the level (what paying each pay point opens), two levels deep.
  static void OpenZones(GameObject& level) {
    for (engine::Transform* zone : level.transform().children()) {
      zone->gameObject().SetActive(true);
      for (engine::Transform* part : zone->children()) part->gameObject().SetActive(true);
    }
  }

};

TEST_P(CampNavigationTest, EveryPlaceOfTheLevelIsReachableFromTheStart) {
  const std::string name = camp::test::Numbered("Level", GetParam() + 1);
  GameObject* level = nullptr;
  for (GameObject* go : engine::World::Objects())
    if (go && go->name == name && !go->transform().parent()) level = go;
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(level->activeInHierarchy()) << "the stored level index shows " << name;
  OpenZones(*level);
  engine::Runtime::Step();  // the mesh follows the opened zones

  GameObject* player = GameObject::Find("Player");
  ASSERT_NE(player, nullptr);
  std::vector<Vector3> starts = {player->transform().position()};
  for (engine::Transform* zone : level->transform().children())
    if (zone->gameObject().name == "WaterCrossing")
      for (engine::Transform* part : zone->children()) {
        if (part->gameObject().name == "FarBank") starts.push_back(part->position() + Vector3(0, 2, 0));
        if (part->gameObject().name == "Swim") starts.push_back(part->position());  // the lake floor
      }
  ASSERT_EQ(starts.size(), 3u) << "the level's WaterCrossing has a FarBank and a Swim";
  struct Place {
    std::string path;
    Vector3 at;
  };
  std::vector<Place> places;
  // Adds the level's places of one kind; every level has at least one of each.
  auto add = [&](const char* kind, const auto& components) {
    std::size_t found = 0;
    for (const auto* c : components)
      if (c->transform().GetPath().rfind(name + "/", 0) == 0) {
        places.push_back({c->transform().GetPath(), c->transform().position()});
        ++found;
      }
    EXPECT_GT(found, 0u) << name << " has no " << kind;
  };
  add("pay point", engine::World::FindObjectsOfType<game::Unlockable>(true));
  add("storage", engine::World::FindObjectsOfType<game::ResourceStorage>(true));
  add("source", engine::World::FindObjectsOfType<game::ResourceProvider>(true));
  add("counter", engine::World::FindObjectsOfType<game::SellArea>(true));
  add("potion station", engine::World::FindObjectsOfType<game::PotionTrigger>(true));
  add("battle gate", engine::World::FindObjectsOfType<game::BattleGate>(true));
  add("diving edge", engine::World::FindObjectsOfType<game::DiveTrigger>(true));
  add("platform lift", engine::World::FindObjectsOfType<game::PlatformTrigger>(true));
  add("final gate", engine::World::FindObjectsOfType<game::FinalGateTrigger>(true));

  engine::NavMeshPath path;
  for (const Place& place : places) {
    SCOPED_TRACE(place.path);
    float nearest = 1e9f;
    Vector3 end{0};
    for (const Vector3& start : starts) {
      ASSERT_TRUE(engine::NavMesh::CalculatePath(start, place.at, engine::NavMesh::AllAreas, path)) << "no mesh under a start";
      const float miss = std::hypot(path.corners.back().x - place.at.x, path.corners.back().z - place.at.z);
      if (miss < nearest) nearest = miss, end = path.corners.back();
    }
    EXPECT_LT(nearest, kNearEnough) << "the nearest path ends at (" << end.x << ", " << end.z << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, CampNavigationTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& level) { return camp::test::Numbered("Level", level.param + 1); });

}  // namespace
