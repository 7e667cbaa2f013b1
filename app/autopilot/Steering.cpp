#include "app/autopilot/Steering.h"

#include <algorithm>
#include <cmath>

namespace app::autopilot {
namespace {

float Flat(const engine::Vector3& a, const engine::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

void Steering::Go(const engine::Vector3& target, float radius) {
  const bool same = _going && Flat(target, _target) < 0.01f && radius == _radius;
  _target = target;
  _radius = radius;
  if (same) return;
  _going = true;
  _arrived = false;
  _path.corners.clear();
  _corner = 0;
  _replanAt = -1;
  _streak = 0;
}

void Steering::Stop() {
  _going = false;
  _arrived = false;
  _path.corners.clear();
}

void Steering::Plan(const engine::Vector3& player, double now) {
  _replanAt = now + kReplanSeconds;
  _corner = 1;
  if (!engine::NavMesh::CalculatePath(player, _target, engine::NavMesh::AllAreas, _path)) _path.corners.clear();
}

engine::Vector2 Steering::Toward(const engine::Vector3& player, const engine::Vector3& point) const {
  const engine::Vector2 d(point.x - player.x, point.z - player.z);
  const float length = std::hypot(d.x, d.y);
  return length > 1e-4f ? d / length : engine::Vector2(0);
}

engine::Vector2 Steering::Update(const engine::Vector3& player, double now) {
  if (!_going) return engine::Vector2(0);
  _arrived = Flat(player, _target) <= _radius;
  if (_arrived) {
    _checkAt = now + kStuckSeconds;
    _checkPosition = player;
    return engine::Vector2(0);
  }
  if (now < _sideStepUntil) return _sideStep;
  // No headway: step aside, alternately to the right and to the left of the way and a little
  // back, each step longer than the last, until the target is clearly nearer than when the
  // trouble began (a crowd or a wall across the way is walked round, not pushed against).
  if (now >= _checkAt) {
    const bool stuck = Flat(player, _checkPosition) < kStuckDistance && _checkAt > 0;
    const float left = Flat(player, _target);
    _checkAt = now + kStuckSeconds;
    _checkPosition = player;
    if (stuck) {
      if (_streak == 0) _streakDistance = left;
      ++_streak;
      ++_sideSteps;
      const engine::Vector2 way = Toward(player, _corner < _path.corners.size() ? _path.corners[_corner] : _target);
      const float side = (_streak % 2) ? 1.0f : -1.0f;
      _sideStep = engine::Vector2(way.y * side, -way.x * side) * 0.8f - way * 0.6f;
      _sideStepUntil = now + kSideStepSeconds * std::min(_streak, kLongestStreak);
      _checkAt = _sideStepUntil + kStuckSeconds;
      _replanAt = -1;
      return _sideStep;
    }
    if (_streak > 0 && left < _streakDistance - kStreakOver) _streak = 0;
  }
  if (now >= _replanAt) Plan(player, now);
  while (_corner < _path.corners.size() && Flat(player, _path.corners[_corner]) < kCornerReach) ++_corner;
  // Past the last corner (a partial path's end, or a target beside the mesh): straight on.
  return Toward(player, _corner < _path.corners.size() ? _path.corners[_corner] : _target);
}

}  // namespace app::autopilot
