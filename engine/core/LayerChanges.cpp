/*
 * Keeps the newest change stamp per layer, all drawn from one shared counter, so stamps of
 * different layers compare by age.
 */
#include "engine/core/LayerChanges.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

std::uint64_t gCounter = 0;
std::array<std::uint64_t, 32> gLatest{};

}  // namespace

void LayerChanges::Note(int layer) {
  if (layer < 0 || layer > 31) return;
  // Pre-increment makes the first stamp 1, leaving 0 for "never changed".
  gLatest[static_cast<std::size_t>(layer)] = ++gCounter;
}

std::uint64_t LayerChanges::Latest(std::uint32_t mask) {
  std::uint64_t latest = 0;
  for (std::size_t i = 0; i < 32; ++i)
    if (mask & (1u << i)) latest = std::max(latest, gLatest[i]);
  return latest;
}

}  // namespace engine
