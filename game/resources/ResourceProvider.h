#pragma once
// A harvestable source in the camp: a tree chopped with the axe, or a ground plant (bush,
// star-fruit plant) cut with scissors. Each stroke drops items of its kind around it and takes
// one point of health, hiding one more piece of its visual; used up, it leaves the harvest
// layer for `respawnTime` seconds and then grows back whole.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/media/ParticleSystem.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/ResourceType.h"

namespace game {

class Collectible;

/// The pieces of a source's visual that vanish together at one stroke.
struct CutLevel {
  std::vector<engine::Ref<engine::GameObject>> level;

  static void Reflect(engine::TypeBuilder<CutLevel>& t);
};

class ResourceProvider : public CachedBehaviour {
 public:
  /// The physics layer a ready source sits on (the player's harvest search looks there); a used-up
  /// source sits on layer 0.
  static constexpr int kHarvestLayer = 9;
  static constexpr int kRecoveringLayer = 0;
  /// Drops of one player stroke.
  static constexpr int kDropsPerStroke = 2;

  /// Ground plant (scissors, leaf particles, regrowth pulse) rather than a tree (axe).
  bool isGroundResource = false;
  /// The kind it drops.
  ResourceType myResourceType = ResourceType::Wood;
  /// Its children's renderers (or colliders) outline the ground where drops land; drops land at
  /// its world height. Null: drops land at the source's own position (logged once).
  engine::Ref<engine::Transform> spawnArea;
  /// Strokes left before it is used up; the scene's value is also the health it regrows to.
  int health = 3;
  /// Seconds (game time) it stays used up.
  float respawnTime = 5;
  /// The visual that pulses when struck; may be null.
  engine::Ref<engine::Transform> gfx;
  /// Entry i holds the pieces hidden when health falls to i (entry 0 goes last). At least one
  /// entry (checked at load); one per point of health is expected.
  std::vector<CutLevel> cutLevels;
  /// Played at every drop of a ground resource; may be null.
  engine::Ref<engine::ParticleSystem> leafParticle;

  /// One stroke of the player: two drops the player's collector may take, each hopping to a
  /// random point of the spawn area; nothing while used up.
  void GiveCollectibleToPlayer();
  /// One stroke of a helper: one drop (not for the player's collector, no hop), or null while
  /// used up or when the pool has no item of the kind. Valid for the call; keep a Ref to hold it.
  Collectible* GiveCollectibleToAi();
  /// Used up (health 0 or less) and growing back.
  bool IsInRecovery() const { return health <= 0; }

  /// Remembers the scene's health as the regrowth value.
  void Awake() override;

  static void Reflect(engine::TypeBuilder<ResourceProvider>& t);

 private:
  /// One drop at the source with the pulse (and leaves); null when the pool has none of the kind.
  Collectible* SpawnCollectible();
  /// Health down by one, that level's pieces hidden, regrowth started when used up.
  void TakeStroke();
  void SetLevelVisible(std::size_t index, bool visible);
  engine::Vector3 LandingPoint();
  void Pulse();
  /// Off the harvest layer; back, whole, after respawnTime seconds of game time.
  void StartRespawnTimer();
  void Regrow();

  int _startHealth = 3;
  bool _reportedNoPool = false;
  bool _reportedLevel = false;
  bool _reportedNoArea = false;
};

}  // namespace game
