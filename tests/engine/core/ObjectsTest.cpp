/*
 * Covers how objects and components are added, found, parented and destroyed in a running world.
 * The component types are small markers registered under string names, so they can be added by
 * type or by name. Ref handles act as the probes for destruction: they read as null once their
 * target is gone, where a raw pointer would dangle. Tests that expect a refusal capture the log
 * and check that it was reported.
 */
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Not a component type itself, so a lookup through it has to go by what each component really is
// at run time.
class IDamageable {
 public:
  virtual ~IDamageable() = default;
  virtual int Hits() const = 0;
};

class Body : public Behaviour {};

class Target : public Behaviour, public IDamageable {
 public:
  int Hits() const override { return 3; }
  // Adding a Target brings a Body along first, unless the object already has one.
  static void Reflect(TypeBuilder<Target>& t) { t.Base<Behaviour>().Requires<Body>(); }
};

// Runs during static initialisation, before the tests, so both names are known when AddComponent
// looks them up.
const bool kRegistered = RegisterType<Body>("ObjectsBody") && RegisterType<Target>("ObjectsTarget");

class ObjectsTest : public camp::test::EngineTest {};

TEST_F(ObjectsTest, AddComponentByNameBringsItsCompanionsFirst) {
  GameObject* go = GameObject::Create("Go");
  Component* added = go->AddComponent("ObjectsTarget");
  ASSERT_NE(added, nullptr);
  ASSERT_EQ(go->components().size(), 3u);  // transform, companion, the component
  EXPECT_NE(dynamic_cast<Body*>(go->components()[1].get()), nullptr);
  go->AddComponent<Target>();
  EXPECT_EQ(go->GetComponents<Body>().size(), 1u);  // a companion already present is not added again

  camp::test::LogCapture log;
  EXPECT_EQ(go->AddComponent("NoSuchType"), nullptr);
  EXPECT_TRUE(log.Contains("AddComponent: unknown component type 'NoSuchType' (a type is registered by engine::RegisterType<T>(\"NoSuchType\")"));
}

TEST_F(ObjectsTest, GetComponentWorksThroughInterfacesAndChildren) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child");
  child->transform().SetParent(&parent->transform());
  child->AddComponent<Target>();
  // GetComponent looks at the object's own components only; the child's Target is reached by the
  // InChildren form.
  EXPECT_EQ(parent->GetComponent<IDamageable>(), nullptr);
  ASSERT_NE(parent->GetComponentInChildren<IDamageable>(), nullptr);
  EXPECT_EQ(parent->GetComponentInChildren<IDamageable>()->Hits(), 3);
  child->SetActive(false);
  EXPECT_EQ(parent->GetComponentInChildren<IDamageable>(), nullptr);
  // Passing true includes inactive objects, which the search otherwise skips.
  EXPECT_NE(parent->GetComponentInChildren<IDamageable>(true), nullptr);
  // The search upwards starts at the object itself, so the child's own transform is found before
  // the parent's.
  EXPECT_EQ(child->GetComponentInParent<Transform>(), &child->transform());
}

TEST_F(ObjectsTest, FindsInCreationOrderAndSkipsInactive) {
  GameObject* a = GameObject::Create("Same");
  GameObject* b = GameObject::Create("Same");
  a->AddComponent<Body>();
  b->AddComponent<Body>();
  EXPECT_EQ(GameObject::Find("Same"), a);
  a->SetActive(false);
  EXPECT_EQ(GameObject::Find("Same"), b);
  EXPECT_EQ(World::FindObjectsOfType<Body>().size(), 1u);
  EXPECT_EQ(World::FindObjectsOfType<Body>(true).size(), 2u);
  EXPECT_EQ(World::FindObjectsOfType<Body>(true).front()->gameObject().name, "Same");
}

TEST_F(ObjectsTest, DelayedDestroyHappensAtTheEndOfTheFirstFrameThatReachesTheDelay) {
  GameObject* go = GameObject::Create("Timed");
  Ref<GameObject> ref = go;
  Destroy(go, 0.5f);
  // Frame 29 is at about 0.483 s, so the handle must still hold after each frame up to that one.
  while (Time::frameCount() < 29) {
    Frames(1);
    ASSERT_TRUE(ref) << Time::frameCount();
  }
  Frames(1);  // frame 30 is at 0.5 s
  EXPECT_FALSE(ref);
}

TEST_F(ObjectsTest, DestroyingAComponentKeepsTheObjectAndTheTransformCannotGo) {
  GameObject* go = GameObject::Create("Go");
  Ref<Body> body = go->AddComponent<Body>();
  Destroy(body.Get());
  camp::test::LogCapture log;
  Destroy(&go->transform());
  // Destruction is carried out at the frame's end, so the handle is checked only after a frame has
  // run.
  Frames(1);
  EXPECT_FALSE(body);
  EXPECT_EQ(go->components().size(), 1u);
  EXPECT_TRUE(log.Contains("Can't destroy Transform component"));
}

TEST_F(ObjectsTest, KeptAliveObjectsSurviveTheSceneObjectsDestruction) {
  World::SetActiveScene(World::CreateScene("First"));
  GameObject* kept = GameObject::Create("Kept");
  GameObject* child = GameObject::Create("KeptChild");
  child->transform().SetParent(&kept->transform());
  GameObject* gone = GameObject::Create("Gone");
  // Only the root is marked; the child survives because it hangs below it.
  DontDestroyOnLoad(*kept);
  Ref<GameObject> keptRef = kept, childRef = child, goneRef = gone;
  // No frame is run afterwards: the scene's objects must be gone as soon as this returns.
  World::DestroySceneObjects();
  EXPECT_TRUE(keptRef);
  EXPECT_TRUE(childRef);
  EXPECT_FALSE(goneRef);
  EXPECT_EQ(kept->sceneName(), "DontDestroyOnLoad");
}

TEST_F(ObjectsTest, ParentingUnderOwnDescendantIsRefused) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  b->transform().SetParent(&a->transform());
  // Capturing starts after the valid parenting, so the single entry counted below belongs to the
  // refused one.
  camp::test::LogCapture log;
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(log.entries.size(), 1u);
}

}  // namespace
