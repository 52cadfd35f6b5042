// Util: files and folders, gzip, zip packing, MD5 and Base64.
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>
#include <vector>

#include "core/PathGuard.h"
#include "core/Util.h"
#include "engine/log/Log.h"

namespace kelm::core {

namespace fs = std::filesystem;
using engine::Bytes;
using engine::FileMode;
using engine::FileStream;
using engine::IOException;

namespace {

// Runs one public member; a failure is logged once, then passed on. PathGuard
// has already logged its refusals.
template <typename F>
auto Logged(const char* member, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const PathError&) {
        throw;
    } catch (const std::exception& e) {
        const std::string_view what = e.what();
        const std::string own = std::string(member) + ":";
        if (what.starts_with(own))
            engine::Log::WarningF("Util.{0}", what);
        else
            engine::Log::WarningF("Util.{0}: {1}", member, what);
        throw;
    }
}

[[noreturn]] void ThrowFs(const std::string& what, const std::string& path, const std::error_code& ec) {
    throw IOException(what + " '" + path + "': " + ec.message());
}

// ---- UTF-8 / UTF-16 / UTF-32 ----

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at p, or 0 with `bad` set to the
// length of the maximal ill-formed subpart (each such subpart is one U+FFFD).
size_t Utf8SequenceLength(const uint8_t* p, size_t n, size_t& bad) {
    const uint8_t b = p[0];
    if (b < 0x80) return 1;
    size_t need = 0;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        bad = 1;
        return 0;
    }
    for (size_t k = 1; k <= need; ++k) {
        const bool ok = k < n && p[k] >= (k == 1 ? lo : 0x80) && p[k] <= (k == 1 ? hi : 0xBF);
        if (!ok) {
            bad = k;
            return 0;
        }
    }
    return need + 1;
}

