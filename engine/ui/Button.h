#pragma once
// A push button: a click runs the handlers bound in content ("onClick", by method name)
// and the listeners added in code, in that order.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiHandler.h"

namespace kelm::engine::ui {

class Button : public Behaviour {
    KELM_COMPONENT(Button, Behaviour)
public:
    bool interactable() const { return interactable_; }
    void set_interactable(bool value) { interactable_ = value; }
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

    // What a press does; nothing while the button is disabled, inactive or not interactable.
    void Click();

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    bool interactable_ = true;
    std::vector<UiHandler> onClick_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace kelm::engine::ui
