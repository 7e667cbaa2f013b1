// The three motions of a collectible, its trip back to the pool, the firefly swarm and the popup.
#include "engine/core/Time.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/resources/Collectible.h"
#include "game/resources/CollectibleUI.h"
#include "game/resources/FireFlies.h"
#include "game/resources/ResourcesFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class CollectibleTest : public camp::test::ResourcesTest {
 protected:
  // ASSERT macros need a void function, so a null is reported here and still returned to the
  // caller.
  static Collectible* Spawn(ResourceType kind, const Vector3& at = {0, 0, 0}) {
    Collectible* c = ResourceUIManager::SpawnCollectibleAt(at, kind);
    EXPECT_NE(c, nullptr);
    return c;
  }
  // All five conditions have to hold together. A tween left on the transform, for one, would go on
  // moving the object after the pool hands it out again.
  static bool InPool(const Collectible& c) {
    return !c.gameObject().activeSelf() && !c.enabled() && c.transform().parent() == &Pool().transform() &&
           !c.Collider->enabled() && !Tweens::IsTweening(&c.transform());
  }
};

// Checks each axis on its own against an absolute tolerance, so one call can report up to three
// failures.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CollectibleTest, LandingJumpEndsAtThePointThenSpinsWithTheColliderOn) {
  Collectible* c = Spawn(ResourceType::Wood, {0, 0, 0});
  int landed = 0;
  c->JumpAndRotate({2, 0, 1}, [&] { ++landed; });
  // Half of the 0.5 s jump, near the top of the hop; the 0.26 s further down ends just past the
  // landing, at 0.51 s.
  Seconds(0.25);
  EXPECT_GT(c->transform().position().y, 1.0f);  // well up in a hop of height 2
  // Both calls come during the jump and must be ignored: their actions fail the test if they ever
  // run, and the landing point checked below is still that of the first jump.
  c->FollowTarget(Player(), [] { ADD_FAILURE() << "a flight started mid-jump"; });
  c->JumpAndRotate({9, 9, 9}, [] { ADD_FAILURE() << "a second jump started mid-jump"; });
  EXPECT_FALSE(c->enabled());
  Seconds(0.26);
  ExpectNear(c->transform().position(), {2, 0, 1});
  EXPECT_EQ(landed, 1);
  EXPECT_TRUE(c->isReached());
  EXPECT_TRUE(c->Collider->enabled());
  float yaw = c->transform().eulerAngles().y;
  for (int quarter = 0; quarter < 8; ++quarter) {  // a quarter turn at 200 degrees per second, without end
    // Eight steps of 0.225 s make 1.8 s, one full turn at 200 degrees per second, so an even spin
    // covers 45 degrees a step. DeltaAngle keeps the step over 360 positive: from 340 to 25 it
    // gives 45. The bound of 10 leaves room for an uneven pace.
    Seconds(0.225);
    const float now = c->transform().eulerAngles().y;
    EXPECT_GT(math::DeltaAngle(yaw, now), 10) << "quarter " << quarter;
    yaw = now;
  }
  // A full turn has passed since the landing, so a tween still running here means that the spin
  // repeats.
  EXPECT_TRUE(Tweens::IsTweening(&c->transform()));
}