std::string SanitizeUtf8(std::string text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    size_t i = 0, bad = 0;
    while (i < n) {
        const size_t len = Utf8SequenceLength(p + i, n - i, bad);
        if (len == 0) break;
        i += len;
    }
    if (i == n) return text;  // the common case: already well formed

    std::string out(text, 0, i);
    out.reserve(n + 16);
    while (i < n) {
        const size_t len = Utf8SequenceLength(p + i, n - i, bad);
        if (len == 0) {
            AppendUtf8(out, kReplacement);
            i += bad;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

std::string DecodeUtf16(const uint8_t* p, size_t n, bool bigEndian) {
    auto unit = [&](size_t at) -> char32_t {
        return bigEndian ? char32_t(p[at] << 8 | p[at + 1]) : char32_t(p[at + 1] << 8 | p[at]);
    };
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i + 1 < n) {
        const char32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const char32_t low = unit(i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
    }
    if (i < n) AppendUtf8(out, kReplacement);  // odd trailing byte
    return out;
}

std::string DecodeUtf32(const uint8_t* p, size_t n, bool bigEndian) {
    std::string out;
    out.reserve(n);
    size_t i = 0;
    for (; i + 3 < n; i += 4) {
        const uint8_t* q = p + i;
        const char32_t c = bigEndian ? char32_t(q[0]) << 24 | char32_t(q[1]) << 16 | char32_t(q[2]) << 8 | q[3]
                                     : char32_t(q[3]) << 24 | char32_t(q[2]) << 16 | char32_t(q[1]) << 8 | q[0];
        const bool valid = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        AppendUtf8(out, valid ? c : kReplacement);
    }
    if (i < n) AppendUtf8(out, kReplacement);
    return out;
}

// ---- Files ----

Bytes ReadAllBytes(const std::string& path) {
    FileStream in(path, FileMode::Read);
    const int64_t length = in.Length();
    Bytes data(static_cast<size_t>(std::max<int64_t>(length, 0)));
    size_t have = 0;
    for (;;) {
        if (have == data.size()) data.resize(std::max<size_t>(data.size() * 2, 4096));  // the file grew
        const size_t n = in.Read(data.data() + have, data.size() - have);
        if (n == 0) break;
        have += n;
    }
    data.resize(have);
    return data;
}

void EnsureFolderOf(const std::string& path) {
    const fs::path dir = fs::path(path).parent_path();
    if (dir.empty()) throw UtilError("EnsureHaveDir: the path has no folder part: '" + path + "'");
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    fs::create_directories(dir, ec);
    if (ec) ThrowFs("Could not create the folder", dir.string(), ec);
}

std::string TempSuffix() {
    static thread_local std::mt19937_64 rng{(uint64_t{std::random_device{}()} << 32) ^ std::random_device{}() ^
                                            static_cast<uint64_t>(::getpid())};
    static const char* hex = "0123456789abcdef";
    uint64_t v = rng();
    std::string s(16, '0');
    for (char& c : s) {
        c = hex[v & 15];
        v >>= 4;
    }
    return s;
}

// Readers never see a half-written file: write a hidden temp file beside the
// target, sync it, then rename it over the target.
void ReplaceFile(const std::string& path, const uint8_t* data, size_t size) {
    const fs::path target(path);
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..")
        throw IOException("Could not write '" + path + "': the path names a folder");
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";

    // Keep the temp name within NAME_MAX.
    const std::string temp = (dir / ("." + name.substr(0, 200) + ".tmp-" + TempSuffix())).string();
    {
        FileStream out(temp, FileMode::CreateNew);
        try {
            out.Write(data, size);
            out.FlushToDisk();
            out.Close();
        } catch (...) {
            ::unlink(temp.c_str());
            throw;
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw IOException("Could not replace '" + path + "': " + std::strerror(err));
    }
    // Make the rename itself durable; a failure here cannot undo anything.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void WriteAtomically(const std::string& path, const uint8_t* data, size_t size, const char* member) {
    PathGuard::RequireUsable(path, member);
    EnsureFolderOf(path);
    ReplaceFile(path, data, size);
}

void DeleteFolder(const std::string& path) {
    PathGuard::RequireUsable(path, "DeleteDir");
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return;
    fs::remove_all(path, ec);
    if (ec) ThrowFs("Could not delete the folder", path, ec);
}

void CopyFolder(const fs::path& source, const fs::path& target, const fs::path& topTarget) {
    std::error_code ec;
    if (!fs::is_directory(source, ec))
        throw DirectoryNotFoundError("Source directory does not exist or could not be found: " + source.string());

    // Listed before the target is created, so a target directly inside the
    // source is not among them.
    std::vector<fs::path> folders, files;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        (it->is_directory(kind) ? folders : files).push_back(it->path());
    }
    if (ec) ThrowFs("Could not list the folder", source.string(), ec);
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());

    if (!fs::is_directory(target, ec)) {
        fs::create_directories(target, ec);
        if (ec) ThrowFs("Could not create the folder", target.string(), ec);
    }
    for (const fs::path& f : files) {
        const fs::path to = target / f.filename();
        fs::copy_file(f, to, fs::copy_options::none, ec);
        if (ec) throw IOException("Could not copy '" + f.string() + "' to '" + to.string() + "': " + ec.message());
    }
    for (const fs::path& d : folders) {
        // The target may lie deeper inside the source; never copy it into itself.
        std::error_code same;
        if (fs::equivalent(d, topTarget, same)) continue;
        CopyFolder(d, target / d.filename(), topTarget);
    }
}

// ---- Zip packing ----

[[noreturn]] void ThrowZip(const std::string& what, zip_error_t* err) {
    throw IOException(what + ": " + zip_error_strerror(err));
}

// End-of-central-directory record with no entries: the whole of an empty zip.
constexpr std::array<uint8_t, 22> kEmptyZip = {0x50, 0x4B, 0x05, 0x06};

void Pack(const std::string& sourceIn, const std::string& target) {
    PathGuard::RequireUsable(sourceIn, "PackZip");
    PathGuard::RequireUsable(target, "PackZip");
    std::string source = sourceIn;
    while (source.size() > 1 && source.back() == '/') source.pop_back();

    std::error_code ec;
    if (fs::is_directory(target, ec))
        throw IOException("Could not create the archive '" + target + "': it is a folder");
    fs::remove(target, ec);
    if (ec) ThrowFs("Could not delete", target, ec);

    if (!fs::is_directory(source, ec))
        throw DirectoryNotFoundError("Source folder does not exist: " + source);
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind)) files.push_back(it->path().string());
    }
    if (ec) ThrowFs("Could not list the folder", source, ec);
    std::sort(files.begin(), files.end());

    // The old target is gone and libzip creates the new one only on close, so a
    // target inside the source is not listed; skip it anyway so that never changes.
    auto absolute = [](const std::string& p) {
        std::error_code aec;
        const fs::path a = fs::absolute(p, aec);
        return PathGuard::Normalize(aec ? p : a.string());
    };
    const std::string targetAbs = absolute(target);

    int code = 0;
    std::unique_ptr<zip_t, void (*)(zip_t*)> archive(zip_open(target.c_str(), ZIP_CREATE | ZIP_EXCL, &code),
                                                     zip_discard);
    if (!archive) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        const std::string text = zip_error_strerror(&err);
        zip_error_fini(&err);
        throw IOException("Could not create the archive '" + target + "': " + text);
    }
    size_t added = 0;
    for (const std::string& file : files) {
        if (Util::IsIgnoreFile(file) || absolute(file) == targetAbs) continue;
        const std::string name = file.substr(source.size() + 1);
        // Entries stream from the file at close, stamped with its modification time.
        zip_source_t* src = zip_source_file(archive.get(), file.c_str(), 0, -1);
        if (!src) ThrowZip("Could not read '" + file + "'", zip_get_error(archive.get()));
        const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), src, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(src);
            ThrowZip("Could not add '" + name + "'", zip_get_error(archive.get()));
        }
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
            ThrowZip("Could not set deflate for '" + name + "'", zip_get_error(archive.get()));
        ++added;
    }
    if (added == 0) {
        // libzip drops an archive without entries instead of writing it.
        archive.reset();
        ReplaceFile(target, kEmptyZip.data(), kEmptyZip.size());
        return;
    }
    if (zip_close(archive.get()) != 0)
        ThrowZip("Could not write the archive '" + target + "'", zip_get_error(archive.get()));
    (void)archive.release();
}

