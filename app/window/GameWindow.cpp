#include "app/window/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "app/window/GlUtil.h"

namespace app::window {

bool GameWindow::DisplayAvailable(std::string* reason) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (reason) *reason = SDL_GetError();
    return false;
  }
  // A driver that draws nowhere is no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool real = driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
  if (!real && reason) *reason = std::string("only the '") + (driver ? driver : "?") + "' video driver is available";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, std::string* error) {
  std::string reason;
  // A display that is named but does not answer yet (an X server still starting) gets a second
  // or so before the play goes without it.
  const bool named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  bool available = DisplayAvailable(&reason);
  for (int tries = 0; !available && named && tries < 5; ++tries) {
    SDL_Delay(200);
    available = DisplayAvailable(&reason);
  }
  if (!available) {
    if (error) *error = "no display to open a window on (" + reason + ")";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  std::unique_ptr<GameWindow> w(new GameWindow);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->_window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->_context = SDL_GL_CreateContext(w->_window);
  if (!w->_context) {
    if (error) *error = std::string("OpenGL 3.3 core is not available: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->_window, w->_context);
  // SDL unloads the OpenGL library with the last window and the driver with the display; both
  // stay for the rest of the process (see the destructor).
  static const bool kKeepDriver = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)kKeepDriver;
  if (epoxy_gl_version() < kGlMajor * 10 + kGlMinor) {
    if (error) *error = "OpenGL 3.3 core is not available (the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                        std::to_string(epoxy_gl_version() % 10) + ")";
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1);  // the display's rate
  return w;
}

// SDL's video subsystem (the display connection and the OpenGL driver) stays up once a window
// was opened: another window (tests, benchmarks) opens without loading the driver again, and the
// driver's own allocations stay attributed to it when leak checkers run at exit.
GameWindow::~GameWindow() {
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
}

int GameWindow::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return std::max(w, 1);
}

int GameWindow::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return std::max(h, 1);
}

bool GameWindow::minimised() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0; }

void GameWindow::Swap() { SDL_GL_SwapWindow(_window); }

}  // namespace app::window
