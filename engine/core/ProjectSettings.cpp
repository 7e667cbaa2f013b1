/*
 * Holds the run's one settings object, built on first use.
 */
#include "engine/core/ProjectSettings.h"

namespace engine {

ProjectSettings& ProjectSettings::Current() {
  static ProjectSettings settings;
  return settings;
}

}  // namespace engine
