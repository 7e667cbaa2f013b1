/*
 * Checks the easing functions as plain mathematics, with no engine running. A parameterised test
 * takes each curve through its ends, its midpoint and out-of-range input, and separate tests cover
 * symmetry, overshoot and the precision of the sine curves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

struct EaseCase {
  Ease ease;
  // May lie outside 0 to 1, as the back curves overshoot: only the input is clamped, not the
  // result.
  float mid;  // value at t = 0.5
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, EndPointsAreExactAndTheMidpointFollowsTheCurve) {
  const EaseCase c = GetParam();
  EXPECT_EQ(EaseValue(c.ease, 0), 0.0f);
  EXPECT_EQ(EaseValue(c.ease, 1), 1.0f);
  EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.mid, 1e-5f);
  // Out of range is clamped, so a step past the end never overshoots.
  EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.0f);
  EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
}

// The midpoints can be worked by hand: InQuad gives 0.5 * 0.5 = 0.25, and InExpo gives 2 to the
// power -5 = 0.03125, with OutExpo its mirror at 1 - 0.03125 = 0.96875. A new curve needs a row
// here to be covered.
INSTANTIATE_TEST_SUITE_P(All, EaseTest,
                         ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InSine, 0.2928932f},
                                           EaseCase{Ease::OutSine, 0.7071068f}, EaseCase{Ease::InOutSine, 0.5f},
                                           EaseCase{Ease::InQuad, 0.25f}, EaseCase{Ease::OutQuad, 0.75f},
                                           EaseCase{Ease::InOutQuad, 0.5f}, EaseCase{Ease::InBack, -0.0876975f},
                                           EaseCase{Ease::OutBack, 1.0876975f}, EaseCase{Ease::InOutBack, 0.5f},
                                           EaseCase{Ease::InExpo, 0.03125f}, EaseCase{Ease::OutExpo, 0.96875f},
                                           EaseCase{Ease::InOutExpo, 0.5f}));

TEST(EaseCurves, InOutCurvesAreSymmetricAndBackCurvesOvershoot) {
  for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutBack, Ease::InOutExpo})
    EXPECT_NEAR(EaseValue(e, 0.2f) + EaseValue(e, 0.8f), 1.0f, 1e-5f);
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
  EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST(EaseCurves, SineCurvesAreTheSineWithinFloatPrecision) {
  const double pi = std::acos(-1.0);
  // Stays strictly between the ends, from 1/2000 to 1999/2000, because this calls EaseCurve
  // directly.
  for (int i = 1; i < 2000; ++i) {
    const float t = static_cast<float>(i) / 2000;
    // The reference uses the float already rounded, widened to double, so the error of i / 2000 is
    // not blamed on the curve.
    const double u = t;
    EXPECT_NEAR(EaseCurve(Ease::InSine, t), 1 - std::cos(u * pi / 2), 3e-7) << t;
    EXPECT_NEAR(EaseCurve(Ease::OutSine, t), std::sin(u * pi / 2), 3e-7) << t;
    EXPECT_NEAR(EaseCurve(Ease::InOutSine, t), (1 - std::cos(u * pi)) / 2, 3e-7) << t;
  }
}

}  // namespace
