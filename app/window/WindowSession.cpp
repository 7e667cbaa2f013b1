/*
 * Runs a play in a window: Frame polls the events, advances the clock, hands the inputs to the
 * game, runs one game frame, syncs the sound and draws. Pointer and window events only leave
 * flags, taps and joystick state, which ApplyInputs delivers just before the game frame. While the
 * inspector holds the game, these wait until a step is taken. Redraw and Capture go through Draw
 * alone and leave the game where it is.
 */
#include "app/window/WindowSession.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "app/Services.h"
#include "app/window/AudioMixer.h"
#include "app/window/AudioOutput.h"
#include "app/window/Inspector.h"
#include "app/window/PlayRecorder.h"
#include "app/window/SceneDrawList.h"
#include "app/window/SceneRenderer.h"
#include "app/window/SoundSynth.h"
#include "app/window/TextCache.h"
#include "app/window/UiRenderer.h"
#include "engine/storage/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/Screen.h"
#include "engine/packages/Joystick.h"
#include "engine/core/LoadContext.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"

#ifndef CAMP_FONT_DIR
#define CAMP_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace app::window {
namespace {

constexpr double kLongestFrame = 0.1;  // seconds: a stall never becomes a leap
constexpr int kSampleRate = 44100;

}  // namespace

// A NaN fails `elapsed > 0` and gives 0; std::min alone would let it through. An elapsed 0.25 s
// gives 0.1.
double FrameSeconds(double elapsed) { return elapsed > 0 ? std::min(elapsed, kLongestFrame) : 0.0; }

std::string ObjectPath(const engine::Object& object) {
  const auto* go = dynamic_cast<const engine::GameObject*>(&object);
  if (!go) return object.name;
  std::string path = go->name;
  for (const engine::Transform* p = go->transform().parent(); p; p = p->parent()) path = p->gameObject().name + "/" + path;
  return path;
}

std::unique_ptr<WindowSession> WindowSession::Open(const SessionOptions& options, std::string* error) {
  std::unique_ptr<WindowSession> s(new WindowSession);
  s->_options = options;
  // The window comes first because the renderers below need its GL context. It is also declared
  // before them in the class, so it is destroyed after them, while their GL objects still need
  // that context.
  s->_window = GameWindow::Open(options.window, error);
  if (!s->_window) return nullptr;
  s->_text = TextCache::Open(std::string(CAMP_FONT_DIR) + "/DejaVuSans.ttf", error);
  if (!s->_text) return nullptr;
  try {
    s->_sounds = std::make_unique<SoundTable>(SoundTable::Load(kSampleRate));
    s->_drawList = std::make_unique<SceneDrawList>();
    s->_scene = std::make_unique<SceneRenderer>();
    s->_uiRenderer = std::make_unique<UiRenderer>(*s->_text);
  } catch (const engine::LoadError& e) {
    if (error) *error = e.what();
    return nullptr;
  } catch (const std::runtime_error& e) {
    if (error) *error = std::string("cannot draw: ") + e.what();
    return nullptr;
  }
  s->_mixer = std::make_unique<AudioMixer>(*s->_sounds);
  if (options.sound) {
    std::string why;
    s->_audio = AudioOutput::Open(kSampleRate, &why);
    // Not fatal: _audio stays null and Frame skips Pump, while the mixer is still synced.
    if (!s->_audio) std::fprintf(stderr, "camp: no sound device (%s); playing silently\n", why.c_str());
  }
  s->_inspector = std::make_unique<Inspector>(s->_window->sdl(), s->_window->glContext());
  engine::Runtime::SetStepObserver(&Inspector::ObserveStep);
  return s;
}

// Runs before the members are destroyed, so no later step is reported to an inspector that is
// gone. It also runs when Open gives up half-way.
WindowSession::~WindowSession() { engine::Runtime::SetStepObserver(nullptr); }

engine::Vector2 WindowSession::ToPixels(int x, int y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(_window->sdl(), &ww, &wh);
  // SDL gives window units from the top left; drawing uses pixels from the bottom left. With an
  // 800 × 600 window and 1600 × 1200 pixels, (100, 50) becomes (200, 1100). The max avoids
  // dividing by zero.
  const float sx = static_cast<float>(_window->width()) / static_cast<float>(std::max(ww, 1));
  const float sy = static_cast<float>(_window->height()) / static_cast<float>(std::max(wh, 1));
  return {static_cast<float>(x) * sx, static_cast<float>(_window->height()) - static_cast<float>(y) * sy};
}

void WindowSession::HandlePointer(engine::Vector2 pixel, bool down, bool up) {
  if (down) {
    engine::Selectable* control = _ui.SelectableAt(pixel);
    // The id is kept rather than the pointer, as the control may be gone by the time of the
    // release. A press on a control that is not interactable goes to the joystick.
    if (control && control->IsInteractable()) _pressed = control->gameObject().id();
    else _joystick.Press(pixel);
  } else if (up) {
    if (_pressed) {
      engine::Selectable* control = _ui.SelectableAt(pixel);
      if (control && control->gameObject().id() == _pressed) _taps.push_back(_pressed);
    }
    _pressed = {};
    _joystick.Release();
  } else {
    _joystick.Drag(pixel);
  }
}

