#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/LoadContext.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "PhysicsTestSupport.h"
#include "support/EngineFixture.h"

using namespace engine;
using camp::test::Box;
using camp::test::Sphere;

namespace {

std::vector<std::string> gLog;

// Writes "Self+Other" on enter and "Self-Other" on exit.
class Listener : public Behaviour {
 public:
  std::function<void(Collider&)> onEnter;
  void OnTriggerEnter(Collider& other) override {
    gLog.push_back(gameObject().name + "+" + other.gameObject().name);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override { gLog.push_back(gameObject().name + "-" + other.gameObject().name); }
};

class TriggerTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gLog.clear();
  }
  // A trigger volume 2 units wide at the origin.
  static BoxCollider* Volume(const std::string& name = "Volume") {
    BoxCollider* box = Box(name, {0, 0, 0}, Vector3(2));
    box->isTrigger = true;
    box->gameObject().AddComponent<Listener>();
    return box;
  }
  // A kinematic body: a small sphere with a rigid body.
  static SphereCollider* Body(const std::string& name, const Vector3& at) {
    SphereCollider* s = Sphere(name, at, 0.25f);
    s->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    s->gameObject().AddComponent<Listener>();
    return s;
  }
  // Runs frames until at least one more physics step has run.
  static void Step() {
    const float before = Time::fixedTime();
    while (Time::fixedTime() == before) Frames(1);
  }
  static std::vector<std::string> Log() { return gLog; }
};

TEST_F(TriggerTest, BodyWalkingThroughAVolumeEntersOnceAndExitsOnce) {
  Volume();
  Collider* body = Body("Body", {-3, 0, 0});
  for (int i = 0; i <= 24; ++i) {
    body->transform().SetPosition({-3.0f + 0.25f * static_cast<float>(i), 0, 0});
    Step();
  }
  EXPECT_EQ(Log(), (std::vector<std::string>{"Volume+Body", "Body+Volume", "Volume-Body", "Body-Volume"}));
}

TEST_F(TriggerTest, EnterAndExitHappenInThePhysicsStepAfterTheMove) {
  Volume();
  Collider* body = Body("Body", {-3, 0, 0});
  Step();
  body->transform().SetPosition({0, 0, 0});
  EXPECT_TRUE(Log().empty());  // nothing until the step runs
  Step();
  EXPECT_EQ(Log().size(), 2u);
  Step();
  EXPECT_EQ(Log().size(), 2u);  // staying inside reports nothing more
}

TEST_F(TriggerTest, EveryBehaviourOfAnActiveObjectHearsEvenWhenDisabled) {
  Volume();
  Collider* body = Body("Body", {0, 0, 0});
  body->GetComponent<Listener>()->SetEnabled(false);
  body->gameObject().AddComponent<Listener>();
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Volume+Body", "Body+Volume", "Body+Volume"}));
}

// Which pairs raise contacts: at least one trigger and at least one body.
TEST_F(TriggerTest, PairsNeedATriggerAndABody) {
  struct Case {
    const char* name;
    bool aTrigger, aBody, bTrigger, bBody;
    bool contact;
  };
  const Case cases[] = {
      {"trigger vs body", true, false, false, true, true},
      {"trigger with body vs static", true, true, false, false, true},
      {"trigger vs trigger with body", true, false, true, true, true},
      {"two triggers without bodies", true, false, true, false, false},
      {"static vs body", false, false, false, true, false},
      {"two bodies, no trigger", false, true, false, true, false},
  };
  for (const Case& c : cases) {
    gLog.clear();
    Collider* a = Sphere("A", {0, 0, 0}, 1);
    Collider* b = Sphere("B", {0.5f, 0, 0}, 1);
    a->isTrigger = c.aTrigger;
    b->isTrigger = c.bTrigger;
    if (c.aBody) a->gameObject().AddComponent<Rigidbody>();
    if (c.bBody) b->gameObject().AddComponent<Rigidbody>();
    a->gameObject().AddComponent<Listener>();
    b->gameObject().AddComponent<Listener>();
    Step();
    EXPECT_EQ(gLog.size(), c.contact ? 2u : 0u) << c.name;
    World::Destroy(&a->gameObject());
    World::Destroy(&b->gameObject());
    Step();
  }
}

TEST_F(TriggerTest, CharacterControllerCountsAsABodyAndCollidersOfOneBodyIgnoreEachOther) {
  Volume();
  auto* cc = camp::test::Spawn<CharacterController>("Player", {0, 0, 0});
  cc->gameObject().AddComponent<Listener>();
  // A trigger child of a rigid body does not touch its own body's colliders.
  Collider* body = Body("Cart", {10, 0, 0});
  Collider* sensor = Sphere("Sensor", {10, 0, 0}, 1);
  sensor->isTrigger = true;
  sensor->transform().SetParent(&body->transform());
  sensor->gameObject().AddComponent<Listener>();
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Volume+Player", "Player+Volume"}));
}

