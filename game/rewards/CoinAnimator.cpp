/*
 * Spawns copies of a coin template and flies them to one destination. OnAwake settles the
 * template, the canvas and the size of the spawn area once; AnimateCoins then starts one of three
 * coroutines, which share SpawnCoin and Launch and differ in where coins appear and when they
 * leave. Each flight ends in ShakeDestination, called by name, which removes the coin. Coroutines
 * outlast many frames, so templates, coins and the destination are looked up again at each use.
 */
#include "game/rewards/CoinAnimator.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/ArgTween.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"

namespace game {

// The range is centred on 0 to suit anchored positions: a Width of 1080 gives −540 to 540. While
// the area is 0 × 0, every coin gets the same point.
float CoinAnimator::RandomX() const { return engine::Random::Range(-Width / 2, Width / 2); }
float CoinAnimator::RandomY() const { return engine::Random::Range(-Height / 2, Height / 2); }

void CoinAnimator::OnAwake() {
  if (!_usePrefab) {
    // The template has to exist before FindCanvasArea, which may read its rectangle to reduce the
    // area.
    CreateImagePrefab();
  } else if (!_coinImagePrefab) {
    engine::Debug::LogError("Coin Image Prefab is null.");
    // Disabling the component does not stop a direct call to AnimateCoins, so the failure is also
    // kept in a flag that AnimateCoins tests.
    _setUpFailed = true;
    SetEnabled(false);
    return;
  }
  // FindCanvasArea dereferences the custom area without a test of its own, so an empty one must be
  // turned away here.
  if (_useCustomArea && !_customArea) {
    engine::Debug::LogError("You want to use custom area but the area field is empty.");
    _setUpFailed = true;
    SetEnabled(false);
    return;
  }
  FindCanvasArea();
}

void CoinAnimator::CreateImagePrefab() {
  // Only logged: the template is still made, without a picture, and the flights work as usual.
  if (!_coinSprite) engine::Debug::LogError("Coin Sprite is empty.");
  engine::GameObject* image = engine::GameObject::Create("CoinImage");
  // With `_canvas` still empty, the template stays without a parent; its copies get theirs in
  // SpawnCoin, after the canvas has been searched for.
  if (engine::Transform* canvas = _canvas.Get()) image->transform().SetParent(canvas, false);
  auto* picture = image->AddComponent<engine::Image>();
  picture->sprite = _coinSprite;
  picture->preserveAspect = true;
  const engine::Sprite* sprite = _coinSprite.Get();
  // The sprite's size counts only if both sides are above 0: a 64 × 48 sprite gives a 64 × 48
  // coin, while a missing sprite falls back to `_size`.
  const bool ownSize = _useDefaultSize && sprite && sprite->width > 0 && sprite->height > 0;
  picture->rectTransform().SetSizeDelta(ownSize ? engine::Vector2(static_cast<float>(sprite->width), static_cast<float>(sprite->height)) : _size);
  picture->rectTransform().SetAnchoredPosition({0, 0});
  image->SetActive(false);  // only ever copied
  _coinImage = image;
}

void CoinAnimator::FindCanvasArea() {
  if (!_canvas) {
    // A scaler on this object wins over whichever one the scene search finds.
    engine::CanvasScaler* scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) scaler = engine::World::FindObjectOfType<engine::CanvasScaler>();
    if (!scaler) {
      engine::Debug::LogError("Please drag the main canvas of the scene to _canvas.");
      // Leaves Width and Height at 0 and the canvas empty, but does not mark the set-up as failed.
      return;
    }
    _canvas = &scaler->transform();
  }
  // The area is measured once, at creation, so later size changes are not followed. Without a
  // custom area it is the scaler's reference resolution, not the real screen size; a canvas
  // without a scaler leaves it at 0 × 0.
  if (_useCustomArea) {
    const engine::Rect area = _customArea->rect();
    Width = area.width;
    Height = area.height;
  } else if (auto* scaler = _canvas->gameObject().GetComponent<engine::CanvasScaler>()) {
    Width = scaler->referenceResolution.x;
    Height = scaler->referenceResolution.y;
  }
  if (_shouldBeInsideTheArea) {
    // The coin's size: the template's own rectangle with `_useDefaultSize` (the prefab's, when
    // one is used and it has a rectangle), else `_size`.
    engine::Vector2 coin = _size;
    engine::GameObject* templ = _usePrefab ? _coinImagePrefab.Get() : _coinImage.Get();
    if (_useDefaultSize && templ)
      if (auto* rect = templ->GetComponent<engine::RectTransform>()) coin = rect->rect().size();
    Width -= coin.x / 2;
    Height -= coin.y / 2;
  }
}

