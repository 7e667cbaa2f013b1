#pragma once
// A set of layers (0 to 31) and the project's layer names. Files write a mask as an array of
// layer names or numbers (read by its codec in engine/reflect/Codec.h).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// A set of layers, 1 bit per layer. Written in files as an array of layer names or numbers.
struct LayerMask {
  std::uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer & 1u); }
  friend bool operator==(const LayerMask&, const LayerMask&) = default;
  /// Mask of the named layers from the project settings (unknown names are ignored).
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  /// Layer number of a name, -1 when unknown.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
};

}  // namespace engine
