/*
 * Drives an Animator built from a JSON controller and checks its states, parameters, clip events,
 * warnings and trace lines. A typical test sets a parameter, lets Frames() step the engine and
 * reads the state back, since a transition is taken by a step and not by the set itself. Clip
 * events reach a receiver that writes into the shared gCalls, which SetUp empties. Two further
 * suites start no engine run: one feeds broken controllers to the loader, the other checks the
 * name hash.
 */
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/media/TraceCapture.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Filled as "object.operation@frame". It is global to the file, so without the clear in SetUp
// calls from one test would show up in the next.
std::vector<std::string> gCalls;

// Receives clip events; records which operation ran at which frame.
class StrokeReceiver : public Behaviour {
 public:
  void Stroke() { gCalls.push_back(gameObject().name + ".Stroke@" + std::to_string(Time::frameCount())); }
  void Hit(int power) { gCalls.push_back(gameObject().name + ".Hit(" + std::to_string(power) + ")@" + std::to_string(Time::frameCount())); }
  static void Reflect(TypeBuilder<StrokeReceiver>& t) {
    t.Base<Behaviour>().Method("Stroke", &StrokeReceiver::Stroke).Method("Hit", &StrokeReceiver::Hit);
  }
};
// Runs during static initialisation, so Stroke and Hit are known before a controller names them.
// The loader refuses an event with an unknown operation, and the plain TEST cases below rely on
// this too.
const bool kRegistered = RegisterType<StrokeReceiver>("AnimTestStrokeReceiver");

// Chop lists its 0.41 s event before the 0.21 s one, yet the tests expect Stroke first: events
// fire by time, not by file order. The transition to Dead has no "from", and the one back to Idle
// has an exitTime in place of conditions.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "IsMoving", "type": "bool"},
    {"name": "Movement", "type": "float"},
    {"name": "Combo", "type": "int", "default": 2},
    {"name": "Die", "type": "trigger"},
    {"name": "Attack", "type": "bool"}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"length": 1, "loop": true}},
    {"name": "Walk", "clip": {"length": 0.8, "loop": true}},
    {"name": "Chop", "clip": {"length": 0.5, "loop": true,
                              "events": [{"time": 0.41, "method": "Hit", "arg": 3}, {"time": 0.21, "method": "Stroke"}]}},
    {"name": "Dead", "clip": {"length": 0.5}}
  ],
  "transitions": [
    {"to": "Dead", "conditions": [{"param": "Die"}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"param": "IsMoving", "mode": "true"}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"param": "IsMoving", "mode": "false"}]},
    {"from": "Idle", "to": "Chop", "conditions": [{"param": "Attack", "mode": "true"}, {"param": "Combo", "mode": "greater", "value": 1}]},
    {"from": "Chop", "to": "Idle", "conditions": [{"param": "Attack", "mode": "false"}]},
    {"from": "Dead", "to": "Idle", "exitTime": 1}
  ]
})";

// Hero sits under Camp, so warnings and trace lines name it by its path "Camp/Hero", while gCalls
// holds the bare name "Hero".
class AnimatorTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gCalls.clear();
    root = GameObject::Create("Camp");
    hero = GameObject::Create("Hero");
    hero->transform().SetParent(&root->transform());
    hero->AddComponent<StrokeReceiver>();
    anim = hero->AddComponent<Animator>();
    anim->SetController(AnimatorController::FromJson(ParseJson(kController, "test"), "test"));
  }
  GameObject* root = nullptr;
  GameObject* hero = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ClipEventsCallOperationsAtTheirTimeOnEveryLoop) {
  // A receiver on a child object is not the animator's object: it hears nothing.
  GameObject* child = GameObject::Create("Axe");
  child->transform().SetParent(&hero->transform());
  child->AddComponent<StrokeReceiver>();

  anim->SetBool("Attack", true);
  // Stroke at 0.21 s is first due at frame 13 (12/60 = 0.200, 13/60 = 0.217) and Hit at 0.41 s at
  // frame 25 (24/60 = 0.400, 25/60 = 0.417). Later rounds add 30 each, and the third Hit would
  // come at 85, after the frames run here.
  Frames(75);
  // Chop is entered at frame 1; its time at frame k is k/60 s, and it loops every 0.5 s (30 frames).
  EXPECT_EQ(gCalls, (std::vector<std::string>{"Hero.Stroke@13", "Hero.Hit(3)@25", "Hero.Stroke@43", "Hero.Hit(3)@55",
                                              "Hero.Stroke@73"}));
}

