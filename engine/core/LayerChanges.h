#pragma once
// Stamps of changes that can alter what stands on a layer: objects activated or deactivated,
// colliders enabled, disabled, added or removed. A consumer that derives data from one layer's
// contents (the navigation baker) remembers the stamp it saw and re-checks only once one of its
// layers has a newer one. Stamps only grow, across runs too.
#include <cstdint>

namespace engine {

class LayerChanges {
 public:
  /// Something on `layer` (0..31; others are ignored) changed now.
  static void Note(int layer);
  /// The newest stamp of the layers in `mask` (bit i: layer i); 0 when none of them changed yet.
  static std::uint64_t Latest(std::uint32_t mask);
};

}  // namespace engine
