/*
 * Holds a render texture's settings and the texel storage that Create allocates for them and
 * Release frees; the settings can change only while the texture is not created. Temporary textures
 * belong to a single pool with an active and a free list. GetTemporary moves a matching texture
 * from free to active, or makes one, and ReleaseTemporary moves it back. Callers receive plain
 * pointers, as the pool keeps ownership throughout. FromBundleEntry turns JSON into a checked
 * descriptor and returns a texture that still needs Create.
 */
#include "engine/assets/RenderTexture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>

#include "engine/assets/AssetFactories.h"
#include "engine/log/Log.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

namespace {

[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);

bool DepthAllowed(int d) { return d == 0 || d == 16 || d == 24 || d == 32; }

// Temporaries: those handed out and those given back, waiting to be handed out again.
struct Pool {
    // Limits only the free list; the number of textures in use has no cap.
    static constexpr size_t kMaxFree = 8;
    std::vector<std::unique_ptr<RenderTexture>> active;
    std::deque<std::unique_ptr<RenderTexture>> free;  // oldest first
    // Numbers the names of new temporaries. It only grows, and a failed Create uses up a number as
    // well.
    int made = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

// A temporary destroyed through the world is gone; its memory stays with the pool until here.
void DropDestroyed(Pool& pool) {
    // Entries have to go before the lists are searched or counted: a destroyed texture could still
    // match a descriptor and be handed out again.
    auto dead = [](const std::unique_ptr<RenderTexture>& t) { return !t->IsAlive(); };
    pool.active.erase(std::remove_if(pool.active.begin(), pool.active.end(), dead), pool.active.end());
    pool.free.erase(std::remove_if(pool.free.begin(), pool.free.end(), dead), pool.free.end());
}

}  // namespace

const char* RenderTextureFormatName(RenderTextureFormat format) { return GraphicsFormatUtility::Name(format); }

std::optional<RenderTextureFormat> ParseRenderTextureFormat(std::string_view name) {
    return GraphicsFormatUtility::ParseRenderTextureFormat(name);
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format, std::string name)
    : Texture(std::move(name), AssetKind::RenderTexture, width, height), depth_(depth), format_(format) {}

RenderTexture::RenderTexture(const RenderTextureDescriptor& desc, std::string name)
    : RenderTexture(desc.width, desc.height, desc.depthBufferBits, desc.colorFormat, std::move(name)) {
    // Set directly, without the Changeable check, because a texture under construction is not
    // created yet.
    useMipMap_ = desc.useMipMap;
    autoGenerateMips_ = desc.autoGenerateMips;
}

int RenderTexture::mipmapCount() const {
    if (!useMipMap_) return 1;
    // Sides may still be 0 or negative before Create has checked them, so each is raised to at
    // least 1.
    return TexelStorage::MipCountFor(std::max(width_, 1), std::max(height_, 1));
}

RenderTextureDescriptor RenderTexture::descriptor() const {
    return {width_, height_, format_, depth_, useMipMap_, autoGenerateMips_};
}

// The storage is allocated for the current settings, so changing them while it exists would leave
// the two out of step. A refused setter logs an error and keeps the old value.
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
void RenderTexture::set_useMipMap(bool v) {
    if (Changeable("mip chain")) useMipMap_ = v;
}
void RenderTexture::set_autoGenerateMips(bool v) {
    if (Changeable("automatic mips")) autoGenerateMips_ = v;
}

bool RenderTexture::Create() {
    // A repeated call succeeds without allocating again, so existing pixels are kept.
    if (created_) return true;
    // Negative sides count as 0 here; cast directly, -1 would become a huge unsigned number. The
    // product is 64-bit and charges sizeof(Color) per pixel of level 0, whatever the format, so a
    // 100x100 texture counts as 10000 times that size.
    const uint64_t bytes = static_cast<uint64_t>(width_ > 0 ? width_ : 0) *
                           static_cast<uint64_t>(height_ > 0 ? height_ : 0) * sizeof(Color);
    if (width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide || bytes > kMaxPixelBytes) {
        Log::ErrorF("RenderTexture {0}: cannot create {1}x{2}: sides must be 1..{3} and the pixels at most {4} MiB",
                    name(), width_, height_, kMaxSide, kMaxPixelBytes / (1024 * 1024));
        return false;
    }
    // set_depth accepts any number, so an unsupported depth is first caught here.
    if (!DepthAllowed(depth_)) {
        Log::ErrorF("RenderTexture {0}: cannot create with a depth of {1} bits (0, 16, 24 or 32)", name(), depth_);
        return false;
    }
    if (stencil_ && depth_ < 24) {
        Log::ErrorF("RenderTexture {0}: a stencil needs a depth of 24 or 32 bits, not {1}", name(), depth_);
        return false;
    }
    texels_.Allocate(TexelFormat::For(format_), width_, height_, mipmapCount());
    created_ = true;
    return true;
}

// The settings survive, so after changing them Create can be called again.
void RenderTexture::Release() {
    texels_.Release();
    created_ = false;
}

void RenderTexture::GenerateMips() {
    if (!created_ || !useMipMap_) {
        Log::WarningF("RenderTexture {0}: GenerateMips: {1}", name(), created_ ? "it has no mip chain" : "not created");
        return;
    }
    texels_.RebuildMips();
}

Color RenderTexture::GetPixel(int x, int y, int mipLevel) const {
    // HasLevel fails both for a missing level and before Create; created_ picks the matching
    // message.
    if (!texels_.HasLevel(mipLevel)) {
        Log::WarningF("RenderTexture {0}: GetPixel: {1}", name(),
                      created_ ? "no mip level " + std::to_string(mipLevel) : std::string("not created"));
        return Color::clear();
    }
    const int w = texels_.LevelWidth(mipLevel), h = texels_.LevelHeight(mipLevel);
    // Coordinates outside the level are mapped by wrapMode when reading, whereas SetPixel refuses
    // them.
    return texels_.Get(TexelStorage::WrapCoordinate(x, w, wrapMode), TexelStorage::WrapCoordinate(y, h, wrapMode),
                       mipLevel);
}

void RenderTexture::SetPixel(int x, int y, const Color& color, int mipLevel) {
    if (!texels_.HasLevel(mipLevel)) {
        Log::WarningF("RenderTexture {0}: SetPixel: {1}", name(),
                      created_ ? "no mip level " + std::to_string(mipLevel) : std::string("not created"));
        return;
    }
    const int w = texels_.LevelWidth(mipLevel), h = texels_.LevelHeight(mipLevel);
    if (x < 0 || y < 0 || x >= w || y >= h) {
        Log::WarningF("RenderTexture {0}: SetPixel: ({1}, {2}) is outside the {3}x{4} level {5}", name(), x, y, w, h,
                      mipLevel);
        return;
    }
    texels_.Set(x, y, mipLevel, color);
}

size_t RenderTexture::PixelView::size() const {
    if (storage_->empty()) return 0;
    // Counts the texels of level 0 only: 64 bytes at 4 bytes per texel make 16.
    return storage_->LevelBytes(0) / static_cast<size_t>(storage_->format().bytes());
}

// Finds the texel by byte offset: at 4 bytes per texel, index 3 starts 12 bytes in. The index must
// be below size(), and the result refers to the storage itself, so it must not be used after
// Release.
RenderTexture::TexelRef RenderTexture::PixelView::operator[](size_t i) const {
    return TexelRef(storage_, storage_->Level(0) + i * static_cast<size_t>(storage_->format().bytes()));
}

std::unique_ptr<Asset> RenderTexture::FromBundleEntry(AssetBundle& bundle, std::string_view assetName,
                                                      const Bytes& bytes, std::string* error) {
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        *error = "not a JSON object";
        return nullptr;
    }
    // Reads one required side, writing *out only on success. The upper limit is the same kMaxSide
    // that Create enforces.
    auto side = [&](const char* key, int* out) {
        auto it = json.find(key);
        if (it == json.end() || !it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > kMaxSide) {
            *error = std::string("\"") + key + "\" must be an integer from 1 to " + std::to_string(kMaxSide);
            return false;
        }
        *out = static_cast<int>(it->get<int64_t>());
        return true;
    };
    RenderTextureDescriptor desc;
    if (!side("width", &desc.width) || !side("height", &desc.height)) return nullptr;
    if (auto d = json.find("depth"); d != json.end()) {
        // Anything but an integer becomes -1, which is no valid depth, so the test below refuses
        // both kinds of mistake.
        const int64_t v = d->is_number_integer() ? d->get<int64_t>() : -1;
        if (v != 0 && v != 16 && v != 24 && v != 32) {
            *error = "\"depth\" must be 0, 16, 24 or 32";
            return nullptr;
        }
        desc.depthBufferBits = static_cast<int>(v);
    }
    if (auto f = json.find("format"); f != json.end()) {
        // A value that is not a string counts as an unknown name, and dump() shows it in the
        // message as it was written.
        auto parsed = f->is_string() ? ParseRenderTextureFormat(f->get<std::string>()) : std::nullopt;
        if (!parsed) {
            *error = "unknown render texture format " + f->dump();
            return nullptr;
        }
        desc.colorFormat = *parsed;
    }
    // Pairs each key with the descriptor field it fills; an absent key leaves the field's default.
    for (auto [key, out] :
         {std::pair{"useMipMap", &desc.useMipMap}, std::pair{"autoGenerateMips", &desc.autoGenerateMips}})
        if (auto it = json.find(key); it != json.end()) {
            if (!it->is_boolean()) {
                *error = std::string("\"") + key + "\" must be true or false";
                return nullptr;
            }
            *out = it->get<bool>();
        }
    return std::make_unique<RenderTexture>(desc, std::string(assetName));
}

