/*
 * Checks that pooled objects are created on demand, reused after release and counted against
 * reservations. The fixture wraps template objects in assets and wakes a PoolManager that lists
 * them; a test then gets, returns or reserves instances. TestPooled writes its hooks to one shared
 * list, so their order can be compared as plain strings. Pools listed by key are asked for by
 * index, pools listed by asset through the asset itself. The last two tests load a scene from JSON
 * instead, and expect a LoadError and an empty world.
 */
#include <set>

#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/core/PoolManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

// Shared by all TestPooled instances, in the order their hooks run. SetUp empties it, as entries
// would otherwise carry over from an earlier test in the same process.
std::vector<std::string> gHooks;

class TestPooled : public PooledObject {
 public:
  void OnObjectSpawn() override { gHooks.push_back("spawn " + gameObject().name); }
  void OnObjectRelease() override { gHooks.push_back("release " + gameObject().name); }
  void Release() override {}
  static void Reflect(TypeBuilder<TestPooled>& t) { t.Base<PooledObject>(); }
};

const bool kRegistered = RegisterType<TestPooled>("TestPooled");

class PoolManagerTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gHooks.clear();
  }
  // A pooled-object asset whose template object is named `name`.
  static PooledObjectSO* Asset(const std::string& name) {
    // The true makes this a template. It is not counted in World::Objects(), which is why a test
    // with two assets still sees only the Pools object there.
    GameObject* templ = World::CreateObject(name, true);
    auto* so = ScriptableObject::CreateInstance<PooledObjectSO>();
    so->name = name + "Asset";
    so->template_ = static_cast<TestPooled*>(templ->AddComponent(std::make_unique<TestPooled>()));
    return so;
  }
  // Fills both lists before Activate, so the component already holds its assets when it wakes. The
  // position in byKey is the pool's key: with Coin and Wood listed, key 1 is Wood.
  static PoolManager* Manager(std::vector<PooledObjectSO*> byKey, std::vector<PooledObjectSO*> byAsset = {}) {
    GameObject* go = World::CreateObject("Pools");
    auto* pm = static_cast<PoolManager*>(go->AddComponent(std::make_unique<PoolManager>()));
    for (auto* so : byKey) pm->scriptablePooledObjects.emplace_back(so);
    for (auto* so : byAsset) pm->scriptablePooledObjectsBySO.emplace_back(so);
    World::Activate(*go);
    return pm;
  }
};

TEST_F(PoolManagerTest, FirstGetCreatesSetsTheKeyThenSpawns) {
  PoolManager* pm = Manager({Asset("Coin"), Asset("Wood")});
  EXPECT_EQ(World::Objects().size(), 1u);  // the ten initial slots are capacity only
  PooledObject* wood = pm->GetFromPool(1);
  ASSERT_NE(wood, nullptr);
  EXPECT_EQ(wood->id, 1);
  EXPECT_EQ(wood->gameObject().name, "Wood(Clone)");
  EXPECT_EQ(wood->transform().parent(), nullptr);
  EXPECT_EQ(gHooks, (std::vector<std::string>{"spawn Wood(Clone)"}));
}

TEST_F(PoolManagerTest, ReleaseThenGetReturnsTheSameInstanceAfterBothHooks) {
  PoolManager* pm = Manager({Asset("Coin")});
  PooledObject* coin = pm->GetFromPool(0);
  pm->ReturnToPool(*coin);
  EXPECT_EQ(pm->GetFromPool(0), coin);
  EXPECT_EQ(gHooks, (std::vector<std::string>{"spawn Coin(Clone)", "release Coin(Clone)", "spawn Coin(Clone)"}));
}