TEST_F(CollectibleTest, TransferJumpLandsAtRestWithTheScaleBackAndThenAcceptsAFlight) {
  Collectible* c = Spawn(ResourceType::BlueBerry, {4, 0, 0});
  // A yaw other than 0, so that the reset made by JumpAt can be seen.
  c->transform().SetEulerAngles({0, 45, 0});
  int landed = 0;
  c->JumpAt({0, 1, 6}, [&] { ++landed; });
  EXPECT_NEAR(c->transform().eulerAngles().y, 0, 1e-3);  // the tumble starts from no rotation
  Seconds(0.2);
  EXPECT_GT(c->transform().localScale().x, 1.01f);  // the pulse
  // Brings the time to 0.71 s, just past the end of the 0.7 s jump.
  Seconds(0.51);
  ExpectNear(c->transform().position(), {0, 1, 6});
  ExpectNear(c->transform().localScale(), {1, 1, 1});
  EXPECT_EQ(landed, 1);
  EXPECT_TRUE(c->isReached());
  EXPECT_FALSE(c->Collider->enabled());  // only a landed harvest drop switches it on
  Seconds(0.4);  // the tumble (0.1 s late, five times 0.2 s) outlasts the jump
  // The waits add up to 0.2 + 0.51 + 0.4 = 1.11 s, just past the tumble's end at 0.1 + 5 × 0.2 =
  // 1.1 s.
  EXPECT_FALSE(Tweens::IsTweening(&c->transform()));
  EXPECT_NEAR(c->transform().eulerAngles().y, 270, 0.01);
}

TEST_F(CollectibleTest, BothJumpsLandOnTheWorldPointWhateverTheParent) {
  GameObject* holder = GameObject::Create("Holder");
  // Shift, turn and scale together make a mix-up of local and world space visible: the point (1,
  // 0, 5) taken as local to this holder would be (20, 2, -5) in the world.
  holder->transform().SetPosition({10, 2, -3});
  holder->transform().SetEulerAngles({0, 90, 0});
  holder->transform().SetLocalScale({2, 2, 2});
  for (bool transfer : {false, true}) {
    Collectible* c = Spawn(ResourceType::Wood);
    c->transform().SetParent(&holder->transform());
    if (transfer)
      c->JumpAt({1, 0, 5});
    else
      c->JumpAndRotate({1, 0, 5});
    // Long enough for either jump, 0.5 s for the harvest drop and 0.7 s for the transfer.
    Seconds(0.75);
    ExpectNear(c->transform().position(), {1, 0, 5}, 1e-3f);
    c->Release();
  }
}

TEST_F(CollectibleTest, FlightEndsWithinHalfAUnitOfThePointAboveTheTargetAndReturnsAtOnce) {
  Collectible* c = Spawn(ResourceType::Wood, {-6, 0, 0});
  // Gives the object a parent first, so that the null parent checked after FollowTarget shows that
  // the flight detached it.
  c->transform().SetParent(&Ledger().transform());
  int first = 0;
  Vector3 at{0};
  bool wasInPoolAtArrival = true;
  c->FollowTarget(Player(), [&] {
    ++first;
    at = c->transform().position();
    wasInPoolAtArrival = InPool(*c);
  });
  // The first flight is still under way, so this call must change nothing; its action fails the
  // test if it runs.
  c->FollowTarget(Player(), [] { ADD_FAILURE() << "the second flight's action ran"; });
  EXPECT_EQ(c->transform().parent(), nullptr);  // flies in world space
  const Vector3 destination = Player().position() + Vector3(0, 0.5f, 0);
  for (int i = 0; i < 120 && first == 0; ++i) {
    const float before = math::Distance(c->transform().position(), destination);
    Frames(1);
    // Distances are compared only until the arrival. After it the object is back in the pool and
    // its position says nothing about the flight.
    if (first == 0) {
      EXPECT_GE(before - math::Distance(c->transform().position(), destination), 0);
    }
  }
  ASSERT_EQ(first, 1);
  EXPECT_LE(math::Distance(at, destination), 0.5f);
  // Each step covers the share fixedDeltaTime × Speed of the distance left, and the step before
  // arrival began more than 0.5 away. With a share of 0.1, for instance, a step from 0.51 ends at
  // 0.459, above the bound of 0.45. A smaller distance would mean that the flight went on after it
  // should have ended.
  EXPECT_GT(math::Distance(at, destination), 0.5f * (1 - Time::fixedDeltaTime() * Collectible::Speed) - 1e-4f);
  EXPECT_FALSE(wasInPoolAtArrival);  // the action runs before the return
  EXPECT_TRUE(InPool(*c));
  // Thirty more frames give a second call of the action time to show up.
  Frames(30);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(ResourceUIManager::SpawnCollectibleAt({0, 0, 0}, ResourceType::Wood), c);
}

