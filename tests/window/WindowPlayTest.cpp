// The walking scene played in a real window (Xvfb on CI): drawing, pointer input, the
// application pause, and a recorded play replayed headless.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Address.h"
#include "app/ScenarioRunner.h"
#include "app/window/PlayRecorder.h"
#include "app/window/WindowSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Screen.h"
#include "engine/packages/Joystick.h"
#include "engine/core/Json.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/Numbered.h"
#include "window/NeedsDisplay.h"

namespace {

using app::window::WindowSession;
using engine::Vector3;

// Plays the walking scene in a window of its own for each test. The window and the run are
// separate: BeginRun can restart the game in an open window. The Push helpers only queue SDL
// events, which take effect in the next Frames call.
class WindowPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!camp::test::HasDisplay()) return;
    engine::AssetDatabase::LoadProjectSettings();
  }
  void TearDown() override {
    // Runs while the session still exists, since the members are destroyed only after TearDown. It
    // does nothing if no run was begun.
    EndRun();
    // With an error code the removal reports failure instead of throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(shots, ec);
  }

  // Fails the test (and returns false) when the window does not open.
  [[nodiscard]] bool Open(app::window::PlayRecorder* recorder = nullptr) {
    app::window::SessionOptions options;
    options.fixedFrames = true;
    options.sound = false;
    options.recorder = recorder;
    options.screenshotDir = shots.string();
    options.onEscape = [this] { ++escapes; };
    // Clears what an earlier process with the same id may have left, so a screenshot found later
    // was taken by this test.
    std::filesystem::remove_all(shots);
    std::string error;
    session = WindowSession::Open(options, &error);
    EXPECT_TRUE(session) << error;
    if (!session) return false;
    BeginRun();
    return true;
  }
  // Ends a run already going, so a test may call this again for a fresh scene. It needs an open
  // session, because the screen takes the window's size, and it does so before the scene loads.
  void BeginRun() {
    EndRun();
    engine::Runtime::BeginRun({1, 0});
    engine::Screen::SetResolution(session->window().width(), session->window().height());
    engine::SceneManager::LoadSceneNow("scenes/walk");
    running = true;
  }
  // The flag makes a second call harmless: a test may end its run itself and TearDown still calls
  // this.
  void EndRun() {
    if (running) engine::Runtime::EndRun();
    running = false;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session->Frame();
  }
  static Vector3 PlayerAt() { return app::FindObject("Player")->transform().position(); }

  // Pointer events in window coordinates (origin top left), as SDL delivers them.
  void Push(Uint32 type, int x, int y) {
    SDL_Event e{};
    // SDL_Event is a union, so the type decides whether the motion or the button part may be
    // filled in.
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(session->window().sdl());
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.windowID = SDL_GetWindowID(session->window().sdl());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    // SDL copies the event into its queue, so the local one may go out of scope.
    SDL_PushEvent(&e);
  }
  void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(session->window().sdl());
    SDL_PushEvent(&e);
  }
  // Presses in the middle of the window, three quarters of the way down, then moves by (dx, dy)
  // with y down. The button stays held, so the stick stays on until the caller pushes a button-up.
  void Drag(int dx, int dy) {
    const int cx = session->window().width() / 2, cy = session->window().height() * 3 / 4;
    Push(SDL_MOUSEBUTTONDOWN, cx, cy);
    Push(SDL_MOUSEMOTION, cx + dx, cy + dy);
  }

  void PushKey(SDL_Keycode key, SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(session->window().sdl());
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<WindowSession> session;
  bool running = false;
  int escapes = 0;
  // The process id keeps test processes running side by side out of each other's folders.
  const std::filesystem::path shots = std::filesystem::temp_directory_path() / ("camp-window-shots-" + std::to_string(::getpid()));
};

