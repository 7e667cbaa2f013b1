/*
 * Turns resources into potions that are brewed one at a time and delivered to a storage. The
 * player's contact opens a panel; a purchase debits the ledger, raises `pendingAmount` and starts
 * the brewing tween if none runs. When it ends, CheckStorageState delivers at once or is retried
 * from Update until there is room, then starts the next potion or closes the beaker.
 * `_underProcess` stays set from the start of a brew to its delivery, which keeps brews from
 * overlapping. The pending count is saved under `fileName`.
 */
#include "game/resources/PotionTrigger.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/Manager.h"
#include "game/core/SoundConstants.h"
#include "game/core/Tags.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceStorage.h"
#include "game/resources/ResourceUIManager.h"
#include "game/rewards/AlertManager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<ResourceForPortion>("ResourceForPortion") &&
                         engine::RegisterType<PotionTrigger>("PotionTrigger");

constexpr float kAlertSeconds = 1;
constexpr float kAlertDelay = 0.5f;
constexpr engine::Color kAffordable{0, 0.8f, 0, 1};
constexpr engine::Color kUnaffordable{0.8f, 0, 0, 1};

void PlaySound(std::uint8_t clip) {
  if (AudioManager* audio = Manager::AudioManager()) audio->Play(clip);
}

// Scales `target` in from zero (OutBack), or out to zero (InBack) and then hides it.
engine::Tween Pop(engine::GameObject& target, bool in) {
  engine::Transform& t = target.transform();
  // Drops a pop still running the other way together with its hide step, which would otherwise
  // hide a target that has just been reopened.
  engine::Tweens::Kill(&t);
  if (in) {
    target.SetActive(true);
    return engine::Tweens::Scale(&t, engine::Vector3(1), PotionTrigger::kPopSeconds).From(engine::Vector3(0)).SetEase(engine::Ease::OutBack);
  }
  return engine::Tweens::Scale(&t, engine::Vector3(0), PotionTrigger::kPopSeconds).SetEase(engine::Ease::InBack).OnComplete([&target] {
    target.SetActive(false);  // the tween ends with its target, so the object is alive here
  });
}
}  // namespace

void ResourceForPortion::Reflect(engine::TypeBuilder<ResourceForPortion>& t) {
  t.Field("resType", &ResourceForPortion::resType).Field("qty", &ResourceForPortion::qty).Field("uiText", &ResourceForPortion::uiText);
}

engine::Vector3 PotionTrigger::BowlPosition() const {
  return bowl ? bowl->position() : transform().position();
}

// ---- Panel --------------------------------------------------------------------------------------

void PotionTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(Tags::PLAYER)) return;
  // Counts colliders, as the player may touch with several: with two inside, the panel opens on
  // the first entry and closes on the second exit.
  if (++_playerContacts > 1) return;
  engine::Image* fill = fillImg.Get();
  if (!fill) {
    ToggleMainUi(true);
    return;
  }
  engine::Tweens::Kill(fill);
  // The tween belongs to the image, so it can outlive this station; the Ref turns null then.
  engine::GraphicTweens::Fill(fill, 1, kFillSeconds).OnComplete([self = engine::Ref<PotionTrigger>(this)] {
    if (PotionTrigger* station = self.Get()) station->ToggleMainUi(true);
  });
}

void PotionTrigger::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag(Tags::PLAYER) || _playerContacts == 0) return;
  if (--_playerContacts > 0) return;
  if (engine::Image* fill = fillImg.Get()) {
    // Leaving before the fill is complete cancels it, and with it the opening of the panel.
    engine::Tweens::Kill(fill);
    engine::GraphicTweens::Fill(fill, 0, kEmptySeconds);
  }
  ToggleMainUi(false);
}

void PotionTrigger::ToggleMainUi(bool state) {
  if (state) ChangeCountText();
  engine::GameObject* panel = mainUi.Get();
  if (!panel) return;
  if (state || panel->activeSelf()) Pop(*panel, state);
}

void PotionTrigger::ChangeCountText() {
  const float v = slider ? slider->value() : 0;
  if (engine::Text* text = currentReqCountText.Get()) text->text = fmt::format("{}", v);
  ResourceUIManager* ledger = Manager::ResourceUIManager();
  for (const ResourceForPortion& entry : requiredRes) {
    engine::Text* text = entry.uiText.Get();
    if (!text) continue;
    // With the slider at 3 and a `qty` of 2 the need is 6: a holding of 6 is shown as affordable,
    // 5 is not. Without a ledger the holding counts as 0.
    const float need = v * static_cast<float>(entry.qty);
    text->text = fmt::format("{}", need);
    const int have = ledger ? ledger->GetResourceCount(entry.resType) : 0;
    text->color = need <= static_cast<float>(have) ? kAffordable : kUnaffordable;
  }
}

