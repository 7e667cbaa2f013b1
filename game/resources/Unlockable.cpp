/*
 * Lets the player pay off a list of required resources by standing in a trigger, then opens
 * whatever waits on its events and switches its own object off. Entering fills an image; when it
 * is full, one count-down per requirement starts, and each step takes resources from the ledger,
 * lowers the owed quantity and throws a collectible. Leaving stops the count-downs but keeps what
 * was paid. Once nothing is owed, `inUnlockProcess` is set and the object shrinks away before the
 * events fire; a record that loads as already paid skips that show.
 */
#include "game/resources/Unlockable.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/Helper.h"
#include "game/core/Manager.h"
#include "game/core/SoundConstants.h"
#include "game/flow/GameController.h"
#include "game/persistence/DataPersistenceManager.h"
#include "game/player/PlayerController.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceUIManager.h"
#include "game/resources/UnlockableSubstitute.h"
#include "game/services/TavrelAnalytics.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<Unlockable>("Unlockable");

void PlaySound(std::uint8_t clip) {
  if (AudioManager* audio = Manager::AudioManager()) audio->Play(clip);
}

void SetBadge(RequiredCollectibleUI* badge, int quantity) {
  if (!badge) return;
  if (engine::Text* text = badge->qtyText.Get()) text->text = Helper::Abbreviate(quantity);
}
}  // namespace

void Unlockable::Start() {
  DataPersistenceManager* persistence = DataPersistenceManager::Instance();
  persistence->Register(this);
  // The saved quantities must be in place before SetUIs makes the badges, since it writes each
  // quantity into its badge. A record that is already paid deactivates the object inside this
  // call, and then no badges are made.
  LoadData(persistence->_gameData);
  if (!gameObject().activeInHierarchy()) return;  // opened at once by its load
  SetUIs();
}

bool Unlockable::IsRequestComplete() const {
  // An empty list counts as complete, so an unlockable without requirements opens at its first
  // load.
  return std::all_of(_UnlockRequirement.requestList.begin(), _UnlockRequirement.requestList.end(),
                     [](const RequiredResources& r) { return r.quantity <= 0; });
}

void Unlockable::LoadData(const GameData& data) {
  const auto same = [this](const UnlockRequirement& r) { return r.FileName == _UnlockRequirement.FileName; };
  const auto found = std::find_if(data.UnlockRequirement.begin(), data.UnlockRequirement.end(), same);
  if (found != data.UnlockRequirement.end()) {
    // Badges made already stay with the requirement of their position.
    std::vector<RequiredResources> old = std::move(_UnlockRequirement.requestList);
    // The saved list replaces the scene's list whole, kinds included, and saved records carry no
    // badges. That is why the old list is set aside first and its badge references are copied back
    // by position.
    _UnlockRequirement = *found;
    for (std::size_t i = 0; i < _UnlockRequirement.requestList.size() && i < old.size(); ++i)
      _UnlockRequirement.requestList[i]._CollectibleUI = old[i]._CollectibleUI;
    // Before SetUIs has run there are no badges to redraw; this matters for a load that arrives
    // later.
    if (!old.empty() && old.front()._CollectibleUI) SetAllText();
  }
  // Both extra tests keep the events from firing twice: a paid unlockable that is still shrinking
  // will finish by itself, and one already switched off has had its turn.
  if (!inUnlockProcess && IsRequestComplete() && gameObject().activeInHierarchy()) InstantUnlock();
}

void Unlockable::SaveData(GameData& data) {
  UnlockRequirement record;
  record.FileName = _UnlockRequirement.FileName;
  record.requestList.reserve(_UnlockRequirement.requestList.size());
  // Only kind and quantity are copied, so the record holds no references to badges living in the
  // scene.
  for (const RequiredResources& r : _UnlockRequirement.requestList) {
    RequiredResources copy;
    copy.resourceType = r.resourceType;
    copy.quantity = r.quantity;
    record.requestList.push_back(copy);
  }
  const auto same = [&](const UnlockRequirement& r) { return r.FileName == record.FileName; };
  const auto found = std::find_if(data.UnlockRequirement.begin(), data.UnlockRequirement.end(), same);
  // Replacing the element of the same `FileName` keeps one record per unlockable however often the
  // game saves.
  if (found != data.UnlockRequirement.end()) *found = std::move(record);
  else data.UnlockRequirement.push_back(std::move(record));
}

