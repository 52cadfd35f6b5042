#pragma once
// The fog-of-war mask of a map: one R8 pixel per map cell, bound as "_MaskTex" to the map
// mesh's own copy of its material. Lua marks cells fogged or clear, then draws the marks at
// once (RefreshFog) or plays a curve-driven reveal of them (PlayFogAnim).
//
// Cell index i is column i % width, row i / width; row 0 is the texture's bottom row, so
// the index is also the texel's offset in level 0. Mask values: 1 fogged, 0 clear.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/lua/LuaCallback.h"
#include "engine/math/AnimationCurve.h"
#include "engine/object/Ref.h"

namespace kelm::render {

class FogController : public engine::Behaviour {
    KELM_COMPONENT(FogController, engine::Behaviour)
public:
    using Callback = engine::lua::LuaCallback<>;

    // States of a cell in _pixelBuffer.
    static constexpr uint8_t kUnmarked = 0;
    static constexpr uint8_t kMarkedFogged = 1;
    static constexpr uint8_t kMarkedClear = 2;

    // The mask value of revealing cells over the normalised reveal time. Without one a
    // reveal writes 0 at every step, with a warning.
    std::optional<engine::AnimationCurve> disappearCurve;

    ~FogController() override;

    // Mask size and reveal timing: tFrame steps a second over tDelayTime seconds, at least
    // one step. Gives the mesh its own copy of the material it had when first seen, and
    // frees the copy made by an earlier call. A size that is not positive or too large for
    // a texture is refused, changing nothing. A new size forgets the marks and the mask.
    void InitData(int width, int height, int tFrame, int tDelayTime);
    // Marks each listed cell (true = fogged), replacing an earlier mark of the cell.
    // Indexes outside the mask are skipped, with one warning for the call.
    void SetFogBuffer(const std::vector<int32_t>& fogPixels, bool state);
    // Marks the listed cells fogged and every other unmarked cell clear, makes a new mask
    // (freeing the one before), draws it and binds it to the mesh's material copy.
    void InitFog(const std::vector<int32_t>& fogPixels, bool clearBuffer);
    // Draws every marked cell with its final value, uploads the mask with its mips, and
    // forgets the marks when asked.
    void RefreshFog(bool clearBuffer);
    // One reveal step: every marked cell, whatever its mark, gets `value`; then the upload.
    void RevealStep(float value);
    // The mask as a PNG at `path` (a full path), replacing a file there atomically. False,
    // with an error log, before InitFog or when the file cannot be written.
    bool WriteTexture(const std::string& path);
    // Reveals the marked cells over the reveal time, then forgets them and calls `call`. A
    // reveal still running is stopped first and does not call back. On an inactive object
    // the marks are drawn at once (RefreshFog(true)) and `call` follows.
    void PlayFogAnim(Callback call);

    void Start() override;
    void OnDestroy() override;

    int width() const { return _width; }
    int height() const { return _height; }
    int64_t totalFrame() const { return _totalFrame; }
    float waitYield() const { return _waitYield; }
    size_t markedCount() const { return _markedCells.size(); }
    // kUnmarked for an index outside the mask.
    uint8_t MarkOf(int32_t cell) const;
    engine::Texture2D* fogTexture() const { return fogTexture_.get(); }
    engine::Material* fogMaterial() const { return _fogmaterial.get(); }
    engine::Material* originMaterial() const { return _originMaterial.Get(); }

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    // A clone gets the curve; the mask, marks and material copy are each controller's own.
    void CopyFrom(const FogController& source, const engine::CloneMap&) { disappearCurve = source.disappearCurve; }
    bool Ready(const char* what, bool needMask) const;
    void TakeOriginMaterial();
    void Mark(const std::vector<int32_t>& cells, bool fogged, const char* what);
    void ForgetMarks();
    void Upload();
    void StopReveal();
    void CallBack(const Callback& call);
    engine::Routine Reveal(Callback call);

    int32_t _width = 0;
    int32_t _height = 0;
    float _delayTime = 0.0f;
    int32_t _frame = 0;
    engine::Ref<engine::Material> _originMaterial;
    std::unique_ptr<engine::Material> _fogmaterial;
    float _waitYield = 0.0f;
    int64_t _totalFrame = 0;
    engine::RoutineHandle _routine;
    // One state per cell, and the cells whose state is not kUnmarked, in marking order.
    std::vector<uint8_t> _pixelBuffer;
    std::vector<int32_t> _markedCells;
    std::unique_ptr<engine::Texture2D> fogTexture_;
};

}  // namespace kelm::render