bool PotionTrigger::CheckEnoughResource(int multiplier) const {
  ResourceUIManager* ledger = Manager::ResourceUIManager();
  if (!ledger) return false;
  return std::all_of(requiredRes.begin(), requiredRes.end(), [&](const ResourceForPortion& entry) {
    // Widened first: 2 * 2147483647 would overflow an int. An empty `requiredRes` passes.
    const long long need = static_cast<long long>(entry.qty) * multiplier;
    return ledger->GetResourceCount(entry.resType) >= need;
  });
}

void PotionTrigger::PressBuyButton() {
  engine::Slider* amount = slider.Get();
  ResourceUIManager* ledger = Manager::ResourceUIManager();
  if (!amount || !ledger) {
    engine::Debug::LogError(fmt::format("PotionTrigger '{}': nothing bought, {} is missing", transform().GetPath(),
                                        amount ? "the ResourceUIManager" : "slider"));
    return;
  }
  const float chosen = std::trunc(amount->value());
  // Written as a negation so that NaN is refused as well.
  if (!(chosen >= 1)) return;  // a slider reaching below 1 would brew for free or pay back
  // The int maximum rounds up to 2147483648 as a float, so the test also catches that value;
  // casting it to int would be undefined.
  const int multiplier = chosen >= static_cast<float>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                         : static_cast<int>(chosen);
  // The whole list is checked before anything is changed, so a refused purchase costs nothing.
  if (!CheckEnoughResource(multiplier)) {
    AlertManager::Instance()->Notification(kNotEnoughText, kAlertSeconds, kAlertDelay);
    return;
  }
  amount->SetValue(amount->minValue());
  StartCoroutine(ThrowResourceInBowl());
  // Raised before ToggleBeakerUi, because StartPotionProcess does nothing while the count is 0.
  ChangePendingCount(multiplier);
  ToggleBeakerUi(true);
  for (const ResourceForPortion& entry : requiredRes) {
    // Holding 10 with `qty` 2 and multiplier 3 costs 6, so the ledger is set to 4.
    const int cost = static_cast<int>(static_cast<long long>(entry.qty) * multiplier);  // at most the holding
    // Coins are the wallet's: the ledger's set forwards them, its plain change would not.
    ledger->ResourceChangeToThis(entry.resType, ledger->GetResourceCount(entry.resType) - cost);
  }
  ChangeCountText();
}

// Throws kThrowPasses items of each kind, whatever amount was bought; a kind that yields no item
// is skipped.
engine::Routine PotionTrigger::ThrowResourceInBowl() {
  for (int pass = 0; pass < kThrowPasses; ++pass) {
    for (const ResourceForPortion& entry : requiredRes) {
      Collectible* item = ResourceUIManager::SpawnCollectibleAt(transform().position(), entry.resType);
      if (!item) continue;
      engine::Ref<Collectible> ref(item);
      item->JumpAt(BowlPosition(), [ref] {
        if (Collectible* landed = ref.Get()) landed->Release();
        PlaySound(SoundConstants::Clip_Collected);
      });
    }
    PlaySound(SoundConstants::Clip_Pop);
    co_await engine::WaitForSeconds{kThrowPause};
  }
}

void PotionTrigger::ChangePendingCount(int count) {
  myPortionCockingData.pendingAmount += count;
  if (engine::Text* text = pendingCountText.Get()) text->text = std::to_string(myPortionCockingData.pendingAmount);
}

// ---- Brewing ------------------------------------------------------------------------------------

void PotionTrigger::ToggleBeakerUi(bool state) {
  engine::GameObject* beaker = beakerUi.Get();
  if (state) {
    // Whatever the beaker shows (even while it shrinks away), a queue with nothing brewing starts.
    StartPotionProcess();
    if (beaker && (!beaker->activeSelf() || _beakerClosing)) {
      // Pop kills the shrinking tween before its end call can clear this flag, so it is cleared
      // here.
      _beakerClosing = false;
      Pop(*beaker, true);
    }
    return;
  }
  if (!beaker || !beaker->activeSelf()) return;
  _beakerClosing = true;
  engine::Tween closing = Pop(*beaker, false);
  // Hides the beaker itself too, so it ends hidden whether this call replaces Pop's own or is
  // added to it.
  closing.OnComplete([&beaker = *beaker, self = engine::Ref<PotionTrigger>(this)] {
    beaker.SetActive(false);
    if (PotionTrigger* station = self.Get()) station->_beakerClosing = false;
  });
}

