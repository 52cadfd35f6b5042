#include "engine/assets/RenderTexture.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetFactories.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);

struct FormatName {
    RenderTextureFormat format;
    const char* name;
};
constexpr FormatName kFormats[] = {
    {RenderTextureFormat::ARGB32, "ARGB32"},     {RenderTextureFormat::Default, "Default"},
    {RenderTextureFormat::ARGBHalf, "ARGBHalf"}, {RenderTextureFormat::ARGBFloat, "ARGBFloat"},
    {RenderTextureFormat::RFloat, "RFloat"},     {RenderTextureFormat::R8, "R8"},
    {RenderTextureFormat::Depth, "Depth"},
};

bool DepthAllowed(int d) { return d == 0 || d == 16 || d == 24 || d == 32; }

}  // namespace

const char* RenderTextureFormatName(RenderTextureFormat format) {
    for (const auto& f : kFormats)
        if (f.format == format) return f.name;
    return "unknown";
}

std::optional<RenderTextureFormat> ParseRenderTextureFormat(std::string_view name) {
    for (const auto& f : kFormats)
        if (name == f.name) return f.format;
    return std::nullopt;
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format, std::string name)
    : Texture(std::move(name), AssetKind::RenderTexture, width, height), depth_(depth), format_(format) {}

bool RenderTexture::Changeable(const char* what) const {
    if (!created_) return true;
    Log::ErrorF("RenderTexture {0}: cannot change the {1} of a created render texture; Release it first", name(), what);
    return false;
}

void RenderTexture::set_width(int w) {
    if (Changeable("width")) width_ = w;
}
void RenderTexture::set_height(int h) {
    if (Changeable("height")) height_ = h;
}
void RenderTexture::set_depth(int d) {
    if (Changeable("depth")) depth_ = d;
}
void RenderTexture::set_format(RenderTextureFormat f) {
    if (Changeable("format")) format_ = f;
}
void RenderTexture::set_hasStencil(bool v) {
    if (Changeable("stencil")) stencil_ = v;
}

bool RenderTexture::Create() {
    if (created_) return true;
    const uint64_t bytes = static_cast<uint64_t>(width_ > 0 ? width_ : 0) *
                           static_cast<uint64_t>(height_ > 0 ? height_ : 0) * sizeof(Color);
    if (width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide || bytes > kMaxPixelBytes) {
        Log::ErrorF("RenderTexture {0}: cannot create {1}x{2}: sides must be 1..{3} and the pixels at most {4} MiB",
                    name(), width_, height_, kMaxSide, kMaxPixelBytes / (1024 * 1024));
        return false;
    }
    if (!DepthAllowed(depth_)) {
        Log::ErrorF("RenderTexture {0}: cannot create with a depth of {1} bits (0, 16, 24 or 32)", name(), depth_);
        return false;
    }
    if (stencil_ && depth_ < 24) {
        Log::ErrorF("RenderTexture {0}: a stencil needs a depth of 24 or 32 bits, not {1}", name(), depth_);
        return false;
    }
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color::clear());
    created_ = true;
    return true;
}

void RenderTexture::Release() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    created_ = false;
}

std::unique_ptr<Asset> RenderTexture::FromBundleEntry(AssetBundle& bundle, std::string_view assetName,
                                                      const Bytes& bytes, std::string* error) {
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        *error = "not a JSON object";
        return nullptr;
    }
    auto side = [&](const char* key, int* out) {
        auto it = json.find(key);
        if (it == json.end() || !it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > kMaxSide) {
            *error = std::string("\"") + key + "\" must be an integer from 1 to " + std::to_string(kMaxSide);
            return false;
        }
        *out = static_cast<int>(it->get<int64_t>());
        return true;
    };
    int width = 0, height = 0, depth = 0;
    if (!side("width", &width) || !side("height", &height)) return nullptr;
    if (auto d = json.find("depth"); d != json.end()) {
        const int64_t v = d->is_number_integer() ? d->get<int64_t>() : -1;
        if (v != 0 && v != 16 && v != 24 && v != 32) {
            *error = "\"depth\" must be 0, 16, 24 or 32";
            return nullptr;
        }
        depth = static_cast<int>(v);
    }
    RenderTextureFormat format = RenderTextureFormat::ARGB32;
    if (auto f = json.find("format"); f != json.end()) {
        auto parsed = f->is_string() ? ParseRenderTextureFormat(f->get<std::string>()) : std::nullopt;
        if (!parsed) {
            *error = "unknown render texture format " + f->dump();
            return nullptr;
        }
        format = *parsed;
    }
    return std::make_unique<RenderTexture>(width, height, depth, format, std::string(assetName));
}

}  // namespace kelm::engine
