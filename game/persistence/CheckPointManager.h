#pragma once
// The checkpoint screen's logic: saves the current progress under the typed name, lists, loads
// and deletes checkpoints (CheckpointStore), and tells the player by an alert. A load reloads the
// level without saving, so the new scene gets the record read from the loaded file.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

namespace game {

class CheckPointManager : public engine::Behaviour {
 public:
  // Scene settings; a missing one is logged when it is needed and the operation is skipped.
  engine::Ref<engine::InputField> checkPointNameInputField;  ///< the name to save under
  engine::Ref<engine::Toggle> overwrite;                     ///< whether a save may replace a checkpoint

  /// Saves the game, then copies it into the checkpoint named by the field. A refused name, an
  /// existing checkpoint with overwrite off or a failed copy gets an alert and changes nothing.
  void SaveCheckPoint();
  /// Restores checkpoint `checkPointName` and reloads the level without saving; on failure, an alert.
  void LoadCheckPoint(const std::string& checkPointName);
  /// Deletes checkpoint `checkPointName`, with "Profile Deleted" on success.
  void DeleteCheckPoint(const std::string& checkPointName);
  /// The checkpoints, sorted by name.
  std::vector<std::string> CheckPointNames() const;

  static void Reflect(engine::TypeBuilder<CheckPointManager>& t);

 private:
  static void Alert(const std::string& message, float duration, float delay);
};

}  // namespace game
