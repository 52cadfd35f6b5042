// Util: MD5 digests of text, bytes and files.
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/Util.h"
#include "core/UtilInternal.h"
#include "engine/log/Log.h"

namespace kelm::core {

using detail::Logged;
using engine::Bytes;
using engine::FileMode;
using engine::FileStream;

namespace {

// Size of the heap buffer md5file reads through, so memory use stays the same however large the
// file is.
constexpr size_t kMd5FileBuffer = 256 * 1024;

// One digest run: construct, call Update zero or more times, then Hex once. Hex finalises the
// OpenSSL context, so further input needs a new Md5.
class Md5 {
public:
    Md5() : ctx_(EVP_MD_CTX_new()) {
        // The null test comes first so that a failed allocation never reaches EVP_DigestInit_ex.
        // If this throws, ctx_ is already built and frees the context.
        if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1) throw UtilError("MD5 is not available");
    }
    // Empty input is skipped, since its pointer may be null; the result is then the digest of the
    // empty message.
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
            // High nibble first, so the byte 0xAF gives "af". MD5's 16 bytes become 32 lowercase
            // digits.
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

}  // namespace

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
    // Null gives an empty string, whereas an empty buffer gives a full 32-digit digest.
    if (!bytes) return "";
    return md5bytes(std::span<const uint8_t>(*bytes));
}

// Unlike its siblings, this swallows a failure: it logs at info level and returns "", so callers
// must test for an empty result.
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

}  // namespace kelm::core
