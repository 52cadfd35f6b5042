#pragma once
// An on/off toggle. A change runs the handlers bound in content ("onValueChanged", by
// method name, with "True" or "False") and the listeners added in code.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiHandler.h"

namespace kelm::engine::ui {

class Toggle : public Behaviour {
    KELM_COMPONENT(Toggle, Behaviour)
public:
    bool isOn() const { return isOn_; }
    // Notifies when the state changes.
    void set_isOn(bool value);
    void SetIsOnWithoutNotify(bool value) { isOn_ = value; }
    bool interactable() const { return interactable_; }
    void set_interactable(bool value) { interactable_ = value; }

    void AddListener(std::function<void(bool)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

    // What a press does: flips the state; nothing while the toggle is disabled, inactive or
    // not interactable.
    void Click();

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    bool isOn_ = false;
    bool interactable_ = true;
    std::vector<UiHandler> onValueChanged_;
    std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace kelm::engine::ui