// ---- Gzip ----

struct InflateEnd {
    void operator()(z_stream* s) const { inflateEnd(s); }
};
struct DeflateEnd {
    void operator()(z_stream* s) const { deflateEnd(s); }
};

constexpr size_t kZipBuffer = 512;
constexpr size_t kCopyBuffer = 4096;
constexpr size_t kMd5FileBuffer = 256 * 1024;
// Deflate cannot expand data by more than about 1032:1, so a larger size
// trailer is a lie and must not drive the allocation.
constexpr size_t kMaxDeflateRatio = 1032;

uInt Chunk(size_t n) { return static_cast<uInt>(std::min<size_t>(n, UINT_MAX)); }

std::string ZlibMessage(const z_stream& zs, int ret) {
    if (zs.msg) return zs.msg;
    return zError(ret);
}

// Inflates every gzip member of `in` into the windows `out` hands out: Space() gives room
// for more (never empty), Commit(n) takes the n bytes just written there.
template <class Out>
void InflateInto(std::span<const uint8_t> in, size_t maxInflated, Out& out) {
    if (in.size() < 2 || in[0] != 0x1F || in[1] != 0x8B) throw UtilError("UnzipBytes: the data is not a gzip stream");

    z_stream zs{};
    int ret = inflateInit2(&zs, 16 + MAX_WBITS);
    if (ret != Z_OK) throw UtilError("UnzipBytes: " + ZlibMessage(zs, ret));
    std::unique_ptr<z_stream, InflateEnd> guard(&zs);

    auto tooLarge = [&] {
        return UtilError("UnzipBytes: the inflated data exceeds the limit of " + std::to_string(maxInflated) +
                         " bytes");
    };
    size_t inPos = 0, total = 0;
    for (;;) {
        const std::span<uint8_t> window = out.Space();
        const uInt inChunk = Chunk(in.size() - inPos);
        const uInt outChunk = Chunk(window.size());
        zs.next_in = const_cast<Bytef*>(in.data() + inPos);
        zs.avail_in = inChunk;
        zs.next_out = window.data();
        zs.avail_out = outChunk;
        // Z_FINISH spares the window copy when the member completes in this call
        // and behaves like Z_NO_FLUSH otherwise.
        ret = inflate(&zs, Z_FINISH);
        inPos += inChunk - zs.avail_in;
        const size_t produced = outChunk - zs.avail_out;
        total += produced;
        if (total > maxInflated) throw tooLarge();
        out.Commit(produced);

        if (ret == Z_STREAM_END) {
            if (inPos == in.size()) break;
            // RFC 1952: a gzip file is a series of members.
            if (in.size() - inPos >= 2 && in[inPos] == 0x1F && in[inPos + 1] == 0x8B) {
                inflateReset(&zs);
                continue;
            }
            throw UtilError("UnzipBytes: unexpected data after the gzip stream");
        }
        if (ret == Z_OK || ret == Z_BUF_ERROR) {
            if (zs.avail_out == 0) continue;
            if (inPos == in.size()) throw UtilError("UnzipBytes: the gzip stream is truncated");
            throw UtilError("UnzipBytes: inflate made no progress");
        }
        if (ret == Z_MEM_ERROR) throw std::bad_alloc();
        throw UtilError("UnzipBytes: the gzip stream is damaged: " + ZlibMessage(zs, ret));
    }
}

