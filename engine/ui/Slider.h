#pragma once
// A UI slider (also used as a gauge): a value kept inside [minValue, maxValue], optionally a
// whole number. Every change of the value, from code or from a changed range, runs
// onValueChanged with the new value.
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/reflect/SceneEvent.h"

namespace engine {

template <class C> class TypeBuilder;
class RectTransform;

class Slider final : public Selectable {
 public:
  SceneEvent<float> onValueChanged;
  /// The part drawn as filled (its first image is the gauge's fill); may be null.
  Ref<RectTransform> fillRect;
  /// The draggable knob; may be null.
  Ref<RectTransform> handleRect;

  /// Clamped to the range (a reversed range counts from its smaller end), rounded to the nearest
  /// whole number with wholeNumbers. NaN reads as the minimum.
  float value() const { return Clamp(_value); }
  /// Sets the value (clamped and rounded); onValueChanged runs when it changed.
  void SetValue(float value);
  void SetValueWithoutNotify(float value) { _value = Clamp(value); }
  float minValue() const { return _minValue; }
  /// Changing the range clamps the value again (and reports the change, if any).
  void SetMinValue(float min);
  float maxValue() const { return _maxValue; }
  void SetMaxValue(float max);
  bool wholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool whole);
  /// The value as a fraction 0..1 of the range (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float fraction);

  void Awake() override;

  static void Reflect(TypeBuilder<Slider>& t);

 private:
  float Clamp(float v) const;
  void Changed(float before);
  // Values read from files are kept as written until Awake, so the order of "value" and the
  // range in a file does not matter.
  void SetValueData(float v);
  void SetMinData(float v);
  void SetMaxData(float v);
  void SetWholeData(bool v);

  float _minValue = 0;
  float _maxValue = 1;
  bool _wholeNumbers = false;
  float _value = 0;
  bool _awake = false;
};

}  // namespace engine
