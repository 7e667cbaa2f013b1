/*
 * Plays by setting a goal, steering the joystick towards it and naming a button to tap. Steer runs
 * once per frame: it follows the current path each time, but looks at the scene and lets the
 * planner decide only on some frames. Choose replaces the goal when there is none, when it is
 * finished or when a more pressing one turns up. Both share _state, whose arrival time and tapped
 * flag decide when a tap may be given.
 */
#include "app/Autopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/packages/Joystick.h"
#include "game/core/Manager.h"
#include "game/player/PlayerController.h"

namespace app {

using autopilot::Action;

void Autopilot::Choose(const autopilot::Sight& sight, const autopilot::Goal& next) {
  // Copied before _state is cleared, because the give-up and step-out checks below need the goal
  // that has just ended.
  const autopilot::GoalState finished = _state;
  if (autopilot::GaveUpOnTheWay(finished, sight.time)) {
    _gaveUp.push_back({finished.goal.object, sight.time + autopilot::kGiveUpSeconds});
    if (_log) std::fprintf(_log, "[%8.3f s] autopilot gives up on %s for a while\n", sight.time, finished.goal.objectName.c_str());
  }
  _state = {};
  _state.goal = next;
  autopilot::Goal out;
  // A step-out takes the place of the wanted goal, which is not stored; a later look decides
  // afresh.
  if (autopilot::NeedsStepOut(finished, _state.goal, sight, out)) _state.goal = out;
  _state.startedAt = sight.time;
  _state.progressAt = sight.time;
  ++_goals[_state.goal.rule];
  _steering.Go(_state.goal.position, _state.goal.radius);
  if (_log)
    std::fprintf(_log, "[%8.3f s] autopilot at (%.1f, %.1f): %s: %s %s\n", sight.time, sight.playerPosition.x, sight.playerPosition.z,
                 _state.goal.rule, autopilot::ActionName(_state.goal.action), _state.goal.objectName.c_str());
}

engine::ObjectId Autopilot::Steer() {
  const game::PlayerController* player = game::Manager::PlayerController();
  if (!player || !player->gameObject().activeInHierarchy()) {
    engine::Joystick::Feed(engine::Vector2(0));
    return {};
  }
  const double now = engine::Time::timeAsDouble();
  // A new scene (the next level): what was under way belongs to the old one.
  if (player->gameObject().id() != _player) {
    _player = player->gameObject().id();
    _state = {};
    _steering.Stop();
    // Zero is a multiple of kLookEveryFrames, so the new scene is looked at in this same frame.
    _frames = 0;
    _gaveUp.clear();
  }
  const engine::Vector3 here = player->transform().position();
  // A negative arrivedAt means not there yet, so only the first arrival is stamped.
  if (_steering.arrived() && _state.arrivedAt < 0) _state.arrivedAt = now;

  engine::ObjectId tap;
  // With a goal, looks fall on frames 0, 6, 12 and so on; without one, on every frame. The counter
  // stands first so that it advances either way.
  if (_frames++ % kLookEveryFrames == 0 || _state.goal.action == Action::None) {
    autopilot::Sight sight = _perception.Look();
    std::erase_if(_gaveUp, [&](const autopilot::GaveUp& g) { return g.until <= sight.time; });
    autopilot::PassOver(sight, _gaveUp);
    const autopilot::Goal next = autopilot::Decide(sight);
    if (_state.goal.action == Action::None || autopilot::Finished(_state, sight) || autopilot::Preempts(next, _state.goal))
      Choose(sight, next);
    if (_state.goal.action == Action::Continue && !_state.tapped) {
      tap = _state.goal.object;
      _state.tapped = true;
    } else if (_state.goal.action == Action::Brew && _state.arrivedAt >= 0 && !_state.tapped) {
      // `tapped` is set only once a buy button is found, so a station without one is tried again
      // at the next look.
      for (const autopilot::StationView& station : sight.stations)
        if (station.id == _state.goal.object && station.buyButton) {
          tap = station.buyButton;
          _state.tapped = true;
          _state.progressAt = now;
        }
    }
  }
  engine::Joystick::Feed(_steering.Update(here, now));
  return tap;
}

}  // namespace app