// One buffer that grows as needed; it starts at the size the stream announces.
class GrowingOutput {
public:
    GrowingOutput(std::span<const uint8_t> in, size_t maxInflated)
        : ceiling_(std::min(out_.max_size(), maxInflated == SIZE_MAX ? SIZE_MAX : maxInflated + 1)),
          maxInflated_(maxInflated) {
        // The last four bytes hold the (last member's) size mod 2^32: a good first guess.
        size_t guess = 0;
        if (in.size() >= 18) {
            const uint8_t* t = in.data() + in.size() - 4;
            guess = size_t{t[0]} | size_t{t[1]} << 8 | size_t{t[2]} << 16 | size_t{t[3]} << 24;
        }
        const size_t plausible = in.size() > SIZE_MAX / kMaxDeflateRatio ? SIZE_MAX : in.size() * kMaxDeflateRatio;
        guess = std::min({guess, plausible, ceiling_});
        out_.resize(std::max<size_t>(guess, 1));  // zlib wants a non-null output pointer
    }
    std::span<uint8_t> Space() {
        if (used_ == out_.size()) {
            if (out_.size() >= ceiling_)
                throw UtilError("UnzipBytes: the inflated data exceeds the limit of " + std::to_string(maxInflated_) +
                                " bytes");
            out_.resize(std::min(ceiling_, std::max<size_t>(out_.size() * 2, 4096)));
        }
        return std::span<uint8_t>(out_).subspan(used_);
    }
    void Commit(size_t n) { used_ += n; }
    Bytes Take() {
        out_.resize(used_);
        return std::move(out_);
    }

private:
    Bytes out_;
    size_t used_ = 0;
    size_t ceiling_;
    size_t maxInflated_;
};

// A fixed window handed to a sink each time it fills, and once more at the end.
class ChunkedOutput {
public:
    explicit ChunkedOutput(const Util::ChunkSink& sink) : sink_(sink), buffer_(kInflateChunk) {}
    std::span<uint8_t> Space() {
        if (used_ == buffer_.size()) Flush();
        return std::span<uint8_t>(buffer_).subspan(used_);
    }
    void Commit(size_t n) { used_ += n; }
    void Flush() {
        if (used_ > 0) sink_(std::span<const uint8_t>(buffer_.data(), used_));
        used_ = 0;
    }

private:
    static constexpr size_t kInflateChunk = 64 * 1024;
    const Util::ChunkSink& sink_;
    Bytes buffer_;
    size_t used_ = 0;
};

Bytes Inflate(std::span<const uint8_t> in, size_t maxInflated) {
    GrowingOutput out(in, maxInflated);
    InflateInto(in, maxInflated, out);
    return out.Take();
}

// ---- MD5 ----

class Md5 {
public:
    Md5() : ctx_(EVP_MD_CTX_new()) {
        if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1) throw UtilError("MD5 is not available");
    }
    void Update(const void* data, size_t n) {
        if (n > 0 && EVP_DigestUpdate(ctx_.get(), data, n) != 1) throw UtilError("MD5 update failed");
    }
    std::string Hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        if (EVP_DigestFinal_ex(ctx_.get(), digest, &len) != 1) throw UtilError("MD5 final failed");
        static const char* hex = "0123456789abcdef";
        std::string s;
        s.reserve(len * 2);
        for (unsigned int i = 0; i < len; ++i) {
            s += hex[digest[i] >> 4];
            s += hex[digest[i] & 15];
        }
        return s;
    }

private:
    struct Free {
        void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> ctx_;
};

// ---- Base64 ----

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeBase64Table() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kBase64Table = MakeBase64Table();

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void BadBase64(const std::string& why) {
    throw UtilError("FromBase64String: the input is not a valid Base-64 string: " + why);
}

}  // namespace

// ---- Compression ----

