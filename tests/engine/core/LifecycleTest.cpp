#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/reflect/Reflect.h"
#include "support/EngineFixture.h"
#include "support/Numbered.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

// Records which callback ran, on which object, in which frame.
class Recorder : public Behaviour {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  std::function<void(Recorder&)> onUpdate;
  Ref<Transform> child;  // remapped by Instantiate

  static void Reflect(TypeBuilder<Recorder>& t) { t.Base<Behaviour>().Field("child", &Recorder::child); }

 private:
  void Note(const char* what) { gCalls.push_back(gameObject().name + "." + what + "@" + std::to_string(Time::frameCount())); }
};

const bool kRegistered = RegisterType<Recorder>("LifecycleRecorder");

// Has LateUpdate only: its Update and FixedUpdate are the base's no-ops.
class LateOnly : public Behaviour {
 public:
  void LateUpdate() override { gCalls.push_back(gameObject().name + ".LateUpdate@" + std::to_string(Time::frameCount())); }
};

class LifecycleTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gCalls.clear();
  }
  static bool Has(const std::string& entry) { return std::find(gCalls.begin(), gCalls.end(), entry) != gCalls.end(); }
};

TEST_F(LifecycleTest, CreationRunsAwakeAndEnableAtOnceAndStartAtTheNextFrame) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Awake@0", "A.OnEnable@0"}));
  Frames(2);
  // Frame 1 (1/60 s) owes no physics step yet; frame 2 (2/60 s) owes one.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Awake@0", "A.OnEnable@0", "A.Start@1", "A.Update@1", "A.LateUpdate@1",
                                              "A.FixedUpdate@2", "A.Update@2", "A.LateUpdate@2"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  GameObject* spawner = GameObject::Create("Spawner");
  auto* r = spawner->AddComponent<Recorder>();
  r->onUpdate = [](Recorder& self) {
    self.onUpdate = nullptr;
    GameObject::Create("B")->AddComponent<Recorder>();
  };
  Frames(1);
  EXPECT_TRUE(Has("B.Awake@1"));
  EXPECT_FALSE(Has("B.Update@1"));
  EXPECT_FALSE(Has("B.LateUpdate@1"));  // not started: no late update either
  Frames(1);
  auto start = std::find(gCalls.begin(), gCalls.end(), "B.Start@2");
  auto update = std::find(gCalls.begin(), gCalls.end(), "B.Update@2");
  ASSERT_NE(start, gCalls.end());
  EXPECT_LT(start, update);
}

TEST_F(LifecycleTest, DisabledComponentAwakensAtCreationAndStartsOnlyWhenEnabled) {
  GameObject* go = GameObject::Create("P");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  EXPECT_TRUE(gCalls.empty());
  go->SetActive(true);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"P.Awake@0"}));
  Frames(3);
  EXPECT_FALSE(Has("P.Start@1"));
  r->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(Has("P.OnEnable@3"));
  EXPECT_TRUE(Has("P.Start@4"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadNull) {
  GameObject* a = GameObject::Create("A");
  a->AddComponent<Recorder>();
  GameObject* b = GameObject::Create("B");
  Ref<GameObject> ref = a;
  b->AddComponent<Recorder>()->onUpdate = [ref](Recorder&) { Destroy(ref.Get()); };
  Frames(1);
  // A ran its Update after B asked for its destruction (B came later in creation order, so
  // A's Update had already run); it is gone at the frame's end.
  EXPECT_TRUE(Has("A.LateUpdate@1"));
  EXPECT_TRUE(Has("A.OnDisable@1"));
  EXPECT_TRUE(Has("A.OnDestroy@1"));
  EXPECT_FALSE(ref);
  Frames(1);
  EXPECT_FALSE(Has("A.Update@2"));
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndReactivationEnablesAgain) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child");
  child->transform().SetParent(&parent->transform());
  child->AddComponent<Recorder>();
  gCalls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(gCalls, (std::vector<std::string>{"Child.OnDisable@0"}));
  parent->SetActive(true);
  EXPECT_EQ(gCalls.back(), "Child.OnEnable@0");
}

TEST_F(LifecycleTest, InstantiateRemapsReferencesIntoTheCopy) {
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Hand");
  child->transform().SetParent(&root->transform());
  auto* r = root->AddComponent<Recorder>();
  r->child = &child->transform();
  GameObject* copy = Instantiate(*root);
  EXPECT_EQ(copy->name, "Root(Clone)");
  auto* rc = copy->GetComponent<Recorder>();
  ASSERT_NE(rc, nullptr);
  ASSERT_TRUE(rc->child);
  EXPECT_EQ(rc->child.Get(), copy->transform().GetChild(0));
  EXPECT_NE(rc->child.Get(), &child->transform());
}

