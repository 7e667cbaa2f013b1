#pragma once
// The one random source of a run, seeded per run. Every random draw of the game goes through it.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  /// Float in [0, 1].
  static float value();
  /// Raw 32-bit draw.
  static std::uint32_t Next();
};

}  // namespace engine