// Driver reads the state in both callbacks of one frame. The trigger set in Update has taken
// effect by LateUpdate, so the animator must step between the two; stepping before Update or after
// LateUpdate would leave "late:Idle".
TEST_F(AnimatorTest, StepsAfterUpdateAndBeforeLateUpdate) {
  struct Driver : Behaviour {
    Animator* animator = nullptr;
    std::vector<std::string> seen;
    void Update() override {
      seen.push_back("update:" + animator->currentStateName());
      if (Time::frameCount() == 1) animator->SetTrigger("Die");
    }
    void LateUpdate() override { seen.push_back("late:" + animator->currentStateName()); }
  };
  auto* driver = hero->AddComponent<Driver>();
  driver->animator = anim;
  Frames(1);
  EXPECT_EQ(driver->seen, (std::vector<std::string>{"update:Idle", "late:Dead"}));
}

// Two sets before a step leave one flag, not a count of two. Dead lasts 0.5 s, or 30 frames, so
// its exitTime of 1 counts clip lengths; 1 s would take 60 frames. The last 60 frames show that no
// second trigger was waiting to send Idle back to Dead.
TEST_F(AnimatorTest, TriggerIsConsumedOnceByTheTransitionItFires) {
  anim->SetTrigger("Die");
  anim->SetTrigger("Die");
  Frames(1);
  EXPECT_TRUE(anim->IsInState("Dead"));
  EXPECT_FALSE(anim->GetParameterJson("Die").get<bool>());
  Frames(30);  // the one-shot clip ends; its exit-time transition returns to Idle
  EXPECT_TRUE(anim->IsInState("Idle"));
  Frames(60);
  EXPECT_TRUE(anim->IsInState("Idle"));
}

TEST_F(AnimatorTest, UnconsumedTriggerStaysSetUntilResetAndConditionsCombine) {
  // Combo 1 fails the Chop transition's second condition: Attack alone is not enough.
  anim->SetInteger("Combo", 1);
  anim->SetBool("Attack", true);
  Frames(2);
  EXPECT_TRUE(anim->IsInState("Idle"));
  // Attack is still set from above, so raising Combo past 1 is enough. The comparison is strict,
  // which is why 1 itself failed.
  anim->SetInteger("Combo", 3);
  Frames(1);
  EXPECT_TRUE(anim->IsInState("Chop"));

  anim->SetTrigger("Die");
  anim->ResetTrigger("Die");
  Frames(2);
  EXPECT_TRUE(anim->IsInState("Chop"));
}

// Runs math::SmoothDamp beside the animator with a velocity of its own. The two agree step by step
// only if the animator keeps the parameter's velocity between calls. The 30 steps make 0.5 s, five
// times the 0.1 s smoothing time, enough to pass 0.99 without overshooting 1.
TEST_F(AnimatorTest, DampedFloatFollowsCriticallyDampedSmoothing) {
  const int id = Animator::StringToHash("Movement");
  float expected = 0, velocity = 0;
  for (int i = 0; i < 30; ++i) {
    anim->SetFloat(id, 1.0f, 0.1f, 1.0f / 60);
    expected = math::SmoothDamp(expected, 1.0f, velocity, 0.1f, 1.0f / 60);
    ASSERT_FLOAT_EQ(anim->GetFloat(id), expected) << "step " << i;
    ASSERT_LE(anim->GetFloat(id), 1.0f);
  }
  EXPECT_GT(anim->GetFloat(id), 0.99f);
  anim->SetFloat(id, 0.25f);  // an undamped set takes the value at once
  EXPECT_FLOAT_EQ(anim->GetFloat(id), 0.25f);
}

