/*
 * Keeps a number inside a range, optionally whole, and notifies listeners when the effective value
 * moves. The notifying setters share one pattern: read value(), change a field, then let Changed
 * clamp and compare. The reflected data setters write the raw fields until Awake, which clamps
 * once; after that they use the notifying setters.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMath.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<Slider>("Slider");
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.Base<Selectable>()
      .Requires<RectTransform>()
      .Field("onValueChanged", &Slider::onValueChanged)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Property("minValue", &Slider::minValue, &Slider::SetMinData, true)
      .Property("maxValue", &Slider::maxValue, &Slider::SetMaxData, true)
      .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeData, true)
      .Property("value", &Slider::value, &Slider::SetValueData, true)
      .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
      .Method("SetValue", &Slider::SetValue);
}

float Slider::Clamp(float v) const {
  const float lo = std::min(_minValue, _maxValue);
  const float hi = std::max(_minValue, _maxValue);
  // NaN is replaced before the clamp, since it compares false with both ends and would pass
  // through. With a minimum of 10 and a maximum of 0, NaN gives 10 and 12 gives 10.
  if (std::isnan(v)) v = _minValue;
  v = std::clamp(v, lo, hi);
  if (_wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Changed(float before) {
  // With 8 in 0..10, lowering the maximum to 5 stores 5 here and reports it, as before was read as
  // 8 under the old range.
  _value = Clamp(_value);
  if (_value != before) onValueChanged.Invoke(_value);
}

void Slider::SetValue(float v) {
  const float before = value();
  _value = v;
  Changed(before);
}

void Slider::SetMinValue(float min) {
  const float before = value();
  _minValue = min;
  Changed(before);
}

void Slider::SetMaxValue(float max) {
  const float before = value();
  _maxValue = max;
  Changed(before);
}

void Slider::SetWholeNumbers(bool whole) {
  const float before = value();
  _wholeNumbers = whole;
  Changed(before);
}

float Slider::normalizedValue() const {
  if (_maxValue == _minValue) return 0;
  // A reversed range works because both signs flip: minimum 10, maximum 0 and value 7.5 give -2.5
  // / -10 = 0.25.
  return ui::ClampUnit((value() - _minValue) / (_maxValue - _minValue));
}

void Slider::SetNormalizedValue(float fraction) { SetValue(_minValue + (_maxValue - _minValue) * ui::ClampUnit(fraction)); }

void Slider::Awake() {
  _awake = true;
  // Settles the loaded value without running onValueChanged.
  _value = Clamp(_value);
}

void Slider::SetValueData(float v) {
  // Before Awake a value of 50 is kept even while the maximum is still the default 1, so a maximum
  // of 100 read later leaves it at 50.
  if (_awake) SetValue(v);
  else _value = v;
}

void Slider::SetMinData(float v) {
  if (_awake) SetMinValue(v);
  else _minValue = v;
}

void Slider::SetMaxData(float v) {
  if (_awake) SetMaxValue(v);
  else _maxValue = v;
}

void Slider::SetWholeData(bool v) {
  if (_awake) SetWholeNumbers(v);
  else _wholeNumbers = v;
}

}  // namespace engine
