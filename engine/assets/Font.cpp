/*
 * Recognises font files by their first four bytes and keeps accepted ones, unparsed, as Font
 * assets.
 */
#include "engine/assets/Font.h"

#include <cstring>

#include "engine/assets/AssetFactories.h"

namespace kelm::engine {

namespace {
// The comma operator runs the registration while statics are initialised, before the constant gets
// its value.
[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);
}

bool Font::LooksLikeFontFile(const Bytes& bytes) {
    if (bytes.size() < 12) return false;  // the smallest table directory
    // The first tag contains zero bytes, so tags are compared with memcmp over four bytes, not as
    // C strings.
    static const char* const kTags[] = {"\x00\x01\x00\x00", "OTTO", "true", "ttcf"};
    for (const char* tag : kTags)
        if (std::memcmp(bytes.data(), tag, 4) == 0) return true;
    return false;
}

std::unique_ptr<Asset> Font::FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                             std::string* error) {
    if (!LooksLikeFontFile(bytes)) {
        *error = "not a TrueType or OpenType font file";
        return nullptr;
    }
    return std::make_unique<Font>(std::string(assetName), bytes);
}

}  // namespace kelm::engine