void Unlockable::SetUIs() {
  ResourceUIManager* ledger = Manager::ResourceUIManager();
  RequiredCollectibleUI* prefab = ledger ? ledger->requiredCollectibleUIPrefab.Get() : nullptr;
  UnlockableSubstitute* substitute = unlockableSubstitute.Get();
  if (!prefab || !uiParent) {
    if (!_UnlockRequirement.requestList.empty())
      engine::Debug::LogError(fmt::format("Unlockable '{}': no badges, {} is missing", transform().GetPath(),
                                          prefab ? "uiParent" : "the ledger's requiredCollectibleUIPrefab"));
    return;
  }
  for (RequiredResources& r : _UnlockRequirement.requestList) {
    // Makes one badge under the given parent, with its amount and icon. It runs once for this
    // object and, if the substitute has a parent of its own, once more for that.
    auto make = [&](engine::Transform* parent) {
      auto* badge = engine::Instantiate(*prefab, parent);
      if (engine::Text* text = badge->qtyText.Get()) text->text = Helper::Abbreviate(r.quantity);
      if (engine::Image* image = badge->_Image.Get()) image->sprite = ledger->GetImage(r.resourceType);
      return badge;
    };
    r._CollectibleUI = make(uiParent.Get());
    // Appended in the order of `requestList`, because SetAllText pairs the substitute's badges
    // with the requirements by index.
    if (substitute && substitute->uiParent) substitute->collectibleUIList.emplace_back(make(substitute->uiParent.Get()));
  }
}

void Unlockable::SetAllText() {
  const std::vector<RequiredResources>& list = _UnlockRequirement.requestList;
  for (const RequiredResources& r : list) SetBadge(r._CollectibleUI.Get(), r.quantity);
  UnlockableSubstitute* substitute = unlockableSubstitute.Get();
  if (!substitute) return;
  for (std::size_t i = 0; i < list.size() && i < substitute->collectibleUIList.size(); ++i)
    SetBadge(substitute->collectibleUIList[i].Get(), list[i].quantity);
}

void Unlockable::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetComponent<PlayerController>()) return;
  // Counts colliders, not players: with two colliders on the player, the second entry changes
  // nothing and only the second exit stops the payment.
  if (++_playerContacts > 1) return;  // another collider of a player inside already
  engine::Image* fill = fillImg.Get();
  if (!fill) {
    StartProcessingRequest(transform().position());
    return;
  }
  engine::Tweens::Kill(fill);
  // The tween belongs to the image, not to this object, so the callback holds a Ref and does
  // nothing if the unlockable has gone by then.
  engine::GraphicTweens::Fill(fill, 1, kFillSeconds).OnComplete([self = engine::Ref<Unlockable>(this)] {
    if (Unlockable* unlockable = self.Get()) unlockable->StartProcessingRequest(unlockable->transform().position());
  });
}

void Unlockable::OnTriggerExit(engine::Collider& other) {
  if (!other.GetComponent<PlayerController>() || _playerContacts == 0) return;
  if (--_playerContacts > 0) return;
  StopProcessingRequest();
  if (engine::Image* fill = fillImg.Get()) {
    // Also drops a fill still under way together with its callback, so leaving before the image is
    // full means no payment starts.
    engine::Tweens::Kill(fill);
    engine::GraphicTweens::Fill(fill, 0, kFillSeconds);
  }
}

void Unlockable::StartProcessingRequest(const engine::Vector3& collectionPoint) {
  if (inUnlockProcess) return;
  _collectPoint = collectionPoint;
  // Sized before the count-downs start, as PayStep ignores an index that lies outside `_shown`.
  _shown.resize(_UnlockRequirement.requestList.size());
  for (std::size_t i = 0; i < _UnlockRequirement.requestList.size(); ++i) UnlockProcess(i);
  CheckAllRequestIsComplete();  // a list paid already (or empty) opens without a count-down
}

void Unlockable::StopProcessingRequest() { engine::Tweens::Kill(kPaymentId); }

void Unlockable::UnlockProcess(std::size_t index) {
  ResourceUIManager* ledger = Manager::ResourceUIManager();
  if (!ledger) {
    engine::Debug::LogError(fmt::format("Unlockable '{}': no ResourceUIManager to pay from", transform().GetPath()));
    return;
  }
  const RequiredResources& r = _UnlockRequirement.requestList[index];
  const int have = ledger->GetResourceCount(r.resourceType);
  const int owed = r.quantity;
  if (have <= 0 || owed <= 0) return;  // nothing to pay with, or nothing owed
  // Owing 10 with 3 in hand counts from 10 down to 7; with 12 in hand it counts down to 0. The
  // rest stays owed until the player comes back with more.
  const int target = have < owed ? owed - have : 0;
  _shown[index] = owed;
  // The getter returns the captured start value, so the count-down does not read the quantity that
  // PayStep is changing. One id for all requirements lets StopProcessingRequest end them together.
  engine::Tweens::ToInt(
      this, [owed] { return owed; }, [this, index](int x) { PayStep(index, x); }, target, kPaySeconds)
      .SetEase(engine::Ease::InSine)
      .SetId(kPaymentId)
      .OnComplete([this] { CheckAllRequestIsComplete(); });
}

