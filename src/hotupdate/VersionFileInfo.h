#pragma once
// A parsed version list: gzip-compressed UTF-8, one SingleFileInfo per line.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Util.h"
#include "engine/io/ByteStream.h"
#include "hotupdate/SingleFileInfo.h"

namespace kelm::hotupdate {

class VersionFileInfo {
public:
    // Inflated lists beyond this are refused rather than held in memory.
    static constexpr size_t kMaxListSize = core::Util::kDefaultMaxInflatedSize;
    // More lines than this make a damaged list: every line may become a download.
    static constexpr size_t kMaxLines = 1000000;

    std::vector<SingleFileInfo> infoList;  // in file order

    VersionFileInfo() = default;
    // Lines are split at a line feed alone; empty lines are skipped. Bytes that are no
    // complete gzip stream, an oversized list, more than kMaxLines lines or a bad line
    // raise VersionListError.
    explicit VersionFileInfo(std::span<const uint8_t> gzip);
    // nullptr (no list) raises VersionListError.
    explicit VersionFileInfo(const engine::Bytes* gzip);

    // The uncompressed text, parsed the same way (a list of more than maxLines lines is refused).
    static std::vector<SingleFileInfo> ParseText(std::string_view text, size_t maxLines = kMaxLines);
};

}  // namespace kelm::hotupdate
