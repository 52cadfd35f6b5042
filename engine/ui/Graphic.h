#pragma once
// A built-in UI graphic (image, text, ...): what it draws with, a tint and a shared material.
#include "engine/assets/Material.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::engine::ui {

class Graphic : public Behaviour {
    KELM_COMPONENT(Graphic, Behaviour)
public:
    // The shared material it draws with; null when none is set or it was destroyed.
    Material* material() const { return material_.Get(); }
    void set_material(Material* m) { material_ = Ref<Material>(m); }
    Color color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    void CopyFrom(const Graphic& source, const CloneMap&) {
        material_ = source.material_;
        color_ = source.color_;
    }

    Ref<Material> material_;
    Color color_ = Color::white();
};

}  // namespace kelm::engine::ui
