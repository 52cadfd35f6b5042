#pragma once
// A font file kept as its raw bytes (TrueType or OpenType); glyphs are the UI's business.
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/AssetBundle.h"

namespace kelm::engine {

class Font : public Asset {
public:
    Font(std::string name, Bytes data) : Asset(std::move(name), AssetKind::Font), data_(std::move(data)) {}

    const Bytes& data() const { return data_; }

    // True for bytes that start like a TrueType, OpenType or TrueType collection file.
    static bool LooksLikeFontFile(const Bytes& bytes);

    // Bundle entry "font/<name>": the raw .ttf or .otf bytes. Anything else is refused.
    static std::unique_ptr<Asset> FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error);

private:
    Bytes data_;
};

}  // namespace kelm::engine