Bytes Util::Zip(std::string_view text) {
    return Logged("Zip", [&] {
        z_stream zs{};
        int ret = deflateInit2(&zs, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        if (ret != Z_OK) throw UtilError("Zip: " + ZlibMessage(zs, ret));
        std::unique_ptr<z_stream, DeflateEnd> guard(&zs);

        Bytes out;
        uint8_t buffer[kZipBuffer];
        const auto* data = reinterpret_cast<const uint8_t*>(text.data());
        size_t pos = 0;
        do {
            const uInt chunk = Chunk(text.size() - pos);
            zs.next_in = const_cast<Bytef*>(data + pos);
            zs.avail_in = chunk;
            pos += chunk;
            const int flush = pos == text.size() ? Z_FINISH : Z_NO_FLUSH;
            do {
                zs.next_out = buffer;
                zs.avail_out = kZipBuffer;
                ret = deflate(&zs, flush);
                if (ret == Z_STREAM_ERROR) throw UtilError("Zip: " + ZlibMessage(zs, ret));
                out.insert(out.end(), buffer, buffer + (kZipBuffer - zs.avail_out));
            } while (zs.avail_out == 0);
        } while (ret != Z_STREAM_END);
        return out;
    });
}

Bytes Util::UnzipBytes(std::span<const uint8_t> gzip, size_t maxInflatedSize) {
    return Logged("UnzipBytes", [&] { return Inflate(gzip, maxInflatedSize); });
}

void Util::UnzipChunks(std::span<const uint8_t> gzip, const ChunkSink& sink, size_t maxInflatedSize) {
    Logged("UnzipChunks", [&] {
        ChunkedOutput out(sink);
        InflateInto(gzip, maxInflatedSize, out);
        out.Flush();
    });
}

std::string Util::Unzip(std::span<const uint8_t> gzip, size_t maxInflatedSize) {
    return Logged("Unzip", [&] {
        Bytes raw = Inflate(gzip, maxInflatedSize);
        return SanitizeUtf8(std::string(raw.begin(), raw.end()));
    });
}

void Util::CopyTo(engine::Stream& source, engine::Stream& destination) {
    Logged("CopyTo", [&] {
        uint8_t buffer[kCopyBuffer];
        for (;;) {
            const size_t n = source.Read(buffer, sizeof buffer);
            if (n == 0) break;
            destination.Write(buffer, n);
        }
    });
}

// ---- Hashing and Base64 ----

std::string Util::md5str(std::string_view text) {
    return Logged("md5str", [&] {
        Md5 md5;
        md5.Update(text.data(), text.size());
        return md5.Hex();
    });
}

std::string Util::md5bytes(std::span<const uint8_t> bytes) {
    return Logged("md5bytes", [&] {
        Md5 md5;
        md5.Update(bytes.data(), bytes.size());
        return md5.Hex();
    });
}

std::string Util::md5bytes(const Bytes* bytes) {
    if (!bytes) return "";
    return md5bytes(std::span<const uint8_t>(*bytes));
}

std::string Util::md5file(const std::string& path) {
    try {
        FileStream in(path, FileMode::Read);
        Md5 md5;
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[kMd5FileBuffer]);
        for (;;) {
            const size_t n = in.Read(buffer.get(), kMd5FileBuffer);
            if (n == 0) break;
            md5.Update(buffer.get(), n);
        }
        return md5.Hex();
    } catch (const std::exception& e) {
        engine::Log::Info(std::string("md5file error ") + e.what() + " " + path);
        return "";
    }
}

