/*
 * Covers the screen with an image, reloads the active scene behind it, and uncovers the screen
 * again from Start. RestartLevel and ReloadWithoutSaving both pass BeginReload, whose flag turns
 * away a second request, and end in Reload, called by the fade's completion or directly when there
 * is no fade. FadeEffect uses the same canvas and image for a transition without a reload.
 */
#include "game/flow/LevelManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "game/persistence/DataPersistenceManager.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceCollector.h"

namespace game {
namespace {

void SetAlpha(engine::Image* image, float alpha) {
  if (image) image->color.a = alpha;
}

}  // namespace

void LevelManager::OnAwake() { _activeSceneName = engine::SceneManager::GetActiveSceneName(); }

// References already found are kept and an empty one is looked up again on each call, so a fade
// added after Start is still picked up.
bool LevelManager::FindFade() {
  if (!_traBg) _traBg = GetComponentInChildren<engine::Image>(true);
  if (!_canvas) _canvas = GetComponent<engine::Canvas>();
  if (_traBg && _canvas) return true;
  if (!_reportedNoFade)
    engine::Debug::LogWarning(fmt::format("LevelManager '{}': no fade canvas and image; scenes change without the fade",
                                          gameObject().name));
  _reportedNoFade = true;
  return false;
}

void LevelManager::Start() {
  _activeSceneName = engine::SceneManager::GetActiveSceneName();
  if (!FindFade()) return;
  StartCoroutine(OpenScene());
}

engine::Routine LevelManager::OpenScene() {
  _canvas->SetEnabled(true);
  // The image starts opaque whatever alpha the scene gave it, so the fade to 0 has something to
  // uncover.
  SetAlpha(_traBg.Get(), 1);
  engine::Tween fade = engine::GraphicTweens::Fade(_traBg.Get(), 0, kRestartFade);
  co_await engine::WaitForTween(fade);
  // A restart begun meanwhile keeps the canvas for its own fade.
  if (engine::Canvas* canvas = _canvas.Get(); canvas && !_isLoading) canvas->SetEnabled(false);
}

void LevelManager::CompletePendingCredits() {
  // Flights end first, so whatever an arrival adds to a collector's waiting batch is credited by
  // the second loop.
  for (Collectible* item : engine::World::FindObjectsOfType<Collectible>())
    if (item && item->isFlying()) item->ArriveNow();
  for (ResourceCollector* collector : engine::World::FindObjectsOfType<ResourceCollector>())
    if (collector) collector->CreditPending();
}

bool LevelManager::BeginReload() {
  if (_isLoading) return false;
  _isLoading = true;
  // A game that was slowed or stopped would otherwise carry its time scale into the reload.
  engine::Time::SetTimeScale(1);
  if (_activeSceneName.empty()) _activeSceneName = engine::SceneManager::GetActiveSceneName();
  return true;
}

void LevelManager::RestartLevel() {
  if (!BeginReload()) return;
  CompletePendingCredits();
  if (FindFade()) {
    _canvas->SetEnabled(true);
    // Stops a tween still running on the image, such as the opening fade towards 0, which would
    // compete with this one for the alpha.
    engine::Tweens::Kill(_traBg.Get());
    engine::GraphicTweens::Fade(_traBg.Get(), 1, kRestartFade).OnComplete([this] { Reload(); });
  }
  // The save comes after CompletePendingCredits, so the credits just settled are part of it.
  if (DataPersistenceManager* persistence = DataPersistenceManager::Instance())
    persistence->SaveGame();
  else
    engine::Debug::LogError("LevelManager: no persistence manager; the game is not saved before the reload");
  // Without a fade no completion callback was set, so the reload happens here, after the save.
  if (!_traBg || !_canvas) Reload();
}

void LevelManager::ReloadWithoutSaving(std::function<void()> whenCovered) {
  if (!BeginReload()) return;
  // One closure serves both paths, so the action runs right before the reload with or without a
  // fade.
  auto reload = [this, action = std::move(whenCovered)] {
    if (action) action();
    Reload();
  };
  if (!FindFade()) {
    reload();
    return;
  }
  _canvas->SetEnabled(true);
  engine::Tweens::Kill(_traBg.Get());
  engine::GraphicTweens::Fade(_traBg.Get(), 1, kRestartFade).OnComplete(std::move(reload));
}

void LevelManager::Reload() { engine::SceneManager::LoadScene(_activeSceneName); }

void LevelManager::FadeEffect(std::function<void()> onDestinationReached) {
  if (!FindFade()) {
    if (onDestinationReached) onDestinationReached();
    return;
  }
  _canvas->SetEnabled(true);
  engine::GraphicTweens::Fade(_traBg.Get(), 1, kEffectFade).OnComplete([action = std::move(onDestinationReached)] {
    if (action) action();
  });
  engine::Ref<engine::Canvas> canvas = _canvas;
  // The delay counts from this call, not from the end of the first fade: covered at 0.3 s, held
  // for 0.4 s, uncovering from 0.7 s. The callback holds a Ref to the canvas instead of the
  // manager and checks it before use.
  engine::GraphicTweens::Fade(_traBg.Get(), 0, kEffectFade).SetDelay(kEffectHold).OnComplete([canvas] {
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(false);
  });
}

void LevelManager::Reflect(engine::TypeBuilder<LevelManager>& t) {
  t.Base<Singleton<>>().RuntimeField("_isLoading", &LevelManager::_isLoading).Method("RestartLevel", &LevelManager::RestartLevel);
}

namespace {
const bool kRegistered = engine::RegisterType<LevelManager>("LevelManager");
}

}  // namespace game
