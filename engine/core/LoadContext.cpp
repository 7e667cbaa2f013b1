/*
 * Builds the path and message of a load failure from a stack of steps, and runs the reference
 * fix-ups queued during reading.
 */
#include "engine/core/LoadContext.h"

namespace engine {

// Index steps attach without a dot: the steps objects, [2] and speed give objects[2].speed.
std::string LoadContext::path() const {
  std::string out;
  for (const std::string& step : _path) {
    if (!out.empty() && step.front() != '[') out.push_back('.');
    out += step;
  }
  return out.empty() ? "(top)" : out;
}

LoadContext::Scope LoadContext::Enter(std::string_view key) {
  _path.emplace_back(key);
  return Scope(*this);
}

LoadContext::Scope LoadContext::Enter(std::size_t index) {
  std::string step = "[";
  step += std::to_string(index);
  step += ']';
  _path.push_back(std::move(step));
  return Scope(*this);
}

// Takes the path explicitly, so a caller can report a place other than where the stack stands now.
void LoadContext::FailAt(const std::string& jsonPath, std::string_view what) const {
  throw LoadError(_file + ": " + jsonPath + ": " + std::string(what));
}

void LoadContext::RunDeferred() {
  // Index loop: a fix-up may add more (a reference inside a freshly loaded asset).
  for (std::size_t i = 0; i < _deferred.size(); ++i) _deferred[i]();
  // Reached only when no fix-up threw.
  _deferred.clear();
}

}  // namespace engine
