/*
 * A camera looks down at the player through a roof, and the tests step frames to follow the
 * result: the sight fades the roof and, if it carries a Ceiling, announces its zone, whose
 * contents hide. The announcement names only the zone and flips the contents, so the same call
 * hides and shows, and the two must stay paired. Listeners sit on a static event, shared by the
 * tests of one process.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ScriptableObject.h"
#include "game/visibility/AutoTransparent.h"
#include "game/visibility/Ceiling.h"
#include "game/visibility/ClearSight.h"
#include "game/visibility/SeeThroughObject.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

// A camera above the player, a roof between them, and zone contents under it and elsewhere.
class SeeThroughTest : public camp::test::EngineTest {
 protected:
  static constexpr int kCeilingLayer = 13;

  void SetUp() override {
    EngineTest::SetUp();
    _glass = ScriptableObject::CreateInstance<Material>();
    _glass->name = "Glass";
    player = GameObject::Create("Player");
    GameObject* cam = GameObject::Create("Cam");
    cam->transform().SetPosition({0, 10, 0});
    sight = cam->AddComponent<ClearSight>();
    sight->_target = &player->transform();
    sight->_transparentMaterial = _glass;
    sight->_distanceToPlayer = 20;
    sight->_layerMask = LayerMask{1u << kCeilingLayer};
    roofMaterial = MakeMaterial("Thatch", {0.5f, 0.25f, 0, 1});
    roof = MakeRoof("Roof", 5, Floor::HutArea);
    deco = MakeContent("Deco", Floor::HutArea);
    labDeco = MakeContent("LabDeco", Floor::LabArea);
  }

  // Texture and scale are set so that a see-through copy that failed to take them over would be
  // noticed.
  static Material* MakeMaterial(const std::string& name, const Color& color) {
    auto* m = ScriptableObject::CreateInstance<Material>();
    m->name = name;
    m->color = color;
    m->mainTexture = "thatch";
    m->mainTextureScale = {2, 3};
    return m;
  }
  // The box is 4 wide and centred on x = z = 0, so the line from the camera straight down to the
  // player crosses it at the heights used here. Without a zone the roof gets no Ceiling. Roofs
  // share one material, so a fade written to it would alter them together.
  GameObject* MakeRoof(const std::string& name, float y, std::optional<Floor> zone) {
    GameObject* go = GameObject::Create(name);
    go->layer = kCeilingLayer;
    go->transform().SetPosition({0, y, 0});
    go->AddComponent<BoxCollider>()->SetSize({4, 0.5f, 4});
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(roofMaterial);
    if (zone) go->AddComponent<Ceiling>()->myFloor = *zone;
    return go;
  }
  // Contents have no collider and are not on the ceiling layer, so the sight does not meet them.
  // Each has its own material, so its alpha tells of its own fade.
  static SeeThroughObject* MakeContent(const std::string& name, Floor zone) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial(name + "Look", {1, 1, 1, 1}));
    auto* s = go->AddComponent<SeeThroughObject>();
    s->myFloor = zone;
    return s;
  }
  static bool Drawn(Component* c) { return c->GetComponent<Renderer>()->enabled(); }
  static bool Drawn(GameObject* go) { return go->GetComponent<Renderer>()->enabled(); }
  static float Alpha(Component* c) { return c->GetComponent<Renderer>()->materials()[0]->color.a; }
  // Null until the sight has first met the object, since MakeRoof adds no AutoTransparent.
  static AutoTransparent* See(GameObject* go) { return go->GetComponent<AutoTransparent>(); }
  // The line from (0, 10, 0) to (100, 0, 0) is still at y = 9.8 when it passes the roof's edge at
  // x = 2, well above the roof at 5.
  void LookAway() { player->transform().SetPosition({100, 0, 0}); }

  Material* _glass = nullptr;
  Material* roofMaterial = nullptr;
  GameObject* player = nullptr;
  ClearSight* sight = nullptr;
  GameObject* roof = nullptr;
  SeeThroughObject* deco = nullptr;
  SeeThroughObject* labDeco = nullptr;
};

TEST_F(SeeThroughTest, ARoofInTheWayFadesAndHidesItsZoneThenComesBackWhenTheViewClears) {
  Frames(1);  // met for the first time: only prepared
  ASSERT_TRUE(See(roof));
  EXPECT_EQ(roof->GetComponent<Renderer>()->sharedMaterial(), roofMaterial);
  EXPECT_TRUE(deco->IsShown());

  Frames(1);  // met again: see-through, the zone hides
  Material* copy = roof->GetComponent<Renderer>()->sharedMaterial();
  ASSERT_NE(copy, roofMaterial);
  EXPECT_EQ(copy->mainTexture, "thatch");
  EXPECT_EQ(copy->mainTextureScale, Vector2(2, 3));
  EXPECT_FALSE(deco->IsShown());
  EXPECT_TRUE(labDeco->IsShown());
  // IsShown flips at once, while the renderer follows later; hence the wait before Drawn.
  Frames(2);
  EXPECT_FALSE(Drawn(deco));
  EXPECT_FLOAT_EQ(Alpha(deco), 0);
  EXPECT_TRUE(Drawn(labDeco));

  Frames(15);  // 0.2 s fade down to 0.3
  EXPECT_NEAR(See(roof)->Opacity(), 0.3f, 0.04f);
  EXPECT_NEAR(copy->color.a, See(roof)->Opacity(), 1e-6f);
  EXPECT_FLOAT_EQ(copy->color.r, 0.5f);
  EXPECT_TRUE(Drawn(roof));  // only a target of 0 switches it off
  EXPECT_EQ(roofMaterial->color, Color(0.5f, 0.25f, 0, 1));  // the own material is never faded

  LookAway();
  // The own material comes back only once the fade has ended; restoring it midway would make the
  // roof jump to opaque.
  Frames(30);  // half of the 0.6 s fade back
  EXPECT_TRUE(See(roof)->IsSeeThrough());
  EXPECT_GT(See(roof)->Opacity(), 0.5f);
  Frames(40);
  EXPECT_FALSE(See(roof)->IsSeeThrough());
  EXPECT_EQ(roof->GetComponent<Renderer>()->sharedMaterial(), roofMaterial);
  EXPECT_TRUE(deco->IsShown());
  Frames(2);
  EXPECT_TRUE(Drawn(deco));
  EXPECT_FLOAT_EQ(Alpha(deco), 1);
}

TEST_F(SeeThroughTest, AnObjectMetInOneFrameOnlyKeepsItsLookAndRaisesNothing) {
  Frames(1);
  LookAway();
  Frames(30);
  EXPECT_FALSE(See(roof)->IsSeeThrough());
  EXPECT_EQ(roof->GetComponent<Renderer>()->sharedMaterial(), roofMaterial);
  EXPECT_EQ(roofMaterial->color, Color(0.5f, 0.25f, 0, 1));
  EXPECT_TRUE(deco->IsShown());
  EXPECT_TRUE(Drawn(deco));
}

TEST_F(SeeThroughTest, ATargetOfZeroSwitchesTheRendererOffUntilItFadesBackIn) {
  sight->_targetTransparency = 0;
  Frames(20);
  EXPECT_LE(See(roof)->Opacity(), 0);
  EXPECT_FALSE(Drawn(roof));
  LookAway();
  // The renderer must be on again from the start of the fade-in, or the fade would run unseen.
  Frames(1);
  EXPECT_TRUE(Drawn(roof));
  Frames(45);
  EXPECT_FALSE(See(roof)->IsSeeThrough());
  EXPECT_TRUE(Drawn(roof));
}

TEST_F(SeeThroughTest, FadeTimesOfZeroJumpToTheEnd) {
  sight->_fadeOutTimeout = 0;
  sight->_fadeInTimeout = 0;
  Frames(3);
  EXPECT_FLOAT_EQ(See(roof)->Opacity(), 0.3f);
  LookAway();
  Frames(1);
  EXPECT_FLOAT_EQ(See(roof)->Opacity(), 1);
  Frames(1);
  EXPECT_FALSE(See(roof)->IsSeeThrough());
  EXPECT_TRUE(deco->IsShown());
}

TEST_F(SeeThroughTest, TwoRoofsOfOneZoneToggleItTwiceAndARoofWithoutCeilingTogglesNothing) {
  GameObject* upper = MakeRoof("Upper", 8, Floor::HutArea);
  GameObject* plain = MakeRoof("Plain", 2, std::nullopt);
  // The roofs stand in one line at 8, 5 and 2, so the sight must find more than the nearest. Two
  // carry the hut zone, which goes from shown to hidden to shown.
  Frames(2);
  EXPECT_TRUE(See(upper)->IsSeeThrough());
  EXPECT_TRUE(See(plain)->IsSeeThrough());
  EXPECT_TRUE(deco->IsShown());  // hidden by one roof, shown again by the other
  Frames(3);
  EXPECT_TRUE(Drawn(deco));
}

TEST_F(SeeThroughTest, EachToggleCancelsTheOtherDirectionsFadesAndPendingSwitchOff) {
  sight->_target = nullptr;  // the zone is toggled by hand here
  deco->IsMyFloorInvisible(Floor::HutArea);
  // No frame runs between the two calls, so the first one's switch-off is still pending. If it
  // survived, the frames below would let it turn the shown deco off.
  deco->IsMyFloorInvisible(Floor::HutArea);  // back before the switch-off is due
  Frames(5);
  EXPECT_TRUE(deco->IsShown());
  EXPECT_TRUE(Drawn(deco));
  EXPECT_FLOAT_EQ(Alpha(deco), 1);

  deco->IsMyFloorInvisible(Floor::HutArea);
  Frames(5);
  deco->IsMyFloorInvisible(Floor::HutArea);
  deco->IsMyFloorInvisible(Floor::HutArea);  // hidden again: the fade-in just started is cancelled
  Frames(5);
  EXPECT_FALSE(Drawn(deco));
  EXPECT_FLOAT_EQ(Alpha(deco), 0);
  deco->IsMyFloorInvisible(Floor::LabArea);  // another zone: nothing
  EXPECT_FALSE(deco->IsShown());
}

TEST_F(SeeThroughTest, ARoofSwitchedOffWhileSeeThroughGivesItsZoneBack) {
  Frames(2);
  ASSERT_FALSE(deco->IsShown());
  // Checked with no frame in between: zone and material return inside the call itself. Without
  // that flip the zone would stay hidden, and its next flip would go the wrong way.
  roof->SetActive(false);
  EXPECT_TRUE(deco->IsShown());
  EXPECT_EQ(roof->GetComponent<Renderer>()->sharedMaterial(), roofMaterial);
  Frames(3);
  EXPECT_TRUE(Drawn(deco));
}

TEST_F(SeeThroughTest, DestroyedZoneContentsAreNoLongerCalled) {
  sight->_target = nullptr;
  // One listener each for deco and labDeco; a higher count would mean an earlier test left some on
  // the static event.
  EXPECT_EQ(ClearSight::OnFloorFound.count(), 2u);
  Destroy(&deco->gameObject());
  Frames(1);  // destroyed at the end of this frame
  EXPECT_EQ(ClearSight::OnFloorFound.count(), 1u);
  ClearSight::CallFloorFound(Floor::HutArea);
  ClearSight::CallFloorFound(Floor::LabArea);
  EXPECT_FALSE(labDeco->IsShown());
}

TEST_F(SeeThroughTest, WithoutATransparentMaterialTheRoofStaysOpaqueAndOneErrorIsLogged) {
  sight->_transparentMaterial = nullptr;
  camp::test::LogCapture log;
  // The roof stays in the way for all four frames, so a single error shows that it is not logged
  // per frame.
  Frames(4);
  EXPECT_FALSE(See(roof)->IsSeeThrough());
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_TRUE(deco->IsShown());
}

}  // namespace
}  // namespace game
