#pragma once
// A handler bound in content by method name: a control's event sends the method, as a
// message with one text argument, to every component of the target object.
//
//   "onClick": [{"target": {"$ref": 3}, "method": "OnBtnStart"}]
#include <string>
#include <vector>

#include "engine/assets/SerializedField.h"
#include "engine/core/GameObject.h"
#include "engine/object/Ref.h"

namespace kelm::engine::ui {

struct UiHandler {
    Ref<GameObject> target;
    std::string method;

    // The handlers of a field: a list of {"target", "method"}. Entries that do not read
    // are skipped with the value's warning; nullopt when the field is not a list.
    static std::optional<std::vector<UiHandler>> Read(const SerializedValue& value);
    // Sends each handler's message (over a copy: a handler may destroy the control); a
    // target that is gone is skipped with a warning naming `control`.
    static void Send(std::vector<UiHandler> handlers, const std::string& argument, const std::string& control);
};

}  // namespace kelm::engine::ui
