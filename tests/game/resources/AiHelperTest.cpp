/*
 * Runs an AiHelper through whole harvest trips in a small scene and judges it by three things:
 * what it carries, what the storage holds and how far it stands from home. Each test calls Build
 * first, since the accessors look their objects up in the loaded scene. Tests then change live
 * components, such as a source's respawnTime or the storage's maxCapacity, and step time with
 * Until, Seconds or Frames. Until also returns when its time runs out, so it is the expectation
 * after it that fails.
 */
#include <gmock/gmock.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/resources/AiHelper.h"
#include "game/resources/LabFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

// A helper at home (6, 0, 24) working the harvest camp's tree (Wood, health 3) into "Shed" (room
// for 3); its animator's harvesting clip strokes every 0.8 s.
class AiHelperTest : public camp::test::LabTest {
 protected:
  // Calls EngineTest's SetUp directly and only adds the assets, because the scene depends on the
  // sources and the room that each test passes to Build.
  void SetUp() override {
    EngineTest::SetUp();
    _trace = std::make_unique<camp::test::TraceCapture>();
    AddLabAssets();
  }

  // `sources` is pasted into the helper's JSON as it stands, so it must be the text of a JSON
  // array. The stack has 1 × 1 × 3 places, enough for the three items of one tree.
  void Build(const std::string& sources = R"([{"ref": "Tree"}])", int shedRoom = 3) {
    extra.clear();
    extra.push_back(ParseJson(R"({"name": "Nav", "components": [{"type": "NavMeshSurface", "walkableLayers": [0]}]})", "nav.json"));
    extra.push_back(ParseJson(R"({"name": "Shed", "position": [8, 0, 24],
      "components": [{"type": "ResourceStorage", "myStorageData": {"fileName": "Shed"}, "storageResourceType": "Wood",
                      "maxCapacity": )" + std::to_string(shedRoom) + R"(, "flexGrid": {"ref": "Shed/Grid"}}],
      "children": [{"name": "Grid", "components": [{"type": "GridLayout3D", "columns": 3, "rows": 3}]}]})", "shed.json"));
    extra.push_back(ParseJson(R"({"name": "Helper", "position": [6, 0, 24],
      "components": [{"type": "Animator", "controller": "anim/Helper"},
                     {"type": "NavMeshAgent", "speed": 6, "acceleration": 40, "angularSpeed": 720},
                     {"type": "AiHelper", "agent": {"ref": "Helper"}, "allResourcePoints": )" + sources + R"(,
                      "stackPoint": {"ref": "Helper/Stack"}, "resourceStorage": {"ref": "Shed"}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5], "components": [{"type": "GridLayout3D", "columns": 1, "rows": 1, "layers": 3}]}]})",
                              "helper.json"));
    LoadLab(false);
    Frames(1);
  }

  static AiHelper& Helper() { return *Object("Helper").GetComponent<AiHelper>(); }
  static ResourceStorage& Shed() { return *Object("Shed").GetComponent<ResourceStorage>(); }
  // Repeats the position that Build gives the helper; the two must change together.
  static float FromHome() { return math::Distance(Object("Helper").transform().position(), Vector3(6, 0, 24)); }
  /// The children of `object`'s child `child`, in order.
  static std::vector<Transform*> Children(const char* object, const char* child) {
    std::vector<Transform*> out;
    Transform* parent = Object(object).transform().Find(child);
    for (int i = 0; i < parent->childCount(); ++i) out.push_back(parent->GetChild(i));
    return out;
  }
  /// Runs frames until `done` holds or `limit` seconds pass; the seconds it took.
  template <class F>
  static double Until(F done, double limit) {
    // Counts game time, not wall time. A condition that already holds gives 0 without running a
    // frame, and a wait can overrun `limit` by part of a frame.
    const double start = Time::timeAsDouble();
    while (!done() && Time::timeAsDouble() - start < limit) Frames(1);
    return Time::timeAsDouble() - start;
  }
};

