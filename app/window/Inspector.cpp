/*
 * Draws a debugging window with Dear ImGui and lets it change the running scene. Events reach
 * ImGui through HandleEvent, and Draw then builds the whole window anew: the tree sets _selected,
 * and the selection panel resolves that id and shows its components' fields as text. Pause and
 * step clicks only set flags, which the caller reads through holding and TakeStep. Step timings
 * arrive separately through the static ObserveStep and are kept in file-level arrays, shared by
 * all inspectors.
 */
#include "app/window/Inspector.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <map>

#include "app/window/GlUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeInfo.h"

namespace app::window {
namespace {

// Performance-counter ticks at each step's start (1..9) and the frame's end (10).
std::array<std::uint64_t, 11> gStepTicks{};
// Results of the last completed frame, indexed by step number; slot 0 is unused, as in kStepNames.
std::array<double, 10> gStepMs{};

const char* const kStepNames[10] = {"", "1 scene load", "2 Start", "3 physics steps", "4 Update", "5 navigation",
                                    "6 routines",     "7 tweens", "8 LateUpdate",    "9 end of frame"};

// Text storage that must survive between frames, since ImGui edits the caller's buffer in place.
// Keys are the component id's index and the field name, such as "12.speed".
std::map<std::string, std::string>& EditBuffers() {
  static std::map<std::string, std::string> buffers;
  return buffers;
}

}  // namespace

void Inspector::ObserveStep(int step) {
  if (step < 1 || step > 10) return;
  gStepTicks[static_cast<std::size_t>(step)] = SDL_GetPerformanceCounter();
  if (step == 10) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // A step lasts until the next one starts, so the steps must be reported in order and without
    // gaps. At 10,000,000 ticks per second, 25,000 ticks are 2.5 ms.
    for (int s = 1; s <= 9; ++s) gStepMs[static_cast<std::size_t>(s)] = static_cast<double>(gStepTicks[s + 1] - gStepTicks[s]) * 1000.0 / freq;
  }
}

// The ImGui context has to exist before the style and the backends are set up, because they all
// work on the current context.
Inspector::Inspector(SDL_Window* window, void* glContext) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  ImGui_ImplOpenGL3_Init(kGlslVersion);
}

// Tears down in reverse order. The OpenGL backend deletes its GL objects here, so the window's
// context must still be alive and current.
Inspector::~Inspector() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool Inspector::HandleEvent(const SDL_Event& event) {
  if (!_visible) return false;
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEMOTION ||
                     event.type == SDL_MOUSEWHEEL;
  const bool keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
  // ImGui decides these flags when a frame begins, so they reflect the last drawn frame. Events of
  // other kinds, such as quit or resize, are passed to ImGui but never reported as taken.
  return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

bool Inspector::wantsKeyboard() const { return _visible && ImGui::GetIO().WantCaptureKeyboard; }

// Reading the request also clears it, so one click lets a single frame through.
bool Inspector::TakeStep() {
  const bool step = _stepOnce;
  _stepOnce = false;
  return step;
}

// Draws one object and, if its node is open, its children by recursion.
void Inspector::DrawTree(const engine::Object& object) {
  const auto* go = dynamic_cast<const engine::GameObject*>(&object);
  if (!go) return;
  const auto& children = go->transform().children();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | (children.empty() ? ImGuiTreeNodeFlags_Leaf : 0);
  if (go->id() == _selected) flags |= ImGuiTreeNodeFlags_Selected;
  if (!go->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
  // The id index identifies the node, so objects with equal names keep separate open states. The
  // "%s" keeps a percent sign in a name from being read as a format.
  const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<std::uintptr_t>(go->id().index)), flags, "%s", go->name.c_str());
  // Popped before the children are drawn, so that each of them picks its own colour.
  if (!go->activeInHierarchy()) ImGui::PopStyleColor();
  // This asks about the last drawn item, so it must come before the recursion draws other nodes.
  if (ImGui::IsItemClicked()) {
    _selected = go->id();
    _editError.clear();
  }
  if (open) {
    for (const engine::Transform* child : children) DrawTree(child->gameObject());
    ImGui::TreePop();
  }
}