// Five bad calls give five warnings: three names the controller lacks and two of the wrong kind.
// The failed read returns 0 and the failed writes leave the old values, so Combo is still 2 and
// the anim trace is empty.
TEST_F(AnimatorTest, MissingOrMistypedParameterWarnsAndChangesNothing) {
  camp::test::TraceCapture trace;
  camp::test::LogCapture log;
  anim->SetBool("Start", true);
  anim->SetTrigger("BattleMode");
  EXPECT_EQ(anim->GetInteger("NormalMode"), 0);
  anim->SetBool("Movement", true);  // a float, not a bool
  anim->SetFloat("Combo", 4.0f);     // an int, not a float

  ASSERT_EQ(log.entries.size(), 5u);
  for (const auto& [level, msg] : log.entries) EXPECT_EQ(level, LogLevel::Warning) << msg;
  EXPECT_TRUE(log.Contains("Animator on 'Camp/Hero': parameter 'Start' does not exist"));
  EXPECT_TRUE(log.Contains("parameter 'Movement' is a float, not a bool"));
  EXPECT_EQ(anim->GetInteger("Combo"), 2);
  EXPECT_TRUE(trace.Of("anim").empty());

  Animator* bare = GameObject::Create("Bare")->AddComponent<Animator>();
  bare->SetBool("IsMoving", true);
  EXPECT_TRUE(log.Contains("Animator on 'Bare' has no controller"));
}

// Game code sets parameters every frame: without a controller that is one warning per animator
// and parameter, not one per frame.
TEST_F(AnimatorTest, AnAnimatorWithoutControllerWarnsOncePerParameter) {
  Animator* bare = GameObject::Create("Bare")->AddComponent<Animator>();
  Animator* other = GameObject::Create("Other")->AddComponent<Animator>();
  camp::test::LogCapture log;
  // Three calls in each of five frames make 15 calls but three messages, in the order they first
  // occurred. "IsMoving" appears twice because the two animators are counted apart.
  for (int frame = 0; frame < 5; ++frame) {
    bare->SetBool("IsMoving", true);
    bare->SetFloat("Speed", 1.0f);
    other->SetBool("IsMoving", true);
    Frames(1);
  }
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                "Animator on 'Bare' has no controller: SetBool 'IsMoving' does nothing",
                                "Animator on 'Bare' has no controller: SetFloat 'Speed' does nothing",
                                "Animator on 'Other' has no controller: SetBool 'IsMoving' does nothing"}));
}

