/*
 * Exercises event channels, the listeners that attach to them, shared variables and indexed
 * animation events. A listener joins its channel when its object is activated and leaves it when
 * disabled or destroyed; a raise passes its value to the listeners' responses, newest first.
 * Several tests record the calls as names in a vector, which checks both their order and their
 * number. Raising is immediate, so no frame is needed between a raise and its check.
 */
#include "game/core/events/AnimationEvents.h"
#include "game/core/events/GameEventListeners.h"
#include "game/core/events/Variables.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class EventsTest : public camp::test::EngineTest {
 protected:
  // A listener on its own object, recording its name into `order` when called.
  IntListener* Listen(IntEvent& channel, const std::string& name, std::vector<std::string>& order) {
    GameObject* go = World::CreateObject(name);
    auto* l = static_cast<IntListener*>(go->AddComponent(std::make_unique<IntListener>()));
    // The channel has to be set before Activate, because activation registers the listener. The
    // response keeps a reference to order and a copy of name, so order must outlive every raise.
    l->gameEvent = &channel;
    l->eventResponse.AddListener([&order, name](int) { order.push_back(name); });
    World::Activate(*go);
    return l;
  }
};

TEST_F(EventsTest, ListenersAreCalledFromTheLastRegisteredToTheFirst) {
  auto* channel = ScriptableObject::CreateInstance<IntEvent>();
  std::vector<std::string> order;
  Listen(*channel, "A", order);
  Listen(*channel, "B", order);
  Listen(*channel, "C", order);
  channel->Raise(7);
  EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(EventsTest, AListenerDisabledDuringTheRaiseLeavesTheOthersCalled) {
  auto* channel = ScriptableObject::CreateInstance<IntEvent>();
  std::vector<std::string> order;
  Listen(*channel, "A", order);
  IntListener* b = Listen(*channel, "B", order);
  Listen(*channel, "C", order);
  // B is still recorded in the raise that disables it; the next raise skips it.
  b->eventResponse.AddListener([b](int) { b->SetEnabled(false); });
  channel->Raise(1);
  EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A"}));
  order.clear();
  channel->Raise(2);
  EXPECT_EQ(order, (std::vector<std::string>{"C", "A"}));
}

// Each listener registered when the raise began is called at most once; one removed during the
// raise is skipped, one added during it waits for the next raise.
TEST_F(EventsTest, ARaiseCallsEachListenerOnceWhenAResponseChangesTheList) {
  auto* channel = ScriptableObject::CreateInstance<IntEvent>();
  std::vector<std::string> order;
  IntListener* a = Listen(*channel, "A", order);
  Listen(*channel, "B", order);
  IntListener* c = Listen(*channel, "C", order);
  IntListener* d = nullptr;
  // C is called first, being the newest, and changes the list during the raise: A leaves before
  // its turn and D arrives too late to be called. That gives C, B and a count of three (B, C, D).
  // Without its check for d, the response would add another listener on the second raise.
  c->eventResponse.AddListener([&](int) {
    if (a->enabled()) a->SetEnabled(false);
    if (!d) d = Listen(*channel, "D", order);
  });
  channel->Raise(1);
  EXPECT_EQ(order, (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(channel->ListenerCount(), 3);
  order.clear();
  channel->Raise(2);
  EXPECT_EQ(order, (std::vector<std::string>{"D", "C", "B"}));
}

TEST_F(EventsTest, RegisteringTwiceKeepsOneEntryAndDestroyUnregisters) {
  auto* channel = ScriptableObject::CreateInstance<IntEvent>();
  std::vector<std::string> order;
  IntListener* a = Listen(*channel, "A", order);
  channel->RegisterListener(*a);
  EXPECT_EQ(channel->ListenerCount(), 1);
  World::Destroy(&a->gameObject());
  // The destruction is given a frame to complete before the count is read.
  Frames(1);
  EXPECT_EQ(channel->ListenerCount(), 0);
  channel->Raise(3);  // nobody left: nothing happens
  EXPECT_TRUE(order.empty());
}

TEST_F(EventsTest, AListenerWithoutChannelDoesNothing) {
  GameObject* go = GameObject::Create("Lonely");
  go->AddComponent(std::make_unique<VoidListener>());
  go->SetActive(false);
  go->SetActive(true);
  SUCCEED();
}

TEST_F(EventsTest, ChannelsWithoutArgumentRaiseTheirDefault) {
  auto* colour = ScriptableObject::CreateInstance<ColorEvent>();
  GameObject* go = World::CreateObject("L");
  auto* l = static_cast<ColorListener*>(go->AddComponent(std::make_unique<ColorListener>()));
  l->gameEvent = colour;
  // Starts as all zeros, so that white can come only from the raise.
  Color got{0, 0, 0, 0};
  l->eventResponse.AddListener([&](Color c) { got = c; });
  World::Activate(*go);
  colour->Raise();
  EXPECT_EQ(got, (Color{1, 1, 1, 1}));
}

TEST_F(EventsTest, AConstantReferenceIgnoresItsVariableAlsoWhenWriting) {
  auto* variable = ScriptableObject::CreateInstance<FloatVariable>();
  variable->value = 5;
  FloatReference ref;
  ref.constantValue = 2;
  ref.variable = variable;
  EXPECT_EQ(ref.Value(), 2);
  // useConstant starts as true, so this write does not reach the variable; once it is false, reads
  // and writes both go through.
  ref.SetValue(9);
  EXPECT_EQ(variable->value, 5);
  ref.useConstant = false;
  EXPECT_EQ(ref.Value(), 5);
  ref.SetValue(4);
  EXPECT_EQ(variable->value, 4);
}

TEST_F(EventsTest, AnimationEventsOutsideTheListAreLogged) {
  auto* events = GameObject::Create("Clip")->AddComponent<AnimationEvents>();
  int calls = 0;
  events->events.resize(1);
  events->events[0].AddListener([&] { ++calls; });
  camp::test::LogCapture log;
  events->InvokeEventByIndex(0);
  // Index 1 is one past the single entry: it is logged and nothing is called.
  events->InvokeEventByIndex(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.entries.size(), 1u);
}

}  // namespace
}  // namespace game