void WindowSession::HandleEvent(const SDL_Event& e) {
  // Checked before the inspector sees the event, so F1 can still close it when it takes the
  // keyboard. Ignoring repeats stops a held key from flickering it.
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
    _inspector->Toggle();
    return;
  }
  if (_inspector->HandleEvent(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      _closed = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: _closed = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: _focused = false; _pause = true; break;
        // The game resumes only when focused and not minimised, so each of the two resuming events
        // checks the other flag. Only the last value before ApplyInputs counts: losing and
        // regaining focus within one poll leaves a running game untouched.
        case SDL_WINDOWEVENT_FOCUS_GAINED: _focused = true; _pause = _minimised; break;
        case SDL_WINDOWEVENT_MINIMIZED: _minimised = true; _pause = true; break;
        case SDL_WINDOWEVENT_RESTORED: _minimised = false; _pause = !_focused; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F12) _screenshot = true;
      else if (e.key.keysym.sym == SDLK_ESCAPE && _options.onEscape) _options.onEscape();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) HandlePointer(ToPixels(e.button.x, e.button.y), true, false);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) HandlePointer(ToPixels(e.button.x, e.button.y), false, true);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.state & SDL_BUTTON_LMASK) HandlePointer(ToPixels(e.motion.x, e.motion.y), false, false);
      break;
    default:
      break;
  }
}

// Inputs reach the game at the start of the frame, where a scenario's steps run, so a recording
// replays them at the same point.
void WindowSession::ApplyInputs() {
  const double at = engine::Time::unscaledTimeAsDouble();
  PlayRecorder* rec = _options.recorder;
  if (_pause && *_pause != engine::Runtime::paused()) {
    engine::Runtime::SetPaused(*_pause);
    if (rec) rec->Pause(at, *_pause);
  }
  _pause.reset();
  if (_options.autopilot)
    if (const engine::ObjectId tap = _pilot.Steer()) _taps.push_back(tap);
  for (const engine::ObjectId id : _taps) {
    auto* go = dynamic_cast<engine::GameObject*>(engine::Object::Resolve(id));
    if (!go) continue;
    auto* button = go->GetComponent<engine::Button>();
    auto* toggle = go->GetComponent<engine::Toggle>();
    if (!button && !toggle) continue;
    // Recorded before the click, which may rename, move or destroy the object and so change its
    // path.
    if (rec) rec->Tap(at, ObjectPath(*go));
    if (button) button->Click();
    else toggle->Click();
  }
  _taps.clear();
  // With the autopilot on, the player's stick is left out so that the two do not compete.
  if (!_options.autopilot) {
    const engine::Vector2 stick = _joystick.Stick();
    FeedJoystick(stick.x, stick.y);
  }
  if (rec) rec->Joystick(at, engine::Joystick::fed());
  if (_closed && !_quitDelivered) {
    _quitDelivered = true;
    if (rec) rec->Quit(at);
    engine::Application::Quit();
  }
}

void WindowSession::Frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  const int w = _window->width(), h = _window->height();
  _joystick.SetWindowSize(w, h);
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  const bool keys = !_inspector->wantsKeyboard();
  auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys && (k[a] || k[b]) ? 1 : 0; };
  _joystick.SetKeys(held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT),
                    held(SDL_SCANCODE_W, SDL_SCANCODE_UP) - held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));

  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double elapsed = _lastTicks ? static_cast<double>(now - _lastTicks) / static_cast<double>(SDL_GetPerformanceFrequency())
                                    : 1.0 / engine::Runtime::frameRate();
  // Updated while the inspector holds too, so the time spent holding is not counted as one long
  // frame on release.
  _lastTicks = now;
  const bool holding = _inspector->holding();
  if (!holding || _inspector->TakeStep()) {
    // A single step uses the fixed frame, because the real time between drawn frames says nothing
    // about game time while held.
    if (_options.fixedFrames || holding) engine::Runtime::AdvanceClock();
    else engine::Runtime::AdvanceClockBy(FrameSeconds(elapsed));
    // After the clock moves, so inputs are stamped with the time of the frame they affect, and
    // before Runtime::Frame, so that frame sees them.
    ApplyInputs();
    engine::Screen::SetResolution(w, h);
    engine::Runtime::Frame();
    _mixer->Sync(engine::Time::unscaledDeltaTime());
  }
  if (_audio) _audio->Pump(*_mixer);
  if (_minimised) {
    SDL_Delay(10);  // nothing to draw; do not spin
    return;
  }
  Draw();
  if (_screenshot) {
    _screenshot = false;
    const std::string file = ScreenshotName(_options.screenshotDir, engine::Time::frameCount());
    std::string why;
    // Read before Swap, after which the back buffer's contents are undefined.
    if (WritePng(ReadFramebuffer(w, h), file, &why)) std::printf("camp: screenshot %s\n", file.c_str());
    else std::fprintf(stderr, "camp: %s\n", why.c_str());
  }
  _window->Swap();
}

void WindowSession::Draw() {
  const int w = _window->width(), h = _window->height();
  _drawList->Gather(static_cast<float>(w) / static_cast<float>(h));
  // The world goes first because UI labels are tested against the depth it leaves. The draw list
  // is gathered before either, as its camera is also passed to the UI layout.
  _scene->Draw(*_drawList, w, h);
  _ui.Gather(w, h, _drawList->camera());
  _uiRenderer->Begin(w, h);
  _uiRenderer->DrawItems(_ui.items());
  if (_joystick.active()) _uiRenderer->DrawJoystick(_joystick.centre(), _joystick.thumb(), _joystick.radius());
  _uiRenderer->End();
  _inspector->Draw();
}

void WindowSession::Redraw() {
  Draw();
  _window->Swap();
}

Pixels WindowSession::Capture() {
  Draw();
  // As in Frame, the pixels must be read before the swap.
  Pixels p = ReadFramebuffer(_window->width(), _window->height());
  _window->Swap();
  return p;
}

}  // namespace app::window