// The repeated IsMoving and the Combo set to its default add no line, so five sets and one frame
// give four lines: three from the sets and one when the step clears Die.
TEST_F(AnimatorTest, ParameterChangesAreTracedOnlyWhenTheValueChanges) {
  camp::test::TraceCapture trace;
  anim->SetBool("IsMoving", true);
  anim->SetBool("IsMoving", true);
  anim->SetInteger("Combo", 2);  // its default: no change
  anim->SetFloat("Movement", 0.5f);
  anim->SetTrigger("Die");
  Frames(1);  // the transition consumes the trigger: a change too
  const std::vector<Json> lines = trace.Of("anim");
  const std::vector<Json> expected = {
      {{"object", "Camp/Hero"}, {"param", "IsMoving"}, {"value", true}},
      {{"object", "Camp/Hero"}, {"param", "Movement"}, {"value", 0.5}},
      {{"object", "Camp/Hero"}, {"param", "Die"}, {"value", true}},
      {{"object", "Camp/Hero"}, {"param", "Die"}, {"value", false}},
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(AnimatorTest, EventWithoutReceiverOnTheObjectIsAWarning) {
  GameObject* other = GameObject::Create("Rock");
  Animator* a = other->AddComponent<Animator>();
  a->SetController(AnimatorController::FromJson(ParseJson(kController, "test"), "test"));
  camp::test::LogCapture log;
  a->SetBool("Attack", true);
  // Stroke falls due at frame 13, the first step past 0.21 s. Hero has a receiver but stays in
  // Idle, so an entry in gCalls would mean the event went to the wrong object.
  Frames(13);
  EXPECT_TRUE(log.Contains("AnimationEvent 'Stroke' on animator 'Rock' has no receiver"));
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(AnimatorTest, RebindAndReenablingResetStateAndParameters) {
  anim->SetInteger("Combo", 5);
  anim->SetBool("IsMoving", true);
  Frames(1);
  ASSERT_TRUE(anim->IsInState("Walk"));
  // Takes effect without a frame and restores the controller's defaults, so Combo returns to 2,
  // not to 0.
  anim->Rebind();
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_EQ(anim->GetInteger("Combo"), 2);
  EXPECT_FALSE(anim->GetBool("IsMoving"));

  anim->SetBool("IsMoving", true);
  Frames(1);
  // Disabling alone keeps the state; the reset comes with enabling, and it clears the parameters
  // too.
  anim->SetEnabled(false);
  Frames(5);  // a disabled animator does not step
  EXPECT_TRUE(anim->IsInState("Walk"));
  anim->SetEnabled(true);
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_FALSE(anim->GetBool("IsMoving"));

  // With this flag the state outlives switching the object off and on. IsMoving has to be set
  // again first, because the enabling above cleared it.
  anim->keepAnimatorStateOnDisable = true;
  anim->SetBool("IsMoving", true);
  Frames(1);
  hero->SetActive(false);
  hero->SetActive(true);
  EXPECT_TRUE(anim->IsInState("Walk"));
}

// Values travel as Json through the type's dynamic accessors. A name the controller lacks shows in
// the result, null for a read and false for a write, while a value of the wrong kind throws
// LoadError.
TEST_F(AnimatorTest, ScenariosReadAndSetParametersByName) {
  const TypeInfo* type = TypeRegistry::Find("Animator");
  ASSERT_TRUE(type && type->dynamicGet && type->dynamicSet);
  EXPECT_TRUE(type->dynamicSet(anim, "IsMoving", true));
  EXPECT_TRUE(anim->GetBool("IsMoving"));
  EXPECT_TRUE(type->dynamicSet(anim, "Die", true));
  EXPECT_EQ(type->dynamicGet(anim, "Die"), Json(true));
  EXPECT_EQ(type->dynamicGet(anim, "Combo"), Json(2));
  EXPECT_TRUE(type->dynamicGet(anim, "Nope").is_null());
  EXPECT_FALSE(type->dynamicSet(anim, "Nope", 1));
  EXPECT_THROW(type->dynamicSet(anim, "Combo", "many"), LoadError);
}

// Needs an asset "anim/Test" whose default state is Idle. Paths leave out the ending
// ".controller.json", which appears in the error for the missing one.
TEST_F(AnimatorTest, ControllerComesFromTheAssetsFolderByPath) {
  Animator* a = GameObject::Create("Walker")->AddComponent<Animator>();
  LoadContext ctx("scenes/test.scene.json");
  a->GetType()->ReadField(*a, "controller", "anim/Test", ctx);
  EXPECT_EQ(a->controllerPath(), "anim/Test");
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_EQ(AnimatorController::Load("anim/Test").get(), a->controller());  // loaded once per run
  GameObject* copy = Instantiate(a->gameObject());
  EXPECT_EQ(copy->GetComponent<Animator>()->controller(), a->controller());  // copies share it

  try {
    // The new path must not be stored until the load has succeeded, or the last check would find
    // "anim/Missing".
    a->SetControllerPath("anim/Missing");
    FAIL() << "a missing controller must be refused";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("anim/Missing.controller.json"), std::string::npos) << e.what();
  }
  EXPECT_EQ(a->controllerPath(), "anim/Test");  // a refused load changes nothing
}

// Each case breaks the reference controller in one place; the message names file and JSON path.
TEST(AnimatorControllerLoad, RefusesBadFilesWithFileAndPath) {
  // The message is a fragment to search for, so a case may leave out the wording that follows the
  // JSON path.
  struct Case {
    const char* what;
    const char* patch;  // JSON merge patch applied to the good controller
    const char* message;
  };
  const Case cases[] = {
      {"unknown target state", R"({"transitions": [{"to": "Fly", "conditions": [{"param": "Die"}]}]})",
       "transitions[0].to: unknown state 'Fly'"},
      {"unknown parameter", R"({"transitions": [{"to": "Idle", "conditions": [{"param": "Jump"}]}]})",
       "transitions[0].conditions[0].param: unknown parameter 'Jump'"},
      {"mode of another kind", R"({"transitions": [{"to": "Idle", "conditions": [{"param": "IsMoving", "mode": "greater", "value": 1}]}]})",
       "transitions[0].conditions[0].mode: mode 'greater' does not apply to bool parameter 'IsMoving'"},
      {"no condition, no exit time", R"({"transitions": [{"from": "Idle", "to": "Walk"}]})",
       "transitions[0]: a transition needs conditions or an exitTime"},
      {"unknown operation", R"({"states": [{"name": "Idle", "clip": {"length": 1, "events": [{"time": 0.5, "method": "Dance"}]}}]})",
       "states[0].clip.events[0].method: unknown operation 'Dance'"},
      {"argument for a no-argument operation", R"({"states": [{"name": "Idle", "clip": {"length": 1, "events": [{"time": 0.5, "method": "Stroke", "arg": 1}]}}]})",
       "states[0].clip.events[0].method: operation 'Stroke' takes no argument"},
      {"event after the clip's end", R"({"states": [{"name": "Idle", "clip": {"length": 1, "events": [{"time": 1.5, "method": "Stroke"}]}}]})",
       "states[0].clip.events[0].time: event time"},
      {"zero-length clip", R"({"states": [{"name": "Idle", "clip": {"length": 0}}]})", "states[0].clip.length:"},
      {"unknown key", R"({"states": [{"name": "Idle", "clip": {"length": 1}, "speed": 2}]})", "states[0]: unknown key 'speed'"},
      {"unknown default state", R"({"defaultState": "Sleep"})", "defaultState: unknown state 'Sleep'"},
      {"trigger with a default", R"({"parameters": [{"name": "Die", "type": "trigger", "default": true}]})",
       "parameters[0].default: a trigger has no default"},
  };
  const Json good = ParseJson(R"({
    "parameters": [{"name": "IsMoving", "type": "bool"}, {"name": "Die", "type": "trigger"}],
    "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}}, {"name": "Walk", "clip": {"length": 1}}],
    "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"param": "IsMoving", "mode": "true"}]}]
  })", "good");
  ASSERT_NO_THROW(AnimatorController::FromJson(good, "anim/Good.controller.json"));
  for (const Case& c : cases) {
    // A merge patch replaces an array as a whole and leaves other keys alone. A "states" patch
    // thus drops Walk although the transition still leads there, and the expected message needs
    // states to be checked before transitions. Likewise the parameter patch drops IsMoving, so
    // parameters must be checked before the transitions that use them.
    Json bad = good;
    bad.merge_patch(ParseJson(c.patch, c.what));
    try {
      AnimatorController::FromJson(bad, "anim/Bad.controller.json");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const LoadError& e) {
      const std::string msg = e.what();
      EXPECT_EQ(msg.rfind("anim/Bad.controller.json: ", 0), 0u) << c.what << ": " << msg;
      EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
    }
  }
}

// Both constants are above the largest 32-bit int, 2147483647, so the expected values are cast to
// int and come out negative.
TEST(AnimatorHash, IsFnv1aOfTheName) {
  EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
  EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xE40C292Cu));
  EXPECT_NE(Animator::StringToHash("IsMoving"), Animator::StringToHash("IsSwimming"));
}

}  // namespace
