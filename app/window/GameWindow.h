#pragma once
// The desktop window the game is played in: an SDL2 window with an OpenGL 3.3 core context
// (loaded through libepoxy). Opening one starts SDL's video subsystem, which then stays up for
// the rest of the process.
#include <memory>
#include <string>

struct SDL_Window;

namespace app::window {

struct WindowOptions {
  std::string title = "Camp";
  /// Pixels; a portrait phone at half size by default.
  int width = 540;
  int height = 960;
};

class GameWindow {
 public:
  /// True when SDL can reach a display (an X server, Wayland, ...). Cheap enough to call once.
  static bool DisplayAvailable(std::string* reason = nullptr);
  /// Opens the window and makes its context current; null with a one-line reason in `error`
  /// when there is no display or no OpenGL 3.3 core.
  static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string* error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  SDL_Window* sdl() const { return _window; }
  void* glContext() const { return _context; }
  /// Size of the drawable surface in pixels (never below 1 × 1, also while minimised).
  int width() const;
  int height() const;
  bool minimised() const;
  void Swap();

 private:
  GameWindow() = default;
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
};

}  // namespace app::window
