#pragma once
// Debug component placed by hand in a scene: loads an object template from the built-in
// resources (not from a content bundle) and places an instance of it.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kelm::resources {

class ObjectTemplateLoader : public engine::Behaviour {
    KELM_COMPONENT(ObjectTemplateLoader, Behaviour)
public:
    std::string templatePath;
    engine::Vector3 spawnPosition{0.0f, 0.0f, 0.0f};
    engine::Vector3 spawnRotation{0.0f, 0.0f, 0.0f};  // euler angles, degrees
    engine::Vector3 spawnScale{1.0f, 1.0f, 1.0f};

    // Instantiates templatePath at the spawn placement.
    void LoadSpecifiedTemplate();
    void SetTemplatePathAndLoad(const std::string& newTemplatePath);
    // The instance at the given placement (a zero scale counts as one), or null.
    engine::GameObject* LoadAtPosition(const engine::Vector3& position, const engine::Vector3& rotation,
                                       const engine::Vector3& scale);

    // The debug GUI: a button "加载模板体" at (10, screen height - 90), 200 by 80, font size
    // 24, that runs LoadSpecifiedTemplate, and beside it at (220, screen height - 90),
    // 400 by 80, font size 16, white, LabelText(). The headless host draws no GUI.
    void OnGUI() {}
    std::string LabelText() const;

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;
};

}  // namespace kelm::resources
