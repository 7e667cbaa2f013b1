// Spherical interpolation of rotations and the critically damped smoothing of positions: the two
// helpers a smoothed camera is built from.
#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

namespace {

struct SlerpCase {
  const char* what;
  Vector3 from, to;  // Euler degrees
  float t;
  Vector3 expected;  // Euler degrees
};

TEST(MathSlerp, TurnsTheShortWayAndClampsTheFraction) {
  const SlerpCase cases[] = {
      {"start", {0, 0, 0}, {0, 90, 0}, 0, {0, 0, 0}},
      {"half way", {0, 0, 0}, {0, 90, 0}, 0.5f, {0, 45, 0}},
      {"end", {0, 0, 0}, {0, 90, 0}, 1, {0, 90, 0}},
      {"past the end is the end", {0, 0, 0}, {0, 90, 0}, 3, {0, 90, 0}},
      {"before the start is the start", {0, 0, 0}, {0, 90, 0}, -1, {0, 0, 0}},
      {"across 0/360 the short way", {0, 350, 0}, {0, 10, 0}, 0.5f, {0, 0, 0}},
      {"pitch", {50, 0, 0}, {40, 0, 0}, 0.5f, {45, 0, 0}},
      {"equal rotations", {30, 20, 0}, {30, 20, 0}, 0.5f, {30, 20, 0}},
  };
  for (const SlerpCase& c : cases) {
    const Quaternion got = math::Slerp(math::Euler(c.from), math::Euler(c.to), c.t);
    EXPECT_NEAR(math::Angle(got, math::Euler(c.expected)), 0, 0.01f) << c.what;
    EXPECT_NEAR(glm::length(got), 1, 1e-5f) << c.what;
  }
}

TEST(MathSlerp, TheNegatedEndIsTheSameRotation) {
  // q and -q are one orientation: interpolating towards -q must not turn the long way round.
  const Quaternion a = math::Euler({0, 0, 0});
  const Quaternion b = math::Euler({0, 60, 0});
  EXPECT_NEAR(math::Angle(math::Slerp(a, -b, 0.5f), math::Euler({0, 30, 0})), 0, 0.01f);
}

TEST(MathSmoothDamp, ReachesTheTargetWithoutOvershootAndKeepsItsState) {
  Vector3 at(0), velocity(0);
  const Vector3 target(0, 10, -10);
  float previous = math::Distance(at, target);
  for (int step = 0; step < 50; ++step) {  // one second of 0.02 s steps, smoothing time 0.1 s
    at = math::SmoothDamp(at, target, velocity, 0.1f, 0.02f);
    const float left = math::Distance(at, target);
    EXPECT_LE(left, previous + 1e-5f) << "step " << step;
    EXPECT_GE(glm::dot(target - at, target), -1e-4f) << "overshot at step " << step;
    previous = left;
  }
  EXPECT_LT(previous, 0.01f);
  // Already there and at rest: it stays.
  velocity = Vector3(0);
  EXPECT_EQ(math::SmoothDamp(target, target, velocity, 0.1f, 0.02f), target);
  EXPECT_EQ(velocity, Vector3(0));
}

}  // namespace
