// How a scene load wakes its objects, the per-type execution order, and the lifecycle edges of
// destroying and application events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The callbacks in the order they ran, as "object.callback". It is a global that outlives a test,
// so SetUp empties it, and some tests clear it again to drop the calls of their own preparation.
std::vector<std::string> gCalls;

// Logs the callbacks it receives under its object's name. The subclasses that override one call
// this version first, so the log stays complete.
class Woken : public Behaviour {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Note("Quit"); }
  static void Reflect(TypeBuilder<Woken>& t) { t.Base<Behaviour>(); }

 protected:
  void Note(const char* what) { gCalls.push_back(gameObject().name + "." + what); }
};

/// Looks for the others from its Awake.
class Seeker : public Woken {
 public:
  void Awake() override {
    Woken::Awake();
    // These are read during Awake and kept for the test, because a look after the load would find
    // the objects even if they had been created one by one.
    foundByType = World::FindObjectsOfType<Woken>().size();
    foundByName = GameObject::Find("Late") != nullptr;
    foundChild = GameObject::Find("Late/Kid") != nullptr;
  }
  std::size_t foundByType = 0;
  bool foundByName = false, foundChild = false;
  static void Reflect(TypeBuilder<Seeker>& t) { t.Base<Woken>(); }
};

class Early : public Woken {
 public:
  // A lower order runs earlier: -100 goes before Woken, which sets none, and Late's 50 goes after
  // it.
  static void Reflect(TypeBuilder<Early>& t) { t.Base<Woken>().ExecutionOrder(-100); }
};

class Late : public Woken {
 public:
  static void Reflect(TypeBuilder<Late>& t) { t.Base<Woken>().ExecutionOrder(50); }
};

/// Deactivates its own object from OnDisable (e.g. a pooled object returning itself).
class SelfDeactivator : public Woken {
 public:
  void OnDisable() override {
    Woken::OnDisable();
    // Both calls switch off something that is being disabled already and could lead back into
    // OnDisable; the test for this class expects one entry per component all the same.
    gameObject().SetActive(false);
    SetEnabled(false);
  }
  static void Reflect(TypeBuilder<SelfDeactivator>& t) { t.Base<Woken>(); }
};

/// Adds a sibling component from its Awake.
class Adder : public Woken {
 public:
  void Awake() override {
    Woken::Awake();
    gameObject().AddComponent<Woken>();
  }
  static void Reflect(TypeBuilder<Adder>& t) { t.Base<Woken>(); }
};

// The scene texts name their components by these strings, so the types must be registered before a
// load.
const bool kRegistered = RegisterType<Woken>("WakeWoken") && RegisterType<Seeker>("WakeSeeker") &&
                         RegisterType<Early>("WakeEarly") && RegisterType<Late>("WakeLate") &&
                         RegisterType<SelfDeactivator>("WakeSelfDeactivator") && RegisterType<Adder>("WakeAdder");

class WakeOrderTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gCalls.clear();
  }
  static void Load(const char* text) { SceneManager::LoadSceneJson(ParseJson(text, "wake"), "wake.scene.json"); }
};

TEST_F(WakeOrderTest, AnEarlyObjectsAwakeFindsEveryActiveObjectOfTheLoad) {
  Load(R"({"objects": [
    {"name": "First", "components": [{"type": "WakeSeeker"}]},
    {"name": "Late", "components": [{"type": "WakeWoken"}], "children": [{"name": "Kid"}]},
    {"name": "Off", "active": false, "components": [{"type": "WakeWoken"}]}]})");
  auto* seeker = GameObject::Find("First")->GetComponent<Seeker>();
  EXPECT_EQ(seeker->foundByType, 2u);  // itself and Late; the inactive one does not count
  EXPECT_TRUE(seeker->foundByName);
  EXPECT_TRUE(seeker->foundChild);
  // Still in file order, each object's Awake before its OnEnable.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"First.Awake", "First.OnEnable", "Late.Awake", "Late.OnEnable"}));
}

TEST_F(WakeOrderTest, ExecutionOrderRanksTypesWithinALoadAndItsStarts) {
  Load(R"({"objects": [
    {"name": "L", "components": [{"type": "WakeLate"}]},
    {"name": "W", "components": [{"type": "WakeWoken"}]},
    {"name": "E", "components": [{"type": "WakeEarly"}]}]})");
  Frames(1);
  // The file lists L, W, E and the execution order turns that round. Awake and OnEnable stay
  // paired per component, while the Starts wait for the frame and are ranked again.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"E.Awake", "E.OnEnable", "W.Awake", "W.OnEnable", "L.Awake", "L.OnEnable",
                                              "E.Start", "W.Start", "L.Start"}));
}

TEST_F(WakeOrderTest, ExecutionOrderRanksStartsOfObjectsCreatedInOneFrame) {
  GameObject::Create("L")->AddComponent<Late>();
  GameObject::Create("W")->AddComponent<Woken>();
  GameObject::Create("E")->AddComponent<Early>();
  // Drops what was logged while the components were added, in creation order, so that the list
  // holds the frame's Starts alone.
  gCalls.clear();
  Frames(1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"E.Start", "W.Start", "L.Start"}));
}

TEST_F(WakeOrderTest, DestroyCallsOnDisableOnceWhenItDeactivatesItsOwnObject) {
  GameObject* go = GameObject::Create("P");
  go->AddComponent<SelfDeactivator>();
  go->AddComponent<Woken>();
  Frames(1);
  gCalls.clear();
  Destroy(go);
  Frames(1);
  // Two components give two OnDisable and two OnDestroy entries. The SelfDeactivator switches P
  // off from inside its own OnDisable, and that must not disable either component a second time.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"P.OnDisable", "P.OnDisable", "P.OnDestroy", "P.OnDestroy"}));

  auto* alone = GameObject::Create("Q")->AddComponent<SelfDeactivator>();
  Frames(1);
  gCalls.clear();
  // Here the component alone is destroyed, not its object, and a single OnDisable is expected
  // again.
  Destroy(alone);
  Frames(1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"Q.OnDisable", "Q.OnDestroy"}));
}

TEST_F(WakeOrderTest, AComponentAddedInAwakeIsEnabledOnce) {
  // The object is put together first and woken by Activate, so the Adder adds its sibling while A
  // is in the middle of being woken.
  GameObject* go = World::CreateObject("A");
  go->AddComponent(std::make_unique<Adder>());
  World::Activate(*go);
  // Both components log under the name A. The Adder notes its Awake before it adds the Woken,
  // whose Awake follows; enabling the new sibling twice would show as a fifth entry.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Awake", "A.Awake", "A.OnEnable", "A.OnEnable"}));
}

TEST_F(WakeOrderTest, ApplicationEventsReachBehavioursOnInactiveObjectsAndDisabledOnes) {
  // The two ways of being off: here a disabled component on an active object, below an enabled
  // component on an inactive one.
  GameObject::Create("On")->AddComponent<Woken>()->SetEnabled(false);
  GameObject* off = GameObject::Create("Off");
  off->AddComponent<Woken>();
  off->SetActive(false);
  gCalls.clear();
  World::BroadcastApplicationPause(true);
  World::BroadcastApplicationQuit();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"On.Pause", "Off.Pause", "On.Quit", "Off.Quit"}));
}

}  // namespace
