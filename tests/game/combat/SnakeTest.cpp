// Snakes and their spawner: the first snake on an area's point, patrols that change area and
// never repeat the last one, the chase only at water level and until told to stop, the hit
// flash, death, sinking, removal and the successor 180 s later, and too few patrol areas.
#include <set>

#include "engine/anim/Animator.h"
#include "engine/media/MeshRenderer.h"
#include "engine/packages/Health.h"
#include "engine/core/Json.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/combat/Snake.h"
#include "game/core/AnimatorParams.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerController.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/Numbered.h"

using namespace engine;

namespace game {
namespace {

// Each test gives its patrol areas as points, lets Load build a scene from them and then steps
// simulated time. The helpers dereference what they look up by name without a check, so Load has
// to come first.
class SnakeTest : public camp::test::EngineTest {
 protected:
  // Areas as lists of points (x, z); the player stands at `player` at water level or above it.
  void Load(const std::vector<std::vector<Vector2>>& areas, Vector3 player = {25, 0, 25}) {
    // Each point becomes an object of its own and each area a list of references to them. The
    // names carry both indices to stay unique. An area without points still gets its entry, with
    // an empty list.
    Json points = Json::array();
    Json areaList = Json::array();
    for (std::size_t a = 0; a < areas.size(); ++a) {
      Json refs = Json::array();
      for (std::size_t p = 0; p < areas[a].size(); ++p) {
        const std::string name = camp::test::Numbered("P", a) + "_" + std::to_string(p);
        points.push_back({{"name", name}, {"position", {areas[a][p].x, 0, areas[a][p].y}}});
        refs.push_back({{"ref", "Points/" + name}});
      }
      areaList.push_back({{"points", refs}});
    }
    // The floor box is 1 thick and centred at -0.5, so its top lies at height 0, level with the
    // points, and it reaches from -40 to 40 in x and z. Its layer must match the walkable layer of
    // Nav.
    Json scene = ParseJson(R"({"name": "snakes", "objects": [
      {"name": "Manager", "components": [{"type": "Manager"}], "children": [
        {"name": "GameController", "components": [{"type": "GameController", "snakePrefab": {"prefab": "prefabs/TestSnake"},
         "snakeParent": {"ref": "Snakes"}}]}]},
      {"name": "Floor", "layer": 12, "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
      {"name": "Nav", "components": [{"type": "NavMeshSurface", "walkableLayers": [12]}]},
      {"name": "Player", "layer": 8, "components": [
        {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.5, "height": 2},
        {"type": "Animator", "controller": "anim/Player"}, {"type": "PlayerController", "waterLevel": 10}]},
      {"name": "Snakes"}
    ]})", "snakes.scene.json");
    // Points goes behind the five objects above. The next two lines address Manager as 0 and
    // Player as 3, so an object inserted before either would shift them.
    scene["objects"].push_back({{"name", "Points"}, {"children", points}});
    scene["objects"][0]["children"][0]["components"][0]["allSnakeAreas"] = areaList;
    scene["objects"][3]["position"] = {player.x, player.y, player.z};
    // The game's snake with the layers by number (tests run without the project's layer names).
    AssetDatabase::AddInline("prefabs/TestSnake", ParseJson(R"({"name": "Snake", "layer": 10, "components": [
      {"type": "SphereCollider", "radius": 0.6, "center": [0, 0.4, 0]},
      {"type": "Animator", "controller": "anim/Snake"},
      {"type": "NavMeshAgent", "speed": 2.5, "angularSpeed": 360, "acceleration": 12, "radius": 0.4, "height": 1},
      {"type": "Health", "maxHealth": 3, "currentHealth": 3},
      {"type": "Snake", "agent": {"ref": "."}, "playerLayer": [8], "searchRadius": 5, "attackRadius": 1.5, "gfx": {"ref": "Body"}}],
      "children": [{"name": "Body", "components": [{"type": "MeshFilter", "sharedMesh": {"asset": "data/meshes/Capsule"}},
        {"type": "MeshRenderer", "materials": [{"asset": "data/materials/Snake"}]}]}]})", "TestSnake.prefab.json"),
                             "TestSnake.prefab.json");
    AssetDatabase::AddInline("scenes/snakes", scene, "snakes.scene.json");
    SceneManager::LoadSceneNow("scenes/snakes");
    // Two frames let the controller start and spawn, since tests read Snakes() straight after
    // Load.
    Frames(2);
  }
  static std::vector<Snake*> Snakes() {
    std::vector<Snake*> out;
    for (Transform* child : GameObject::Find("Snakes")->transform().children())
      if (auto* s = child->GetComponent<Snake>()) out.push_back(s);
    return out;
  }
  static Snake& TheSnake() { return *Snakes().at(0); }
  static PlayerController& ThePlayer() { return *GameObject::Find("Player")->GetComponent<PlayerController>(); }
  static bool Param(Snake& s, int id) { return s.gameObject().GetComponent<Animator>()->GetBool(id); }
  static void Seconds(double s) { Runtime::StepSeconds(s); }

  // The default player at (25, 25) is almost 20 units from the nearest of these points, (12, 10),
  // far outside the search radius of 5, so patrols run undisturbed.
  const std::vector<std::vector<Vector2>> kThreeAreas = {
      {{-10, -10}, {-8, -10}, {-8, -8}, {-10, -8}}, {{10, -10}, {12, -10}}, {{10, 10}, {12, 10}}};
};

