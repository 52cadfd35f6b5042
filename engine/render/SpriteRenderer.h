#pragma once
// Draws a sprite on its object's transform; the host keeps only the drawing state.
#include <optional>

#include "engine/assets/Sprite.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"
#include "engine/render/Renderer.h"

namespace kelm::engine {

class SpriteRenderer : public Renderer {
    KELM_COMPONENT(SpriteRenderer, Renderer)
public:
    // Null once the sprite asset is destroyed.
    Sprite* sprite() const { return sprite_.Get(); }
    void set_sprite(Sprite* s) { sprite_ = Ref<Sprite>(s); }
    void set_sprite(const Ref<Sprite>& s) { sprite_ = s; }

    Color color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void set_flipX(bool v) { flipX_ = v; }
    bool flipY() const { return flipY_; }
    void set_flipY(bool v) { flipY_ = v; }

    // World-space size of the drawn sprite (sprite size times the object's scale); zero without a sprite.
    Vector2 WorldSize() const;

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

protected:
    // The sprite's rect around its pivot, flat in the object's x-y plane.
    std::optional<Bounds> DrawnBounds() const override;

private:
    void CopyFrom(const SpriteRenderer& source, const CloneMap&) {
        sprite_ = source.sprite_;
        color_ = source.color_;
        flipX_ = source.flipX_;
        flipY_ = source.flipY_;
    }

    Ref<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace kelm::engine