void Unlockable::PayStep(std::size_t index, int value) {
  if (index >= _UnlockRequirement.requestList.size() || index >= _shown.size()) return;
  RequiredResources& r = _UnlockRequirement.requestList[index];
  // The tween reports the value reached, not the change. Going 10, 9, 7 gives steps of 1 and 2; a
  // repeated value gives 0 and is dropped below.
  const int step = _shown[index] - value;
  _shown[index] = value;
  if (step <= 0) return;
  ResourceUIManager* ledger = Manager::ResourceUIManager();
  if (!ledger) return;
  // Only this step's change leaves the player: what was picked up or spent meanwhile stays so.
  const int have = ledger->GetResourceCount(r.resourceType);
  // The holding is read afresh on each step and may have shrunk since the count-down began. If a
  // step of 4 finds 1 left, 1 is paid and the other 3 remain in `quantity`, although `_shown` has
  // moved on.
  const int paid = std::min(step, std::max(have, 0));
  if (paid > 0) {
    CollectibleSpawner(r.resourceType);
    r.quantity -= paid;
    // The remainder is written as an overwrite because ResourceChange ignores Coin; this call
    // serves coins and the other kinds alike.
    ledger->ResourceChangeToThis(r.resourceType, have - paid);
    SetAllText();
  }
  CheckAllRequestIsComplete();
}

// Called once per paying step, not per unit, so a step that pays 5 still throws a single item. It
// is only for show: the amounts are settled in PayStep, and a failed spawn costs just the item and
// its sound.
void Unlockable::CollectibleSpawner(ResourceType resType) {
  PlayerController* player = Manager::PlayerController();
  const engine::Vector3 from = player ? player->transform().position() : transform().position();
  Collectible* item = ResourceUIManager::SpawnCollectibleAt(from, resType);
  if (!item) return;
  engine::Vector3 to = _collectPoint;
  to.x += engine::Random::Range(-1.0f, 1.0f);
  engine::Ref<Collectible> ref(item);
  // The landed item releases itself. The Ref covers an item that has disappeared during its jump.
  item->JumpAt(to, [ref] {
    if (Collectible* landed = ref.Get()) landed->Release();
  });
  PlaySound(SoundConstants::Clip_Pop);
}

void Unlockable::CheckAllRequestIsComplete() {
  // Reached from the start, from each step and from the end of each count-down, so the flag is
  // what makes the opening happen once. It is set before the shrink begins, which also blocks a
  // new payment during the delay.
  if (inUnlockProcess || !IsRequestComplete()) return;
  inUnlockProcess = true;
  engine::Tweens::Scale(&transform(), 0, kShrinkSeconds)
      .SetDelay(kShrinkDelay)
      .SetEase(engine::Ease::InBack)
      .OnComplete([this] { FinishUnlock(); });
  // The substitute is told when the shrink is set up, ahead of the events, which wait for its end.
  if (UnlockableSubstitute* substitute = unlockableSubstitute.Get()) substitute->OnRequestComplete();
}

void Unlockable::FinishUnlock() {
  if (TavrelAnalytics* analytics = TavrelAnalytics::Instance()) analytics->LogUnlockItemEvent(_UnlockRequirement.FileName);
  PlaySound(SoundConstants::Clip_Unlock);
  GameController::Vibrate();
  // `onCompulsoryEvent` fires on both ways of opening, and before the event specific to each:
  // `onUnlockProcessComplete` here, `onInstantUnlock` after a load. The object is switched off
  // last, so listeners run while it is still active.
  onCompulsoryEvent.Invoke();
  onUnlockProcessComplete.Invoke();
  gameObject().SetActive(false);
}

// The way to open for a requirement found paid at load: no shrink, sound, vibration or analytics
// event, so an unlock already earned is not announced or logged again.
void Unlockable::InstantUnlock() {
  inUnlockProcess = true;
  onCompulsoryEvent.Invoke();
  onInstantUnlock.Invoke();
  if (UnlockableSubstitute* substitute = unlockableSubstitute.Get()) substitute->OnRequestComplete();
  gameObject().SetActive(false);
}

void Unlockable::Reflect(engine::TypeBuilder<Unlockable>& t) {
  t.Base<CachedBehaviour>()
      .Field("unlockableSubstitute", &Unlockable::unlockableSubstitute)
      .Field("fillImg", &Unlockable::fillImg)
      .Field("_UnlockRequirement", &Unlockable::_UnlockRequirement)
      .Field("uiParent", &Unlockable::uiParent)
      .Field("onUnlockProcessComplete", &Unlockable::onUnlockProcessComplete)
      .Field("onInstantUnlock", &Unlockable::onInstantUnlock)
      .Field("onCompulsoryEvent", &Unlockable::onCompulsoryEvent)
      .RuntimeField("_collectPoint", &Unlockable::_collectPoint)
      .RuntimeField("inUnlockProcess", &Unlockable::inUnlockProcess)
      .Method("StopProcessingRequest", &Unlockable::StopProcessingRequest);
}

}  // namespace game
