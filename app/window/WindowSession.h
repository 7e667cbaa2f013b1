#pragma once
// A play in a window: each call to Frame() reads the input, advances the game one frame (by the
// real time elapsed since the last one, clamped to 0.1 s, or by one fixed frame while recording),
// plays its sounds and draws it. The caller owns the run (Runtime::BeginRun, the scene load,
// EndRun) and decides when to stop.
//
// Input as on the phone: a press outside any button starts the floating joystick there, a press
// and release on a button clicks it; WASD and the arrow keys steer too. Losing focus or
// minimising is the application pause; closing the window quits (the run's quit callbacks run
// at EndRun as usual). F12 writes a screenshot into the data dir, F1 shows the inspector, Escape
// calls the settings hook.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Autopilot.h"
#include "app/window/GameWindow.h"
#include "app/window/Screenshot.h"
#include "app/window/TouchJoystick.h"
#include "app/window/UiLayout.h"
#include "engine/core/Object.h"

union SDL_Event;

namespace app::window {

class AudioMixer;
class AudioOutput;
class Inspector;
class PlayRecorder;
class SceneDrawList;
class SceneRenderer;
class SoundTable;
class TextCache;
class UiRenderer;

struct SessionOptions {
  WindowOptions window;
  /// One fixed frame (1 / the run's frame rate) per drawn frame instead of real elapsed time.
  bool fixedFrames = false;
  bool autopilot = false;
  /// Sound through the default device (none: silent; the mixer still follows the sources).
  bool sound = true;
  /// Where F12 writes its screenshots.
  std::string screenshotDir;
  /// Borrowed; told every input. Null: no recording.
  PlayRecorder* recorder = nullptr;
  /// Escape: opens the settings menu once the game has one. Null: Escape does nothing.
  std::function<void()> onEscape;
};

class WindowSession {
 public:
  /// Opens the window, the renderers, the font and the sounds. Null with a one-line reason when
  /// there is no display, no OpenGL 3.3 core, no font or a refused sound table.
  static std::unique_ptr<WindowSession> Open(const SessionOptions& options, std::string* error);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  /// One drawn frame (see above). Call after the scene is loaded.
  void Frame();
  /// The player closed the window (the game was asked to quit).
  bool closed() const { return _closed; }
  /// Draws the current state again and reads it back (the last frame, for --screenshot).
  Pixels Capture();
  /// Draws the current state again and shows it, without advancing the game (benchmarks).
  void Redraw();

  GameWindow& window() { return *_window; }
  const UiLayout& ui() const { return _ui; }
  const TouchJoystick& joystick() const { return _joystick; }
  const SceneDrawList& drawList() const { return *_drawList; }
  AudioMixer& mixer() { return *_mixer; }
  /// The autopilot that steers when SessionOptions::autopilot is set.
  const Autopilot& pilot() const { return _pilot; }

 private:
  WindowSession() = default;
  void HandleEvent(const SDL_Event& e);
  void HandlePointer(engine::Vector2 pixel, bool down, bool up);
  void ApplyInputs();
  void Draw();
  engine::Vector2 ToPixels(int x, int y) const;

  SessionOptions _options;
  std::unique_ptr<GameWindow> _window;
  std::unique_ptr<TextCache> _text;
  std::unique_ptr<SceneDrawList> _drawList;
  std::unique_ptr<SceneRenderer> _scene;
  std::unique_ptr<UiRenderer> _uiRenderer;
  std::unique_ptr<SoundTable> _sounds;
  std::unique_ptr<AudioMixer> _mixer;
  std::unique_ptr<AudioOutput> _audio;
  std::unique_ptr<Inspector> _inspector;
  UiLayout _ui;
  TouchJoystick _joystick;
  Autopilot _pilot;
  engine::ObjectId _pressed;             // the control a press landed on
  std::vector<engine::ObjectId> _taps;   // clicks to deliver at the next frame's start
  std::optional<bool> _pause;            // a pause change to deliver
  bool _focused = true, _minimised = false;
  bool _closed = false, _quitDelivered = false;
  bool _screenshot = false;
  std::uint64_t _lastTicks = 0;
};

/// Game seconds a drawn frame advances by for `elapsed` real seconds: at most 0.1 (a stall or a
/// dragged window never becomes a leap), never negative (NaN counts as 0).
double FrameSeconds(double elapsed);

/// "Root/Child/Object": the path of an object from its scene root, as scenario steps name it.
std::string ObjectPath(const engine::Object& object);

}  // namespace app::window
