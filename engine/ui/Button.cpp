/*
 * Turns a click into calls, content handlers first, and reads those handlers from serialized
 * fields.
 */
#include "engine/ui/Button.h"

#include "engine/assets/FieldSetters.h"

namespace kelm::engine::ui {

void Button::Click() {
    if (!interactable_ || !isActiveAndEnabled()) return;
    // Copied before Send, because a content handler may change listeners_ too; such changes count
    // from the next click.
    const auto listeners = listeners_;  // a listener may change the list
    UiHandler::Send(onClick_, "", "Button '" + name() + "'");
    for (const auto& l : listeners) l();
}

bool Button::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<Button> kFields{
        {"interactable", Setter(&Button::set_interactable)},
        {"onClick",
         [](Button& b, const SerializedValue& v) {
             // A successful read replaces the whole handler list; a failed one keeps it.
             if (auto h = UiHandler::Read(v)) b.onClick_ = std::move(*h);
         }},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine::ui
