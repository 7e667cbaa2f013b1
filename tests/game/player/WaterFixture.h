#pragma once
// A small water crossing: a water floor (top at y = 0, under the player's water level 0.5) west
// of x = 12 and dry land (top at y = 2) east of it; a lifting platform at (10, 0, 0) that rises
// to the land's height, with its lift volume in the middle; a swim volume straddling water and
// land at z = -15; a dive edge on land at z = 12; a gate at x = 30 with its pass volume at
// x = 33; a button volume at (20, 2, 20). Each lift's event activates "Raised". The player carries the camp's 5-unit pick-up sphere
// and its three particle systems. Tests move the player by placing it (it stands where placed).
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/ParticleSystem.h"
#include "engine/packages/Joystick.h"
#include "engine/core/Json.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/player/Platform.h"
#include "game/player/PlayerController.h"
#include "support/EngineFixture.h"

namespace camp::test {

class WaterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::AssetDatabase::AddInline("data/TestAtPlatform", engine::Json{{"type", "VoidEvent"}}, "TestAtPlatform.asset.json");
    engine::AssetDatabase::AddInline("scenes/water", engine::ParseJson(kScene, "water.scene.json"), "water.scene.json");
    engine::SceneManager::LoadSceneNow("scenes/water");
    Frames(2);
  }

  /// A fresh run and scene (for tables of cases).
  void Restart() {
    TearDown();
    SetUp();
  }

  /// The first live object named `name`, active or not.
  static engine::GameObject& Object(std::string_view name) {
    for (engine::GameObject* go : engine::World::Objects())
      if (go && go->name == name) return *go;
    throw std::runtime_error("no object " + std::string(name));
  }
  static game::PlayerController& ThePlayer() { return *Object("Player").GetComponent<game::PlayerController>(); }
  static engine::Transform& PlayerAt() { return ThePlayer().transform(); }
  static game::Platform& ThePlatform() { return *Object("Platform").GetComponent<game::Platform>(); }
  /// Places the player at a world point and runs frames until a physics step has seen it there.
  static void Place(const engine::Vector3& at) {
    PlayerAt().SetPosition(at);
    Frames(2);
  }
  /// Whether the player's particle system of that name is emitting.
  static bool Playing(const char* name) { return Object(name).GetComponent<engine::ParticleSystem>()->isEmitting(); }
  static engine::Animator& Anim() { return *Object("Player").GetComponent<engine::Animator>(); }
  static bool WalkFired() { return Anim().GetParameterJson("Walk") == engine::Json(true); }
  /// Frames covering `seconds` of game time at the run's 60 frames per second (one more for slack).
  static void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f) + 1); }

  static constexpr const char* kScene = R"({
    "name": "water",
    "objects": [
      {"name": "Manager", "components": [{"type": "Manager"}]},
      {"name": "Joystick", "components": [{"type": "Joystick"}]},
      {"name": "Water", "position": [-4, -0.5, 0], "components": [{"type": "BoxCollider", "size": [32, 1, 60]}]},
      {"name": "Land", "position": [26, 1, 0], "components": [{"type": "BoxCollider", "size": [28, 2, 60]}]},
      {"name": "Player", "tag": "Player", "position": [0, 0, 0],
       "components": [
         {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.5, "height": 2},
         {"type": "SphereCollider", "isTrigger": true, "radius": 5},
         {"type": "Animator", "controller": "anim/Player"},
         {"type": "PlayerController", "moveSpeed": 5, "waterLevel": 0.5,
          "smokeTrail": {"ref": "Player/SmokeTrail"}, "waveTrail": {"ref": "Player/WaveTrail"},
          "waterSplashParticle": {"ref": "Player/Splash"}}
       ],
       "children": [
         {"name": "SmokeTrail", "components": [{"type": "ParticleSystem"}]},
         {"name": "WaveTrail", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
         {"name": "Splash", "components": [{"type": "ParticleSystem", "playOnAwake": false, "loop": false}]}
       ]},
      {"name": "Platform", "position": [10, 0, 0],
       "components": [
         {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [4, 1, 4]},
         {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [4, 2, 4]},
         {"type": "Platform", "topPos": 2, "playerAtPlatform": {"asset": "data/TestAtPlatform"}},
         {"type": "VoidListener", "gameEvent": {"asset": "data/TestAtPlatform"}, "eventResponse": [{"target": "Raised", "method": "SetActive", "args": [true]}]}
       ],
       "children": [
         {"name": "Lift", "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [2, 2, 2]},
                                         {"type": "PlatformTrigger"}]}
       ]},
      {"name": "Swim", "position": [12, 1, -15],
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [8, 4, 10]}, {"type": "SwimTrigger"}]},
      {"name": "DiveEdge", "position": [15, 3, 12],
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]}, {"type": "DiveTrigger", "platform": {"ref": "Platform"}}]},
      {"name": "Gate", "position": [30, 3, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 6]}]},
      {"name": "GatePass", "position": [33, 3, 0],
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 6]}, {"type": "FinalGateTrigger", "gateCollider": {"ref": "Gate"}}]},
      {"name": "ButtonZone", "position": [20, 3, 20],
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "ButtonToggler", "buttonToToggle": {"ref": "Button"}}]},
      {"name": "Button", "active": false},
      {"name": "Raised", "active": false}
    ]
  })";
};

}  // namespace camp::test
