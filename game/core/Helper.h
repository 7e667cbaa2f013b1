#pragma once
// Shared stateless helpers: number abbreviation, cached waits, random picks and points, the main
// camera cache, look-ups by name. Out-value twins take a pointer to the result (never null).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
}

namespace game {

class Helper {
 public:
  /// Unused by Abbreviate, which writes its own suffixes.
  static const std::vector<std::string> shortNames;

  /// 1000 ≤ n < 1000000: n/1000 as "0.#" + "k"; n ≥ 1000000: n/1000000 as "0.#" + "M";
  /// below 1000 (negatives too): the plain number.
  static std::string Abbreviate(double number);
  static void Abbreviate(double value, std::string* result) { *result = Abbreviate(value); }

  /// The shared wait object for `duration` seconds, made on first request. Valid for the run.
  static const engine::WaitForSeconds& WaitFor(float duration);

  /// The main camera, fetched again when the cache is empty or its camera was destroyed; may be null.
  static engine::Camera* Camera();
  /// True unless the network is reported as not reachable.
  static bool InternetIsAvailable();

  /// Integer in [min, max).
  static int RandomInt(int min, int max);
  static void RandomInt(int min, int max, int* result) { *result = RandomInt(min, max); }
  /// Float in [min, max].
  static float RandomFloat(float min, float max);
  static void RandomFloat(float min, float max, float* result) { *result = RandomFloat(min, max); }
  /// Draws until the value is not in `excluded`; when the range has no free value, logs an error
  /// and returns `min` instead of drawing for ever.
  static int RandomInt(int min, int max, const std::vector<int>& excluded);
  static void RandomInt(int min, int max, const std::vector<int>& excluded, int* result) { *result = RandomInt(min, max, excluded); }
  /// Draws until the value differs from `numberToMatch` (same guard as above).
  static int RandomInt(int min, int max, int numberToMatch);
  static void RandomInt(int min, int max, int numberToMatch, int* result) { *result = RandomInt(min, max, numberToMatch); }

  /// Decimal digits of `val`, sign ignored; 0 for 0.
  static int DigitCount(long long val);
  static void DigitCount(long long val, int* result) { *result = DigitCount(val); }

  /// Logs "==========" + product name + "==========\n" + message.
  static void LogEntry(std::string_view message);

  /// Uniform point in the box of size 1 + radius centred at `position`.
  static engine::Vector3 InsideUnitCube(const engine::Vector3& position, float radius);
  /// Uniform point on the surface of the box of size `radius` centred at `position`.
  static engine::Vector3 OnUnitCube(const engine::Vector3& position, float radius);
  /// The same on the box's outline in the horizontal plane; y stays position.y.
  static engine::Vector3 OnUnitCube2D(const engine::Vector3& position, float radius);

  static engine::Vector3 FromFloatToVector3(const std::array<float, 3>& values) { return {values[0], values[1], values[2]}; }
  static void FromFloatToVector3(const std::array<float, 3>& values, engine::Vector3* result) { *result = FromFloatToVector3(values); }
  static std::array<float, 3> FromVector3ToFloat(const engine::Vector3& v) { return {v.x, v.y, v.z}; }
  static void FromVector3ToFloat(const engine::Vector3& v, std::array<float, 3>* result) { *result = FromVector3ToFloat(v); }

  /// The engine's search for an active object by name.
  static void Find(std::string_view name, engine::GameObject** obj) { *obj = engine::GameObject::Find(name); }

  /// Registers a static operation callable by InvokeFromAssembly under "nameSpace.className, assembly".
  static void RegisterStaticOperation(const std::string& typeKey, const std::string& methodName, std::function<void()> op);
  /// Calls the registered static operation `methodName` of "nameSpace.className, assembly", if any.
  static void InvokeFromAssembly(std::string_view nameSpace, std::string_view className, std::string_view methodName,
                                 std::string_view assembly);

  /// The strings joined without separators.
  static std::string Build(const std::vector<std::string>& args);

  /// Transform of the item nearest to `source`; strictly nearer replaces, so the first of equals
  /// wins. Null for an empty list.
  template <class T>
  static void FindNearestSceneObject(const engine::Transform& source, const std::vector<T*>& list, engine::Transform** out) {
    engine::Transform* result = nullptr;
    float best = 0;
    for (T* item : list) {
      if (!item) continue;
      const float d = engine::math::Distance(source.position(), item->transform().position());
      if (!result || d < best) {
        result = &item->transform();
        best = d;
      }
    }
    *out = result;
  }
};

}  // namespace game
