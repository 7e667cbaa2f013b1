/*
 * Generates triangle lists on the CPU and maps mesh names to shapes. BuildPrimitive composes a
 * shape from small generators that append to the same vector: flat faces from Quad, round walls
 * from Revolve, domes from SphereCap (itself a Revolve), lids from Disc. Normals are given, not
 * derived from the winding. Opposite faces of the box, and both lids of the cylinder, wind the
 * same way, so drawing them needs back-face culling off.
 */
#include "app/window/Primitives.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace app::window {
namespace {

using engine::Vector3;
constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 16;  // around the y axis
constexpr int kRings = 8;      // pole to pole of a sphere

// The corners go round the edge; triangles a-b-c and a-c-d share the diagonal a-c and one flat
// normal.
void Quad(std::vector<MeshVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  for (const Vector3& p : {a, b, c, a, c, d}) out.push_back({p, n});
}

void Box(std::vector<MeshVertex>& out) {
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float s : {-1.0f, 1.0f}) {
      Vector3 n(0), u(0), v(0);
      // For axis 0 and s = 1 the normal is (1, 0, 0), u is (0, 0.5, 0), v is (0, 0, 0.5) and the
      // centre is (0.5, 0, 0), so the corners lie at x = 0.5 with y and z at plus or minus 0.5.
      n[axis] = s;
      u[(axis + 1) % 3] = h;
      v[(axis + 2) % 3] = h;
      const Vector3 c = n * h;
      Quad(out, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
}

// A surface of revolution about y: `profile(t)` gives (radius, y) for t in 0..1 from bottom to
// top; normals come from `normal(t, angle)`.
template <class Profile, class Normal>
void Revolve(std::vector<MeshVertex>& out, int rings, Profile profile, Normal normal) {
  for (int r = 0; r < rings; ++r) {
    const float t0 = static_cast<float>(r) / rings, t1 = static_cast<float>(r + 1) / rings;
    const auto [r0, y0] = profile(t0);
    const auto [r1, y1] = profile(t1);
    for (int s = 0; s < kSegments; ++s) {
      // Each segment covers 22.5 degrees; angle 0 points along +z and a quarter turn along +x.
      const float a0 = 2 * kPi * s / kSegments, a1 = 2 * kPi * (s + 1) / kSegments;
      auto at = [](float radius, float y, float a) { return Vector3(std::sin(a) * radius, y, std::cos(a) * radius); };
      const MeshVertex p00{at(r0, y0, a0), normal(t0, a0)}, p01{at(r0, y0, a1), normal(t0, a1)};
      const MeshVertex p10{at(r1, y1, a0), normal(t1, a0)}, p11{at(r1, y1, a1), normal(t1, a1)};
      // Where a profile ends in a pole, two of these corners nearly coincide and one triangle
      // shrinks to almost nothing, so poles need no case of their own.
      for (const MeshVertex& v : {p00, p10, p11, p00, p11, p01}) out.push_back(v);
    }
  }
}

void Disc(std::vector<MeshVertex>& out, float y, float radius, float facing) {
  for (int s = 0; s < kSegments; ++s) {
    const float a0 = 2 * kPi * s / kSegments, a1 = 2 * kPi * (s + 1) / kSegments;
    const Vector3 n(0, facing, 0);
    out.push_back({Vector3(0, y, 0), n});
    out.push_back({Vector3(std::sin(a0) * radius, y, std::cos(a0) * radius), n});
    out.push_back({Vector3(std::sin(a1) * radius, y, std::cos(a1) * radius), n});
  }
}

// Sphere of `radius` centred at y = `centre`, optionally only one hemisphere (half: -1 lower, 1 upper).
void SphereCap(std::vector<MeshVertex>& out, float radius, float centre, int half) {
  // With half = 1, t runs from the equator (polar angle pi/2) to the top (0). Half the rings over
  // half the angle keeps them as fine as on a full sphere.
  const float from = half > 0 ? 0.5f : 0.0f, to = half < 0 ? 0.5f : 1.0f;
  const int rings = half == 0 ? kRings : kRings / 2;
  auto polar = [=](float t) { return kPi * (1 - (from + (to - from) * t)); };  // pi at the bottom
  Revolve(
      out, rings, [=](float t) { return std::pair{std::sin(polar(t)) * radius, centre + std::cos(polar(t)) * radius}; },
      [=](float t, float a) { return Vector3(std::sin(polar(t)) * std::sin(a), std::cos(polar(t)), std::sin(polar(t)) * std::cos(a)); });
}

}  // namespace

Primitive PrimitiveForMesh(std::string_view meshName, bool* known) {
  std::string lower(meshName);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t best = std::string::npos;
  Primitive found = Primitive::Cube;
  for (int i = 0; i < kPrimitiveCount; ++i) {
    const auto p = static_cast<Primitive>(i);
    // find gives npos, the largest size_t, when the name is absent, so only a real match can lower
    // best. "PlaneCube" has plane at 0 and cube at 5 and gives Plane.
    const std::size_t at = lower.find(PrimitiveName(p));
    if (at < best) {
      best = at;
      found = p;
    }
  }
  if (known) *known = best != std::string::npos;
  return found;
}

const char* PrimitiveName(Primitive p) {
  // Indexed by the enum's value, so the order must stay that of Primitive.
  static const char* const kNames[kPrimitiveCount] = {"cube", "sphere", "capsule", "cylinder", "plane", "quad"};
  return kNames[static_cast<int>(p)];
}

std::vector<MeshVertex> BuildPrimitive(Primitive p) {
  std::vector<MeshVertex> out;
  switch (p) {
    case Primitive::Cube:
      Box(out);
      break;
    case Primitive::Sphere:
      SphereCap(out, 0.5f, 0, 0);
      break;
    case Primitive::Capsule:
      SphereCap(out, 0.5f, -0.5f, -1);
      // The wall spans y from -0.5 to 0.5 and each cap adds its radius of 0.5, which gives the
      // height of 2.
      Revolve(
          out, 1, [](float t) { return std::pair{0.5f, -0.5f + t}; },
          [](float, float a) { return Vector3(std::sin(a), 0, std::cos(a)); });
      SphereCap(out, 0.5f, 0.5f, 1);
      break;
    case Primitive::Cylinder:
      Revolve(
          out, 1, [](float t) { return std::pair{0.5f, -1 + 2 * t}; },
          [](float, float a) { return Vector3(std::sin(a), 0, std::cos(a)); });
      Disc(out, 1, 0.5f, 1);
      Disc(out, -1, 0.5f, -1);
      break;
    case Primitive::Plane:
      Quad(out, Vector3(-5, 0, -5), Vector3(-5, 0, 5), Vector3(5, 0, 5), Vector3(5, 0, -5), Vector3(0, 1, 0));
      break;
    case Primitive::Quad:
      Quad(out, Vector3(-0.5f, -0.5f, 0), Vector3(0.5f, -0.5f, 0), Vector3(0.5f, 0.5f, 0), Vector3(-0.5f, 0.5f, 0), Vector3(0, 0, -1));
      break;
  }
  return out;
}

}  // namespace app::window
