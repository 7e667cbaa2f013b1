#include "engine/core/Statics.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

bool Statics::Register(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void Statics::ResetAll() {
  // Index loop: a reset may register another (first use of a static during reset).
  for (std::size_t i = 0; i < Resets().size(); ++i) Resets()[i]();
}

}  // namespace engine
