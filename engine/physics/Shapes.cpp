#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

WorldShape WorldShape::Box(const Vector3& center, const Vector3 axes[3], const Vector3& half) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  for (int i = 0; i < 3; ++i) s.axes[i] = axes[i];
  s.half = half;
  return s;
}

WorldShape WorldShape::Sphere(const Vector3& center, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  s.center = s.p0 = s.p1 = center;
  s.radius = radius;
  return s;
}

WorldShape WorldShape::Capsule(const Vector3& p0, const Vector3& p1, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Capsule;
  s.center = (p0 + p1) * 0.5f;
  s.p0 = p0;
  s.p1 = p1;
  s.radius = radius;
  return s;
}

Bounds WorldShape::Aabb() const {
  switch (kind) {
    case ShapeKind::Box: {
      Vector3 e(0);
      for (int i = 0; i < 3; ++i) e += math::Abs(axes[i]) * half[i];
      return {center, e};
    }
    case ShapeKind::Sphere: return {center, Vector3(radius)};
    case ShapeKind::Capsule: return Bounds::FromMinMax(glm::min(p0, p1) - radius, glm::max(p0, p1) + radius);
  }
  return {};
}

namespace shapes {
namespace {

float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
float SqrLength(const Vector3& v) { return glm::dot(v, v); }

// Box-local coordinates of a world point.
Vector3 ToLocal(const WorldShape& box, const Vector3& p) {
  const Vector3 d = p - box.center;
  return {Dot(d, box.axes[0]), Dot(d, box.axes[1]), Dot(d, box.axes[2])};
}

Vector3 ClosestOnBox(const WorldShape& box, const Vector3& p) {
  const Vector3 l = glm::clamp(ToLocal(box, p), -box.half, box.half);
  return box.center + box.axes[0] * l.x + box.axes[1] * l.y + box.axes[2] * l.z;
}

float SqrDistanceToBox(const WorldShape& box, const Vector3& p) {
  const Vector3 l = ToLocal(box, p);
  const Vector3 outside = glm::max(math::Abs(l) - box.half, Vector3(0));
  return SqrLength(outside);
}

// The core of a shape is the box itself, the sphere's centre or the capsule's segment; the solid
// is the core grown by the shape's radius (zero for a box).
float CoreRadius(const WorldShape& s) { return s.kind == ShapeKind::Box ? 0.0f : s.radius; }

Vector3 ClosestOnCore(const WorldShape& s, const Vector3& p) {
  switch (s.kind) {
    case ShapeKind::Box: return ClosestOnBox(s, p);
    case ShapeKind::Sphere: return s.center;
    case ShapeKind::Capsule: return ClosestOnSegment(s.p0, s.p1, p);
  }
  return p;
}

float SqrDistanceToCore(const WorldShape& s, const Vector3& p) {
  if (s.kind == ShapeKind::Box) return SqrDistanceToBox(s, p);
  return SqrLength(p - ClosestOnCore(s, p));
}

// Closest points of two segments (p1–q1 and p2–q2).
void ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, Vector3& c1,
                           Vector3& c2) {
  constexpr float kEps = 1e-12f;
  const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  float s = 0, t = 0;
  if (a <= kEps && e <= kEps) {
    // both points
  } else if (a <= kEps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = Dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = Dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

// Closest point of segment a–b to a box, exactly. In box coordinates the segment is p + d t
// (t in 0..1) and its squared distance to the box is a convex piecewise quadratic in t, whose
// pieces change where the segment crosses a face plane (at most six knots). Half its slope is
// piecewise linear and never decreasing; the minimum is where that slope reaches zero, found on
// the piece where it changes sign. `offset` is the box-local vector from the box to that point.
struct SegmentBoxClosest {
  float t;        // segment parameter of the closest point
  Vector3 offset; // box-local, zero when the point is inside
};

[[gnu::always_inline]] inline SegmentBoxClosest ClosestSegmentBox(const Vector3& a, const Vector3& b, const WorldShape& box) {
  const Vector3 p = ToLocal(box, a);
  const Vector3 w = b - a;
  const Vector3 d(Dot(w, box.axes[0]), Dot(w, box.axes[1]), Dot(w, box.axes[2]));
  const Vector3& h = box.half;
  // How far the point at t lies outside the box along each axis (branch-free).
  auto outside = [&](float t) {
    const Vector3 x = p + d * t;
    return x - glm::clamp(x, -h, h);
  };
  const Vector3 at0 = outside(0);
  const float s0 = Dot(d, at0);
  if (s0 >= 0) return {0, at0};  // moving along the segment only goes away from the box
  const Vector3 at1 = outside(1);
  if (Dot(d, at1) <= 0) return {1, at1};
  float knots[7];
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (const float plane : {-h[i], h[i]})
      if (const float k = (plane - p[i]) / d[i]; k > 0 && k < 1) {
        int j = n++;
        for (; j > 0 && knots[j - 1] > k; --j) knots[j] = knots[j - 1];
        knots[j] = k;
      }
  }
  knots[n++] = 1;
  float lo = 0, slo = s0, t = 1;
  for (int j = 0; j < n; ++j) {
    const float hi = knots[j], shi = Dot(d, outside(hi));
    if (shi >= 0) {  // the slope is linear on [lo, hi] and crosses zero there
      t = lo + (hi - lo) * (-slo / (shi - slo));
      break;
    }
    lo = hi;
    slo = shi;
  }
  return {t, outside(t)};
}

// Separating-axis test of two oriented boxes.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
  constexpr float kEps = 1e-6f;
  float r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Dot(a.axes[i], b.axes[j]);
      ar[i][j] = std::abs(r[i][j]) + kEps;
    }
  const Vector3 tl = ToLocal(a, b.center);
  const float t[3] = {tl.x, tl.y, tl.z};
  for (int i = 0; i < 3; ++i) {
    const float rb = b.half[0] * ar[i][0] + b.half[1] * ar[i][1] + b.half[2] * ar[i][2];
    if (std::abs(t[i]) > a.half[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = a.half[0] * ar[0][j] + a.half[1] * ar[1][j] + a.half[2] * ar[2][j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + b.half[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = a.half[i1] * ar[i2][j] + a.half[i2] * ar[i1][j];
      const float rb = b.half[j1] * ar[i][j2] + b.half[j2] * ar[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// Squared distance between the cores of a sphere/capsule `s` and any shape `o`.
float SqrCoreDistance(const WorldShape& s, const WorldShape& o) {
  if (o.kind == ShapeKind::Box) return SqrLength(ClosestSegmentBox(s.p0, s.p1, o).offset);
  Vector3 c1, c2;
  ClosestSegmentSegment(s.p0, s.p1, o.p0, o.p1, c1, c2);
  return SqrLength(c1 - c2);
}

// Entry and exit parameters of a ray against an axis-aligned box; false when it misses.
bool RayBox(const Vector3& origin, const Vector3& dir, const Bounds& box, float& tEnter, float& tExit) {
  tEnter = 0;
  tExit = std::numeric_limits<float>::max();
  const Vector3 lo = box.min(), hi = box.max();
  for (int i = 0; i < 3; ++i) {
    if (std::abs(dir[i]) < 1e-12f) {
      if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - origin[i]) / dir[i], t1 = (hi[i] - origin[i]) / dir[i];
    if (t0 > t1) std::swap(t0, t1);
    tEnter = std::max(tEnter, t0);
    tExit = std::min(tExit, t1);
    if (tEnter > tExit) return false;
  }
  return true;
}

}  // namespace

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
  const Vector3 d = b - a;
  const float len2 = SqrLength(d);
  if (len2 < 1e-12f) return a;
  return a + d * std::clamp(Dot(p - a, d) / len2, 0.0f, 1.0f);
}

Vector3 ClosestPoint(const WorldShape& s, const Vector3& p) {
  const Vector3 q = ClosestOnCore(s, p);
  const float r = CoreRadius(s);
  if (r <= 0) return q;
  const Vector3 d = p - q;
  const float len = glm::length(d);
  return len <= r ? p : q + d * (r / len);
}

bool OverlapsSphere(const WorldShape& s, const Vector3& c, float r) {
  const float reach = r + CoreRadius(s);
  return SqrDistanceToCore(s, c) <= reach * reach;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return BoxesOverlap(a, b);
  const WorldShape& round = a.kind == ShapeKind::Box ? b : a;  // a sphere or capsule
  const WorldShape& other = a.kind == ShapeKind::Box ? a : b;
  const float reach = round.radius + CoreRadius(other);
  return SqrCoreDistance(round, other) <= reach * reach;
}

float CapsuleGap(const Vector3& a, const Vector3& b, float r, const WorldShape& s, Vector3& normal) {
  if (s.kind != ShapeKind::Box) {
    Vector3 c1, c2;
    ClosestSegmentSegment(a, b, s.p0, s.p1, c1, c2);
    const Vector3 d = c1 - c2;
    const float len = glm::length(d);
    normal = len > 1e-6f ? d / len : Vector3(0, 1, 0);
    return len - r - s.radius;
  }
  const SegmentBoxClosest closest = ClosestSegmentBox(a, b, s);
  if (const float d2 = SqrLength(closest.offset); d2 > 1e-10f) {
    const float len = std::sqrt(d2);
    const Vector3& o = closest.offset;
    normal = (s.axes[0] * o.x + s.axes[1] * o.y + s.axes[2] * o.z) / len;
    return len - r;
  }
  // The segment enters the box: the smallest push along a face normal that frees the whole capsule.
  const Vector3 la = ToLocal(s, a), lb = ToLocal(s, b);
  float bestPush = std::numeric_limits<float>::max();
  normal = Vector3(0, 1, 0);
  for (int i = 0; i < 3; ++i) {
    const float up = s.half[i] + r - std::min(la[i], lb[i]);
    const float down = s.half[i] + r + std::max(la[i], lb[i]);
    if (up < bestPush) bestPush = up, normal = s.axes[i];
    if (down < bestPush) bestPush = down, normal = -s.axes[i];
  }
  return -bestPush;
}

bool SphereCast(const WorldShape& s, const Vector3& origin, float r, const Vector3& dir, float maxDistance,
                float& distance, Vector3& point, Vector3& normal) {
  const float reach = r + CoreRadius(s);
  auto gap = [&](float t) { return std::sqrt(SqrDistanceToCore(s, origin + dir * t)) - reach; };
  auto finish = [&](float t) {
    distance = t;
    if (t <= 0) {
      normal = -dir;
      point = ClosestPoint(s, origin);
      return true;
    }
    const Vector3 c = origin + dir * t;
    const Vector3 q = ClosestOnCore(s, c);
    const Vector3 d = c - q;
    const float len = glm::length(d);
    normal = len > 1e-6f ? d / len : -dir;
    point = q + normal * CoreRadius(s);
    return true;
  };
  if (gap(0) <= 0) return finish(0);
  if (SqrLength(dir) < 1e-12f || !(maxDistance > 0)) return false;
  if (s.kind == ShapeKind::Sphere) {
    const Vector3 m = origin - s.center;
    const float b = Dot(m, dir), c = Dot(m, m) - reach * reach;
    const float disc = b * b - c;
    if (b > 0 || disc < 0) return false;
    const float t = -b - std::sqrt(disc);
    return t <= maxDistance && finish(std::max(0.0f, t));
  }
  // The gap is convex along the ray: find where it first reaches zero within the stretch of the
  // ray that crosses the shape's bounds grown by r.
  Bounds grown = s.Aabb();
  grown.extents += Vector3(r);
  float lo = 0, hi = 0;
  if (!RayBox(origin, dir, grown, lo, hi)) return false;
  hi = std::min(hi, maxDistance);
  if (lo > hi) return false;
  // Golden-section search for a point inside (gap <= 0).
  constexpr float kRatio = 0.6180339887f;
  float a = lo, b = hi, inside = -1;
  if (gap(lo) <= 0) inside = lo;
  else if (gap(hi) <= 0) inside = hi;
  float x1 = b - kRatio * (b - a), x2 = a + kRatio * (b - a);
  float g1 = gap(x1), g2 = gap(x2);
  for (int i = 0; i < 40 && inside < 0; ++i) {
    if (g1 <= 0) inside = x1;
    else if (g2 <= 0) inside = x2;
    else if (g1 <= g2) {
      b = x2;
      x2 = x1;
      g2 = g1;
      x1 = b - kRatio * (b - a);
      g1 = gap(x1);
    } else {
      a = x1;
      x1 = x2;
      g1 = g2;
      x2 = a + kRatio * (b - a);
      g2 = gap(x2);
    }
  }
  if (inside < 0) return false;
  // Bisection for the first touch between lo (apart) and the inside point.
  float apart = lo, touch = inside;
  if (gap(lo) <= 0) return finish(lo);
  for (int i = 0; i < 40; ++i) {
    const float mid = (apart + touch) * 0.5f;
    (gap(mid) <= 0 ? touch : apart) = mid;
  }
  return finish(touch);
}

}  // namespace shapes
}  // namespace engine
