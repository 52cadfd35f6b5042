#include "hotupdate/VersionFileInfo.h"

#include <cstring>
#include <exception>
#include <string>

#include "core/CoreUtil.h"
#include "engine/Log.h"
#include "hotupdate/VersionCode.h"

namespace kelm::hotupdate {
namespace {

[[noreturn]] void Fail(const std::string& message) {
    engine::Log::Warning(message);
    throw VersionListError(message);
}

}  // namespace

SingleFileInfo::SingleFileInfo(std::string_view line) {
    std::string_view fields[4];
    size_t count = 0, start = 0;
    while (count < 4) {
        const size_t bar = line.find('|', start);
        fields[count++] = line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    if (count < 4) Fail("SingleFileInfo: fewer than four fields in line: " + std::string(line));
    int32_t parsed = 0;
    if (!VersionCode::ParseInt32(fields[2], parsed))
        Fail("SingleFileInfo: size is not a number in line: " + std::string(line));
    path = std::string(fields[0]);
    md5 = std::string(fields[1]);
    size = parsed;
    dyna = fields[3] == "1";
}

std::vector<SingleFileInfo> VersionFileInfo::ParseText(std::string_view text) {
    std::vector<SingleFileInfo> list;
    // Sized first: a list of tens of thousands of lines would otherwise move every line
    // several times while it grows.
    size_t lines = 0;
    for (const char* p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr; ++p)
        ++lines;
    list.reserve(lines + 1);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (!line.empty()) list.emplace_back(line);
        start = end + 1;
    }
    return list;
}

VersionFileInfo::VersionFileInfo(std::span<const uint8_t> gzip) {
    std::string text;
    try {
        text = core::CoreUtil::Unzip(gzip, kMaxListSize);
    } catch (const std::exception& e) {
        Fail(std::string("VersionFileInfo: version list is not readable gzip: ") + e.what());
    }
    infoList = ParseText(text);
}

VersionFileInfo::VersionFileInfo(const engine::Bytes* gzip) {
    if (!gzip) Fail("VersionFileInfo: no version list");
    *this = VersionFileInfo(std::span<const uint8_t>(*gzip));
}

}  // namespace kelm::hotupdate