// Pixels within `radius` of (x, y) (y from the top) that pass `test`.
template <class Test>
int CountPixels(const app::window::Pixels& p, int x, int y, int radius, Test test) {
  // Counts in a square, not a circle, clipped to the image. The far edge is left out, so a radius
  // of 20 covers at most 40 × 40 = 1600 pixels.
  int n = 0;
  for (int py = std::max(0, y - radius); py < std::min(p.height, y + radius); ++py)
    for (int px = std::max(0, x - radius); px < std::min(p.width, x + radius); ++px)
      if (const std::uint8_t* c = p.At(px, py); test(c[0], c[1], c[2])) ++n;
  return n;
}

// A lit pixel of `color`: the same hue whatever the light, compared with each normalised by its
// brightest channel.
bool LitColour(int r, int g, int b, const engine::Color& color) {
  // Dividing by the brightest channel cancels the light: a pixel (50, 100, 200) becomes (0.25,
  // 0.5, 1), the same as the colour (0.2, 0.4, 0.8). The colour needs some channel above zero, as
  // it is divided the same way.
  const float m = static_cast<float>(std::max({r, g, b}));
  const float cm = std::max({color.r, color.g, color.b});
  // In dark pixels a rounding step of one shifts the ratios too far to tell the hue. This also
  // keeps a black pixel from dividing by zero.
  if (m < 60) return false;
  return std::abs(r / m - color.r / cm) < 0.1f && std::abs(g / m - color.g / cm) < 0.1f && std::abs(b / m - color.b / cm) < 0.1f;
}
bool White(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

TEST_F(WindowPlayTest, WalkingSceneShowsThePlayerAroundItsProjectionAndTheHudText) {
  ASSERT_TRUE(Open());
  Frames(30);
  EXPECT_EQ(engine::Time::frameCount(), 30);
  const app::window::Pixels shot = session->Capture();
  ASSERT_EQ(shot.width, session->window().width());

  engine::GameObject* bodyObject = app::FindObject("Player/Body");
  const engine::Color colour = bodyObject->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color;
  auto player = [&colour](int r, int g, int b) { return LitColour(r, g, b, colour); };
  // No frame runs between the capture and these reads, so the projected position belongs to the
  // picture just taken.
  const Vector3 body = bodyObject->transform().position();
  const Vector3 s = engine::Camera::main()->WorldToScreenPoint(body);
  // Screen points count y from the bottom and captured rows from the top, hence the flip.
  const int px = static_cast<int>(s.x), py = shot.height - static_cast<int>(s.y);
  EXPECT_GT(CountPixels(shot, px, py, 20, player), 300) << "no player colour around (" << px << ", " << py << ")";
  // The same count a third of the picture lower must find almost nothing, or the first count would
  // prove nothing about where the player is.
  EXPECT_LT(CountPixels(shot, px, py + shot.height / 3, 20, player), 10) << "the player's colour is everywhere";

  // The title's text: white pixels inside its rectangle, none once the text is empty.
  engine::Text* title = app::FindObject("HUD/Title")->GetComponent<engine::Text>();
  const app::window::UiItem* item = nullptr;
  for (const auto& i : session->ui().items())
    if (i.graphic == title) item = &i;
  ASSERT_NE(item, nullptr);
  const int tx = static_cast<int>(item->rect.x + item->rect.width / 2);
  const int ty = shot.height - static_cast<int>(item->rect.y + item->rect.height / 2);
  // Half the height, so the counted square is as tall as the text's rectangle.
  const int radius = static_cast<int>(item->rect.height / 2);
  EXPECT_GT(CountPixels(shot, tx, ty, radius, White), 150);
  // No frame runs before the next capture, so the capture itself has to draw the changed text.
  // Only the saved numbers are used from here on, not the item, which points into the session's
  // list.
  title->text.clear();
  EXPECT_EQ(CountPixels(session->Capture(), tx, ty, radius, White), 0);
}

TEST_F(WindowPlayTest, MouseDragMovesThePlayerTheWayItPoints) {
  ASSERT_TRUE(Open());
  // Dragging up the window (negative dy) walks towards +z, and dragging right towards +x.
  struct Case {
    int dx, dy;  // window pixels, y down
    Vector3 way;
  } cases[] = {{80, 0, {1, 0, 0}}, {-80, 0, {-1, 0, 0}}, {0, -80, {0, 0, 1}}, {0, 80, {0, 0, -1}}};
  for (const Case& c : cases) {
    // Each direction starts from a newly loaded scene, so the walk of the case before cannot add
    // to this one.
    BeginRun();
    Frames(2);
    const Vector3 start = PlayerAt();
    Drag(c.dx, c.dy);
    Frames(60);
    EXPECT_TRUE(session->joystick().active());
    const Vector3 moved = PlayerAt() - start;
    // The dot product is the distance walked along the wanted way. The next check uses the unit
    // vector, where 0.9 allows about 26 degrees off course.
    EXPECT_GT(glm::dot(moved, c.way), 2.0f) << "drag (" << c.dx << ", " << c.dy << ")";
    EXPECT_GT(glm::dot(glm::normalize(moved), c.way), 0.9f) << "drag (" << c.dx << ", " << c.dy << ")";
    // Released far from where it was pressed: the stick must let go wherever the pointer is.
    Push(SDL_MOUSEBUTTONUP, 0, 0);
    Frames(1);
    EXPECT_EQ(engine::Joystick::fed(), engine::Vector2(0));
  }
}

TEST_F(WindowPlayTest, ButtonsTakeClicksElsewhereStartsTheStickAndFocusIsThePause) {
  ASSERT_TRUE(Open());
  engine::GameObject* badge = app::FindObject("HUD/CoinBadge");
  // Lets the badge take the pointer, so that the button added to it can be pressed.
  badge->GetComponent<engine::Image>()->raycastTarget = true;
  int clicks = 0;
  badge->AddComponent<engine::Button>()->onClick.AddListener([&clicks] { ++clicks; });
  Frames(1);  // lays the UI out
  const app::window::UiItem* item = nullptr;
  for (const auto& i : session->ui().items())
    if (&i.graphic->gameObject() == badge) item = &i;
  ASSERT_NE(item, nullptr);
  const int bx = static_cast<int>(item->rect.x + item->rect.width / 2);
  // The layout's rectangles count y from the bottom, SDL's mouse from the top.
  const int by = session->window().height() - static_cast<int>(item->rect.y + item->rect.height / 2);
  Push(SDL_MOUSEBUTTONDOWN, bx, by);
  Frames(1);
  // A press taken by a button must not start the stick as well.
  EXPECT_FALSE(session->joystick().active());
  Push(SDL_MOUSEBUTTONUP, bx, by);
  Frames(1);
  EXPECT_EQ(clicks, 1);

  Push(SDL_MOUSEBUTTONDOWN, session->window().width() / 2, session->window().height() / 2);
  Frames(1);
  EXPECT_TRUE(session->joystick().active());
  Push(SDL_MOUSEBUTTONUP, bx, by);  // released over the button: no click, it was not pressed there
  Frames(1);
  EXPECT_EQ(clicks, 1);

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Frames(1);
  EXPECT_TRUE(engine::Runtime::paused());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frames(1);
  EXPECT_FALSE(engine::Runtime::paused());

  // F12 writes a screenshot into the data dir; Escape calls the settings hook.
  PushKey(SDLK_F12, SDL_SCANCODE_F12);
  PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  Frames(1);
  // The name holds the frame count, so it has to be built before another frame runs; F12 was
  // handled in the frame just played.
  const std::string shot = app::window::ScreenshotName(shots.string(), engine::Time::frameCount());
  EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
  EXPECT_EQ(escapes, 1);

  // F1 draws the inspector over the game; the game goes on under it.
  const app::window::Pixels before = session->Capture();
  PushKey(SDLK_F1, SDL_SCANCODE_F1);
  Frames(3);
  const app::window::Pixels with = session->Capture();
  // Compares dark pixels in the same 80 × 80 patch with and without the inspector, so dark parts
  // of the scene itself do not count. At least 1000 of the 6400 must have turned dark.
  EXPECT_GT(CountPixels(with, 200, 300, 40, [](int r, int g, int b) { return r < 90 && g < 90 && b < 110; }),
            CountPixels(before, 200, 300, 40, [](int r, int g, int b) { return r < 90 && g < 90 && b < 110; }) + 1000);

  // A resized window keeps playing and the screen follows it.
  SDL_SetWindowSize(session->window().sdl(), 320, 400);
  // Read after the resize is asked for but before a frame has run; the check after the quit counts
  // on from it too, 5 + 1 = 6 frames later.
  const auto frames = engine::Time::frameCount();
  Frames(5);
  EXPECT_EQ(engine::Time::frameCount(), frames + 5);
  // Compared with the window's real width and not with 320, since a window system need not grant
  // the size asked for.
  EXPECT_EQ(engine::Screen::width(), session->window().width());

  // Closing the window asks the game to quit; the frame still runs, then the runner stops.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Frames(1);
  EXPECT_TRUE(session->closed());
  EXPECT_TRUE(engine::Runtime::quitRequested());
  EXPECT_EQ(engine::Time::frameCount(), frames + 6);
}

TEST_F(WindowPlayTest, RecordedPlayReplaysHeadlessToTheSameFinalPosition) {
  // Names the same scene that BeginRun loads, so the replay starts where the play did.
  app::window::PlayRecorder recorder("scenes/walk", 1, 60, engine::Json::object());
  ASSERT_TRUE(Open(&recorder));
  Frames(3);
  Drag(70, -50);
  Frames(40);
  // Swings the held stick from up-right to left without letting go: the target is 60 pixels left
  // of the point where Drag pressed.
  Push(SDL_MOUSEMOTION, session->window().width() / 2 - 60, session->window().height() * 3 / 4);
  Frames(30);
  // The focus goes while the stick is held, so the recording has a pause in the middle of a walk.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Frames(10);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Push(SDL_MOUSEBUTTONUP, 0, 0);
  Frames(20);
  Drag(-60, 0);  // still walking when the window is closed
  Frames(10);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Frames(1);
  ASSERT_TRUE(engine::Runtime::quitRequested());
  // Position and time are read before EndRun, while the scene and its clock still belong to this
  // play.
  const Vector3 end = PlayerAt();
  const double duration = engine::Time::unscaledTimeAsDouble();
  EndRun();
  // A player who had hardly moved would make the replay's match worthless, so the walk must end
  // more than 1 unit from (0, 2, 0).
  ASSERT_GT(glm::length(end - Vector3(0, 2, 0)), 1.0f);

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("camp-window-record-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "play.run.json").string();
  std::string error;
  ASSERT_TRUE(recorder.Write(file, duration, true, &error)) << error;

  std::string traces[2];
  // Replays the file twice into separate traces: equal text shows that a replay repeats itself,
  // and the probe below that it also matches the play in the window.
  for (int i = 0; i < 2; ++i) {
    const std::string trace = (dir / (camp::test::Numbered("trace", i) + ".jsonl")).string();
    ASSERT_EQ(app::RunScenario({file, trace, "", std::nullopt}), 0);
    std::ifstream in(trace);
    traces[i].assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(traces[0], traces[1]);
  const std::size_t lastLine = traces[0].rfind("\"probe\"");
  ASSERT_NE(lastLine, std::string::npos);
  // Cuts out the whole line that holds the last probe. With no newline before it, npos + 1 wraps
  // to 0, the start of the text; with none after it, substr stops at the end.
  const std::size_t from = traces[0].rfind('\n', lastLine) + 1;
  const engine::Json probe = engine::Json::parse(traces[0].substr(from, traces[0].find('\n', from) - from));
  ASSERT_EQ(probe["path"], "Player:Transform.position");
  // Allows a small difference, because the replayed value has been through JSON text.
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(probe["value"][axis].get<float>(), end[axis], 1e-4f) << axis;
  EXPECT_NE(traces[0].find("\"pause\""), std::string::npos);
  EXPECT_NE(traces[0].find("\"op\":\"quit\""), std::string::npos);
  // A failed ASSERT above returns before this, so the recording and traces then stay on disk.
  std::filesystem::remove_all(dir);
}

}  // namespace
