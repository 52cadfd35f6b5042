/*
 * Keeps a fog mask with one texel per cell and fades marked cells out over time. InitData sets the
 * size, the timing and a private material copy, then InitFog creates the mask and binds it to that
 * copy. SetFogBuffer just records marks; RefreshFog or a reveal started by PlayFogAnim writes them
 * to the mask. _markedCells lists, without repeats, the cells whose entry in _pixelBuffer is not
 * kUnmarked, so the two must change together.
 */
#include "render/FogController.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/Util.h"
#include "engine/assets/FieldSetters.h"
#include "engine/assets/ImageConversion.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"

namespace kelm::render {

using engine::Log;
using engine::SerializedValue;
using engine::Texture2D;

namespace {

constexpr const char* kMaskTex = "_MaskTex";

// Why a mask of that size cannot be made; empty when it can. The caps are the texture's.
std::string WhyNotSize(int width, int height) {
    if (width <= 0 || height <= 0) return "the size must be positive";
    if (width > Texture2D::kMaxSide || height > Texture2D::kMaxSide)
        return "a side is above " + std::to_string(Texture2D::kMaxSide) + " cells";
    // The sides are widened to 64 bits before multiplying, so the product cannot wrap around for
    // sides that passed the checks above.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 > Texture2D::kMaxPixelBytes)
        return "the mask would be larger than a texture may be";
    return {};
}

}  // namespace

FogController::~FogController() = default;

uint8_t FogController::MarkOf(int32_t cell) const {
    // Before InitData the buffer is empty, so any cell reads as unmarked.
    if (cell < 0 || static_cast<size_t>(cell) >= _pixelBuffer.size()) return kUnmarked;
    return _pixelBuffer[static_cast<size_t>(cell)];
}

bool FogController::Ready(const char* what, bool needMask) const {
    // An accepted size has at least one cell, so an empty buffer means that no InitData has
    // succeeded yet.
    if (_pixelBuffer.empty()) {
        Log::ErrorF("FogController on {0}: {1} before InitData; nothing done", name(), what);
        return false;
    }
    if (needMask && !fogTexture_) {
        Log::ErrorF("FogController on {0}: {1} before InitFog; nothing done", name(), what);
        return false;
    }
    return true;
}

void FogController::Start() {
    if (!_originMaterial) TakeOriginMaterial();
}

void FogController::TakeOriginMaterial() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        Log::ErrorF("FogController on {0}: no MeshRenderer on the object; the fog mask has no material to draw with",
                    name());
        return;
    }
    // The copy it gets from InitData is never taken for the original.
    if (_fogmaterial && renderer->sharedMaterial() == _fogmaterial.get()) return;
    _originMaterial = engine::Ref<engine::Material>(renderer->sharedMaterial());
}

void FogController::InitData(int width, int height, int tFrame, int tDelayTime) {
    if (const std::string why = WhyNotSize(width, height); !why.empty()) {
        Log::ErrorF("FogController on {0}: InitData: a {1} x {2} mask is refused: {3}", name(), width, height, why);
        return;
    }
    // A repeated call with the same size keeps the marks, the mask and a running reveal, and
    // renews just the timing and the material copy.
    if (width != _width || height != _height) {
        // Marks and mask of another size name other cells.
        StopReveal();
        _markedCells.clear();
        _pixelBuffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kUnmarked);
        fogTexture_.reset();
        _width = width;
        _height = height;
    }

    _frame = tFrame;
    _delayTime = static_cast<float>(tDelayTime);
    const int64_t steps = static_cast<int64_t>(tFrame) * static_cast<int64_t>(tDelayTime);
    if (steps < 1)
        Log::WarningF(
            "FogController on {0}: InitData: {1} steps a second over {2} s is less than one step; "
            "a reveal takes one",
            name(), tFrame, tDelayTime);
    // For example, 30 steps a second over 2 s give 60 steps with a wait of 2/60 s, about 0.033 s.
    // With 0 steps a second over 2 s the count is raised to 1, which also keeps the division below
    // from dividing by zero.
    _totalFrame = std::max<int64_t>(1, steps);
    _waitYield = static_cast<float>(std::max(0.0, static_cast<double>(tDelayTime)) / static_cast<double>(_totalFrame));

    if (!_originMaterial) TakeOriginMaterial();
    engine::Material* origin = _originMaterial.Get();
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!origin || !renderer) {
        if (renderer) Log::ErrorF("FogController on {0}: InitData: the MeshRenderer has no material to copy", name());
        return;
    }
    // The copy is made from the original, not from the previous copy, so changes made to an
    // earlier copy are not carried over; an existing mask is bound again.
    auto copy = std::make_unique<engine::Material>(*origin);
    if (fogTexture_) copy->SetTexture(kMaskTex, fogTexture_.get());
    // The renderer switches to the new copy before the next line frees the old one, so it does not
    // point at a freed material in between.
    renderer->set_sharedMaterial(copy.get());
    _fogmaterial = std::move(copy);  // frees the copy of an earlier call
}