void CoinAnimator::AnimateCoins() {
  if (!_destination) {
    engine::Debug::LogError("CoinAnimator.AnimateCoins: '_destination' is not set; no coins fly.");
    return;
  }
  // The template is tested again because it can be destroyed after a successful set-up.
  if (_setUpFailed || !(_usePrefab ? _coinImagePrefab : _coinImage)) {
    engine::Debug::LogError("CoinAnimator.AnimateCoins: the animator's set-up failed or its coin template is gone; no coins fly.");
    return;
  }
  switch (_coinSimulationType) {
    case CoinSimulationType::Linear: StartCoroutine(QueueSimulation()); break;
    case CoinSimulationType::Crowd: StartCoroutine(CrowdSimulation()); break;
    case CoinSimulationType::Both: StartCoroutine(MixSimulation()); break;
  }
}

engine::GameObject* CoinAnimator::SpawnCoin() {
  engine::GameObject* templ = _usePrefab ? _coinImagePrefab.Get() : _coinImage.Get();
  if (!templ) return nullptr;  // gone since the animation began (AnimateCoins checked it)
  // Random positions are anchored to this parent, so it has to be the same rectangle whose size
  // FindCanvasArea measured.
  engine::Transform* parent = _useCustomArea && _customArea ? &_customArea->transform() : _canvas.Get();
  engine::GameObject* coin = engine::Instantiate(*templ, parent);
  // The generated template is inactive, so its copies must be switched on.
  coin->SetActive(true);
  return coin;
}

void CoinAnimator::Launch(engine::GameObject& coin, float delay) {
  engine::Transform* destination = _destination.Get();
  if (!destination) return;  // gone since the animation began: the coin stays where it is
  // The destination's position is read once, at launch; a coin does not follow a destination that
  // moves later. "ShakeDestination" is looked up as a string, so it must match the name registered
  // in Reflect, and the coin travels along as the parameter so that the handler knows which one to
  // destroy.
  engine::TweenArgs args{{"position", destination->position()},
                         {"time", _timeToReachDestination},
                         {"easetype", engine::Ease::Linear},
                         {"ignoretimescale", _ignoreTimeScale},
                         {"oncomplete", "ShakeDestination"},
                         {"oncompleteparams", static_cast<engine::Object*>(&coin)},
                         {"oncompletetarget", static_cast<engine::Object*>(&gameObject())}};
  if (delay > 0) args.Set("delay", delay);
  engine::ArgTween::MoveTo(&coin, args);
}

// With the defaults, coins leave at 0, 0.2, up to 1.8 s and fly for 0.2 s, so the last one arrives
// at 2.0 s.
engine::Routine CoinAnimator::QueueSimulation() {
  for (int i = 0; i < _amount; ++i) {
    if (engine::GameObject* coin = SpawnCoin()) {
      // Without an origin the coin starts wherever its copy was placed.
      if (engine::Transform* origin = _origin.Get()) coin->transform().SetPosition(origin->position());
      Launch(*coin, 0);
    }
    co_await engine::WaitForSeconds{_delay};
  }
}

