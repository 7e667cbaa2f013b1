/*
 * Sets itself up on the first message and then serves each one with a pooled alert. Notification
 * takes an alert and starts it; when its sequence ends, the alert calls Release, which puts it
 * back for a later message.
 */
#include "game/rewards/AlertManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"

namespace game {

void AlertManager::Notification(const std::string& alertMessage, float duration, float delay) {
  if (!InitIfNeeded()) return;
  if (Alert* alert = AlertPool->Get()) alert->DoAnimation(alertMessage, duration, delay);
}

void AlertManager::Release(Alert* alert) {
  // The pool does not exist until a template has been loaded, hence the check.
  if (AlertPool && alert) AlertPool->Release(alert);
}

bool AlertManager::InitIfNeeded() {
  // The loaded template doubles as the mark that set-up is done. After a failed load it stays
  // empty, so the next notification tries again and logs again.
  if (_alertPrefab) return true;
  _alertPrefab = engine::Resources::Load<Alert>(kAlertPrefabPath);
  if (!_alertPrefab) {
    engine::Debug::LogError(std::string("AlertManager: no alert template with an Alert component at resources/") +
                            kAlertPrefabPath + "; the alert is not shown");
    return false;
  }
  AlertPool = std::make_unique<engine::ObjectPool<Alert>>(
      [this]() -> Alert* {
        // New alerts become children of this object, which MakeCanvas prepares as their canvas.
        // The owner is set here because an alert without one only deactivates itself and never
        // returns to the pool.
        Alert* prefab = _alertPrefab.Get();
        Alert* made = prefab ? engine::Instantiate(*prefab, &transform()) : nullptr;
        if (made) made->SetOwner(this);
        return made;
      },
      nullptr, [](Alert* a) { a->gameObject().SetActive(false); }, nullptr, false, 10, 10000);
  MakeCanvas();
  return true;
}

void AlertManager::MakeCanvas() {
  engine::GameObject& go = gameObject();
  const int uiLayer = engine::LayerMask::NameToLayer("UI");
  // A negative index means there is no layer of that name; the object then keeps its present
  // layer.
  if (uiLayer >= 0) go.layer = uiLayer;
  if (!go.GetComponent<engine::GraphicRaycaster>()) go.AddComponent<engine::GraphicRaycaster>();
  // The canvas is looked up after the raycaster step and is configured only if the object has one
  // by then.
  if (engine::Canvas* canvas = go.GetComponent<engine::Canvas>()) canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
  engine::CanvasScaler* scaler = go.GetComponent<engine::CanvasScaler>();
  if (!scaler) scaler = go.AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
}

void AlertManager::Reflect(engine::TypeBuilder<AlertManager>& t) {
  t.Base<Singleton<>>();
}

namespace {
const bool kRegistered = engine::RegisterType<AlertManager>("AlertManager");
}

}  // namespace game