void Inspector::DrawSelection() {
  // Looked up by id at every draw instead of keeping a pointer; when the id no longer resolves,
  // the hint is shown.
  auto* go = dynamic_cast<engine::GameObject*>(engine::Object::Resolve(_selected));
  if (!go) {
    ImGui::TextUnformatted("Select an object in the tree.");
    return;
  }
  ImGui::Text("%s  (layer %d, tag %s)", go->name.c_str(), go->layer, go->tag.c_str());
  if (!_editError.empty()) ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", _editError.c_str());
  int index = 0;
  for (const auto& c : go->components()) {
    engine::Component* component = c.get();
    const engine::TypeInfo* type = component->GetType();
    // Two components of the same type have equal labels, and the pushed index keeps their widgets
    // apart.
    ImGui::PushID(index++);
    if (type && ImGui::CollapsingHeader(type->name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      type->ForEachField([&](const engine::TypeInfo& owner, const engine::FieldInfo& field) {
        // A field may belong to a base type, so the component is first cast to the type that
        // declares it.
        void* self = owner.cast ? owner.cast(component) : nullptr;
        if (!self || !field.write) return;
        const std::string key = std::to_string(component->id().index) + "." + field.name;
        std::string& buffer = EditBuffers()[key];
        if (key != _editing) {  // show the live value unless this field is being typed into
          const std::string shown = field.write(self).dump();
          buffer.assign(shown);
          // The spare zero bytes leave room to type and hold the terminator: "12.5" gets 260
          // bytes, so up to 259 characters fit.
          buffer.resize(shown.size() + 256, '\0');
        }
        char* text = buffer.data();
        // Reports true only on Enter, so half-typed text is never parsed. A field without a reader
        // is shown but cannot be changed.
        if (ImGui::InputText(field.name.c_str(), text, buffer.size(), ImGuiInputTextFlags_EnterReturnsTrue) && field.read) {
          try {
            engine::LoadContext ctx("inspector");
            auto scope = ctx.Enter(field.name);
            field.read(self, engine::ParseJson(text, "inspector"), ctx);
            _editError.clear();
          } catch (const std::exception& e) {
            // A failed parse or a refused value ends here, and the message is shown from the next
            // draw on.
            _editError = e.what();
          }
        }
        // Must directly follow the input, as it asks about the last item. Once the field loses
        // focus the key is cleared, and the next draw shows the live value again, also after a
        // refused edit.
        if (ImGui::IsItemActive()) _editing = key;
        else if (_editing == key) _editing.clear();
      });
    }
    ImGui::PopID();
  }
}

void Inspector::Draw() {
  if (!_visible) return;
  // Both backends must start their frame before ImGui does, as they supply the display size, input
  // and font texture it uses.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector (F1)")) {
    float scale = engine::Time::timeScale();
    if (ImGui::SliderFloat("time scale", &scale, 0, 4)) engine::Time::SetTimeScale(scale);
    ImGui::Checkbox("pause", &_hold);
    ImGui::SameLine();
    if (ImGui::Button("step one frame")) _stepOnce = true;
    ImGui::Text("frame %lld, %.2f s", static_cast<long long>(engine::Time::frameCount()), engine::Time::timeAsDouble());
    if (ImGui::CollapsingHeader("frame steps (ms)", ImGuiTreeNodeFlags_DefaultOpen)) {
      for (int s = 1; s <= 9; ++s) ImGui::Text("%-18s %7.3f", kStepNames[s], gStepMs[static_cast<std::size_t>(s)]);
    }
    if (ImGui::CollapsingHeader("scene", ImGuiTreeNodeFlags_DefaultOpen)) {
      ImGui::BeginChild("tree", ImVec2(0, 180), true);
      // Starts from the objects without a parent; DrawTree reaches the others through their
      // parents.
      for (engine::GameObject* go : engine::World::Objects())
        if (go && !go->transform().parent()) DrawTree(*go);
      ImGui::EndChild();
    }
    if (ImGui::CollapsingHeader("selection", ImGuiTreeNodeFlags_DefaultOpen)) DrawSelection();
  }
  // ImGui requires End for each Begin, even when Begin returned false because the window is
  // collapsed.
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace app::window
