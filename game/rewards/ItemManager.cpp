/*
 * Advances one item per won level and plays its unlock gauge. OnGameFinish picks the item and
 * stores its new progress, keeping the old and new values in `_from` and `_to`; UnlockItem later
 * animates the slider between these two, and CheckMaxProgress decides at the end whether to
 * celebrate. OnGameFinish must therefore run before UnlockItem, which does nothing while no item
 * is chosen. The animation only replays what is already stored, so cutting it short loses no
 * progress.
 */
#include "game/rewards/ItemManager.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <fmt/format.h>

#include "engine/storage/PlayerPrefs.h"
#include "engine/core/Log.h"
#include "engine/tween/ArgTween.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PreferenceKey.h"
#include "game/services/GameSettings.h"

namespace game {
namespace {

constexpr float kUnlockDelay = 1;
constexpr float kGaugeSeconds = 1;
constexpr float kParticlesDelay = 1;

void SetAlpha(engine::Text* text, float alpha) {
  if (text) text->color.a = alpha;
}

// A gauge layer: the item's picture as a vertically filled image in `colour`.
void PaintLayer(engine::Image* image, const engine::Ref<engine::Sprite>& sprite, const engine::Color& colour) {
  if (!image) return;
  image->color = colour;
  image->sprite = sprite;
  image->type = engine::ImageType::Filled;
  image->fillMethod = engine::FillMethod::Vertical;
}

std::string Upper(std::string s) {
  // std::toupper needs a value that fits an unsigned char; a negative plain char would be
  // undefined behaviour, hence the parameter type.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

// Read from the store on every call, so IsUnlocked sees a win as soon as OnGameFinish has written
// it. Items with the same name share one progress.
int ItemManager::Item::UnlockProgress() const { return engine::PlayerPrefs::GetInt(name, 0); }

void ItemManager::Item::Reflect(engine::TypeBuilder<Item>& t) {
  t.Field("itemImage", &Item::itemImage)
      .Field("name", &Item::name)
      .Field("progress", &Item::progress)
      .Field("maxProgress", &Item::maxProgress);
}

bool ItemManager::IsReservedName(std::string_view name) {
  static constexpr std::array<std::string_view, 7> kReserved = {
      PreferenceKey::GamePlayCount, PreferenceKey::LevelIndex, PreferenceKey::Coins, PreferenceKey::AppKeyIos,
      PreferenceKey::AppKeyAndroid, GameSettings::kSoundKey,   GameSettings::kVibrateKey};
  return std::find(kReserved.begin(), kReserved.end(), name) != kReserved.end();
}

bool ItemManager::Usable(const Item& item) const { return !IsReservedName(item.name); }

void ItemManager::Awake() {
  CachedBehaviour::Awake();
  _instance = this;
  SetAlpha(titleText.Get(), 0);
  for (const Item& item : items)
    if (!Usable(item))
      engine::Debug::LogError(fmt::format(
          "ItemManager '{}': item '{}' is named like one of the game's own settings and is never advanced",
          gameObject().name, item.name));
}

void ItemManager::OnGameFinish(bool isWin) {
  if (!isWin) return;
  // Cleared before the search, so a win with every usable item complete leaves no item chosen and
  // UnlockItem then shows nothing.
  _itemIndex = -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (Usable(items[i]) && !items[i].IsUnlocked()) {
      _itemIndex = static_cast<int>(i);
      break;
    }
  }
  const Item* item = itemToUnlock();
  if (!item) return;
  // Read before the store is written, as the gauge must start at the old value. With step 40 and
  // maximum 100, three wins go 0 to 40, 40 to 80 and 80 to 100, not 120.
  _from = item->UnlockProgress();
  // Stored progress never passes the maximum, so a step that does not divide it still completes.
  _to = std::min(_from + item->progress, item->maxProgress);
  engine::PlayerPrefs::SetInt(item->name, _to);
  if (engine::Slider* slider = itemSlider.Get()) slider->SetValue(static_cast<float>(_from));
}

void ItemManager::UnlockItem() {
  const Item* item = itemToUnlock();
  if (!item) return;
  // The gauge is painted and set to the old progress now, so it is ready when the delayed
  // animation activates it.
  SetUp(*item);
  engine::Tweens::DelayedCall(kUnlockDelay, [this] { UnlockItemWithProgress(); }, false).SetTarget(this);
}

void ItemManager::SetUp(const Item& item) {
  engine::Slider* slider = itemSlider.Get();
  if (!slider) {
    engine::Debug::LogError(fmt::format("ItemManager '{}': no itemSlider; the item gauge is not shown", gameObject().name));
    return;
  }
  engine::Transform& gauge = slider->transform();
  // The opaque black tint turns the picture into a silhouette; the fill below gets the same
  // picture in white, which leaves its colours as they are.
  if (engine::Transform* first = gauge.childCount() > 0 ? gauge.GetChild(0) : nullptr)
    PaintLayer(first->GetComponent<engine::Image>(), item.itemImage, {0, 0, 0, 1});
  // The range is in progress units, not 0 to 1, because `_from`, `_to` and the full check in
  // CheckMaxProgress use the same units.
  slider->SetMinValue(static_cast<float>(Item::Min()));
  slider->SetMaxValue(static_cast<float>(item.Max()));
  slider->SetValue(static_cast<float>(_from));
  if (engine::RectTransform* fill = slider->fillRect.Get())
    PaintLayer(fill->GetComponent<engine::Image>(), item.itemImage, {1, 1, 1, 1});
}

void ItemManager::UnlockItemWithProgress() {
  const Item* item = itemToUnlock();
  engine::Slider* slider = itemSlider.Get();
  if (!item || !slider) return;
  slider->gameObject().SetActive(true);
  if (engine::Text* progress = progressText.Get()) progress->gameObject().SetActive(true);
  if (engine::Text* title = titleText.Get())
    title->text = useItemNameAsTitle ? Upper(item->name) + " UNLOCKED" : "NEW ITEM UNLOCKED";
  engine::GraphicTweens::SliderValue(slider, static_cast<float>(_to), kGaugeSeconds)
      .OnUpdate([this] {
        engine::Slider* s = itemSlider.Get();
        if (engine::Text* progress = progressText.Get(); progress && s)
          progress->text = fmt::format("PROGRESS : {}%", static_cast<int>(s->value()));
      })
      .OnComplete([this] { CheckMaxProgress(); });
}

void ItemManager::CheckMaxProgress() {
  engine::Slider* slider = itemSlider.Get();
  // A gauge that stops short of the maximum, such as 0 to 50 of 100, ends here with the title
  // still transparent, although its text was already set.
  if (!slider || slider->value() < slider->maxValue()) return;
  SetAlpha(titleText.Get(), 1);
  if (engine::GameObject* stars = starExplosion.Get()) stars->SetActive(true);
  // The callback holds its own reference and looks the object up again when it fires, as it may be
  // gone by then.
  engine::Ref<engine::GameObject> particles = backgroundParticles;
  engine::Tweens::DelayedCall(kParticlesDelay, [particles] {
    if (engine::GameObject* p = particles.Get()) p->SetActive(true);
  }, false).SetTarget(this);
  engine::ArgTween::PunchScale(&slider->gameObject(), {{"amount", engine::Vector3(1.2f)}, {"time", 1.0f}});
}

void ItemManager::Reflect(engine::TypeBuilder<ItemManager>& t) {
  t.Base<CachedBehaviour>()
      .Field("useItemNameAsTitle", &ItemManager::useItemNameAsTitle)
      .Field("backgroundParticles", &ItemManager::backgroundParticles)
      .Field("starExplosion", &ItemManager::starExplosion)
      .Field("itemSlider", &ItemManager::itemSlider)
      .Field("titleText", &ItemManager::titleText)
      .Field("progressText", &ItemManager::progressText)
      .Field("items", &ItemManager::items)
      .RuntimeField("_from", &ItemManager::_from)
      .RuntimeField("_to", &ItemManager::_to)
      .Method("OnGameFinish", &ItemManager::OnGameFinish)
      .Method("UnlockItem", &ItemManager::UnlockItem);
}

namespace {
// Item is registered before the manager whose `items` list holds it; with && a failed first
// registration also skips the second.
const bool kRegistered = engine::RegisterType<ItemManager::Item>("ItemManager.Item") &&
                         engine::RegisterType<ItemManager>("ItemManager");
}

}  // namespace game
