#pragma once
// The shapes the level's art is built from, as triangle lists in the mesh's own space: a unit
// cube, a sphere of diameter 1, a capsule and a cylinder 2 high with radius 0.5 (both along y), a
// 10 × 10 plane facing +y and a unit quad facing -z. A renderer's mesh name picks one.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace app::window {

enum class Primitive { Cube, Sphere, Capsule, Cylinder, Plane, Quad };
constexpr int kPrimitiveCount = 6;

struct MeshVertex {
  engine::Vector3 position;
  engine::Vector3 normal;
};

/// The primitive a mesh name stands for: the first of "cube", "sphere", "capsule", "cylinder",
/// "plane", "quad" found in the name, ignoring case ("Cube", "CoinCylinder", "Ground Plane").
/// Names with none of them are drawn as cubes; `known` (may be null) tells whether one was found.
Primitive PrimitiveForMesh(std::string_view meshName, bool* known = nullptr);
const char* PrimitiveName(Primitive p);

/// Triangle list of a primitive (three vertices per triangle, outward normals).
std::vector<MeshVertex> BuildPrimitive(Primitive p);

}  // namespace app::window
