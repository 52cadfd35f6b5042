#pragma once
// A slider over [minValue, maxValue]. A change of value runs the handlers bound in content
// ("onValueChanged", by method name, with the value as text) and the listeners added in
// code. Values set out of range are clamped; with wholeNumbers they are rounded.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiHandler.h"

namespace kelm::engine::ui {

class Slider : public Behaviour {
    KELM_COMPONENT(Slider, Behaviour)
public:
    float value() const { return value_; }
    // Notifies when the value changes.
    void set_value(float value);
    void SetValueWithoutNotify(float value);
    float minValue() const { return min_; }
    void set_minValue(float value);
    float maxValue() const { return max_; }
    void set_maxValue(float value);
    bool wholeNumbers() const { return whole_; }
    void set_wholeNumbers(bool value);
    bool interactable() const { return interactable_; }
    void set_interactable(bool value) { interactable_ = value; }

    void AddListener(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

    // What dragging the handle to `value` does; nothing while the slider is disabled,
    // inactive or not interactable.
    void Drag(float value);

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    float Fit(float value) const;

    float value_ = 0.0f;
    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
    bool interactable_ = true;
    std::vector<UiHandler> onValueChanged_;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace kelm::engine::ui
