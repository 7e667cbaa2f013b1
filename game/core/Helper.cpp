/*
 * Implements the shared helpers for number text, random picks and points, cached look-ups and
 * calls by name. Most work from their arguments alone, but three keep state between calls: the
 * wait objects keyed by duration, the main camera, and the table of static operations. An
 * operation must be registered before InvokeFromAssembly can find it. The random helpers all draw
 * through RandomInt and RandomFloat, and so from the engine's one generator.
 */
#include "game/core/Helper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "engine/storage/Application.h"
#include "engine/core/Log.h"
#include "engine/media/Camera.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Ref.h"
#include "engine/core/Random.h"
#include "engine/core/Statics.h"

namespace game {
namespace {

// A number written with at most one decimal, rounded half away from zero, no trailing zero.
std::string OneDecimal(double value) {
  // Scaling by ten before rounding keeps one decimal: 1.25 becomes 12.5, rounds to 13 and is
  // written "1.3", while 2.0 is whole and becomes "2".
  const double rounded = std::round(value * 10.0) / 10.0;
  if (rounded == std::floor(rounded)) return fmt::format("{:.0f}", rounded);
  return fmt::format("{:.1f}", rounded);
}

// The shortest text that reads back as the same number, never with an exponent ("999.95",
// "-5000", "0.0000001").
std::string PlainNumber(double value) {
  char buffer[400];  // the longest fixed form of a double below 1000 in magnitude fits
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // to_chars writes no terminating zero, so the text's end has to come from the returned pointer.
  return std::string(buffer, result.ptr);
}

std::map<float, engine::WaitForSeconds>& Waits() {
  static std::map<float, engine::WaitForSeconds> waits;
  // A local static is initialised once, so the clearing callback is registered a single time, on
  // first use of the map.
  static const bool registered = engine::Statics::Register([] { Waits().clear(); });
  (void)registered;
  return waits;
}

// The transparent std::less<> lets the maps be searched with a string_view without building a
// string. Creating the map on first use lets other sources register during static initialisation.
std::map<std::string, std::map<std::string, std::function<void()>, std::less<>>, std::less<>>& StaticOperations() {
  static std::map<std::string, std::map<std::string, std::function<void()>, std::less<>>, std::less<>> ops;
  return ops;
}

// Whether every value the draw of RandomInt(min, max) can give is taken (an empty range gives min).
// Wide arithmetic: min + 1 must not overflow at INT_MAX.
bool AllTaken(int min, int max, const std::function<bool(int)>& taken) {
  // For 0 and 3 this checks 0, 1 and 2. For 5 and 5 the end becomes 6, so the single value 5 is
  // still checked.
  const long long end = std::max(static_cast<long long>(min) + 1, static_cast<long long>(max));
  for (long long v = min; v < end; ++v)
    if (!taken(static_cast<int>(v))) return false;
  return true;
}

}  // namespace

const std::vector<std::string> Helper::shortNames{"K", "M", "B", "T"};

std::string Helper::Abbreviate(double number) {
  if (number == 0 || !std::isfinite(number)) return "0";  // also -0, infinities and NaN
  // The larger limit is tested first, since a million also passes the test for thousands. 1250
  // gives "1.3k" and 2000000 gives "2M".
  if (number >= 1000000.0) return OneDecimal(number / 1000000.0) + "M";
  if (number >= 1000.0) return OneDecimal(number / 1000.0) + "k";
  return PlainNumber(number);
}

// Adding to a std::map leaves its existing entries in place, so references returned earlier stay
// valid as new durations arrive; clearing the map ends them.
const engine::WaitForSeconds& Helper::WaitFor(float duration) {
  auto& waits = Waits();
  auto it = waits.find(duration);
  if (it == waits.end()) it = waits.emplace(duration, engine::WaitForSeconds{duration}).first;
  return it->second;
}

engine::Camera* Helper::Camera() {
  static engine::Ref<engine::Camera> cached;
  if (!cached) cached = engine::Camera::main();
  return cached.Get();
}

bool Helper::InternetIsAvailable() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

int Helper::RandomInt(int min, int max) { return engine::Random::Range(min, max); }
float Helper::RandomFloat(float min, float max) { return engine::Random::Range(min, max); }

int Helper::RandomInt(int min, int max, const std::vector<int>& excluded) {
  auto taken = [&](int v) { return std::find(excluded.begin(), excluded.end(), v) != excluded.end(); };
  // This check must come before the draw loop, which would not end if every value were excluded.
  // With range 0 to 3 and 0 and 1 excluded, the loop repeats until it draws 2.
  if (AllTaken(min, max, taken)) {
    engine::Debug::LogError(fmt::format("RandomInt: every value from {} to {} is excluded", min, max - 1));
    return min;
  }
  int value;
  do {
    value = RandomInt(min, max);
  } while (taken(value));
  return value;
}

int Helper::RandomInt(int min, int max, int numberToMatch) {
  return RandomInt(min, max, std::vector<int>{numberToMatch});
}

int Helper::DigitCount(long long val) {
  if (val == 0) return 0;
  // Negating in unsigned arithmetic also works for the smallest long long, whose positive
  // counterpart does not fit the signed type. For -120 the magnitude is 120 and the count 3.
  unsigned long long magnitude = val < 0 ? 0ull - static_cast<unsigned long long>(val) : static_cast<unsigned long long>(val);
  int digits = 0;
  for (; magnitude > 0; magnitude /= 10) ++digits;
  return digits;
}

void Helper::LogEntry(std::string_view message) {
  engine::Debug::Log("==========" + engine::ProjectSettings::Current().productName + "==========\n" + std::string(message));
}

engine::Vector3 Helper::InsideUnitCube(const engine::Vector3& position, float radius) {
  // Half of the side 1 + radius: a radius of 1 reaches 1 unit each way from the centre.
  const engine::Vector3 half(0.5f + radius * 0.5f);
  const engine::Vector3 lo = position - half, hi = position + half;
  const float x = RandomFloat(lo.x, hi.x);
  const float y = RandomFloat(lo.y, hi.y);
  const float z = RandomFloat(lo.z, hi.z);
  return {x, y, z};
}

engine::Vector3 Helper::OnUnitCube(const engine::Vector3& position, float radius) {
  const engine::Vector3 half(radius * 0.5f);
  const engine::Vector3 lo = position - half, hi = position + half;
  // One axis is pinned to a face and `atMax` picks which of its two sides; the other two axes vary
  // freely. With centre 0, radius 2, axis 1 and atMax true, y is 1 while x and z lie between -1
  // and 1.
  const int axis = RandomInt(0, 3);
  const bool atMax = RandomInt(0, 2) == 1;
  engine::Vector3 p;
  for (int i = 0; i < 3; ++i) p[i] = i == axis ? (atMax ? hi[i] : lo[i]) : RandomFloat(lo[i], hi[i]);
  return p;
}

engine::Vector3 Helper::OnUnitCube2D(const engine::Vector3& position, float radius) {
  const engine::Vector3 half(radius * 0.5f);
  const engine::Vector3 lo = position - half, hi = position + half;
  // Index 1 is the vertical axis, so the pinned axis is x or z and the other of the two varies.
  const int axis = RandomInt(0, 2) == 0 ? 0 : 2;
  const int other = axis == 0 ? 2 : 0;
  const bool atMax = RandomInt(0, 2) == 1;
  engine::Vector3 p = position;
  p[axis] = atMax ? hi[axis] : lo[axis];
  p[other] = RandomFloat(lo[other], hi[other]);
  return p;
}

void Helper::RegisterStaticOperation(const std::string& typeKey, const std::string& methodName, std::function<void()> op) {
  // Registering the same type and method again replaces the earlier operation.
  StaticOperations()[typeKey][methodName] = std::move(op);
}

void Helper::InvokeFromAssembly(std::string_view nameSpace, std::string_view className, std::string_view methodName,
                                std::string_view assembly) {
  // The key must match the registered text exactly, including the space after the comma: "A", "B"
  // and "C" give "A.B, C", and an empty namespace leaves a leading dot.
  const std::string key = std::string(nameSpace) + "." + std::string(className) + ", " + std::string(assembly);
  auto& ops = StaticOperations();
  auto type = ops.find(key);
  if (type == ops.end()) return;
  auto op = type->second.find(methodName);
  // An unknown name is passed over silently, and the second test keeps an empty function from
  // throwing when called.
  if (op != type->second.end() && op->second) op->second();
}

std::string Helper::Build(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) out += a;
  return out;
}

}  // namespace game
