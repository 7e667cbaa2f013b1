/*
 * Holds the non-generic part of the singletons: their log line and the quitting flag, which a
 * registered reset clears.
 */
#include "game/core/Singleton.h"

namespace game {

void Singleton<void>::Note(const std::string& typeName, const std::string& message) {
  engine::Debug::Log(fmt::format("[{}<{}>] {}", "Singleton", typeName, message));
}

void Singleton<void>::ResetQuitting() { _quitting = false; }

void Singleton<void>::Reflect(engine::TypeBuilder<Singleton<void>>& t) {
  t.Base<CachedBehaviour>().Field("dontDestroyOnLoad", &Singleton<void>::dontDestroyOnLoad);
}

// A friend of Singleton<void>, so the lambda inside it may call the private ResetQuitting.
struct SingletonStatics {
  static bool Register() { return engine::Statics::Register([] { Singleton<void>::ResetQuitting(); }); }
};

namespace {
const bool kRegistered = engine::RegisterType<Singleton<void>>("Singleton") && SingletonStatics::Register();
}

}  // namespace game
