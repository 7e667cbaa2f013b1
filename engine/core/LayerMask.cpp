/*
 * Translates between layer names and numbers through the current project settings, fetched anew on
 * each lookup.
 */
#include "engine/core/LayerMask.h"

#include "engine/core/ProjectSettings.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) {
  const auto& layers = ProjectSettings::Current().layers;
  // Unnamed layers are skipped, so an empty name gives -1; for a duplicate name the lowest layer
  // wins.
  for (int i = 0; i < 32; ++i)
    if (!layers[static_cast<std::size_t>(i)].empty() && layers[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return ProjectSettings::Current().layers[static_cast<std::size_t>(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m;
  // Names of layers 3 and 5 give 8 + 32 = 40.
  for (std::string_view n : names)
    if (int layer = NameToLayer(n); layer >= 0) m.value |= 1u << layer;
  return m;
}

}  // namespace engine
