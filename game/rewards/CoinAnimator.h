#pragma once
// A UI effect: coin images appear on the screen canvas and fly to a destination (the coin
// counter), each arrival shaking the destination's scale. Three ways to launch them (one after
// another from `_origin`, all at once after a crowd gathered, or a mix) and two timing queries
// that let the wallet start its counting texts when the coins arrive. A scene singleton.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Singleton.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class CoinAnimator : public Singleton<CoinAnimator> {
 public:
  enum class CoinSimulationType : std::int32_t { Linear = 0, Crowd = 1, Both = 2 };

  // Scene settings (seconds for times, canvas units for sizes).
  CoinSimulationType _coinSimulationType = CoinSimulationType::Crowd;
  engine::Ref<engine::Transform> _destination;  ///< where the coins fly; also the object that shakes
  engine::Ref<engine::Transform> _origin;       ///< start point of every coin in Linear
  bool _usePrefab = false;                      ///< copy `_coinImagePrefab` instead of a generated image
  engine::Ref<engine::GameObject> _coinImagePrefab;
  engine::Ref<engine::Sprite> _coinSprite;      ///< picture of the generated coin image
  bool _useCustomArea = false;                  ///< spawn inside `_customArea` instead of the canvas
  engine::Ref<engine::Transform> _canvas;       ///< the screen canvas; found at creation when empty
  engine::Ref<engine::RectTransform> _customArea;
  bool _useDefaultSize = false;                 ///< generated coin takes its sprite's own size
  bool _shouldBeInsideTheArea = false;          ///< shrink the spawn area by half a coin
  engine::Vector2 _size{0, 0};
  engine::Vector3 _shakeAmount{0.125f, 0.125f, 0};
  int _amount = 10;                             ///< coins per animation
  float _delay = 0.2f;                          ///< between two spawns
  float _timeToReachDestination = 0.2f;         ///< flight time of one coin
  bool _ignoreTimeScale = false;

  /// The spawn area, canvas units (computed at creation; 0 × 0 without a canvas).
  float GetWidth() const { return Width; }
  float GetHeight() const { return Height; }
  float ShakeTime() const { return _amount != 0 ? _delay / static_cast<float>(_amount) : 0.0f; }
  /// Uniform in [−Width/2, Width/2] and [−Height/2, Height/2] (the engine's random source).
  float RandomX() const;
  float RandomY() const;

  /// Starts the routine of `_coinSimulationType`; earlier runs go on.
  void AnimateCoins();
  /// `_delay × _amount`: the time it takes to spawn all coins (2.0 s with the defaults).
  float SpawnTimeDelay() const { return _delay * static_cast<float>(_amount); }
  /// `_timeToReachDestination + _delay × _amount + 1`: when the last Crowd coin arrives (3.2 s).
  float Delay() const { return _timeToReachDestination + SpawnTimeDelay() + 1.0f; }

  static void Reflect(engine::TypeBuilder<CoinAnimator>& t);

 private:
  void OnAwake() override;
  void CreateImagePrefab();
  void FindCanvasArea();
  /// The completion of every coin flight (delivered here by the flight's "oncompletetarget"):
  /// destroys the coin, shakes the destination. A coin already gone is skipped.
  void ShakeDestination(engine::GameObject* coin);

  engine::Routine QueueSimulation();
  engine::Routine CrowdSimulation();
  engine::Routine MixSimulation();
  /// A copy of the template under the spawn parent, active; null (logged) without a template.
  engine::GameObject* SpawnCoin();
  void Launch(engine::GameObject& coin, float delay);

  float Width = 0;
  float Height = 0;
  bool _setUpFailed = false;  // a missing template or custom area: AnimateCoins does nothing
  engine::Ref<engine::GameObject> _coinImage;
};

}  // namespace game
