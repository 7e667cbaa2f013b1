/*
 * Draws all numbers from one shared generator, so the order of calls decides what each caller gets
 * and reseeding restarts the sequence.
 */
#include "engine/core/Random.h"

#include <random>

#include "engine/core/Statics.h"

namespace engine {
namespace {

std::mt19937& Source() {
  static std::mt19937 source(1u);
  return source;
}

}  // namespace

void Random::InitState(std::uint32_t seed) { Source().seed(seed); }

std::uint32_t Random::Next() { return static_cast<std::uint32_t>(Source()()); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Own mapping (not std::uniform_int_distribution) so every standard library gives the same draws.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // The limit is the largest multiple of span up to 2^32; draws beyond it are repeated, or low
  // results would come up more often. Span 6 gives 4294967292.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t draw;
  do {
    draw = Next();
  } while (draw >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

// 24 bits fit a float exactly, and 16777215 maps to 1.
float Random::value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
