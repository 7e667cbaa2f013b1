#pragma once
// The interface of every component that takes part in saving (the ledger, storages, potion
// stations, unlockables, the shop counter). The persistence manager holds them by handle.

namespace game {

struct GameData;

class IDataPersistence {
 public:
  virtual ~IDataPersistence() = default;
  /// Restores the component's own state from `data` (the manager's record; valid for the call).
  virtual void LoadData(const GameData& data) = 0;
  /// Writes the component's own state into `data`: changes or appends its own element, never
  /// replaces the record.
  virtual void SaveData(GameData& data) = 0;
};

}  // namespace game