TEST_F(SnakeTest, TheFirstSnakeStandsOnAPointAndPatrolsAreasThatNeverRepeat) {
  Load(kThreeAreas);
  ASSERT_EQ(Snakes().size(), 1u);
  Snake& snake = TheSnake();
  EXPECT_NE(snake.areaIndex(), 0);  // the first choice differs from the starting index 0
  std::vector<int> areas = {snake.areaIndex()};
  int orders = 0, last = snake.pointIndex();
  // Samples every 0.1 s, for 120 s at most, until four areas are recorded. A new target with the
  // same point index as the last goes uncounted, so orders is a lower bound.
  for (int i = 0; i < 1200 && areas.size() < 4; ++i) {
    Seconds(0.1);
    if (snake.pointIndex() != last) ++orders;
    last = snake.pointIndex();
    if (snake.areaIndex() != areas.back()) areas.push_back(snake.areaIndex());
  }
  ASSERT_GE(areas.size(), 4u) << "the snake keeps changing area";
  for (std::size_t i = 1; i < areas.size(); ++i) EXPECT_NE(areas[i], areas[i - 1]);
  EXPECT_GE(orders, 12);
}

TEST_F(SnakeTest, TheChaseStartsOnlyAtWaterLevelAndEndsOnlyWhenTold) {
  Load(kThreeAreas, {0, 0, 0});
  Snake& snake = TheSnake();
  // The player is at height 0, so -10 leaves it above the water and 10 below the level. At 2 units
  // it is well inside the search radius, which leaves the height as the reason for no chase.
  ThePlayer().waterLevel = -10;  // above the water
  GameObject::Find("Player")->transform().SetPosition(snake.transform().position() + Vector3(2, 0, 0));
  Frames(3);
  EXPECT_FALSE(snake.isChasing());
  ThePlayer().waterLevel = 10;  // down at water level
  Frames(1);
  EXPECT_TRUE(snake.isChasing());
  EXPECT_EQ(snake.agent->speed, Snake::kChaseSpeed);
  EXPECT_TRUE(Param(snake, AnimatorParams::AttackMode()));
  // Distance does not end a chase. Seen from area 1 the player is now about 44 units away, so
  // coming within 30 in three seconds takes a snake that really follows.
  GameObject::Find("Player")->transform().SetPosition({30, 0, 30});  // however far
  Seconds(3);
  EXPECT_TRUE(snake.isChasing());
  EXPECT_LT(math::Distance(snake.transform().position(), Vector3(30, 0, 30)), 30.0f);
  const int chasedFrom = snake.areaIndex();
  snake.StopChasingPlayer();
  // The stop takes effect after about a second: the chase still runs at 0.9 s and is over at 1.1
  // s, with patrol speed restored and a different area chosen.
  Seconds(0.9);
  EXPECT_TRUE(snake.isChasing());
  Seconds(0.2);
  EXPECT_FALSE(snake.isChasing());
  EXPECT_FALSE(Param(snake, AnimatorParams::AttackMode()));
  EXPECT_EQ(snake.agent->speed, Snake::kPatrolSpeed);
  EXPECT_NE(snake.areaIndex(), chasedFrom);
  snake.StopChasingPlayer();  // not chasing: nothing
  Seconds(1.2);
  EXPECT_FALSE(snake.isChasing());
}

TEST_F(SnakeTest, AHitFlashesRedThenWhiteAndDeathSinksRemovesAndReplacesTheSnake) {
  Load(kThreeAreas);
  Snake& snake = TheSnake();
  Material* mat = snake.gfx->GetComponent<MeshRenderer>()->material();
  snake.GetComponent<Health>()->Damage(1);
  Seconds(0.15);
  EXPECT_LT(mat->color.g, 0.9f);
  Seconds(0.2);
  EXPECT_EQ(mat->color.g, 1.0f);

  const float height = snake.transform().position().y;
  // The Ref turns empty when the object is destroyed and can be tested afterwards; the plain
  // reference must not be used once the snake is removed.
  Ref<GameObject> body(&snake.gameObject());
  snake.GetComponent<Health>()->Damage(5);
  EXPECT_FALSE(snake.enabled());
  EXPECT_EQ(snake.gameObject().layer, 0);
  EXPECT_FALSE(Param(snake, AnimatorParams::Attack()));
  Seconds(1.45);
  EXPECT_NEAR(snake.transform().position().y, height, 1e-3f);
  Seconds(3.1);  // 4.55 s after death: sunk by 4
  ASSERT_TRUE(body);
  EXPECT_NEAR(body->transform().position().y, height - 4, 1e-3f);
  Seconds(2.1);
  EXPECT_FALSE(body);
  EXPECT_TRUE(Snakes().empty());
  // This step runs from 6.65 s to 183.65 s after death and the next one ends at 185.15 s, so the
  // successor has to arrive within those last 1.5 s.
  Seconds(177);
  EXPECT_TRUE(Snakes().empty());
  Seconds(1.5);  // 180 s after the sinking ended
  EXPECT_EQ(Snakes().size(), 1u);
}

TEST_F(SnakeTest, ASingleUsableAreaIsPatrolledAloneAndNoAreaSpawnsNothing) {
  camp::test::LogCapture log;
  // The second area has no points, so the rule against repeating an area has to give way to area
  // 0. The capture opens before Load to include messages logged while loading; later choices add
  // no further error.
  Load({{{-10, -10}, {-8, -10}}, {}});
  ASSERT_EQ(Snakes().size(), 1u);
  EXPECT_EQ(TheSnake().areaIndex(), 0);
  Seconds(20);  // several passes: the area choice returns
  EXPECT_EQ(TheSnake().areaIndex(), 0);
  EXPECT_EQ(log.Errors().size(), 1u);

  camp::test::LogCapture none;
  Load({{}, {}});
  EXPECT_TRUE(Snakes().empty());
  EXPECT_TRUE(none.Contains("no snake area with points"));
}

}  // namespace
}  // namespace game