TEST_F(TriggerTest, DisablingTheVolumeWhileOccupiedGivesOnlyTheBodyAnExit) {
  Collider* volume = Volume();
  Body("Body", {0, 0, 0});
  Step();
  gLog.clear();
  volume->SetEnabled(false);
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Body-Volume"}));
  Step();
  EXPECT_EQ(Log().size(), 1u);
  // Enabled again while still overlapping: enter at the next step, for both.
  volume->SetEnabled(true);
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Body-Volume", "Volume+Body", "Body+Volume"}));
}

TEST_F(TriggerTest, DeactivatingTheBodyGivesOnlyTheVolumeAnExit) {
  Volume();
  Collider* body = Body("Body", {0, 0, 0});
  Step();
  gLog.clear();
  body->gameObject().SetActive(false);
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Volume-Body"}));
}

TEST_F(TriggerTest, DestroyedBodyGivesTheVolumeAnExitWithTheBodyStillReadable) {
  Collider* volume = Volume();
  Collider* body = Body("Body", {0, 0, 0});
  Step();
  gLog.clear();
  Destroy(&body->gameObject());
  Frames(1);  // destroyed at the end of this frame
  EXPECT_EQ(Log(), (std::vector<std::string>{"Volume-Body"}));
  Step();
  EXPECT_EQ(Log().size(), 1u);
  // Destroying a collider component alone works the same way; a volume destroyed together with
  // its occupant (one tree) tells nobody.
  Collider* second = Body("Second", {0, 0, 0});
  Step();
  gLog.clear();
  Destroy(second->gameObject().GetComponent<Collider>());
  Frames(1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Volume-Second"}));
  Collider* third = Body("Third", {0, 0, 0});
  third->transform().SetParent(&volume->transform());
  Step();
  gLog.clear();
  Destroy(&volume->gameObject());
  Frames(1);
  EXPECT_TRUE(Log().empty());
}

TEST_F(TriggerTest, CallbacksThatDisableOrDestroyDoNotBreakTheDispatch) {
  Collider* volume = Volume();
  Collider* first = Body("First", {0, 0, 0});
  Collider* second = Body("Second", {0.5f, 0, 0});
  // The volume's first enter switches the volume off and destroys the second body.
  bool done = false;
  volume->GetComponent<Listener>()->onEnter = [&](Collider&) {
    if (done) return;
    done = true;
    volume->SetEnabled(false);
    Destroy(&second->gameObject());
  };
  Step();
  // Once switched off the volume hears no more; each body heard its enter; the destroyed one
  // goes away silently, the survivor hears the exit at the next step.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Volume+First", "First+Volume", "Second+Volume"}));
  gLog.clear();
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"First-Volume"}));
  EXPECT_TRUE(first->gameObject().activeSelf());
}

TEST_F(TriggerTest, TurningATriggerSolidEndsItsContacts) {
  Collider* gate = Volume("Gate");
  Body("Body", {0, 0, 0});
  Step();
  gLog.clear();
  gate->isTrigger = false;
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Gate-Body", "Body-Gate"}));
}

}  // namespace

TEST_F(TriggerTest, ColliderOrObjectSwitchedOffAndOnBetweenStepsExitsAndEntersAgain) {
  Volume();
  Collider* body = Body("Body", {0, 0, 0});
  Step();
  gLog.clear();
  body->SetEnabled(false);
  body->SetEnabled(true);
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Volume-Body", "Body-Volume", "Volume+Body", "Body+Volume"}));
  gLog.clear();
  Step();
  EXPECT_TRUE(Log().empty());  // the new contact stays quiet

  // The same for its object switched off and on.
  body->gameObject().SetActive(false);
  body->gameObject().SetActive(true);
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Volume-Body", "Body-Volume", "Volume+Body", "Body+Volume"}));
}

