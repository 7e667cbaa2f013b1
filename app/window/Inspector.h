#pragma once
// The live inspector (F1), a development aid drawn with Dear ImGui: the scene tree, the selected
// object's components with every described field (edited as JSON, refused values are shown and
// change nothing), the time scale, pausing and stepping single frames, and the time of each of
// the frame's nine steps.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Object.h"

union SDL_Event;
struct SDL_Window;

namespace app::window {

class Inspector {
 public:
  /// Needs the window's context current; starts ImGui with its SDL2 and OpenGL3 backends.
  Inspector(SDL_Window* window, void* glContext);
  ~Inspector();
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;

  void Toggle() { _visible = !_visible; }
  bool visible() const { return _visible; }
  /// Gives ImGui the event; true when the inspector took it (the game should not see it).
  bool HandleEvent(const SDL_Event& event);
  /// Visible and typing into a field: keys are not the game's.
  bool wantsKeyboard() const;

  /// Held by the inspector's pause: the game's frames wait; `TakeStep` lets one through.
  bool holding() const { return _visible && _hold; }
  bool TakeStep();

  /// Draws the inspector over the frame (when visible).
  void Draw();

  /// The observer the engine tells of each frame step (Runtime::SetStepObserver).
  static void ObserveStep(int step);

 private:
  void DrawTree(const engine::Object& object);
  void DrawSelection();
  bool _visible = false;
  bool _hold = false;
  bool _stepOnce = false;
  engine::ObjectId _selected;
  std::string _editError;
  std::string _editing;  // the field being typed into
};

}  // namespace app::window
