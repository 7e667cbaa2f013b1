/*
 * Builds the table behind the registry's getters. Each entry pairs a fill function, which looks a
 * component up and stores it in that type's static slot, with a clear function that empties the
 * slot. Awake runs the fills and Reset the clears over the same table, so a new entry is covered
 * by both.
 */
#include "game/core/Manager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/combat/BattleController.h"
#include "game/core/AudioManager.h"
#include "game/core/PoolManager.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/player/PlayerController.h"
#include "game/resources/ResourceUIManager.h"
#include "game/rewards/CoinManager.h"

namespace game {

template <class T, Manager::Where W>
Manager::Service Manager::Entry() {
  // No capture, so the lambda converts to the plain function pointer in Service; the manager to
  // search under must therefore come in as an argument.
  auto fill = [](const Manager& manager) {
    if constexpr (W == InChildren) Slot<T>::ref = manager.GetComponentInChildren<T>();
    else Slot<T>::ref = engine::World::FindObjectOfType<T>();
  };
  return {fill, [] { Slot<T>::ref.Reset(); }};
}

std::span<const Manager::Service> Manager::Services() {
  // One line per published service (its getter is in Manager.h), filled in this order.
  static const Service services[] = {
      Entry<game::GameController, InChildren>(),   Entry<game::AudioManager, InChildren>(),
      Entry<game::LevelController, InChildren>(),  Entry<game::PlayerController, InScene>(),
      Entry<game::CoinManager, InChildren>(),      Entry<game::ResourceUIManager, InScene>(),
      Entry<game::PoolManager, InChildren>(),      Entry<game::BattleController, InChildren>(),
  };
  return services;
}

void Manager::Reset() {
  for (const Service& service : Services()) service.clear();
}

void Manager::Awake() {
  // The result is not checked: a service that isn't found leaves null in its slot and the rest are
  // still filled.
  for (const Service& service : Services()) service.fill(*this);
  engine::Debug::SetLogEnabled(logEnabled);
}

void Manager::Reflect(engine::TypeBuilder<Manager>& t) {
  t.Base<engine::Behaviour>().Field("logEnabled", &Manager::logEnabled);
}

namespace {
const bool kRegistered = engine::RegisterType<Manager>("Manager");
}  // namespace

}  // namespace game
