/*
 * Checks how Instance() settles on one object: it returns one already in the scene, creates one
 * when there is none, and destroys the extras when there are several. Solo, SelfReader and
 * SoloReader are small components whose Instance is read at different moments: by the test itself,
 * from the creation hook or from another component's Awake. The captured log tells the paths
 * apart, as plain reuse writes nothing.
 */
#include "engine/scene/SceneManager.h"
#include "game/core/Manager.h"
#include "game/core/Singleton.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class Solo : public Singleton<Solo> {
 public:
  int awakened = 0;
  static void Reflect(TypeBuilder<Solo>& t) { t.Base<Singleton<>>(); }

 protected:
  void OnAwake() override { ++awakened; }
};

// Reads its own Instance from its creation hook.
class SelfReader : public Singleton<SelfReader> {
 public:
  SelfReader* seen = nullptr;
  static void Reflect(TypeBuilder<SelfReader>& t) { t.Base<Singleton<>>(); }

 protected:
  void OnAwake() override { seen = Instance(); }
};

// Reads Solo's Instance from its Awake.
class SoloReader : public Behaviour {
 public:
  Solo* seen = nullptr;
  void Awake() override { seen = Solo::Instance(); }
  static void Reflect(TypeBuilder<SoloReader>& t) { t.Base<Behaviour>(); }
};

// Scene JSON names components by these strings, so they must be registered before a load; a static
// initialiser does it ahead of the tests.
const bool kRegistered = RegisterType<Solo>("Solo") && RegisterType<SelfReader>("SelfReader") &&
                         RegisterType<SoloReader>("SoloReader");

class SingletonTest : public camp::test::EngineTest {
 protected:
  camp::test::LogCapture log;
};

TEST_F(SingletonTest, CreatesOneWhenNoneExistsAndReturnsItAfterwards) {
  Solo* first = Solo::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name, "(Singleton)Solo");
  EXPECT_EQ(first->awakened, 1);
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                "[Singleton<Solo>] An instance is needed in the scene and no existing instances were found, "
                                "so a new instance will be created."}));
  EXPECT_EQ(Solo::Instance(), first);
  EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(SingletonTest, ACreationHookReadingItsOwnInstanceGetsTheInstanceBeingCreated) {
  // The hook runs while the outer Instance() call is still under way. If the new object could not
  // be found yet, the inner call would set about creating another.
  SelfReader* created = SelfReader::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->seen, created);
  EXPECT_EQ(World::FindObjectsOfType<SelfReader>().size(), 1u);
}

TEST_F(SingletonTest, ASingletonLaterInTheSceneIsTheOneAnEarlierReaderGets) {
  // Reader comes first in the scene yet must get TheSolo; an object called (Singleton)Solo would
  // mean the lookup missed it and created its own.
  SceneManager::LoadSceneJson(ParseJson(R"({"objects": [
    {"name": "Reader", "components": [{"type": "SoloReader"}]},
    {"name": "TheSolo", "components": [{"type": "Solo"}]}]})", "solo"), "solo.scene.json");
  auto* reader = GameObject::Find("Reader")->GetComponent<SoloReader>();
  ASSERT_NE(reader->seen, nullptr);
  EXPECT_EQ(reader->seen->gameObject().name, "TheSolo");
  EXPECT_EQ(GameObject::Find("(Singleton)Solo"), nullptr);
}

TEST_F(SingletonTest, DuplicatesAreRepairedByDestroyingAllButTheFirst) {
  Solo* a = GameObject::Create("A")->AddComponent<Solo>();
  GameObject* bObject = GameObject::Create("B");
  bObject->AddComponent<Solo>();
  EXPECT_EQ(Solo::Instance(), a);
  EXPECT_TRUE(log.Contains("There should never be more than one Singleton of type Solo in the scene, but 2 were found."));
  // The extra component is looked for only after a frame has run, which gives its destruction time
  // to take effect.
  Frames(1);
  EXPECT_EQ(bObject->GetComponent<Solo>(), nullptr);  // the component goes, its object stays
  log.entries.clear();
  EXPECT_EQ(Solo::Instance(), a);
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(SingletonTest, QuittingReturnsNothingEvenWhenAnInstanceExists) {
  Solo* a = GameObject::Create("A")->AddComponent<Solo>();
  EXPECT_EQ(Solo::Instance(), a);
  // Quitting is set through a Solo but read through Singleton<>, so the flag is not kept per type.
  a->OnApplicationQuit();
  EXPECT_TRUE(Singleton<>::Quitting());
  EXPECT_EQ(Solo::Instance(), nullptr);
  EXPECT_EQ(log.Messages().back(), "[Singleton<Solo>] Instance will not be returned because the application is quitting.");
}

TEST_F(SingletonTest, LogEnabledFalseSilencesEverything) {
  GameObject* root = World::CreateObject("Services");
  root->AddComponent<Manager>()->logEnabled = false;
  World::Activate(*root);
  // Creating a Solo normally logs the message checked in the first test, so the empty log covers
  // that as well as the direct LogError.
  Solo::Instance();
  Debug::LogError("anything");
  EXPECT_TRUE(log.entries.empty());
}

}  // namespace
}  // namespace game
