#pragma once
// The one entry point for toast messages. On its first notification it loads the alert template
// ("UI/AlertPrefab"), makes its own object a screen canvas (1080 × 1920 reference, Expand) and
// recycles alert objects through a pool; any scene can show alerts without setting anything up.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/pool/ObjectPool.h"
#include "game/core/Singleton.h"
#include "game/rewards/Alert.h"

namespace game {

class AlertManager : public Singleton<AlertManager> {
 public:
  /// Resource path of the alert template (a prefab carrying an Alert).
  static constexpr const char* kAlertPrefabPath = "UI/AlertPrefab";

  /// Shows `alertMessage`, fully visible for `delay` seconds, then drifting and fading over
  /// `duration` seconds. Without a usable template it logs an error and shows nothing.
  void Notification(const std::string& alertMessage, float duration, float delay);
  /// Hands a finished alert back to the pool (deactivates it).
  void Release(Alert* alert);

  /// Alerts made so far (shown and idle); 0 before the first notification.
  int AlertCount() const { return AlertPool ? AlertPool->CountAll() : 0; }

  static void Reflect(engine::TypeBuilder<AlertManager>& t);

 private:
  /// False when the template is missing (logged).
  bool InitIfNeeded();
  void MakeCanvas();

  engine::Ref<Alert> _alertPrefab;
  std::unique_ptr<engine::ObjectPool<Alert>> AlertPool;
};

}  // namespace game
