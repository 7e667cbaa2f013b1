/*
 * Simulates social initialisation and the covering and uncovering of the game. Init stores the
 * game-shown handler at once and posts its completion; SimulateGameShown posts a call to whichever
 * handler is stored when it is delivered. Both meet in one per-run state.
 */
#include "engine/platform/Social.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/platform/PlatformConfig.h"
#include "engine/platform/PlatformDispatch.h"

namespace engine {
namespace {

struct SocialState {
  bool initDone = false;  // a successful Init in this run
  std::function<void(bool)> onGameShown;
  ObjectId owner;
};

SocialState& State() { return Statics::RunState<SocialState>(); }

// Either source is enough: the configured starting state, or an Init that succeeded during the
// run.
bool Initialized() { return PlatformConfig::Current().socialInitialised || State().initDone; }

}  // namespace

bool Social::IsInitialized() {
  const bool value = Initialized();
  Trace::Write("social", {{"op", "isInitialized"}, {"value", value}});
  return value;
}

void Social::Init(std::function<void()> onInitComplete, std::function<void(bool)> onGameShown, const Object* owner) {
  Trace::Write("social", {{"op", "init"}});
  SocialState& s = State();
  s.onGameShown = std::move(onGameShown);
  s.owner = owner ? owner->id() : ObjectId{};
  // Copied now, so editing the settings before delivery does not change this attempt's outcome.
  const bool succeeds = PlatformConfig::Current().socialInitSucceeds;
  PlatformDispatch::Post(
      [succeeds, onInitComplete = std::move(onInitComplete)] {
        // Set before the callback so that IsInitialized already answers true inside it. A failed
        // attempt leaves an earlier success in place.
        if (succeeds) State().initDone = true;
        Trace::Write("social", {{"op", "initComplete"}, {"initialized", Initialized()}});
        if (onInitComplete) onInitComplete();
      },
      0, nullptr, owner);
}

void Social::ActivateApp() {
  const bool ready = Initialized();
  Trace::Write("social", {{"op", "activateApp"}, {"initialized", ready}});
  if (!ready) Debug::LogError("Social: ActivateApp before the service is initialised is ignored.");
}

void Social::SimulateGameShown(bool isGameShown) {
  Trace::Write("social", {{"op", "gameShown"}, {"value", isGameShown}});
  PlatformDispatch::Post([isGameShown] {
    SocialState& s = State();
    // The owner is checked here, not passed to Post, because an Init made in between may have
    // replaced both handler and owner.
    if (s.owner && !Object::IsAlive(s.owner)) return;
    if (s.onGameShown) {
      std::function<void(bool)> fn = s.onGameShown;  // it may call Init again
      fn(isGameShown);
    }
  });
}

}  // namespace engine
