#pragma once
// Easing curves of the tweening library: progress in [0, 1] to eased progress. Every curve gives
// exactly 0 at 0 and exactly 1 at 1; the Back curves overshoot in between.
#include <cmath>
#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InBack, OutBack, InOutBack,
  InExpo, OutExpo, InOutExpo,
};

/// The built-in default ease: what a tween gets when none is set, unless the project's
/// "defaultEase" or Tweens::SetDefaultEase chose another.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace ease_detail {
/// sin(pi x) for |x| <= 0.5 (error below 2e-7), as a fixed polynomial: the sine curves come out
/// the same with every C library, and cost a few multiplications instead of a library call.
inline float SinPi(float x) {
  const float y = x * x;
  return x * (3.14159274f + y * (-5.16771030f + y * (2.55007744f + y * (-0.598290384f + y * 0.0776559114f))));
}
}  // namespace ease_detail

/// Eased progress of `t` for 0 < t < 1 (no clamping; see EaseValue).
inline float EaseCurve(Ease ease, float t) {
  using ease_detail::SinPi;
  constexpr float kBack = 1.70158f;            // overshoot of the Back curves (about 10 %)
  constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot on each half
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - SinPi(0.5f - t * 0.5f);  // 1 - cos(t pi / 2)
    case Ease::OutSine: return SinPi(t * 0.5f);           // sin(t pi / 2)
    case Ease::InOutSine: return (1 - SinPi(0.5f - t)) / 2;  // (1 - cos(t pi)) / 2
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::InOutBack: {
      const float u = 2 * t;
      if (u < 1) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
      const float v = u - 2;
      return (v * v * ((kBackInOut + 1) * v + kBackInOut) + 2) / 2;
    }
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo: return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
  }
  return t;
}

/// Eased progress of `t` (clamped to [0, 1], so the ends are exact).
inline float EaseValue(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return EaseCurve(ease, t);
}

}  // namespace engine
