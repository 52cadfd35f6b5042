#include "hotupdate/VersionFileInfo.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "engine/log/Log.h"
#include "hotupdate/VersionCode.h"

namespace kelm::hotupdate {
namespace {

[[noreturn]] void Fail(const std::string& message) {
    engine::Log::Warning(message);
    throw VersionListError(message);
}

bool IsMd5(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// Thrown by the inflate sink once a line has failed: the rest need not be inflated.
struct StopParsing {};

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
    // An empty path names the folder a download goes to, and a digest that is not one
    // can match nothing: such a list is damaged, not merely odd.
    if (fields[0].empty()) Fail("SingleFileInfo: empty path in line: " + std::string(line));
    if (!IsMd5(fields[1])) Fail("SingleFileInfo: MD5 is not 32 hex digits in line: " + std::string(line));
    int32_t parsed = 0;
    if (!VersionCode::ParseInt32(fields[2], parsed))
        Fail("SingleFileInfo: size is not a number in line: " + std::string(line));
    path = std::string(fields[0]);
    md5 = std::string(fields[1]);
    size = parsed;
    dyna = fields[3] == "1";
}

namespace {

// Splits text handed over in pieces into lines (a line feed alone ends one; empty lines
// are skipped) and parses each. The first bad line is kept and ends the parsing, so a
// caller decides how it surfaces.
class LineParser {
public:
    LineParser(std::vector<SingleFileInfo>& out, size_t maxLines) : out_(out), maxLines_(maxLines) {}

    bool failed() const { return badLine_.has_value(); }

    void Feed(std::string_view piece) {
        if (!carry_.empty()) {
            // Finish the line cut by the previous piece, then go on in this one.
            const void* nl = std::memchr(piece.data(), '\n', piece.size());
            const size_t take =
                nl ? static_cast<size_t>(static_cast<const char*>(nl) - piece.data()) + 1 : piece.size();
            carry_.append(piece.substr(0, take));
            piece.remove_prefix(take);
            if (!nl) return;
            Lines(carry_);
            carry_.clear();
        }
        carry_.assign(piece.substr(Lines(piece)));
    }
    // The last line needs no line break. Throws the first bad line's error.
    void Finish() {
        if (!carry_.empty()) {
            carry_.push_back('\n');
            Lines(carry_);
            carry_.clear();
        }
        if (badLine_) throw VersionListError(*badLine_);
    }

private:
    // Parses the complete lines of text; returns where the incomplete rest starts.
    size_t Lines(std::string_view text) {
        size_t start = 0;
        while (!badLine_) {
            const void* nl = std::memchr(text.data() + start, '\n', text.size() - start);
            if (!nl) break;
            const size_t end = static_cast<size_t>(static_cast<const char*>(nl) - text.data());
            const std::string_view line = text.substr(start, end - start);
            start = end + 1;
            if (line.empty()) continue;
            if (out_.size() >= maxLines_) {
                badLine_ = "VersionFileInfo: more than " + std::to_string(maxLines_) + " lines";
                engine::Log::Warning(*badLine_);
                break;
            }
            try {
                out_.emplace_back(line);
            } catch (const VersionListError& e) {
                badLine_ = e.what();
            }
        }
        return badLine_ ? text.size() : start;
    }

    std::vector<SingleFileInfo>& out_;
    size_t maxLines_;
    std::string carry_;
    std::optional<std::string> badLine_;
};

}  // namespace

std::vector<SingleFileInfo> VersionFileInfo::ParseText(std::string_view text, size_t maxLines) {
    std::vector<SingleFileInfo> list;
    LineParser parser(list, maxLines);
    parser.Feed(text);
    parser.Finish();
    return list;
}

VersionFileInfo::VersionFileInfo(std::span<const uint8_t> gzip) {
    // The gzip trailer announces the text's size (mod 2^32): room for lines of a typical
    // length up front spares moving a long list while it grows. The trailer is the
    // sender's word, so it is believed only as far as deflate can inflate these bytes.
    if (gzip.size() >= 18) {
        const uint8_t* t = gzip.data() + gzip.size() - 4;
        const size_t announced = size_t{t[0]} | size_t{t[1]} << 8 | size_t{t[2]} << 16 | size_t{t[3]} << 24;
        constexpr size_t kTypicalLine = 64;
        constexpr size_t kMaxDeflateRatio = 1032;
        infoList.reserve(std::min({announced, kMaxListSize, gzip.size() * kMaxDeflateRatio}) / kTypicalLine);
    }
    // Lines are parsed as the text inflates, so the whole text is never held. Paths and
    // digests are compared byte for byte, so the bytes are taken as they came.
    LineParser parser(infoList, kMaxLines);
    try {
        core::Util::UnzipChunks(
            gzip,
            [&](std::span<const uint8_t> piece) {
                parser.Feed(std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()));
                if (parser.failed()) throw StopParsing{};
            },
            kMaxListSize);
    } catch (const StopParsing&) {
    } catch (const std::exception& e) {
        Fail(std::string("VersionFileInfo: version list is not readable gzip: ") + e.what());
    }
    parser.Finish();
}

VersionFileInfo::VersionFileInfo(const engine::Bytes* gzip) {
    if (!gzip) Fail("VersionFileInfo: no version list");
    *this = VersionFileInfo(std::span<const uint8_t>(*gzip));
}

}  // namespace kelm::hotupdate
