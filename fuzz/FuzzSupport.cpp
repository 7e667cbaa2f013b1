/*
 * Replaces the engine's log sink with one that drops every message.
 */
#include "fuzz/FuzzSupport.h"

#include "engine/core/Log.h"

namespace camp::fuzz {

void Quiet() {
  static const bool done = [] {
    engine::Debug::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)done;
}

}  // namespace camp::fuzz
