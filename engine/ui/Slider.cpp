/*
 * Passes each new value through Fit before storing it, and notifies only from set_value. Changing
 * the range or the whole-number mode refits the current value silently, and loading from content
 * is silent too. Drag is set_value behind the interactable and enabled checks.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/assets/FieldSetters.h"
#include "engine/log/Format.h"

namespace kelm::engine::ui {

float Slider::Fit(float value) const {
    // NaN keeps the current value; the clamp below would turn it into min_.
    if (std::isnan(value)) return value_;
    float v = std::fmin(std::fmax(value, min_), max_);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::SetValueWithoutNotify(float value) { value_ = Fit(value); }

void Slider::set_value(float value) {
    const float v = Fit(value);
    // Compared after fitting: at 10 on a range of 0 to 10, setting 12 fits to 10 and notifies no
    // one.
    if (v == value_) return;
    // Stored before anyone is told, so a handler reads the new value, and setting it again from
    // there stops at the check above.
    value_ = v;
    const auto listeners = listeners_;  // a listener may change the list
    UiHandler::Send(onValueChanged_, ToText(v), "Slider '" + name() + "'");
    for (const auto& l : listeners) l(v);
}

void Slider::set_minValue(float value) {
    if (!std::isfinite(value)) return;
    min_ = value;
    // The bound just set wins and pushes the other: on a range of 0 to 1, a minimum of 5 makes the
    // maximum and the value 5 as well.
    if (max_ < min_) max_ = min_;
    SetValueWithoutNotify(value_);
}

void Slider::set_maxValue(float value) {
    if (!std::isfinite(value)) return;
    max_ = value;
    if (min_ > max_) min_ = max_;
    SetValueWithoutNotify(value_);
}

void Slider::set_wholeNumbers(bool value) {
    whole_ = value;
    SetValueWithoutNotify(value_);
}

void Slider::Drag(float value) {
    if (interactable_ && isActiveAndEnabled()) set_value(value);
}

bool Slider::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<Slider> kFields{
        {"minValue", Setter(&Slider::set_minValue)},
        {"maxValue", Setter(&Slider::set_maxValue)},
        {"wholeNumbers", Setter(&Slider::set_wholeNumbers)},
        // Content sets the starting value; no handler hears it.
        {"value", Setter(&Slider::SetValueWithoutNotify)},
        {"interactable", Setter(&Slider::set_interactable)},
        {"onValueChanged",
         [](Slider& s, const SerializedValue& v) {
             // A value that cannot be read as handlers leaves the present ones in place.
             if (auto h = UiHandler::Read(v)) s.onValueChanged_ = std::move(*h);
         }},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine::ui