std::string Util::ToBase64String(std::span<const uint8_t> bytes) {
    const size_t n = bytes.size();
    std::string out;
    out.resize((n + 2) / 3 * 4);
    char* o = out.data();
    size_t i = 0;
    for (; i + 2 < n; i += 3) {
        const uint32_t v = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        *o++ = kBase64Alphabet[v >> 18];
        *o++ = kBase64Alphabet[(v >> 12) & 63];
        *o++ = kBase64Alphabet[(v >> 6) & 63];
        *o++ = kBase64Alphabet[v & 63];
    }
    if (i < n) {
        const bool two = i + 1 < n;
        const uint32_t v = uint32_t{bytes[i]} << 16 | (two ? uint32_t{bytes[i + 1]} << 8 : 0);
        *o++ = kBase64Alphabet[v >> 18];
        *o++ = kBase64Alphabet[(v >> 12) & 63];
        *o++ = two ? kBase64Alphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
    return out;
}

Bytes Util::FromBase64String(std::string_view text) {
    return Logged("FromBase64String", [&] {
        Bytes out;
        out.reserve(text.size() / 4 * 3);
        uint32_t acc = 0;
        size_t symbols = 0;  // alphabet characters and '=' seen so far
        size_t padding = 0;
        for (const char c : text) {
            if (IsBase64Space(c)) continue;
            if (c == '=') {
                ++padding;
                ++symbols;
                continue;
            }
            const int8_t v = kBase64Table[static_cast<uint8_t>(c)];
            if (v < 0) BadBase64("a character outside the alphabet");
            if (padding > 0) BadBase64("data after the padding");
            acc = acc << 6 | static_cast<uint32_t>(v);
            if (++symbols % 4 == 0) {
                out.push_back(static_cast<uint8_t>(acc >> 16));
                out.push_back(static_cast<uint8_t>(acc >> 8));
                out.push_back(static_cast<uint8_t>(acc));
                acc = 0;
            }
        }
        if (symbols % 4 != 0) BadBase64("the length is not a multiple of 4");
        if (padding > 2) BadBase64("too much padding");
        // The last group holds 4 - padding characters; the unused low bits are ignored.
        if (padding == 1) {
            acc <<= 6;
            out.push_back(static_cast<uint8_t>(acc >> 16));
            out.push_back(static_cast<uint8_t>(acc >> 8));
        } else if (padding == 2) {
            acc <<= 12;
            out.push_back(static_cast<uint8_t>(acc >> 16));
        }
        return out;
    });
}

// ---- Files and folders ----

int64_t Util::fileSize(const std::string& path) {
    return Logged("fileSize", [&]() -> int64_t {
        if (path.find('\0') != std::string::npos) throw IOException("Could not find file '" + path + "': NUL in path");
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            const int err = errno;
            throw IOException("Could not find file '" + path + "': " + std::strerror(err));
        }
        if (S_ISDIR(st.st_mode)) throw IOException("Could not get the size of '" + path + "': it is a folder");
        return static_cast<int64_t>(st.st_size);
    });
}

std::string Util::GetFileText(const std::string& path) {
    return Logged("GetFileText", [&] {
        const Bytes data = ReadAllBytes(path);
        const uint8_t* p = data.data();
        const size_t n = data.size();
        auto starts = [&](std::initializer_list<uint8_t> bom) {
            return n >= bom.size() && std::equal(bom.begin(), bom.end(), p);
        };
        if (starts({0xFF, 0xFE, 0x00, 0x00})) return DecodeUtf32(p + 4, n - 4, false);
        if (starts({0x00, 0x00, 0xFE, 0xFF})) return DecodeUtf32(p + 4, n - 4, true);
        if (starts({0xFF, 0xFE})) return DecodeUtf16(p + 2, n - 2, false);
        if (starts({0xFE, 0xFF})) return DecodeUtf16(p + 2, n - 2, true);
        const size_t skip = starts({0xEF, 0xBB, 0xBF}) ? 3 : 0;
        return SanitizeUtf8(std::string(data.begin() + static_cast<std::ptrdiff_t>(skip), data.end()));
    });
}

void Util::EnsureHaveDir(const std::string& path) {
    Logged("EnsureHaveDir", [&] { EnsureFolderOf(path); });
}

void Util::WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
    Logged("WriteFile", [&] { WriteAtomically(path, bytes.data(), bytes.size(), "WriteFile"); });
}

void Util::WriteTextFile(const std::string& path, std::string_view text) {
    Logged("WriteTextFile", [&] {
        WriteAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), "WriteTextFile");
    });
}

void Util::DeleteDir(const std::string& path) {
    Logged("DeleteDir", [&] { DeleteFolder(path); });
}

void Util::DirectoryCopy(const std::string& sourceDirName, const std::string& destDirName) {
    Logged("DirectoryCopy", [&] {
        PathGuard::RequireUsable(sourceDirName, "DirectoryCopy");
        PathGuard::RequireUsable(destDirName, "DirectoryCopy");
        CopyFolder(sourceDirName, destDirName, destDirName);
    });
}

bool Util::IsIgnoreFile(const std::string& path) {
    if (path.starts_with('.')) return true;
    for (const char* part : {".idea", ".meta", ".vscode"})
        if (path.find(part) != std::string::npos) return true;
    // Unix-like systems count every name that begins with "." as hidden.
    std::string_view p = path;
    while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
    const size_t slash = p.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? p : p.substr(slash + 1);
    return name.starts_with('.');
}

void Util::PackZip(const std::string& source, const std::string& target) {
    Logged("PackZip", [&] { Pack(source, target); });
}

}  // namespace kelm::core