engine::Routine CoinAnimator::CrowdSimulation() {
  // Coins wait here for seconds before they fly and may be destroyed meanwhile; the Refs let the
  // launch loop skip those.
  std::vector<engine::Ref<engine::GameObject>> coins;
  // A negative amount cast to an unsigned size would ask for a huge reservation, so it is clamped
  // to 0.
  coins.reserve(static_cast<std::size_t>(_amount > 0 ? _amount : 0));
  for (int i = 0; i < _amount; ++i) {
    engine::GameObject* coin = SpawnCoin();
    if (coin) {
      if (auto* rect = coin->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({RandomX(), RandomY()});
    }
    coins.emplace_back(coin);
    co_await engine::WaitForSeconds{_delay};
  }
  // This pause is the 1 second that Delay() adds, and the two must change together. With the
  // defaults, spawning takes 10 × 0.2 = 2.0 s, all coins leave at 3.0 s and arrive at 3.2 s.
  co_await engine::WaitForSeconds{1.0f};
  for (const auto& coin : coins)
    if (engine::GameObject* live = coin.Get()) Launch(*live, 0);
}

engine::Routine CoinAnimator::MixSimulation() {
  for (int i = 0; i < _amount; ++i) {
    if (engine::GameObject* coin = SpawnCoin()) {
      if (auto* rect = coin->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({RandomX(), RandomY()});
      // Each coin rests for one spawn interval before it leaves, so it takes off about when the
      // next one appears. With the defaults the last spawns at 1.8 s, leaves at 2.0 s and arrives
      // at 2.2 s.
      Launch(*coin, _delay);
    }
    co_await engine::WaitForSeconds{_delay};
  }
}

void CoinAnimator::ShakeDestination(engine::GameObject* coin) {
  if (coin) engine::Destroy(coin);
  // The shake is short because ShakeTime divides the spawn delay by the amount: 0.2 / 10 = 0.02 s
  // with the defaults.
  if (engine::Transform* destination = _destination.Get())
    engine::ArgTween::ShakeScale(&destination->gameObject(), {{"amount", _shakeAmount}, {"time", ShakeTime()}});
}

void CoinAnimator::Reflect(engine::TypeBuilder<CoinAnimator>& t) {
  t.Base<Singleton<void>>()
      .Field("_coinSimulationType", &CoinAnimator::_coinSimulationType)
      .Field("_destination", &CoinAnimator::_destination)
      .Field("_origin", &CoinAnimator::_origin)
      .Field("_usePrefab", &CoinAnimator::_usePrefab)
      .Field("_coinImagePrefab", &CoinAnimator::_coinImagePrefab)
      .Field("_coinSprite", &CoinAnimator::_coinSprite)
      .Field("_useCustomArea", &CoinAnimator::_useCustomArea)
      .Field("_canvas", &CoinAnimator::_canvas)
      .Field("_customArea", &CoinAnimator::_customArea)
      .Field("_useDefaultSize", &CoinAnimator::_useDefaultSize)
      .Field("_shouldBeInsideTheArea", &CoinAnimator::_shouldBeInsideTheArea)
      .Field("_size", &CoinAnimator::_size)
      .Field("_shakeAmount", &CoinAnimator::_shakeAmount)
      .Field("_amount", &CoinAnimator::_amount)
      .Field("_delay", &CoinAnimator::_delay)
      .Field("_timeToReachDestination", &CoinAnimator::_timeToReachDestination)
      .Field("_ignoreTimeScale", &CoinAnimator::_ignoreTimeScale)
      .ReadOnly("Width", &CoinAnimator::GetWidth)
      .ReadOnly("Height", &CoinAnimator::GetHeight)
      .Method("AnimateCoins", &CoinAnimator::AnimateCoins)
      .Method("ShakeDestination", &CoinAnimator::ShakeDestination);
}

namespace {
// The && fixes the order: the enum is registered first, and the type only if that succeeded.
const bool kRegistered =
    engine::RegisterEnum<CoinAnimator::CoinSimulationType>("CoinSimulationType", {{"Linear", CoinAnimator::CoinSimulationType::Linear},
                                                                                 {"Crowd", CoinAnimator::CoinSimulationType::Crowd},
                                                                                 {"Both", CoinAnimator::CoinSimulationType::Both}}) &&
    engine::RegisterType<CoinAnimator>("CoinAnimator");
}

}  // namespace game
