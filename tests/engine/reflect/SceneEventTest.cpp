/*
 * Checks events whose calls are bound in a scene file next to listeners added at run time. The
 * fixture loads a scene in which Src carries two events aimed at objects A and B; the tests invoke
 * them and read what the probes recorded in the shared SceneCalls list. Bound calls come first, in
 * file order, followed by run-time listeners. Removal, destroyed targets and writing an event back
 * to JSON are covered too.
 */
#include <gmock/gmock.h>

#include "../scene/SceneTestTypes.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using camp::test::SceneCalls;
using camp::test::SceneProbe;
using ::testing::ElementsAre;

namespace {

class SceneEventTest : public camp::test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Src comes first in the list but refers to A and B, so targets must be resolved after all the
    // objects exist.
    SceneManager::LoadSceneJson(ParseJson(R"({"objects": [
      {"name": "Src", "components": [{"type": "SceneProbe",
        "onValue": [{"target": "A", "method": "Add", "args": [1]},
                    {"target": "B", "method": "SceneProbe.Add"},
                    {"target": "A", "method": "Ping"},
                    {"target": "B", "method": "SetActive", "args": [false]}],
        "onFire": [{"target": "B", "method": "Label", "args": ["hi"]}, {"target": "A", "method": "GameObject.SetActive", "args": [false]}]}]},
      {"name": "A", "components": [{"type": "SceneProbe"}]},
      {"name": "B", "components": [{"type": "SceneProbe"}]}
    ]})",
                                          "events"),
                                "events.scene.json");
    src = GameObject::Find("Src")->GetComponent<SceneProbe>();
    a = GameObject::Find("A");
    b = GameObject::Find("B");
    // Drops whatever the probes recorded while loading, so that the tests see only calls made by
    // the events.
    SceneCalls().clear();
  }
  SceneProbe* src = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
};

TEST_F(SceneEventTest, BoundCallsRunInListOrderWithTheirArgsOrTheEventsOwn) {
  std::vector<int> heard;
  src->onValue.AddListener([&heard](int v) { heard.push_back(v); });
  src->onValue.Invoke(7);
  // The first call has its own argument and ignores the 7, while the second has none and receives
  // it. SetActive leaves no entry because the probe does not record it.
  EXPECT_THAT(SceneCalls(), ElementsAre("A.Add(1)", "B.Add(7)", "A.Ping"));
  EXPECT_FALSE(b->activeSelf());       // the object's own operation
  EXPECT_THAT(heard, ElementsAre(7));  // run-time listeners after the bound calls

  src->onFire.Invoke();
  // B was switched off by the first event, yet its bound Label call still runs.
  EXPECT_THAT(SceneCalls(), ElementsAre("A.Add(1)", "B.Add(7)", "A.Ping", "B.Label(hi)"));
  EXPECT_FALSE(a->activeSelf());
}

TEST_F(SceneEventTest, ListenersCanBeRemovedOneByOneOrAllWithoutTouchingBoundCalls) {
  std::vector<std::string> heard;
  ListenerHandle first = src->onFire.AddListener([&] { heard.push_back("first"); });
  // Declared before the listener that captures it by reference, so the handle assigned below is
  // the one seen when the listener runs.
  ListenerHandle self;
  self = src->onFire.AddListener([&] {
    heard.push_back("self");
    src->onFire.RemoveListener(self);  // removing itself mid-call skips nobody
  });
  src->onFire.AddListener([&] { heard.push_back("last"); });
  src->onFire.Invoke();
  src->onFire.RemoveListener(first);
  src->onFire.Invoke();
  // The first call reaches all three listeners; by the second, self has removed itself and first
  // has been removed, which leaves only last.
  EXPECT_THAT(heard, ElementsAre("first", "self", "last", "last"));
  src->onFire.RemoveAllListeners();
  // The count covers run-time listeners only, as the bound calls are still there and run below.
  EXPECT_EQ(src->onFire.GetListenerCount(), 0);
  SceneCalls().clear();
  src->onFire.Invoke();
  EXPECT_THAT(SceneCalls(), ElementsAre("B.Label(hi)"));
}

TEST_F(SceneEventTest, DestroyedTargetIsSkippedQuietly) {
  Destroy(a);
  // The object is really gone only after the frame, so the event is invoked after it.
  Frames(1);
  SceneCalls().clear();
  int errors = 0;
  Debug::SetSink([&errors](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
  src->onValue.Invoke(2);
  // The sink refers to a local counter, so it is taken out again before the test ends.
  Debug::SetSink(nullptr);
  // Add and Ping on A are skipped, and the calls on B after them in the list still run.
  EXPECT_THAT(SceneCalls(), ElementsAre("B.Add(2)"));
  EXPECT_EQ(errors, 0);
}

TEST_F(SceneEventTest, WrittenBackAsTheFileGaveIt) {
  const Json written = Codec<SceneEvent<>>::Write(src->onFire);
  EXPECT_EQ(
      written.dump(),
      R"([{"target":"B","method":"Label","args":["hi"]},{"target":"A","method":"GameObject.SetActive","args":[false]}])");
}

}  // namespace