// A free texture is reused only if its whole descriptor equals the request, the longest-waiting
// match first. Its pixels are not cleared here, so callers should write them before reading. Each
// texture obtained goes back through ReleaseTemporary.
RenderTexture* RenderTexture::GetTemporary(const RenderTextureDescriptor& desc) {
    Pool& pool = ThePool();
    DropDestroyed(pool);
    std::unique_ptr<RenderTexture> texture;
    for (auto it = pool.free.begin(); it != pool.free.end(); ++it)
        if ((*it)->descriptor() == desc) {
            texture = std::move(*it);
            // The erase invalidates the iterator, so the loop must end right after it.
            pool.free.erase(it);
            break;
        }
    if (!texture) {
        texture =
            std::make_unique<RenderTexture>(desc, "TempBuffer " + std::to_string(++pool.made) + " " +
                                                      std::to_string(desc.width) + "x" + std::to_string(desc.height));
        // A texture that cannot be created never enters the pool and is freed on return.
        if (!texture->Create()) {
            Log::ErrorF("RenderTexture.GetTemporary: cannot make a {0}x{1} {2} texture", desc.width, desc.height,
                        RenderTextureFormatName(desc.colorFormat));
            return nullptr;
        }
    }
    // These settings are not in the descriptor, so a reused texture could carry over what its last
    // user chose.
    texture->filterMode = FilterMode::Bilinear;
    texture->wrapMode = TextureWrapMode::Repeat;
    texture->anisoLevel = 1;
    texture->mipMapBias = 0.0f;
    pool.active.push_back(std::move(texture));
    // The pointer is to the texture, not to its slot in the vector, so it stays valid when the
    // list grows or shifts.
    return pool.active.back().get();
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format) {
    // Fields not set here, such as the mip flags, keep the descriptor's defaults.
    RenderTextureDescriptor desc;
    desc.width = width;
    desc.height = height;
    desc.depthBufferBits = depthBuffer;
    desc.colorFormat = format;
    return GetTemporary(desc);
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    if (!texture) return;
    Pool& pool = ThePool();
    // Compares addresses only and does not read through the given pointer. A second release of the
    // same texture finds it gone from the active list and ends in the warning.
    auto it = std::find_if(pool.active.begin(), pool.active.end(),
                           [texture](const std::unique_ptr<RenderTexture>& t) { return t.get() == texture; });
    if (it == pool.active.end()) {
        Log::Warning("RenderTexture.ReleaseTemporary: not a temporary render texture in use; ignored");
        return;
    }
    // Ownership is taken out first; erasing the slot while it still held the texture would free
    // it.
    std::unique_ptr<RenderTexture> released = std::move(*it);
    pool.active.erase(it);
    // A texture destroyed while in use is not pooled; its memory is freed on this return.
    if (!released->IsAlive()) return;
    pool.free.push_back(std::move(released));
    // With eight already waiting, a ninth pushes out the one that has waited longest.
    if (pool.free.size() > Pool::kMaxFree) pool.free.pop_front();
}

int RenderTexture::temporaryActiveCount() {
    Pool& pool = ThePool();
    // Without this, destroyed textures that were never released would still be counted.
    DropDestroyed(pool);
    return static_cast<int>(pool.active.size());
}

// Frees the waiting textures only; those in use stay valid.
void RenderTexture::ReleaseFreeTemporaries() { ThePool().free.clear(); }

}  // namespace kelm::engine
