#pragma once
// The checkpoint screen: saves the current progress under the typed name (asking first when an
// existing checkpoint would be replaced), lists the checkpoints as rows, loads one and restarts
// the level, deletes one over a few frames, and tells the player by alerts (CheckpointStore does
// the file work). A load restarts the level without saving, so the new scene reads the record
// and the preference keys of the loaded checkpoint instead of the old ones.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "game/persistence/CheckpointStore.h"
#include "game/persistence/LoadableItem.h"

namespace game {

class CheckPointManager : public engine::Behaviour {
 public:
  // Scene settings; a missing one is logged when it is needed and the operation is skipped.
  engine::Ref<engine::InputField> checkPointNameInputField;  ///< the name to save under
  engine::Ref<engine::Toggle> overwrite;                     ///< whether a save may replace a checkpoint
  engine::Ref<engine::ScrollRect> scrollView;                ///< the list; rows are children of its content
  engine::Ref<LoadableItem> loadableItemPrefab;              ///< template of one row
  engine::Ref<engine::GameObject> dirExistsPopUp;            ///< "already exists": replace it?
  engine::Ref<engine::Button> yesBtn;                        ///< replaces the checkpoint
  engine::Ref<engine::Button> noBtn;                         ///< hides the popup, changes nothing

  /// Hides the popup; fills the list.
  void Start() override;

  /// Shows the screen (enables the canvas on this object) with a fresh list.
  void Open();
  /// Hides the screen and the popup.
  void Close();

  /// Checks the typed name; a refused name, or an existing checkpoint with overwrite off, gets an
  /// alert and changes nothing. An existing one with overwrite on asks first (the popup). Saving
  /// saves the game, copies it into the checkpoint, says so and refills the list.
  void SaveCheckPoint();
  /// Restores checkpoint `checkPointName`, hides the screen and restarts the level without saving;
  /// on failure an alert, and the current save and preference keys stay as they were.
  void LoadCheckPoint(const std::string& checkPointName);
  /// Deletes checkpoint `checkPointName` over the next frames (one file a frame, then the folder),
  /// its row's buttons disabled meanwhile; then "Profile Deleted" and the list is refilled.
  void DeleteCheckPoint(const std::string& checkPointName);
  /// Refills the list: one row per checkpoint, in name order.
  void LoadCheckPoints();
  /// The checkpoints, sorted by name.
  std::vector<std::string> CheckPointNames() const;
  /// The live rows, in list order (valid for the current call).
  std::vector<LoadableItem*> Rows() const;

  static void Reflect(engine::TypeBuilder<CheckPointManager>& t);

 private:
  static void Alert(const std::string& message, float duration, float delay);
  /// The store, keeping the items' unlock progress keys too.
  static CheckpointStore Store();
  void Save(const std::string& checkPoint, bool replace);
  void ShowDirectoryExistsPopUp(std::function<void()> onYesBtnClick);
  void HidePopUp();
  engine::Routine DeleteOverFrames(std::string checkPoint);
  LoadableItem* Row(const std::string& checkPoint) const;

  /// Checkpoints whose deletion is under way: their rows take no clicks and they are not saved over.
  std::set<std::string> _deleting;
};

}  // namespace game