TEST_F(CollectibleTest, AFlightFollowsAMovingTarget) {
  Collectible* c = Spawn(ResourceType::Wood, {0, 0, -8});
  bool arrived = false;
  c->FollowTarget(Player(), [&] { arrived = true; });
  for (int i = 0; i < 60 && !arrived; ++i) {
    // Moves the target before each frame, by up to 3 units over the 60 frames allowed, so the
    // flight has a new destination at every step.
    Player().SetPosition(Player().position() + Vector3(0, 0, 0.05f));
    Frames(1);
  }
  ASSERT_TRUE(arrived);
  EXPECT_GT(Player().position().z, 0.5f);
}

TEST_F(CollectibleTest, ATargetDestroyedMidFlightSendsTheObjectBackWithoutItsCall) {
  GameObject* helper = GameObject::Create("Helper");
  // Far enough away that the flight is still under way after the three frames before Destroy.
  helper->transform().SetPosition({0, 0, 20});
  Collectible* c = Spawn(ResourceType::Wood, {0, 0, 0});
  c->FollowTarget(helper->transform(), [] { ADD_FAILURE() << "arrived at a destroyed target"; });
  Frames(3);
  Destroy(helper);
  Frames(3);
  EXPECT_TRUE(InPool(*c));
}

TEST_F(CollectibleTest, AReleasedCollectibleComesBackCleanFromAnyMotion) {
  Collectible* c = Spawn(ResourceType::StarFruit);
  c->JumpAndRotate({1, 0, 0}, [] { ADD_FAILURE() << "the jump of a released object landed"; });
  // Releases the object in the middle of the 0.5 s jump, with its landing action still pending.
  Seconds(0.2);
  c->Release();
  EXPECT_TRUE(InPool(*c));
  Collectible* again = Spawn(ResourceType::StarFruit);
  ASSERT_EQ(again, c);
  EXPECT_TRUE(c->gameObject().activeSelf());
  EXPECT_TRUE(c->isReached());
  EXPECT_FALSE(c->Collider->enabled());
  EXPECT_FALSE(Tweens::IsTweening(&c->transform()));
  // Outlasts what was left of the first jump, so a landing action that survived the release would
  // run here and fail the test.
  Seconds(1);

  c->FollowTarget(Player(), [] { ADD_FAILURE() << "a released flight's action ran"; });
  Frames(2);
  c->Release();
  EXPECT_TRUE(InPool(*c));
  // The same object flies again, so an action kept from the released flight would run at this
  // arrival.
  ASSERT_EQ(Spawn(ResourceType::StarFruit, {-3, 0, 0}), c);
  int arrivals = 0;
  c->FollowTarget(Player(), [&] { ++arrivals; });
  Seconds(2);
  EXPECT_EQ(arrivals, 1);  // only the new flight's action
}

