#pragma once
// The new-item reward after a won level: every win advances the first incomplete item by its
// step, stored at once in the preference store under the item's name; the victory step then shows
// the item's picture as a rising fill gauge with a percentage text and, when it is full, the
// title, a star explosion, a punch of the gauge and, a second later, background particles.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/CachedBehaviour.h"

namespace game {

class ItemManager : public CachedBehaviour {
 public:
  /// One item of the reward (plain record set in the scene).
  struct Item {
    /// The picture of both gauge layers.
    engine::Ref<engine::Sprite> itemImage;
    /// Display name and the preference key of the item's progress.
    std::string name;
    /// Progress added per won level.
    int progress = 50;
    /// Progress at which the item is complete.
    int maxProgress = 100;

    /// Stored progress (0 when none).
    int UnlockProgress() const;
    /// Complete once the stored progress reaches the maximum (at or above it, for data stored
    /// before progress was capped).
    bool IsUnlocked() const { return UnlockProgress() >= maxProgress; }
    int Max() const { return maxProgress; }
    static constexpr int Min() { return 0; }

    static void Reflect(engine::TypeBuilder<Item>& t);
  };

  /// The live component; null before one was created.
  static ItemManager* Instance() { return _instance.Get(); }

  /// The title shows "<NAME> UNLOCKED" instead of "NEW ITEM UNLOCKED".
  bool useItemNameAsTitle = false;
  /// Activated 1 s after the gauge is full.
  engine::Ref<engine::GameObject> backgroundParticles;
  /// Activated when the gauge is full.
  engine::Ref<engine::GameObject> starExplosion;
  /// The gauge: its first child holds the silhouette image, its fill area the coloured one.
  engine::Ref<engine::Slider> itemSlider;
  /// Invisible (alpha 0) until the item completes; may be null.
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> progressText;
  /// The items in unlock order. Items named like one of the game's own preference keys are
  /// refused at creation (logged and never advanced): their progress would overwrite that key.
  std::vector<Item> items;

  /// True for names the game keeps other settings under ("Coins", "LevelIndex", ...).
  static bool IsReservedName(std::string_view name);

  /// Publishes Instance and makes the title invisible.
  void Awake() override;
  /// On a win, chooses the first incomplete item and stores its new progress at once (at most its
  /// maximum); on a loss nothing. Bound in the scene to the result channel.
  void OnGameFinish(bool isWin);
  /// Prepares the gauge of the chosen item and, 1 s later, animates it; nothing without one.
  void UnlockItem();

  /// The item the last win advanced; null when none.
  const Item* itemToUnlock() const { return _itemIndex >= 0 ? &items[static_cast<std::size_t>(_itemIndex)] : nullptr; }

  static void Reflect(engine::TypeBuilder<ItemManager>& t);

 private:
  void SetUp(const Item& item);
  void UnlockItemWithProgress();
  void CheckMaxProgress();
  bool Usable(const Item& item) const;

  int _from = 0;
  int _to = 0;
  int _itemIndex = -1;
  static inline engine::Ref<ItemManager> _instance;
  static inline const bool _resetRegistered = engine::Statics::ResetEachRun(_instance);
};

}  // namespace game
