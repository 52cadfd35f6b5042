/*
 * Makes, loads and uses an Ed25519 key pair held as PEM text. Generate writes the two key files,
 * while Load turns a private key file into an object that Sign and SignFile can use. The object
 * keeps PEM strings rather than an OpenSSL handle, so it copies like plain data, and Sign parses
 * the private text again on each call. OpenSSL objects sit in owning pointers, so early returns
 * free them. Failures come back as false or nullopt with a message in *error.
 */
#include "kelm-pack/SigningKey.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "hotupdate/ListSignature.h"
#include "kelm-pack/PackStages.h"
#include "kelm-pack/Packer.h"

namespace kelm::tools {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

// The memory BIO owns the bytes that data points to, so they are copied out before the caller's
// BIO goes away.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

// Empty text is the failure signal here; Generate and Load both test for it.
std::string PublicPem(EVP_PKEY* key) {
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key) != 1) return {};
    return BioText(bio.get());
}

// The BIO reads straight from pem's buffer without copying, so pem has to outlive this call; the
// returned key no longer depends on it. Null means the text did not parse.
KeyPtr ReadPrivate(const std::string& pem) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    if (!bio) return KeyPtr(nullptr, &EVP_PKEY_free);
    return KeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
}

// A new file that only its owner can read; never replaces one.
bool WriteSecret(const std::string& path, const std::string& text, std::string* error) {
    // O_EXCL makes the open fail when the file appeared after Generate's own check, and mode 0600
    // applies from creation, so there is no moment with wider access.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // write may take only part of the text, so the loop goes on from done; an interrupted call is
    // retried, and any other failure leaves done short of the size.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Success needs every byte written and flushed to disk. Otherwise the file is removed, which
    // can only be the one created above because of O_EXCL.
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        *error = "cannot write " + path;
        ::unlink(path.c_str());
    }
    return ok;
}

}  // namespace

bool SigningKey::Generate(const std::string& file, std::string* error) {
    const std::string pubFile = file + ".pub";
    if (::access(file.c_str(), F_OK) == 0 || ::access(pubFile.c_str(), F_OK) == 0) {
        *error = file + " or " + pubFile + " exists already; a key is never overwritten";
        return false;
    }
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                    &EVP_PKEY_CTX_free);
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1) {
        *error = "cannot make an Ed25519 key";
        return false;
    }
    KeyPtr key(raw, &EVP_PKEY_free);
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    // The null cipher leaves the PEM unencrypted, so no passphrase is needed to load it and the
    // file mode is its protection.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        *error = "cannot write the key as PEM";
        return false;
    }
    // Both texts are ready before anything touches the disk, so a conversion failure leaves no
    // file behind.
    const std::string pub = PublicPem(key.get());
    if (pub.empty()) {
        *error = "cannot write the public key as PEM";
        return false;
    }
    // The private file goes first; if the public one then fails, the private one is removed again
    // so that a retry isn't stopped by the existence check.
    if (!WriteSecret(file, BioText(bio.get()), error)) return false;
    if (!Packer::WriteOutput(pubFile, engine::Bytes(pub.begin(), pub.end()), error)) {
        ::unlink(file.c_str());
        return false;
    }
    return true;
}

std::optional<SigningKey> SigningKey::Load(const std::string& file, std::string* error) {
    const auto bytes = pack::ReadWhole(file);
    if (!bytes) {
        *error = "cannot read the signing key " + file;
        return std::nullopt;
    }
    SigningKey k;
    k.privatePem_.assign(bytes->begin(), bytes->end());
    const KeyPtr key = ReadPrivate(k.privatePem_);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
        *error = file + " holds no Ed25519 private key in PEM form";
        return std::nullopt;
    }
    // The public half is derived from the private key, so the ".pub" file isn't needed and cannot
    // disagree.
    k.publicPem_ = PublicPem(key.get());
    if (k.publicPem_.empty()) {
        *error = "cannot take the public key of " + file;
        return std::nullopt;
    }
    return k;
}

std::optional<engine::Bytes> SigningKey::Sign(const engine::Bytes& bytes, std::string* error) const {
    const KeyPtr key = ReadPrivate(privatePem_);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    engine::Bytes signature(hotupdate::ListSignature::kSize);
    size_t length = signature.size();
    // Ed25519 takes no separate digest, hence the null digest argument, and signs the whole
    // message in one call. length goes in as the buffer's capacity and comes out as the bytes
    // written, so a different size counts as failure.
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature.data(), &length, bytes.data(), bytes.size()) != 1 ||
        length != signature.size()) {
        *error = "cannot sign";
        return std::nullopt;
    }
    return signature;
}

bool SigningKey::SignFile(const std::string& path, std::string* error) const {
    const auto bytes = pack::ReadWhole(path);
    if (!bytes) {
        *error = "cannot read " + path + " to sign it";
        return false;
    }
    // The signature covers the file's bytes as stored, so for a version list that is the
    // compressed form. Changing the file afterwards means signing it again.
    const auto signature = Sign(*bytes, error);
    if (!signature) {
        *error += " " + path;
        return false;
    }
    return Packer::WriteOutput(path + hotupdate::ListSignature::kSuffix, *signature, error);
}

}  // namespace kelm::tools
