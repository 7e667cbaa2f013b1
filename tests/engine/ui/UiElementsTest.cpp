/*
 * Checks UI controls, scaling and rectangles by calling their setters and methods directly,
 * without simulated pointer input. No test here runs a frame, so each effect must be visible as
 * soon as the call returns. Listeners append to a list, which lets one comparison check which
 * events came, in what order and with what values. The scene test reaches the same controls
 * through JSON, where a registered probe type receives the calls that the file binds by name.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/EngineFixture.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Receives scene-bound calls.
class UiProbe final : public Behaviour {
 public:
  std::vector<std::string> heard;
  void Ping() { heard.push_back("Ping"); }
  // The cast cuts off the fraction, so a value that reached it unrounded would show: 199.6 would
  // be heard as 199.
  void Amount(float v) { heard.push_back("Amount(" + std::to_string(static_cast<int>(v)) + ")"); }
  // The names given here are the strings a scene file uses in the "method" field of an event.
  static void Reflect(TypeBuilder<UiProbe>& t) { t.Base<Behaviour>().Method("Ping", &UiProbe::Ping).Method("Amount", &UiProbe::Amount); }
};
// Initialised before the tests run, so the type name is already known when a scene mentions it.
const bool kRegistered = RegisterType<UiProbe>("UiProbe");

class UiElementsTest : public camp::test::EngineTest {};

// Comparisons with NaN are false, so a clamp made of plain comparisons can let it through; the
// tests expect the lower bound instead.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(UiElementsTest, FractionsAreClampedToZeroOne) {
  auto* image = GameObject::Create("I")->AddComponent<Image>();
  auto* group = GameObject::Create("G")->AddComponent<CanvasGroup>();
  struct Case { float in, out; };
  for (Case c : {Case{0.3f, 0.3f}, Case{-0.5f, 0}, Case{1.5f, 1}, Case{kNaN, 0}}) {
    image->SetFillAmount(c.in);
    group->SetAlpha(c.in);
    EXPECT_EQ(image->fillAmount(), c.out) << c.in;
    EXPECT_EQ(group->alpha(), c.out) << c.in;
  }
}

TEST_F(UiElementsTest, NativeSizeIsTheSpritesPixelRectangle) {
  auto* image = GameObject::Create("Coin")->AddComponent<Image>();
  auto* rect = image->GetComponent<RectTransform>();
  image->SetNativeSize();  // no sprite: the size stays
  // The size a new rectangle has before anything sets it.
  EXPECT_EQ(rect->sizeDelta(), Vector2(100, 100));
  // Width and height are left unset, which is what makes its size unknown.
  auto* unknown = ScriptableObject::CreateInstance<Sprite>();
  image->sprite = unknown;
  image->SetNativeSize();  // a sprite of unknown size: the size stays too
  EXPECT_EQ(rect->sizeDelta(), Vector2(100, 100));
  auto* coin = ScriptableObject::CreateInstance<Sprite>();
  coin->width = 48;
  coin->height = 24;
  image->sprite = coin;
  image->SetNativeSize();
  EXPECT_EQ(rect->sizeDelta(), Vector2(48, 24));
}

TEST_F(UiElementsTest, SliderClampsAndRoundsToWholeNumbers) {
  auto* slider = GameObject::Create("S")->AddComponent<Slider>();
  slider->SetMinValue(1);
  slider->SetMaxValue(5);
  slider->SetWholeNumbers(true);
  struct Case { float in, out; };
  // 2.5 must become 3, which rounding halves to the even number would not give. 9 and -3 stop at
  // the ends of the range, and NaN falls to the minimum.
  for (Case c : {Case{2.4f, 2}, Case{2.6f, 3}, Case{2.5f, 3}, Case{9, 5}, Case{-3, 1}, Case{kNaN, 1}}) {
    slider->SetValue(c.in);
    EXPECT_EQ(slider->value(), c.out) << c.in;
  }
  slider->SetValue(3);
  // (3 - 1) / (5 - 1) = 0.5; the minimum has to be subtracted first.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
}

TEST_F(UiElementsTest, SliderReportsEachRealChangeIncludingOnesCausedByItsRange) {
  auto* slider = GameObject::Create("S")->AddComponent<Slider>();
  // Done before the listener is added, so only later changes are recorded.
  slider->SetMaxValue(10);
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  slider->SetValue(8);
  slider->SetValue(8);   // no change
  slider->SetValue(20);  // clamped to 10
  // The value was 10, so the smaller range pulls it down to 4, and listeners hear of it although
  // nobody set the value.
  slider->SetMaxValue(4);  // the value follows the range
  // The value changes to 1, but the list below must not contain it.
  slider->SetValueWithoutNotify(1);
  EXPECT_THAT(heard, ElementsAre(8, 10, 4));
  EXPECT_EQ(slider->value(), 1);
}

TEST_F(UiElementsTest, ButtonRunsListenersInOrderAndForgetsClearedOnes) {
  auto* button = GameObject::Create("B")->AddComponent<Button>();
  std::vector<std::string> heard;
  button->onClick.AddListener([&] { heard.push_back("load"); });
  // The handle is kept so that this listener alone can be removed later.
  ListenerHandle del = button->onClick.AddListener([&] { heard.push_back("delete"); });
  EXPECT_TRUE(button->Click());
  button->onClick.RemoveListener(del);
  button->Click();
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([&] { heard.push_back("yes"); });
  button->Click();
  // The first click runs both listeners, the second only the one left, and the third only the one
  // added after the list was cleared.
  EXPECT_THAT(heard, ElementsAre("load", "delete", "load", "yes"));
}

TEST_F(UiElementsTest, ControlsIgnoreThePlayerWhileLocked) {
  GameObject* panel = GameObject::Create("Panel");
  auto* group = panel->AddComponent<CanvasGroup>();
  GameObject* row = GameObject::Create("Row");
  row->transform().SetParent(&panel->transform());
  auto* button = row->AddComponent<Button>();
  auto* toggle = row->AddComponent<Toggle>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  // The group sits on the parent and locks the controls on the row below it. The steps that follow
  // lift each lock before trying the next, so every refusal has a single cause.
  group->interactable = false;
  EXPECT_FALSE(button->Click());
  EXPECT_FALSE(toggle->Click());
  group->interactable = true;
  button->interactable = false;
  EXPECT_FALSE(button->Click());
  button->interactable = true;
  row->SetActive(false);
  EXPECT_FALSE(button->Click());
  row->SetActive(true);
  EXPECT_TRUE(button->Click());
  // Of the four clicks on the button only the last got through; the refused ones must not reach
  // the listener.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(toggle->Click());
  // The toggle starts on, so one accepted click turns it off. Had the refused click changed it as
  // well, it would be on again.
  EXPECT_FALSE(toggle->isOn());
}

TEST_F(UiElementsTest, InputFieldKeepsItsLimitAndReportsEditsAndTheEnd) {
  auto* field = GameObject::Create("F")->AddComponent<InputField>();
  // "Camp-1" is cut to "Camp", and listeners receive the cut text, not what was typed.
  field->characterLimit = 4;
  std::vector<std::string> heard;
  field->onValueChanged.AddListener([&](std::string s) { heard.push_back("change " + s); });
  field->onEndEdit.AddListener([&](std::string s) { heard.push_back("end " + s); });
  field->Type("Camp-1");
  field->Type("Camp-2");  // cut to the same text: no change
  field->EndEdit();
  EXPECT_THAT(heard, ElementsAre("change Camp", "end Camp"));
}

TEST_F(UiElementsTest, SceneFilesBindEventsAndKeepValuesWhateverTheKeyOrder) {
  // The slider's value is written before its maximum, and the fill amount is out of range on
  // purpose. Events name their target object and method as strings.
  SceneManager::LoadSceneJson(ParseJson(R"({"objects": [
    {"name": "Listener", "components": [{"type": "UiProbe"}]},
    {"name": "Canvas", "components": [
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
         "screenMatchMode": "Expand"},
        {"type": "GraphicRaycaster"}],
     "children": [
      {"name": "Go", "components": [{"type": "Button", "onClick": [{"target": "Listener", "method": "Ping"}]}]},
      {"name": "Gauge", "components": [{"type": "Slider", "value": 150, "maxValue": 200, "wholeNumbers": true,
                                        "onValueChanged": [{"target": "Listener", "method": "Amount"}]}]},
      {"name": "Fill", "components": [{"type": "Image", "imageType": "Filled", "fillMethod": "Vertical", "fillAmount": 2}]}]}
  ]})", "ui"), "ui.scene.json");
  auto* probe = GameObject::Find("Listener")->GetComponent<UiProbe>();
  GameObject* canvas = GameObject::Find("Canvas");
  ASSERT_NE(canvas->GetComponent<Canvas>(), nullptr);  // brought by the scaler and the raycaster
  EXPECT_EQ(canvas->GetComponent<RectTransform>()->rect().size(), Vector2(1080, 1920));

  auto* slider = GameObject::Find("Canvas/Gauge")->GetComponent<Slider>();
  EXPECT_EQ(slider->value(), 150);  // "value" came before "maxValue" and survived
  auto* image = GameObject::Find("Canvas/Fill")->GetComponent<Image>();
  EXPECT_EQ(image->type, ImageType::Filled);
  // The file says 2, so loaded values are clamped just as those given to the setter are.
  EXPECT_EQ(image->fillAmount(), 1);

  GameObject::Find("Canvas/Go")->GetComponent<Button>()->Click();
  // Rounded to 200 before the listener is called.
  slider->SetValue(199.6f);
  // Only these two calls are heard: setting the slider to 150 while loading did not notify the
  // listener.
  EXPECT_THAT(probe->heard, ElementsAre("Ping", "Amount(200)"));
}

TEST_F(UiElementsTest, ScalerFitsTheReferenceResolutionToTheScreen) {
  auto* scaler = GameObject::Create("C")->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  struct Case { ScreenMatchMode mode; float match; Vector2 screen; float scale; };
  // The screen is half the reference width and its full height, so the two ratios are 0.5 and 1.
  // Expand takes the smaller, Shrink the larger; match 0 follows the width and 1 the height. A
  // match of 0.5 blends them geometrically, giving the square root of 0.5, about 0.707, and not
  // the average of 0.75.
  for (Case c : {Case{ScreenMatchMode::Expand, 0, {540, 1920}, 0.5f}, Case{ScreenMatchMode::Shrink, 0, {540, 1920}, 1},
                 Case{ScreenMatchMode::MatchWidthOrHeight, 0, {540, 1920}, 0.5f},
                 Case{ScreenMatchMode::MatchWidthOrHeight, 1, {540, 1920}, 1},
                 Case{ScreenMatchMode::MatchWidthOrHeight, 0.5f, {540, 1920}, std::sqrt(0.5f)}}) {
    scaler->screenMatchMode = c.mode;
    scaler->matchWidthOrHeight = c.match;
    EXPECT_FLOAT_EQ(scaler->ScaleFor(c.screen), c.scale) << static_cast<int>(c.mode) << " " << c.match;
  }
}

TEST_F(UiElementsTest, AnchoredPositionIsThePivotsOffsetFromItsAnchorAndMovesTheTransform) {
  GameObject* parent = GameObject::Create("Area");
  auto* area = parent->AddComponent<RectTransform>();
  area->SetSizeDelta({200, 100});
  GameObject* child = GameObject::Create("Coin");
  child->transform().SetParent(&parent->transform(), false);
  auto* coin = child->AddComponent<RectTransform>();

  coin->SetAnchoredPosition({30, -20});  // centred anchors: the local position itself
  EXPECT_EQ(child->transform().localPosition(), Vector3(30, -20, 0));
  coin->SetAnchorMin({0, 1});
  // The top-left corner of the 200 by 100 parent is at (-100, 50) from its centre; adding (30,
  // -20) gives (-70, 30).
  coin->SetAnchorMax({0, 1});  // top-left anchor: same anchored position, new place
  EXPECT_EQ(coin->anchoredPosition(), Vector2(30, -20));
  EXPECT_EQ(child->transform().localPosition(), Vector3(-70, 30, 0));
  // This is exactly the anchor's corner, so the offset becomes zero.
  child->transform().SetLocalPosition({-100, 50, 0});  // a transform move shows in the UI values
  EXPECT_EQ(coin->anchoredPosition(), Vector2(0, 0));

  coin->SetAnchorMin({0, 0});
  coin->SetAnchorMax({1, 1});
  coin->SetSizeDelta({-20, 0});  // stretched: parent size plus the delta
  // 200 - 20 = 180 wide and 100 + 0 = 100 high. The rectangle is measured from the element's own
  // centred pivot, so its corner is at minus half of each.
  EXPECT_EQ(coin->rect(), (Rect{-90, -50, 180, 100}));
}

}  // namespace
