#pragma once
// A helper worker: walks the navigation mesh to one of its sources that is ready, harvests it
// (the `Attack` animation's clip events call SpawnCollectible at each stroke and CheckSourceHealth
// after it) onto a small stack on its back, and when the stack is full, or every source regrows,
// walks home and unloads the stack into its storage, one item per frame, last first (waiting
// while the storage is full). Then it rests 1 s and goes back to work. It never touches the
// ledger, and nothing of it is saved.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Routine.h"
#include "game/shop/NavAgent.h"

namespace game {

class Collectible;
class ResourceProvider;
class ResourceStorage;

class AiHelper : public NavAgent {
 public:
  /// Seconds from the start to the first choice, and of the rest after unloading.
  static constexpr float kRestSeconds = 1;
  /// Seconds between two asks for room in a full storage.
  static constexpr float kRoomRetry = 0.2f;
  /// The carried item's hop onto the stack: wait before it, height, seconds.
  static constexpr float kStackDelay = 0.01f;
  static constexpr float kStackJumpHeight = 2;
  static constexpr float kStackJumpSeconds = 0.3f;

  /// The sources it works.
  std::vector<engine::Ref<ResourceProvider>> allResourcePoints;
  /// Most items it carries.
  int maxStackCapacity = 3;
  /// Parent of carried items; a layout on it places each new child in the next slot. Null: the
  /// helper's own transform.
  engine::Ref<engine::Transform> stackPoint;
  /// Where it unloads. Required (logged once when missing; the stack is then kept).
  engine::Ref<ResourceStorage> resourceStorage;

  /// A stroke: one item from the target source onto the stack; nothing while it regrows.
  void SpawnCollectible();
  /// After a stroke: stops harvesting and chooses again once the source regrows or the stack is full.
  void CheckSourceHealth();
  /// Items carried now.
  int CarriedCount() const { return static_cast<int>(_collectedResources.size()); }

  /// Reserves a full stack of each kind its sources give in their pools, takes its home, rests 1 s,
  /// then chooses a source.
  void Start() override;
  /// The arrival test, then one unloading step when one is due.
  void Update() override;

  static void Reflect(engine::TypeBuilder<AiHelper>& t);

 private:
  engine::Routine StartWork();
  void ReserveStacks();
  bool AllResourceInRecovery() const;
  bool IsCapacityAtMax() const;
  void FindResource();
  void ArrivedAtSource();
  void AddToStack(Collectible& resource);
  /// Starts unloading at home: one item per frame, waiting while the storage is full, then rest.
  void EmptyTheStack();
  void UnloadStep();
  void SetAttack(bool on);

  std::vector<engine::Ref<Collectible>> _collectedResources;
  engine::Ref<ResourceProvider> _targetResourceProvider;
  engine::Vector3 _initialPos{0};
  std::vector<ResourceProvider*> _ready;  // FindResource's scratch
  // Unloading runs from Update rather than as a routine, so a trip allocates no routine frame.
  bool _unloading = false;
  std::int64_t _unloadFrame = 0;  // first frame of the next step
  double _unloadTime = 0;         // and its earliest game time (a full storage's retry)
  bool _reportedNoStorage = false;
};

}  // namespace game
