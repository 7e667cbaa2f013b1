#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/physics/Shapes.h"

using namespace engine;

namespace {

// Distance from a point to the box's solid, straight from the definition.
float PointBoxDistance(const WorldShape& box, const Vector3& q) {
  float sum = 0;
  for (int i = 0; i < 3; ++i) {
    const float x = glm::dot(q - box.center, box.axes[i]);
    const float out = std::max(std::abs(x) - box.half[i], 0.0f);
    sum += out * out;
  }
  return std::sqrt(sum);
}

// The smallest distance along the segment, by dense sampling refined around the best sample.
float SampledSegmentBoxDistance(const Vector3& a, const Vector3& b, const WorldShape& box) {
  constexpr int kSamples = 1000;
  int best = 0;
  float bestDistance = PointBoxDistance(box, a);
  for (int i = 1; i <= kSamples; ++i) {
    const float d = PointBoxDistance(box, a + (b - a) * (static_cast<float>(i) / kSamples));
    if (d < bestDistance) bestDistance = d, best = i;
  }
  double lo = std::max(0, best - 1) / double(kSamples), hi = std::min(kSamples, best + 1) / double(kSamples);
  for (int i = 0; i < 100; ++i) {  // ternary search: the distance is convex along the segment
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    const float d1 = PointBoxDistance(box, a + (b - a) * static_cast<float>(m1));
    const float d2 = PointBoxDistance(box, a + (b - a) * static_cast<float>(m2));
    (d1 < d2 ? hi : lo) = d1 < d2 ? m2 : m1;
  }
  return std::min(bestDistance, PointBoxDistance(box, a + (b - a) * static_cast<float>((lo + hi) / 2)));
}

WorldShape RotatedBox(const Vector3& center, const Vector3& euler, const Vector3& half) {
  const Quaternion q = math::Euler(euler);
  const Vector3 axes[3] = {q * Vector3(1, 0, 0), q * Vector3(0, 1, 0), q * Vector3(0, 0, 1)};
  return WorldShape::Box(center, axes, half);
}

// The capsule's gap to a box is the exact segment-to-box distance less the radius, with the unit
// normal pointing from the box's closest point to the capsule's: for upright and tilted segments,
// axis-aligned and rotated boxes, segments crossing a face's plane, parallel to faces and edges,
// and points.
TEST(Shapes, CapsuleGapToABoxIsTheExactSegmentDistance) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-3, 3), angle(0, 360), size(0.05f, 2), pick(0, 1);
  for (int trial = 0; trial < 1000; ++trial) {
    const bool aligned = trial % 3 == 0;
    const WorldShape box = RotatedBox({coord(rng), coord(rng), coord(rng)},
                                      aligned ? Vector3(0) : Vector3(angle(rng), angle(rng), angle(rng)),
                                      {size(rng), size(rng), size(rng)});
    Vector3 a(coord(rng), coord(rng), coord(rng));
    Vector3 b = a + Vector3(coord(rng), coord(rng), coord(rng));
    if (trial % 5 == 1) b = a + Vector3(0, std::abs(coord(rng)) + 0.1f, 0);  // upright, as a character's
    if (trial % 7 == 2) b = a;                                                // a point
    if (trial % 11 == 3 && aligned) b = a + Vector3(coord(rng), 0, 0);         // parallel to faces
    const float reference = SampledSegmentBoxDistance(a, b, box);
    if (reference < 1e-3f) continue;  // touching or inside: the push-out rule applies instead
    const float r = pick(rng) * 0.5f;
    Vector3 normal;
    const float gap = shapes::CapsuleGap(a, b, r, box, normal);
    EXPECT_NEAR(gap + r, reference, 1e-5f * std::max(1.0f, reference)) << "trial " << trial;
    EXPECT_LE(gap + r, reference + 1e-6f) << "trial " << trial;  // never worse than any sample
    EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f) << "trial " << trial;
    // Moved back along the normal by the distance, the segment touches the box.
    const Vector3 back = normal * reference;
    EXPECT_LT(SampledSegmentBoxDistance(a - back, b - back, box), 1e-3f * std::max(1.0f, reference)) << "trial " << trial;
  }
}

}  // namespace
