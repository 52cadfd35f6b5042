/*
 * Holds an on/off state whose changes go first to the content handlers, then to the listeners
 * added in code; Click adds the interactable and enabled checks that set_isOn does not make.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/FieldSetters.h"
#include "engine/log/Format.h"

namespace kelm::engine::ui {

void Toggle::set_isOn(bool value) {
    if (value == isOn_) return;
    // Set before notifying, so a listener that sets the same state again returns at the check
    // above instead of recursing.
    isOn_ = value;
    const auto listeners = listeners_;  // a listener may change the list
    UiHandler::Send(onValueChanged_, ToText(value), "Toggle '" + name() + "'");
    // Each listener gets the value of this change, even if an earlier one has flipped the state
    // since.
    for (const auto& l : listeners) l(value);
}

void Toggle::Click() {
    if (interactable_ && isActiveAndEnabled()) set_isOn(!isOn_);
}

bool Toggle::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<Toggle> kFields{
        // Content sets the starting state; no handler hears it.
        {"isOn", Setter(&Toggle::SetIsOnWithoutNotify)},
        {"interactable", Setter(&Toggle::set_interactable)},
        {"onValueChanged",
         [](Toggle& t, const SerializedValue& v) {
             if (auto h = UiHandler::Read(v)) t.onValueChanged_ = std::move(*h);
         }},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine::ui