TEST_F(LifecycleTest, TransformConventions) {
  GameObject* go = GameObject::Create("T");
  Transform& t = go->transform();
  t.SetEulerAngles({0, 90, 0});
  EXPECT_NEAR(t.forward().x, 1, 1e-5);
  EXPECT_NEAR(t.forward().z, 0, 1e-5);
  t.SetEulerAngles({30, 200, 10});
  Vector3 e = t.eulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 200, 1e-3);
  EXPECT_NEAR(e.z, 10, 1e-3);
  GameObject* p = GameObject::Create("P");
  p->transform().SetPosition({1, 0, 0});
  p->transform().SetEulerAngles({0, 90, 0});
  t.SetPosition({1, 0, 1});
  t.SetParent(&p->transform(), true);
  EXPECT_NEAR(t.position().z, 1, 1e-5);
  EXPECT_NEAR(t.localPosition().x, -1, 1e-5);
}

// The walks leave out behaviours whose type keeps a no-op, and still see every later change of
// the lists: a behaviour added after they learnt that, one destroyed (and the list compacted),
// one disabled and enabled again, and a run after a reset.
TEST_F(LifecycleTest, StepWalksSkipNoOpsYetFollowAddedDestroyedAndDisabledBehaviours) {
  GameObject* late = GameObject::Create("Late");
  late->AddComponent<LateOnly>();
  GameObject* a = GameObject::Create("A");
  a->AddComponent<Recorder>();
  Frames(2);
  GameObject* b = GameObject::Create("B");
  auto* br = b->AddComponent<Recorder>();
  Destroy(a);
  Frames(2);
  EXPECT_TRUE(Has("B.Update@4") && Has("B.LateUpdate@4") && Has("Late.LateUpdate@4"));
  EXPECT_FALSE(Has("A.Update@4"));  // destroyed at the end of frame 3
  br->SetEnabled(false);
  Frames(1);
  EXPECT_FALSE(Has("B.Update@5"));
  br->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(Has("B.Update@6") && Has("Late.LateUpdate@6"));

  Runtime::EndRun();
  Runtime::BeginRun();
  gCalls.clear();
  GameObject::Create("C")->AddComponent<Recorder>();
  Frames(2);
  EXPECT_TRUE(Has("C.Update@1"));
}

// A walk goes in creation order and reads each behaviour's flags when its turn comes: a change
// made during an earlier behaviour's Update counts in the same walk for those not yet passed,
// and from the next frame for those passed.
TEST_F(LifecycleTest, ChangesDuringAWalkCountForTheBehavioursItHasNotPassed) {
  using Edit = std::function<void(std::vector<Recorder*>&)>;
  struct Case {
    const char* what;
    Edit before;  // a frame ahead of the walk (the walk lists leave it out by then)
    Edit during;  // in B2's Update
    std::vector<std::string> updated;
  };
  auto enable = [](int i, bool on) {
    return [i, on](std::vector<Recorder*>& r) { r[static_cast<std::size_t>(i)]->SetEnabled(on); };
  };
  const Case cases[] = {
      {"enabled ahead", enable(4, false), enable(4, true), {"B0", "B1", "B2", "B3", "B4"}},
      {"enabled behind", enable(0, false), enable(0, true), {"B1", "B2", "B3", "B4"}},
      {"enabled behind and ahead",
       [](std::vector<Recorder*>& r) {
         r[0]->SetEnabled(false);
         r[4]->SetEnabled(false);
       },
       [](std::vector<Recorder*>& r) {
         r[4]->SetEnabled(true);
         r[0]->SetEnabled(true);
       },
       {"B1", "B2", "B3", "B4"}},
      {"disabled ahead", nullptr, enable(3, false), {"B0", "B1", "B2", "B4"}},
      {"disabled and enabled again ahead", nullptr,
       [](std::vector<Recorder*>& r) {
         r[3]->SetEnabled(false);
         r[3]->SetEnabled(true);
       },
       {"B0", "B1", "B2", "B3", "B4"}},
      {"object ahead deactivated", nullptr, [](std::vector<Recorder*>& r) { r[3]->gameObject().SetActive(false); },
       {"B0", "B1", "B2", "B4"}},
      {"object ahead reactivated", [](std::vector<Recorder*>& r) { r[3]->gameObject().SetActive(false); },
       [](std::vector<Recorder*>& r) { r[3]->gameObject().SetActive(true); }, {"B0", "B1", "B2", "B3", "B4"}},
      {"a behaviour added", nullptr,
       [](std::vector<Recorder*>&) { GameObject::Create("B5")->AddComponent<Recorder>(); },
       {"B0", "B1", "B2", "B3", "B4"}},
  };
  for (const Case& c : cases) {
    Runtime::EndRun();
    Runtime::BeginRun();
    std::vector<Recorder*> r;
    for (int i = 0; i < 5; ++i) r.push_back(GameObject::Create(camp::test::Numbered("B", i))->AddComponent<Recorder>());
    Frames(2);
    if (c.before) {
      c.before(r);
      Frames(1);
    }
    bool done = false;
    r[2]->onUpdate = [&](Recorder&) {
      if (!std::exchange(done, true)) c.during(r);
    };
    gCalls.clear();
    Frames(1);
    const std::string suffix = camp::test::Numbered(".Update@", Time::frameCount());
    std::vector<std::string> updated;
    for (const std::string& call : gCalls)
      if (call.size() > suffix.size() && call.ends_with(suffix))
        updated.push_back(call.substr(0, call.size() - suffix.size()));
    EXPECT_EQ(updated, c.updated) << c.what;
  }
}

}  // namespace
