/*
 * Turns the area file into a texture with one pixel per cell and puts it on the object's
 * SpriteRenderer as a sprite. Start checks the renderer, then the file's length, then the type in
 * each cell; the first failure is logged and thrown. The pixel loop relies on those checks to
 * index the palette directly. The component owns the texture and the sprite, while the renderer is
 * handed a raw pointer.
 */
#include "world/AreaTest.h"

#include <stdexcept>
#include <string>

#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "resources/ResMgr.h"
#include "world/CalculateDistanceField.h"

namespace kelm::world {

using engine::Color;
using engine::Color32;

namespace {

constexpr int kSide = CalculateDistanceField::PER_LAYER_NUM;

[[noreturn]] void Fail(const std::string& text) {
    engine::Log::Error(text);
    throw std::runtime_error(text);
}

}  // namespace

void AreaTest::Start() {
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    if (!renderer) Fail("AreaTest on " + name() + ": the object has no SpriteRenderer");

    engine::Random& random = engine::Random::Shared();
    tempColor.assign(kTypeCount, Color{});
    for (Color& c : tempColor) {
        c.r = random.Value();
        c.g = random.Value();
        c.b = random.Value();
        c.a = 0.2f;
    }

    const engine::Bytes data = resources::ResMgr::LoadTextBytes(kAreaFile);
    // Later reads index up to CELL_COUNT - 1, so a short file has to stop here. A longer one
    // passes and its extra bytes are not read.
    if (data.size() < static_cast<size_t>(CalculateDistanceField::CELL_COUNT))
        Fail("AreaTest: " + std::string(kAreaFile) + " has " + std::to_string(data.size()) + " bytes; it needs " +
             std::to_string(CalculateDistanceField::CELL_COUNT));
    // The remainder of the index is x and the quotient is y: byte 2005 is cell (5, 2). Type 87
    // passes and 88 fails, as the palette has 88 entries.
    for (size_t i = 0; i < static_cast<size_t>(CalculateDistanceField::CELL_COUNT); ++i)
        if (data[i] >= kTypeCount)
            Fail("AreaTest: cell (" + std::to_string(i % kSide) + ", " + std::to_string(i / kSide) + ") of " +
                 kAreaFile + " has area type " + std::to_string(data[i]) + "; types go up to " +
                 std::to_string(kTypeCount - 1));

    std::vector<Color32> palette;
    palette.reserve(tempColor.size());
    for (const Color& c : tempColor) palette.push_back(Color32::FromColor(c));
    // The file's rows run from y = 0 up, as the texture's pixel rows do from the bottom.
    std::vector<Color32> pixels(static_cast<size_t>(CalculateDistanceField::CELL_COUNT));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = palette[data[i]];

    auto texture =
        std::make_unique<engine::Texture2D>(kSide, kSide, engine::TextureFormat::RGBA32, false, "AreaTest " + name());
    texture->filterMode = engine::FilterMode::Point;
    texture->SetPixels32(pixels);
    texture->Apply();

    auto cell = [&](int x, int y) { return std::to_string(data[static_cast<size_t>(x) + kSide * y]); };
    engine::Log::Info(cell(0, 0) + " " + cell(999, 0) + " " + cell(0, 1) + " " + cell(0, 999) + " " + cell(999, 999));

    auto sprite = engine::Sprite::Create(texture.get(), engine::Rect{0, 0, kSide, kSide}, {0.5f, 0.5f},
                                         engine::Sprite::kDefaultPixelsPerUnit, "AreaTest " + name());
    renderer->set_sprite(sprite.get());
    // Moving the pointers leaves the objects where they are, so the renderer's pointer stays good.
    // The sprite goes first here and in OnDestroy, so an old sprite is released before the texture
    // it was made from.
    sprite_ = std::move(sprite);
    texture_ = std::move(texture);
}

void AreaTest::OnDestroy() {
    sprite_.reset();
    texture_.reset();
}

}  // namespace kelm::world