void FogController::Mark(const std::vector<int32_t>& cells, bool fogged, const char* what) {
    const uint8_t state = fogged ? kMarkedFogged : kMarkedClear;
    size_t outside = 0;
    int32_t firstOutside = 0;
    for (const int32_t cell : cells) {
        if (cell < 0 || static_cast<size_t>(cell) >= _pixelBuffer.size()) {
            // The first bad index is kept for a single summary warning, instead of one message per
            // cell.
            if (outside++ == 0) firstOutside = cell;
            continue;
        }
        uint8_t& mark = _pixelBuffer[static_cast<size_t>(cell)];
        // A cell is listed on its first marking only. Marking cell 5 as fogged and then as clear
        // leaves one entry, with the later state.
        if (mark == kUnmarked) _markedCells.push_back(cell);
        mark = state;
    }
    if (outside > 0)
        Log::WarningF("FogController on {0}: {1}: {2} cell index(es) outside the {3} x {4} mask skipped (first: {5})",
                      name(), what, outside, _width, _height, firstOutside);
}

void FogController::SetFogBuffer(const std::vector<int32_t>& fogPixels, bool state) {
    if (!Ready("SetFogBuffer", false)) return;
    Mark(fogPixels, state, "SetFogBuffer");
}

void FogController::InitFog(const std::vector<int32_t>& fogPixels, bool clearBuffer) {
    if (!Ready("InitFog", false)) return;
    Mark(fogPixels, true, "InitFog");
    // Cells without a mark become marked clear, so the refresh below writes the whole new texture.
    // With a fresh 2 x 2 mask and fogPixels {1}, the texels become 0, 255, 0, 0. Marks set earlier
    // through SetFogBuffer keep their state.
    for (size_t cell = 0; cell < _pixelBuffer.size(); ++cell) {
        if (_pixelBuffer[cell] != kUnmarked) continue;
        _pixelBuffer[cell] = kMarkedClear;
        _markedCells.push_back(static_cast<int32_t>(cell));
    }
    auto texture = std::make_unique<Texture2D>(_width, _height, engine::TextureFormat::R8, true, "FogMask " + name());
    texture->wrapMode = engine::TextureWrapMode::Clamp;
    fogTexture_ = std::move(texture);  // frees the mask of an earlier call
    RefreshFog(clearBuffer);
    if (_fogmaterial)
        _fogmaterial->SetTexture(kMaskTex, fogTexture_.get());
    else
        Log::ErrorF("FogController on {0}: InitFog: no material copy to bind the mask to (InitData found none)",
                    name());
}

void FogController::Upload() { fogTexture_->Apply(true); }

void FogController::RefreshFog(bool clearBuffer) {
    if (!Ready("RefreshFog", true)) return;
    uint8_t* mask = fogTexture_->texels().Level(0);
    // Texels of unmarked cells are left as the last write made them.
    for (const int32_t cell : _markedCells)
        mask[cell] = _pixelBuffer[static_cast<size_t>(cell)] == kMarkedFogged ? 255 : 0;
    Upload();
    // Marks that are kept take part in the next reveal; after InitFog without clearing, that is
    // the whole mask.
    if (clearBuffer) ForgetMarks();
}

void FogController::RevealStep(float value) {
    if (!Ready("RevealStep", true)) return;
    uint8_t byte = 0;
    // The value is encoded once in the texture's own format, since the marked cells all get the
    // same byte. Whether a cell was marked fogged or clear plays no part here.
    fogTexture_->texels().format().Encode(engine::Color{value, 1.0f, 1.0f, 1.0f}, &byte);
    uint8_t* mask = fogTexture_->texels().Level(0);
    for (const int32_t cell : _markedCells) mask[cell] = byte;
    Upload();
}

