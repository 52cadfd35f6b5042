// Parses arbitrary bytes as a version list: as gzip bytes off the wire, and as the text
// of a list, once whole and once streamed through gzip as it inflates. The two parses of
// one text must agree line for line, or both refuse it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/Util.h"
#include "engine/log/Log.h"
#include "hotupdate/VersionFileInfo.h"

using kelm::hotupdate::SingleFileInfo;
using kelm::hotupdate::VersionFileInfo;
using kelm::hotupdate::VersionListError;

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

bool Same(const SingleFileInfo& a, const SingleFileInfo& b) {
    return a.path == b.path && a.md5 == b.md5 && a.size == b.size && a.dyna == b.dyna;
}

std::optional<std::vector<SingleFileInfo>> Whole(std::string_view text) {
    try {
        return VersionFileInfo::ParseText(text);
    } catch (const VersionListError&) {
        return std::nullopt;
    }
}

std::optional<std::vector<SingleFileInfo>> Streamed(std::span<const uint8_t> gzip) {
    try {
        return VersionFileInfo(gzip).infoList;
    } catch (const VersionListError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kelm::engine::Log::SetSink([](kelm::engine::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Streamed(std::span<const uint8_t>(data, size));

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto whole = Whole(text);
    const auto streamed = Streamed(kelm::core::Util::Zip(text));
    if (whole.has_value() != streamed.has_value()) Broken("whole and streamed parses disagree on refusing");
    if (!whole) return 0;
    if (whole->size() != streamed->size()) Broken("whole and streamed parses differ in lines");
    for (size_t i = 0; i < whole->size(); ++i)
        if (!Same((*whole)[i], (*streamed)[i])) Broken("whole and streamed parses differ in a line");
    for (const SingleFileInfo& line : *whole)
        if (line.path.empty() || line.md5.size() != 32) Broken("a line the rules refuse was taken");
    return 0;
}
