#pragma once
// A trail behind a moving object: the object's positions of the last `time` seconds, one
// point every `minVertexDistance` of movement, drawn as a strip from startWidth/startColor
// at the head to endWidth/endColor at the tail.
#include <optional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Renderer.h"

namespace kelm::engine {

enum class LineTextureMode { Stretch, Tile, DistributePerSegment, RepeatPerSegment };

class TrailRenderer : public Renderer {
    KELM_COMPONENT(TrailRenderer, Renderer)
public:
    // Lifetime of a point, seconds; negative values are read as 0.
    float time() const { return time_; }
    void set_time(float seconds);
    float startWidth() const { return startWidth_; }
    void set_startWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void set_endWidth(float w) { endWidth_ = w; }
    Color startColor() const { return startColor_; }
    void set_startColor(const Color& c) { startColor_ = c; }
    Color endColor() const { return endColor_; }
    void set_endColor(const Color& c) { endColor_ = c; }
    // Movement needed before a new point is added; negative values are read as 0.
    float minVertexDistance() const { return minVertexDistance_; }
    void set_minVertexDistance(float d);
    LineTextureMode textureMode() const { return textureMode_; }
    void set_textureMode(LineTextureMode m) { textureMode_ = m; }
    // Whether new points are added; existing points still age out.
    bool emitting() const { return emitting_; }
    void set_emitting(bool v) { emitting_ = v; }

    // Erases every point; the trail starts again from where the object is.
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    // Oldest first; the origin for an index out of range.
    Vector3 GetPosition(int index) const;

    // Ages the points and adds the object's position, once the frame's movement is done.
    void LateUpdate() override;

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

protected:
    std::optional<Bounds> DrawnBounds() const override;

private:
    // The settings are copied; the copy starts without points.
    void CopyFrom(const TrailRenderer& source, const CloneMap& map);

    struct Point {
        Vector3 position;
        double born;
    };

    float time_ = 5.0f;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    Color startColor_ = Color::white();
    Color endColor_ = Color::white();
    float minVertexDistance_ = 0.1f;
    LineTextureMode textureMode_ = LineTextureMode::Stretch;
    bool emitting_ = true;
    std::vector<Point> points_;
};

}  // namespace kelm::engine