TEST_F(CollectibleTest, AnArrivalActionThatReleasesTheObjectReleasesItOnce) {
  Collectible* c = Spawn(ResourceType::Wood, {0, 0, 0});
  camp::test::LogCapture log;
  // The flight returns the object itself once the action has run, so the release made here comes
  // first and the later one must be harmless and log no error.
  c->FollowTarget(Player(), [c] { c->Release(); });
  Seconds(1);
  EXPECT_TRUE(InPool(*c));
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(CollectibleTest, ACaughtSwarmLightsTheAuraAndStaysOutOfThePoolUntilItEnds) {
  auto* swarm = dynamic_cast<FireFlies*>(Spawn(ResourceType::FireFlies, {-2, 0, 0}));
  ASSERT_NE(swarm, nullptr);
  int collected = 0, arrived = 0;
  swarm->AddCollectedAction([&] { ++collected; });
  swarm->FollowTarget(Player(), [&] {
    ++arrived;
    EXPECT_EQ(collected, 0);  // the spawner hears of it after the collector
  });
  for (int i = 0; i < 120 && arrived == 0; ++i) Frames(1);
  ASSERT_EQ(arrived, 1);
  EXPECT_EQ(collected, 1);
  const double caughtAt = Time::timeAsDouble();
  EXPECT_EQ(swarm->transform().parent(), &Player());
  EXPECT_TRUE(swarm->auraParticle->isPlaying());
  EXPECT_FALSE(swarm->fireflies->gameObject().activeSelf());
  EXPECT_TRUE(swarm->gameObject().activeSelf());
  EXPECT_TRUE(swarm->isFading());

  // A refill during the aura gets another instance, never the one still being hidden.
  Collectible* refill = Spawn(ResourceType::FireFlies);
  EXPECT_NE(refill, swarm);
  refill->Release();

  Seconds(1.9);
  EXPECT_TRUE(swarm->gameObject().activeSelf());
  // Waits for what is left of the 2 s aura, measured from the catch, because the earlier wait may
  // have ended on a frame later than 1.9 s. The extra 0.02 s covers the last frame.
  Seconds(2.0 - (Time::timeAsDouble() - caughtAt) + 0.02);
  EXPECT_FALSE(swarm->gameObject().activeSelf());
  EXPECT_EQ(swarm->transform().parent(), &Pool().transform());
  EXPECT_TRUE(swarm->fireflies->gameObject().activeSelf());  // the next spawn shows a swarm
  EXPECT_FALSE(swarm->hasCollectedAction());
  EXPECT_EQ(collected, 1);
  // Both instances are idle now; the pool hands them out again.
  Collectible* a = Spawn(ResourceType::FireFlies);
  Collectible* b = Spawn(ResourceType::FireFlies);
  // Either order is accepted, so the test does not depend on which idle instance the pool hands
  // out first.
  EXPECT_TRUE((a == swarm && b == refill) || (a == refill && b == swarm));
}

TEST_F(CollectibleTest, ASwarmWithoutASpawnersCallGoesBackAtOnce) {
  auto* swarm = dynamic_cast<FireFlies*>(Spawn(ResourceType::FireFlies));
  ASSERT_NE(swarm, nullptr);
  // This swarm was never caught and has no collected action, so there is no aura to wait for and
  // it must be inactive without a single frame passing.
  swarm->Release();
  EXPECT_FALSE(swarm->gameObject().activeSelf());
  EXPECT_EQ(Spawn(ResourceType::FireFlies), swarm);
}

TEST_F(CollectibleTest, APopupShowsPlusNRisesAndIsBackInItsPoolAfterOnePointFourFiveSeconds) {
  auto* so = dynamic_cast<PooledObjectSO*>(AssetDatabase::LoadAsset("data/TestPopup"));
  ASSERT_NE(so, nullptr);
  auto* popup = dynamic_cast<CollectibleUI*>(Pool().GetFromPool(*so));
  ASSERT_NE(popup, nullptr);
  Sprite* wood = ScriptableObject::CreateInstance<Sprite>();
  // Puts a recognisable sprite into the first ledger entry, which has to be the one for Wood, the
  // kind shown below.
  Ledger().allResources[0].resourceImage = wood;
  const Vector3 before = popup->transform().position();
  popup->SpawnUI(ResourceType::Wood, 3);
  EXPECT_EQ(popup->qtyText->text, "+3");
  EXPECT_EQ(popup->image->sprite.Get(), wood);
  EXPECT_EQ(popup->transform().parent(), Ledger().collectibleUiParent.Get());
  const Vector3 start = popup->transform().position();
  const double shownAt = Time::timeAsDouble();

  Seconds(0.5);
  EXPECT_GT(popup->transform().position().y, start.y + 100);
  ExpectNear(popup->transform().localScale(), {1, 1, 1});
  // Both waits are counted from `shownAt`, so frame rounding does not add up: still visible at 1.4
  // s, gone at 1.45 s. The 1e-6 keeps rounding from ending the second wait just short.
  Seconds(1.4 - (Time::timeAsDouble() - shownAt));
  EXPECT_TRUE(popup->gameObject().activeSelf());
  Seconds(1.45 - (Time::timeAsDouble() - shownAt) + 1e-6);
  EXPECT_FALSE(popup->gameObject().activeSelf());
  ExpectNear(popup->transform().position(), before);  // back where it first stood
  EXPECT_EQ(Pool().GetFromPool(*so), popup);
}

// The camp's collectibles: the transfer jump pulses the object to an absolute 1.5 and back, so each
// stands at scale 1 with its size on its model; the trigger the collector touches keeps the world
// sphere it had when the sizes sat on the root (0.5 times the largest axis of the old root scale).
TEST_F(CollectibleTest, CampCollectiblesPulseToOneAndAHalfTimesTheirSizeAndKeepTheirTriggerSphere) {
  struct Case {
    const char* prefab;
    Vector3 model;  // the drawn size, in world units
    // Half the largest axis of `model`: wood has 0.4 as its largest, so 0.2, and the flat coin has
    // 0.6, so 0.3.
    float trigger;  // world radius of the trigger sphere
  } cases[] = {{"prefabs/WoodCollectible", {0.3f, 0.4f, 0.3f}, 0.2f},        {"prefabs/CoinCollectible", {0.6f, 0.08f, 0.6f}, 0.3f},
               {"prefabs/BlueBerryCollectible", {0.4f, 0.4f, 0.4f}, 0.2f},   {"prefabs/DurianFruitCollectible", {0.6f, 0.6f, 0.6f}, 0.3f},
               {"prefabs/StarFruitCollectible", {0.45f, 0.45f, 0.45f}, 0.225f}, {"prefabs/FireFliesCollectible", {0.3f, 0.3f, 0.3f}, 0.15f},
               {"prefabs/BluePotionCollectible", {0.35f, 0.25f, 0.35f}, 0.175f}, {"prefabs/RedPotionCollectible", {0.35f, 0.25f, 0.35f}, 0.175f},
               {"prefabs/PurplePotionCollectible", {0.35f, 0.25f, 0.35f}, 0.175f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    const GameObject* prefab = AssetDatabase::LoadPrefab(c.prefab);
    ASSERT_NE(prefab, nullptr);
    GameObject* go = Instantiate(*prefab, Vector3(3, 0, 0), Quaternion(1, 0, 0, 0));
    auto* item = go->GetComponent<Collectible>();
    ASSERT_NE(item, nullptr);
    ExpectNear(go->transform().localScale(), {1, 1, 1});
    const auto* renderer = go->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // lossyScale includes the scale of the parents, so this is the size in the world and it also
    // follows the pulse of the root.
    ExpectNear(renderer->transform().lossyScale(), c.model);
    const auto* trigger = go->GetComponent<SphereCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);
    ExpectNear(trigger->bounds().extents, Vector3(c.trigger));
    item->JumpAt({0, 0, 6});
    Seconds(0.2);  // the top of the pulse
    // The tolerance is wide because a frame may fall just beside the peak.
    ExpectNear(renderer->transform().lossyScale(), c.model * 1.5f, 0.03f);
    // 0.75 s in all, past the jump's end at 0.7 s. The tumble still runs then, but turning changes
    // neither the scale nor the extents of a sphere.
    Seconds(0.55);
    ExpectNear(renderer->transform().lossyScale(), c.model);
    ExpectNear(trigger->bounds().extents, Vector3(c.trigger));
  }
}

}  // namespace
}  // namespace game
