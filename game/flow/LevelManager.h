#pragma once
// Scene reloads behind a full-screen fade: restarting (or changing level, or loading a
// checkpoint) settles the work still in flight, saves the game and reloads the active scene once
// the screen is covered. It also offers the fade as a transition (the battle start). A manager
// made on demand (no fade image) saves and reloads without the fade.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/core/Singleton.h"

namespace game {

class LevelManager : public Singleton<LevelManager> {
 public:
  /// Seconds of the restart's and the opening's fade, and of each half of FadeEffect.
  static constexpr float kRestartFade = 0.1f;
  static constexpr float kEffectFade = 0.3f;
  /// Seconds from the start of FadeEffect to the start of its uncovering fade.
  static constexpr float kEffectHold = 0.7f;

  /// Covers the screen, completes pending credits, saves, and reloads the active scene when
  /// covered. Ignored once a reload has begun.
  void RestartLevel();
  /// Covers the screen like RestartLevel, runs `whenCovered` (may be empty) and reloads the active
  /// scene, without settling credits or saving: the files already hold the progress to go on from
  /// (a loaded checkpoint). Ignored once a reload has begun.
  void ReloadWithoutSaving(std::function<void()> whenCovered);
  /// Covers the screen over 0.3 s, runs `onDestinationReached` (may be empty), and clears the
  /// screen again from 0.7 s to 1.0 s. Without a fade image the action runs at once.
  void FadeEffect(std::function<void()> onDestinationReached);

  bool isLoading() const { return _isLoading; }
  /// The scene reloaded by RestartLevel.
  static const std::string& activeSceneName() { return _activeSceneName; }
  /// Settles what is still under way before a save: flights into the player's pocket arrive and
  /// every waiting batch is credited.
  static void CompletePendingCredits();

  /// Uncovers the screen (alpha 1 to 0 over 0.1 s), then hides the canvas.
  void Start() override;

  static void Reflect(engine::TypeBuilder<LevelManager>& t);

 protected:
  void OnAwake() override;

 private:
  engine::Routine OpenScene();
  /// Begins a reload; false when one has begun already.
  bool BeginReload();
  void Reload();
  /// Takes the canvas and the fade image from the object; false (logged once) when there is none.
  bool FindFade();

  bool _isLoading = false;
  bool _reportedNoFade = false;
  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::Image> _traBg;
  static inline std::string _activeSceneName;
  static inline const bool _resetRegistered = engine::Statics::ResetEachRun(_activeSceneName);
};

}  // namespace game