// Holders' reservations add up; the pool is topped up with idle instances (through both hooks,
// handed-out ones counting), lowering makes none go, and gets within the sum make nothing new.
TEST_F(PoolManagerTest, ReservationsAddUpAndTopThePoolUpWithIdleInstances) {
  PoolManager* pm = Manager({Asset("Coin")});
  PooledObject* out = pm->GetFromPool(0);
  gHooks.clear();
  pm->Reserve(0, 2);
  EXPECT_EQ(pm->CountAll(0), 2);  // the one handed out and one new
  EXPECT_EQ(gHooks, (std::vector<std::string>{"spawn Coin(Clone)", "release Coin(Clone)"}));
  // The sum is now 2 + 3 = 5 with 2 instances in existence, so 3 are created. The -4 that follows
  // lowers the sum to 1 and destroys nothing.
  pm->Reserve(0, 3);
  EXPECT_EQ(pm->CountAll(0), 5);
  pm->Reserve(0, -4);
  EXPECT_EQ(pm->CountAll(0), 5);
  pm->Reserve(0, 2);  // 3 reserved: there are enough already
  EXPECT_EQ(pm->CountAll(0), 5);
  const std::size_t objects = World::Objects().size();
  // Starts with the instance still out, then takes the four idle ones; five distinct pointers show
  // that no instance was handed out twice.
  std::vector<PooledObject*> taken{out};
  for (int i = 0; i < 4; ++i) taken.push_back(pm->GetFromPool(0));
  EXPECT_EQ(World::Objects().size(), objects);
  EXPECT_EQ(std::set<PooledObject*>(taken.begin(), taken.end()).size(), 5u);
  pm->Reserve(7, 4);  // no such pool
  EXPECT_EQ(pm->CountAll(7), 0);
  EXPECT_EQ(World::Objects().size(), objects);
}

TEST_F(PoolManagerTest, KeysAndNamesWithoutAPoolGiveNothing) {
  PooledObjectSO* label = Asset("Label");
  PoolManager* pm = Manager({Asset("Coin")}, {label});
  EXPECT_EQ(pm->GetFromPool(1), nullptr);
  PooledObjectSO* stranger = Asset("Stranger");
  EXPECT_EQ(pm->GetFromPool(*stranger), nullptr);

  PooledObject* l = pm->GetFromPool(*label);
  ASSERT_NE(l, nullptr);
  // By-asset instances carry the asset's name, not the template's with (Clone) added, and
  // ReturnToPoolByName finds the pool through that name.
  EXPECT_EQ(l->gameObject().name, "LabelAsset");
  l->gameObject().name = "Renamed";
  gHooks.clear();
  pm->ReturnToPoolByName(*l);  // its name no longer names a pool: nothing happens
  EXPECT_TRUE(gHooks.empty());
}

TEST_F(PoolManagerTest, ReleasingAnIdleInstanceIsRefused) {
  PoolManager* pm = Manager({Asset("Coin")});
  PooledObject* coin = pm->GetFromPool(0);
  pm->ReturnToPool(*coin);
  // Capturing starts after the first, valid return, so the one error counted comes from the
  // second.
  camp::test::LogCapture log;
  pm->ReturnToPool(*coin);
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(pm->GetFromPool(0), coin);
  EXPECT_NE(pm->GetFromPool(0), coin);  // only one idle instance: the next get makes a new one
}

TEST_F(PoolManagerTest, AByKeyListLongerThan256IsRefusedAtSceneLoad) {
  Json components = Json::array({{{"type", "PoolManager"}, {"scriptablePooledObjects", Json::array()}}});
  // Null entries are enough, since it is the length that is refused: 257 is one over the limit.
  for (int i = 0; i < 257; ++i) components[0]["scriptablePooledObjects"].push_back(nullptr);
  Json scene = {{"name", "pools"}, {"objects", Json::array({{{"name", "Pools"}, {"components", components}}})}};
  try {
    SceneManager::LoadSceneJson(scene, "pools.scene.json");
    FAIL() << "the scene was accepted";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("at most 256"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("pools.scene.json"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(World::Objects().empty());
}

TEST_F(PoolManagerTest, TwoPooledTemplatesOfOneNameAreRefusedAtSceneLoad) {
  // Both assets have Coin as the last part of their path, and that name alone is the pool's key,
  // so the different folders do not keep them apart.
  AssetDatabase::AddInline("data/a/Coin", Json{{"type", "PooledObjectSO"}});
  AssetDatabase::AddInline("data/b/Coin", Json{{"type", "PooledObjectSO"}});
  Json scene = ParseJson(R"({"objects": [{"name": "Pools", "components": [{"type": "PoolManager",
      "scriptablePooledObjectsBySO": [{"asset": "data/a/Coin"}, {"asset": "data/b/Coin"}]}]}]})",
                         "pools");
  try {
    SceneManager::LoadSceneJson(scene, "pools.scene.json");
    FAIL() << "the scene was accepted";
  } catch (const LoadError& e) {
    EXPECT_STREQ(e.what(),
                 "pools.scene.json: objects[0].components[0].scriptablePooledObjectsBySO[1]: a pooled template named 'Coin' "
                 "is already listed at [0]; pools by asset are keyed by name");
  }
  EXPECT_TRUE(World::Objects().empty());
}

}  // namespace
}  // namespace game