void PotionTrigger::StartPotionProcess() {
  // A purchase made during a brew returns here; its potions wait in `pendingAmount`.
  if (_underProcess || myPortionCockingData.pendingAmount <= 0) return;
  _underProcess = true;
  _progress = 0;
  if (engine::Slider* bar = beakerFillSlider.Get()) bar->SetValue(0);
  // Runs from 0 to 1 in `beakerFillTime` seconds. The station is the tween's target, so the tween
  // ends with it and the captured `this` stays valid.
  _progressTween = engine::Tweens::To(
                       this, [] { return 0.0f; },
                       [this](float v) {
                         _progress = v;
                         if (engine::Slider* bar = beakerFillSlider.Get()) bar->SetValue(v);
                       },
                       1, beakerFillTime)
                       .OnComplete([this] { OnPotionBrewed(); });
}

void PotionTrigger::OnPotionBrewed() {
  _awaitingRoom = true;
  // Zero makes the check due at once: a station that is inactive now checks on its first Update
  // after it is active again.
  _nextRoomCheck = 0;
  if (gameObject().activeInHierarchy()) CheckStorageState();
}

void PotionTrigger::Update() {
  if (_awaitingRoom && engine::Time::timeAsDouble() >= _nextRoomCheck) CheckStorageState();
}

void PotionTrigger::CheckStorageState() {
  ResourceStorage* storage = myStorage.Get();
  if (!storage) {
    if (!_reportedNoStorage)
      engine::Debug::LogError(fmt::format("PotionTrigger '{}': myStorage is missing; brewed potions stay in the bowl", transform().GetPath()));
    _reportedNoStorage = true;
    _awaitingRoom = false;  // stays busy: nothing more brews
    return;
  }
  if (!storage->IsEnoughSpaceAvailable(1)) {
    // Asks again after kRoomRetry of game time instead of every frame; the finished potion still
    // counts as pending and blocks the next brew.
    _nextRoomCheck = engine::Time::timeAsDouble() + kRoomRetry;
    return;
  }
  _awaitingRoom = false;
  // Must be cleared before StartPotionProcess below, which refuses to start while it is set.
  _underProcess = false;
  ChangePendingCount(-1);
  if (Collectible* potion = ResourceUIManager::SpawnCollectibleAt(BowlPosition(), storage->storageResourceType))
    storage->GetResource(*potion, BowlPosition());
  // From 2 pending the count is now 1 and the next brew starts; from 1 it is 0 and the beaker
  // closes.
  if (myPortionCockingData.pendingAmount <= 0) ToggleBeakerUi(false);
  else StartPotionProcess();
}

// ---- Saving -------------------------------------------------------------------------------------

void PotionTrigger::LoadData(const GameData& data) {
  // Records are matched by `fileName`, so each station needs its own name to keep its own count.
  const auto same = [this](const PortionCockingData& d) { return d.fileName == myPortionCockingData.fileName; };
  const auto found = std::find_if(data.PortionCockingData.begin(), data.PortionCockingData.end(), same);
  if (found == data.PortionCockingData.end()) {
    myPortionCockingData.pendingAmount = 0;
    return;
  }
  // A potion is taken off the count on delivery, so one in progress at the save is included; it
  // brews again from the start.
  myPortionCockingData.pendingAmount = found->pendingAmount;
  if (myPortionCockingData.pendingAmount <= 0) return;
  ChangePendingCount(0);
  ToggleBeakerUi(true);
}

void PotionTrigger::SaveData(GameData& data) {
  const auto same = [this](const PortionCockingData& d) { return d.fileName == myPortionCockingData.fileName; };
  const auto found = std::find_if(data.PortionCockingData.begin(), data.PortionCockingData.end(), same);
  // Updates the record in place, so repeated saves do not add a second one for the same name.
  if (found != data.PortionCockingData.end()) found->pendingAmount = myPortionCockingData.pendingAmount;
  else data.PortionCockingData.push_back(myPortionCockingData);
}

void PotionTrigger::Reflect(engine::TypeBuilder<PotionTrigger>& t) {
  t.Base<CachedBehaviour>()
      .Field("myPortionCockingData", &PotionTrigger::myPortionCockingData)
      .Field("myStorage", &PotionTrigger::myStorage)
      .Field("bowl", &PotionTrigger::bowl)
      .Field("requiredRes", &PotionTrigger::requiredRes)
      .Field("fillImg", &PotionTrigger::fillImg)
      .Field("mainUi", &PotionTrigger::mainUi)
      .Field("beakerUi", &PotionTrigger::beakerUi)
      .Field("slider", &PotionTrigger::slider)
      .Field("currentReqCountText", &PotionTrigger::currentReqCountText)
      .Field("beakerFillTime", &PotionTrigger::beakerFillTime)
      .Field("beakerFillSlider", &PotionTrigger::beakerFillSlider)
      .Field("pendingCountText", &PotionTrigger::pendingCountText)
      .RuntimeField("_underProcess", &PotionTrigger::_underProcess)
      .Method("PressBuyButton", &PotionTrigger::PressBuyButton)
      .Method("ChangeCountText", &PotionTrigger::ChangeCountText);
}

}  // namespace game