void FogController::ForgetMarks() {
    // Going through the list resets just the marked cells instead of the whole buffer, so the list
    // has to be emptied after the loop.
    for (const int32_t cell : _markedCells) _pixelBuffer[static_cast<size_t>(cell)] = kUnmarked;
    _markedCells.clear();
}

bool FogController::WriteTexture(const std::string& path) {
    if (!Ready("WriteTexture", true)) return false;
    const engine::Bytes png = engine::ImageConversion::EncodeToPNG(*fogTexture_);
    if (png.empty()) return false;
    // A failed write is logged and reported as false, so a caller need not catch the file error.
    try {
        core::Util::WriteFile(path, png);
    } catch (const std::exception& e) {
        Log::ErrorF("FogController on {0}: WriteTexture: '{1}' not written: {2}", name(), path, e.what());
        return false;
    }
    return true;
}

void FogController::StopReveal() {
    if (!_routine.valid()) return;
    // A reveal stopped here does not reach its own ending: its callback is not called, and its
    // marks stay for the next refresh or reveal.
    StopRoutine(_routine);
    _routine = {};
}

void FogController::CallBack(const Callback& call) {
    if (!call) return;
    // An exception from the callback is logged here, so it does not end up in the reveal routine
    // or in the caller of PlayFogAnim.
    try {
        call();
    } catch (const std::exception& e) {
        Log::ErrorF("FogController on {0}: PlayFogAnim callback failed: {1}", name(), e.what());
    }
}

void FogController::PlayFogAnim(Callback call) {
    if (!Ready("PlayFogAnim", true)) return;
    // An inactive object gets no animation: the marks are written as they stand, 255 for fogged
    // and 0 for clear, then forgotten, and the callback runs before this method returns.
    if (!gameObject()->activeInHierarchy()) {
        RefreshFog(true);
        CallBack(call);
        return;
    }
    // Two reveals would write to the same cells, so the running one is dropped first; its marks
    // join the new reveal.
    StopReveal();
    _routine = StartRoutine(Reveal(std::move(call)));
}

engine::Routine FogController::Reveal(Callback call) {
    // Timing as it was when the reveal began; a later InitData of the same size keeps it.
    const int64_t total = _totalFrame;
    const float wait = _waitYield;
    if (!disappearCurve)
        Log::WarningF("FogController on {0}: PlayFogAnim without a disappearCurve; the marked cells go to 0", name());
    // Maps a step to the curve's time from 0 to 1: with 4 steps, step 1 is evaluated at 0.25.
    const auto valueAt = [this](int64_t step, int64_t steps) {
        return disappearCurve ? disappearCurve->Evaluate(
                                    static_cast<float>(static_cast<double>(step) / static_cast<double>(steps)))
                              : 0.0f;
    };
    int64_t i = 0;
    float v = valueAt(0, total);
    for (;;) {
        co_await engine::Seconds{wait};
        // The last step writes 0 whatever the curve says, so the cells end up clear. With a total
        // of 2, the writes are curve(0), curve(0.5) and 0, each after one wait.
        RevealStep(i < total ? v : 0.0f);
        ++i;
        if (i > total) break;
        v = valueAt(i, total);
    }
    // Marks and handle are reset before the callback, so it can mark cells and start another
    // reveal without losing those marks or stopping the routine it is called from.
    ForgetMarks();
    _routine = {};
    CallBack(call);
}

void FogController::OnDestroy() {
    StopReveal();
    // The copy goes with the component; the mesh gets its own material back.
    auto* renderer = GetComponent<engine::MeshRenderer>();
    // The original is put back only while the renderer still shows this component's copy, so a
    // material set from elsewhere is left alone.
    if (renderer && _fogmaterial && renderer->sharedMaterial() == _fogmaterial.get())
        renderer->set_sharedMaterial(_originMaterial.Get());
}

bool FogController::SetSerializedField(std::string_view name, const SerializedValue& value) {
    using Self = FogController;
    static const engine::FieldSetters<Self> kFields{
        {"disappearCurve",
         [](Self& c, const SerializedValue& v) {
             // A value that is not a curve leaves the present one in place.
             if (auto curve = v.AsAnimationCurve()) c.disappearCurve = std::move(*curve);
         }},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::render