TEST_F(AiHelperTest, HarvestsASourceUpWithThreeStrokesThenUnloadsOneItemPerFrameLastFirst) {
  Build();
  // Short enough for the tree to be back when the helper returns for its second harvest.
  Provider("Tree").respawnTime = 2;
  Until([] { return Helper().CarriedCount() == 3; }, 20);
  EXPECT_TRUE(Provider("Tree").IsInRecovery());
  const std::vector<Transform*> picked = Children("Helper", "Stack");
  ASSERT_EQ(picked.size(), 3u);

  Until([] { return Shed().StoredCount() > 0; }, 20);
  EXPECT_LT(FromHome(), 1.5f);
  std::vector<std::int64_t> frames{Time::frameCount()};
  while (Shed().StoredCount() < 3 && frames.size() < 10) {
    Frames(1);
    // Notes at most one frame per pass: if the count went from 1 to 3 in one frame, only two
    // frames would be noted and the size check below would fail.
    if (Shed().StoredCount() > static_cast<int>(frames.size())) frames.push_back(Time::frameCount());
  }
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1], frames[0] + 1);
  EXPECT_EQ(frames[2], frames[1] + 1);
  EXPECT_EQ(Helper().CarriedCount(), 0);
  const std::vector<Transform*> stored = Children("Shed", "Grid");
  // Compares pointers, so the very objects picked must arrive in the storage, not new ones of the
  // same kind.
  EXPECT_THAT(stored, ::testing::ElementsAre(picked[2], picked[1], picked[0]));

  // It rests 1 s, then walks back to the source (regrown by then) and harvests again.
  Seconds(0.9);
  EXPECT_LT(FromHome(), 1.5f);
  Until([] { return Helper().CarriedCount() > 0; }, 10);
  EXPECT_EQ(Helper().CarriedCount(), 1);
}

TEST_F(AiHelperTest, WithEverySourceRegrowingItRestsAtHome) {
  Build();
  Provider("Tree").respawnTime = 1000;
  Until([] { return Shed().StoredCount() == 3; }, 30);
  Seconds(20);
  EXPECT_LT(FromHome(), 1.5f);
  EXPECT_EQ(Helper().CarriedCount(), 0);
  EXPECT_EQ(Shed().StoredCount(), 3);
}

TEST_F(AiHelperTest, WithNoSourcesItWalksHomeAndKeepsRestingWithoutComplaint) {
  camp::test::LogCapture log;
  Build("[]");
  // About 15 units from home, so only a real walk can bring it within 1.5.
  Object("Helper").transform().SetPosition({0, 0, 10});
  Seconds(10);
  EXPECT_LT(FromHome(), 1.5f);
  EXPECT_EQ(Shed().StoredCount(), 0);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

TEST_F(AiHelperTest, AFullStorageHoldsTheHelperAtHomeUntilAPlaceFrees) {
  Build(R"([{"ref": "Tree"}])", 1);
  Provider("Tree").respawnTime = 1000;
  Until([] { return Shed().StoredCount() == 1; }, 30);
  Seconds(5);
  EXPECT_EQ(Helper().CarriedCount(), 2);
  EXPECT_TRUE(Object("Shed").activeSelf());
  Shed().maxCapacity = 2;
  // Allows 0.2 s between two asks plus one frame of 1/60 s, about 0.217 s. Until gives up only
  // after 1 s, so a helper that stops asking fails here.
  EXPECT_LE(Until([] { return Shed().StoredCount() == 2; }, 1), 0.2 + 1.0 / 60 + 1e-6);  // the next ask, to the frame
  EXPECT_EQ(Helper().CarriedCount(), 1);
}

TEST_F(AiHelperTest, ASourceUsedUpWhileTheHelperWalksIsNoticedOnArrival) {
  Build(R"([{"ref": "Tree"}, {"ref": "Bush"}])");
  Provider("Tree").respawnTime = 1000;
  Provider("Bush").respawnTime = 1000;
  Seconds(1.1);  // it has chosen and set off
  // Empties both sources behind the helper's back. With a respawn time of 1000 s neither regrows
  // during the 20 s below, so a carried item could only come from a used-up source.
  for (int i = 0; i < 3; ++i) {
    Provider("Tree").GiveCollectibleToAi();
    Provider("Bush").GiveCollectibleToAi();
  }
  Seconds(20);
  EXPECT_EQ(Helper().CarriedCount(), 0);
  EXPECT_LT(FromHome(), 1.5f);
}

}  // namespace
}  // namespace game
