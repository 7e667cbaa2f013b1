#pragma once
// Stand-in for the social service: initialisation with its callbacks and app activation.
// Whether it starts initialised and whether initialising succeeds come from PlatformConfig.
// Every call is traced (ev "social", with "op"); callbacks arrive through PlatformDispatch at the
// start of a later frame.
#include <functional>

namespace engine {

class Object;

class Social {
 public:
  static bool IsInitialized();
  /// Initialises; `onInitComplete` runs at the next frame (check IsInitialized for the outcome).
  /// `onGameShown` runs whenever the service covers (false) or uncovers (true) the game. Both
  /// are dropped once `owner` (if given) is destroyed.
  static void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onGameShown,
                   const Object* owner = nullptr);
  /// Reports an app start to the service; refused with a logged error before initialisation.
  static void ActivateApp();
  /// The service covers or uncovers the game (for tests and scenarios): the handler given to
  /// Init hears it at the next frame.
  static void SimulateGameShown(bool isGameShown);
};

}  // namespace engine
