/*
 * Runs the checkpoint screen: a click is checked here, the file work goes to a CheckpointStore
 * built for the call, and the result comes back as an alert and usually a rebuilt list. The set of
 * names being deleted ties the operations together: saving, loading and a second delete are turned
 * away for a name in it, and its row stays disabled. Callbacks given to rows and popup buttons
 * hold a Ref to the screen and do nothing once it is gone. Loading has a fixed order: store,
 * record, screen closed, level reloaded.
 */
#include "game/persistence/CheckPointManager.h"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/LevelManager.h"
#include "game/persistence/DataPersistenceManager.h"
#include "game/rewards/AlertManager.h"
#include "game/rewards/ItemManager.h"

namespace game {
namespace {

// Only logs; the caller has to skip the operation itself.
void Missing(const char* field, const char* skipped) {
  engine::Debug::LogError(fmt::format("CheckPointManager: '{}' is not set; {}", field, skipped));
}

std::string BeingDeleted(const std::string& checkPoint) { return "Checkpoint \"" + checkPoint + "\" is being deleted"; }

// The kept preference keys as they stand (nothing for an absent key).
using PrefsSnapshot = std::vector<std::pair<std::string, std::optional<int>>>;

// An absent key is kept apart from a key holding 0, because Restore deletes the first and writes 0
// for the second.
PrefsSnapshot Snapshot(const std::vector<std::string>& keys) {
  PrefsSnapshot out;
  for (const std::string& key : keys)
    out.emplace_back(key, engine::PlayerPrefs::HasKey(key) ? std::optional<int>(engine::PlayerPrefs::GetInt(key)) : std::nullopt);
  return out;
}

// Puts back the keys that changed since the snapshot.
void Restore(const PrefsSnapshot& snapshot) {
  for (const auto& [key, value] : snapshot) {
    const bool has = engine::PlayerPrefs::HasKey(key);
    // Writes only differences: with 50 in the snapshot and 53 now, 50 is set; with nothing in the
    // snapshot and 3 now, the key is deleted; equal values are left alone.
    if (value && (!has || engine::PlayerPrefs::GetInt(key) != *value)) engine::PlayerPrefs::SetInt(key, *value);
    else if (!value && has) engine::PlayerPrefs::DeleteKey(key);
  }
}

}  // namespace

void CheckPointManager::Alert(const std::string& message, float duration, float delay) {
  if (AlertManager* alerts = AlertManager::Instance())
    alerts->Notification(message, duration, delay);
  else
    engine::Debug::LogError("CheckPointManager: no AlertManager for \"" + message + "\"");
}

// The item list is read on each call, so the store follows the items present at that moment.
// Without an ItemManager it keeps just its built-in keys.
CheckpointStore CheckPointManager::Store() {
  std::vector<std::string> itemKeys;
  if (const ItemManager* items = ItemManager::Instance())
    for (const ItemManager::Item& item : items->items)
      if (!item.name.empty() && !ItemManager::IsReservedName(item.name)) itemKeys.push_back(item.name);
  return CheckpointStore(std::move(itemKeys));
}

void CheckPointManager::Start() {
  if (engine::GameObject* popUp = dirExistsPopUp.Get()) popUp->SetActive(false);
  LoadCheckPoints();
}

void CheckPointManager::Open() {
  if (engine::Canvas* canvas = GetComponent<engine::Canvas>()) canvas->SetEnabled(true);
  else Missing("Canvas", "the screen cannot be shown");
  LoadCheckPoints();
}

void CheckPointManager::Close() {
  // An open question is dropped with the screen, so it does not show again at the next Open.
  HidePopUp();
  if (engine::Canvas* canvas = GetComponent<engine::Canvas>()) canvas->SetEnabled(false);
}

void CheckPointManager::SaveCheckPoint() {
  if (!checkPointNameInputField) {
    Missing("checkPointNameInputField", "nothing saved");
    return;
  }
  // An unset toggle counts as off, so nothing is replaced without the setting.
  const bool mayReplace = overwrite && overwrite->isOn();
  std::string checkPoint;
  // Check also writes the trimmed name into checkPoint, and the steps below use that instead of
  // the raw text: " boss " is looked up and saved as "boss".
  if (CheckpointStore::Result refusal = CheckpointStore::Check(checkPointNameInputField->text(), checkPoint); !refusal.ok) {
    Alert(refusal.message, 2, 0);
    return;
  }
  if (_deleting.contains(checkPoint)) {
    Alert(BeingDeleted(checkPoint), 2, 0);
  } else if (!Store().Exists(checkPoint)) {
    Save(checkPoint, false);
  } else if (!mayReplace) {
    Alert("Checkpoint \"" + checkPoint + "\" exists: turn Overwrite on to replace it", 2, 0);
  } else if (!dirExistsPopUp || !yesBtn || !noBtn) {
    Missing(!dirExistsPopUp ? "dirExistsPopUp" : !yesBtn ? "yesBtn" : "noBtn", "the checkpoint is not replaced");
  } else {
    // The name is taken now: the field may change while the question is open.
    engine::Ref<CheckPointManager> self(this);
    ShowDirectoryExistsPopUp([self, checkPoint] {
      if (CheckPointManager* screen = self.Get()) screen->Save(checkPoint, true);
    });
  }
}

void CheckPointManager::Save(const std::string& checkPoint, bool replace) {
  // Checked again because a deletion of the same checkpoint can begin while the replace question
  // is open.
  if (_deleting.contains(checkPoint)) {
    Alert(BeingDeleted(checkPoint), 2, 0);
    return;
  }
  // The store copies the files of the save folder, so the running game has to be written there
  // first; otherwise the checkpoint would hold the progress of the previous save.
  if (DataPersistenceManager* persistence = DataPersistenceManager::Instance()) persistence->SaveGame();
  const CheckpointStore::Result saved = Store().Save(checkPoint, replace);
  if (saved.ok)
    Alert("Profile Saved Successfully", 2, 1);
  else
    Alert(saved.message, 2, 0);
  LoadCheckPoints();
}

// The caller must have checked yesBtn, noBtn and dirExistsPopUp, which are used here without a
// test.
void CheckPointManager::ShowDirectoryExistsPopUp(std::function<void()> onYesBtnClick) {
  // Listeners from an earlier question go first. Without this, answering Yes for "b" after an
  // unanswered question for "a" would replace both checkpoints.
  yesBtn->onClick.RemoveAllListeners();
  noBtn->onClick.RemoveAllListeners();
  engine::Ref<CheckPointManager> self(this);
  yesBtn->onClick.AddListener([self, action = std::move(onYesBtnClick)] {
    if (CheckPointManager* screen = self.Get()) screen->HidePopUp();
    action();
  });
  noBtn->onClick.AddListener([self] {
    if (CheckPointManager* screen = self.Get()) screen->HidePopUp();
  });
  dirExistsPopUp->SetActive(true);
}

void CheckPointManager::HidePopUp() {
  if (engine::GameObject* popUp = dirExistsPopUp.Get()) popUp->SetActive(false);
}

void CheckPointManager::LoadCheckPoint(const std::string& checkPointName) {
  if (_deleting.contains(checkPointName)) {
    Alert(BeingDeleted(checkPointName), 2, 0);
    return;
  }
  LevelManager* levels = LevelManager::Instance();
  if (!levels) return;  // the application is quitting
  // Asked before the store touches any file: ReloadWithoutSaving ignores a call once a reload has
  // begun, and the checkpoint's files would then be in place while the other restart goes on.
  if (levels->isLoading()) {
    engine::Debug::LogWarning("CheckPointManager: the level is already restarting; checkpoint \"" + checkPointName + "\" is not loaded");
    return;
  }
  const CheckpointStore store = Store();
  const CheckpointStore::Result loaded = store.Load(checkPointName);
  if (!loaded.ok) {
    Alert(loaded.message, 2, 0);
    return;
  }
  // The record comes from the copied file now, and the restart does not save: saving would put
  // the old record back. Until the screen is covered the old scene still runs, and its wallet may
  // store coins that arrive meanwhile: the checkpoint's keys are put back right before the reload.
  if (DataPersistenceManager* persistence = DataPersistenceManager::Instance()) persistence->LoadGame();
  Close();  // the fade covers the level, not this screen
  // The snapshot is taken now, after the store has set the checkpoint's values, and written back
  // when the screen is covered. If the checkpoint holds 50 coins and a late coin makes it 51
  // during the fade, the new scene still starts from 50.
  levels->ReloadWithoutSaving([kept = Snapshot(store.Keys())] { Restore(kept); });
}

void CheckPointManager::DeleteCheckPoint(const std::string& checkPointName) {
  // A repeated click during the deletion is ignored, so two coroutines never work on one folder.
  if (_deleting.contains(checkPointName)) return;
  if (!Store().Exists(checkPointName)) {
    Alert("Checkpoint \"" + checkPointName + "\" is missing", 2, 0);
    LoadCheckPoints();
    return;
  }
  _deleting.insert(checkPointName);
  // The list may have no row for this name, so the lookup can give null; the deletion goes on
  // without it.
  if (LoadableItem* row = Row(checkPointName)) row->SetInteractable(false);
  StartCoroutine(DeleteOverFrames(checkPointName));
}

// Takes the name by value because the coroutine runs on after DeleteCheckPoint has returned, when
// a reference to the caller's string could be dangling.
engine::Routine CheckPointManager::DeleteOverFrames(std::string checkPoint) {
  const CheckpointStore store = Store();
  bool done = false;
  while (!done) {
    // Each step removes one file, and the last one the empty folder and sets done. A checkpoint of
    // three files takes four steps, with a frame between them.
    const CheckpointStore::Result step = store.DeleteNext(checkPoint, done);
    co_await engine::NextFrame{};
    if (!step.ok) {
      // The name leaves the set before the refill, so the new row has working buttons and the
      // deletion can be tried again.
      _deleting.erase(checkPoint);
      Alert(step.message, 2, 0);
      LoadCheckPoints();
      co_return;
    }
  }
  _deleting.erase(checkPoint);
  Alert("Profile Deleted", 1, 0.5f);
  LoadCheckPoints();
}

void CheckPointManager::LoadCheckPoints() {
  engine::RectTransform* content = scrollView ? scrollView->content.Get() : nullptr;
  if (!content || !loadableItemPrefab) {
    Missing(!scrollView ? "scrollView" : !content ? "scrollView.content" : "loadableItemPrefab", "the list is not filled");
    return;
  }
  engine::Transform& parent = content->transform();
  // Old rows go at the end of the frame; hidden now, so nothing clicks a row that is going.
  for (int i = parent.childCount() - 1; i >= 0; --i) {
    engine::GameObject& old = parent.GetChild(i)->gameObject();
    // Rows() passes over inactive objects, so Row() cannot return an outgoing row that has the
    // same name as its replacement.
    old.SetActive(false);
    engine::Destroy(&old);
  }
  engine::Ref<CheckPointManager> self(this);
  for (const std::string& checkPoint : CheckPointNames()) {
    LoadableItem* row = engine::Instantiate(*loadableItemPrefab, &parent);
    if (!row) continue;
    row->gameObject().name = checkPoint;  // scenarios and the inspector address a row by its checkpoint
    row->Initialize(
        checkPoint,
        [self, checkPoint] {
          if (CheckPointManager* screen = self.Get()) screen->LoadCheckPoint(checkPoint);
        },
        [self, checkPoint] {
          if (CheckPointManager* screen = self.Get()) screen->DeleteCheckPoint(checkPoint);
        });
    // The list can be refilled while a deletion runs, for instance by Open or a save of another
    // name; the new row must be disabled like the one it replaces.
    if (_deleting.contains(checkPoint)) row->SetInteractable(false);
  }
}

// A store without the item keys is enough, since listing reads only folder names.
std::vector<std::string> CheckPointManager::CheckPointNames() const { return CheckpointStore().List(); }

// Relies on LoadCheckPoints naming each row's object after its checkpoint; null when the list
// shows no such row.
LoadableItem* CheckPointManager::Row(const std::string& checkPoint) const {
  for (LoadableItem* row : Rows())
    if (row->gameObject().name == checkPoint) return row;
  return nullptr;
}

std::vector<LoadableItem*> CheckPointManager::Rows() const {
  std::vector<LoadableItem*> rows;
  engine::RectTransform* content = scrollView ? scrollView->content.Get() : nullptr;
  if (!content) return rows;
  for (engine::Transform* child : content->transform().children()) {
    engine::GameObject& go = child->gameObject();
    // Objects replaced by a refill remain children until the frame ends, so they are filtered out
    // here.
    if (go.isDestroying() || !go.activeSelf()) continue;
    if (auto* row = go.GetComponent<LoadableItem>()) rows.push_back(row);
  }
  return rows;
}

void CheckPointManager::Reflect(engine::TypeBuilder<CheckPointManager>& t) {
  t.Base<engine::Behaviour>()
      .Field("checkPointNameInputField", &CheckPointManager::checkPointNameInputField)
      .Field("overwrite", &CheckPointManager::overwrite)
      .Field("scrollView", &CheckPointManager::scrollView)
      .Field("loadableItemPrefab", &CheckPointManager::loadableItemPrefab)
      .Field("dirExistsPopUp", &CheckPointManager::dirExistsPopUp)
      .Field("yesBtn", &CheckPointManager::yesBtn)
      .Field("noBtn", &CheckPointManager::noBtn)
      .Method("Open", &CheckPointManager::Open)
      .Method("Close", &CheckPointManager::Close)
      .Method("SaveCheckPoint", &CheckPointManager::SaveCheckPoint)
      .Method("LoadCheckPoint", &CheckPointManager::LoadCheckPoint)
      .Method("DeleteCheckPoint", &CheckPointManager::DeleteCheckPoint)
      .Method("LoadCheckPoints", &CheckPointManager::LoadCheckPoints);
}

namespace {
const bool kRegistered = engine::RegisterType<CheckPointManager>("CheckPointManager");
}

}  // namespace game