namespace {

// Sets a field the way the inspector does: through the type's description.
void SetByReflection(Component& c, const char* field, const char* json) {
  const TypeInfo* owner = nullptr;
  const FieldInfo* f = c.GetType()->FindField(field, &owner);
  ASSERT_TRUE(f && owner && owner->cast) << field;
  LoadContext ctx("test");
  f->read(owner->cast(&c), ParseJson(json, "test"), ctx);
}

// Nothing moves: a shape edit alone starts or ends a contact, at the next step, whichever side is
// edited and however the field is written.
TEST_F(TriggerTest, ShapeEditsAloneEnterAndLeaveAtTheNextStep) {
  struct Case {
    const char* name;
    std::function<void(BoxCollider& volume, SphereCollider& body, bool grow)> edit;
  };
  const Case cases[] = {
      {"volume size", [](BoxCollider& v, SphereCollider&, bool grow) { v.SetSize(Vector3(grow ? 8.0f : 2.0f)); }},
      {"volume centre", [](BoxCollider& v, SphereCollider&, bool grow) { v.SetCenter({grow ? 3.0f : 0.0f, 0, 0}); }},
      {"body radius", [](BoxCollider&, SphereCollider& b, bool grow) { b.SetRadius(grow ? 2.5f : 0.25f); }},
      {"volume size by reflection",
       [](BoxCollider& v, SphereCollider&, bool grow) { SetByReflection(v, "size", grow ? "[8, 8, 8]" : "[2, 2, 2]"); }},
      {"volume centre by reflection",
       [](BoxCollider& v, SphereCollider&, bool grow) { SetByReflection(v, "center", grow ? "[3, 0, 0]" : "[0, 0, 0]"); }},
  };
  for (const Case& c : cases) {
    BoxCollider* volume = Volume();
    SphereCollider* body = Body("Body", {3, 0, 0});
    Step();
    gLog.clear();
    c.edit(*volume, *body, true);
    EXPECT_TRUE(Log().empty()) << c.name;  // nothing before the step
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Volume+Body", "Body+Volume"})) << c.name;
    gLog.clear();
    c.edit(*volume, *body, false);
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Volume-Body", "Body-Volume"})) << c.name;
    World::Destroy(&volume->gameObject());
    World::Destroy(&body->gameObject());
    Step();
  }
}

// An edited collider destroyed before the step, its slot taken by a new one: the step reads only
// what is there.
TEST_F(TriggerTest, AColliderEditedThenDestroyedBeforeTheStepLeavesNothingBehind) {
  Volume();
  SphereCollider* gone = Body("Gone", {3, 0, 0});
  Step();
  gone->SetRadius(0.5f);
  World::DestroyImmediate(&gone->gameObject());
  Body("Body", {0, 0, 0});
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Volume+Body", "Body+Volume"}));
}

// A body added to or taken from a collider that is already inside a volume starts or ends the
// contact with nobody moving.
TEST_F(TriggerTest, ABodyAddedOrRemovedInPlaceEntersOrExits) {
  Volume();
  Collider* crate = Sphere("Crate", {0, 0, 0}, 0.25f);
  crate->gameObject().AddComponent<Listener>();
  Step();
  EXPECT_TRUE(Log().empty());
  auto* rigidbody = crate->gameObject().AddComponent<Rigidbody>();
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Volume+Crate", "Crate+Volume"}));
  gLog.clear();
  World::Destroy(rigidbody);
  Frames(1);
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Volume-Crate", "Crate-Volume"}));
}

// A collider (or the parent above it) moved under a body joins that body; moved out again, it
// leaves it: its contacts follow, with nothing moving in the world.
TEST_F(TriggerTest, ReparentingUnderABodyOrOutOfItStartsOrEndsContacts) {
  for (const bool throughParent : {false, true}) {
    gLog.clear();
    Collider* volume = Volume();
    Collider* cart = Body("Cart", {20, 0, 0});
    Collider* crate = Sphere("Crate", {0, 0, 0}, 0.25f);
    crate->gameObject().AddComponent<Listener>();
    GameObject* holder = GameObject::Create("Holder");
    crate->transform().SetParent(&holder->transform(), true);
    Transform& moved = throughParent ? holder->transform() : crate->transform();
    Step();
    EXPECT_TRUE(Log().empty());
    moved.SetParent(&cart->transform(), true);
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Volume+Crate", "Crate+Volume"})) << throughParent;
    gLog.clear();
    moved.SetParent(nullptr, true);
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Volume-Crate", "Crate-Volume"})) << throughParent;
    World::DestroyImmediate(&volume->gameObject());
    World::DestroyImmediate(&cart->gameObject());
    World::DestroyImmediate(holder);
    if (!throughParent) World::DestroyImmediate(&crate->gameObject());
  }
}

// Pairs are dispatched in the order the colliders joined the world, whichever side a pair is found
// from, and a pair of two bodies is reported once.
TEST_F(TriggerTest, EventsFollowRegistrationOrderWithBodiesOnEitherOrBothSides) {
  Volume("V1");
  Body("B", {0, 0, 0});
  Volume("V2");
  SphereCollider* t = Body("T", {0.2f, 0, 0});  // a trigger with a body of its own
  t->isTrigger = true;
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"V1+B", "B+V1", "V1+T", "T+V1", "B+V2", "V2+B", "B+T", "T+B", "V2+T",
                                             "T+V2"}));
}

}  // namespace
