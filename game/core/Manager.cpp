#include "game/core/Manager.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace game {

namespace {
std::vector<void (*)(const Manager&)>& Services() {
  static std::vector<void (*)(const Manager&)> services;
  return services;
}
}  // namespace

bool Manager::AddService(void (*fill)(const Manager&)) {
  Services().push_back(fill);
  return true;
}

void Manager::Awake() {
  for (auto fill : Services()) fill(*this);
  engine::Debug::SetLogEnabled(logEnabled);
}

void Manager::Reflect(engine::TypeBuilder<Manager>& t) {
  t.Base<engine::Behaviour>().Field("logEnabled", &Manager::logEnabled);
}

namespace {
const bool kRegistered = engine::RegisterType<Manager>("Manager");
}  // namespace

}  // namespace game
