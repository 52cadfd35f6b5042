#include "hotupdate/ListSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <optional>

#include "core/EntranceUtil.h"

namespace kelm::hotupdate {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

KeyPtr ReadPublicKey(std::string_view pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    if (!bio) return KeyPtr(nullptr, &EVP_PKEY_free);
    return KeyPtr(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
}

}  // namespace

bool ListSignature::Verify(std::span<const uint8_t> list, std::span<const uint8_t> signature,
                           std::string_view publicKeyPem, std::string* why) {
    const KeyPtr key = ReadPublicKey(publicKeyPem);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
        *why = "the public key is not an Ed25519 key in PEM form";
        return false;
    }
    if (signature.size() != kSize) {
        *why = "the signature has " + std::to_string(signature.size()) + " bytes, not " + std::to_string(kSize);
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 signs the message itself: one-shot, no digest of our own.
    const bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
                    EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), list.data(), list.size()) == 1;
    if (!ok) *why = "the signature does not match the list under the app's key";
    return ok;
}

bool ListSignature::VerifyWithAppKey(std::span<const uint8_t> list, std::span<const uint8_t> signature,
                                     std::string* why) {
    std::optional<engine::Bytes> key;
    try {
        key = core::EntranceUtil::LoadInAppFileBytes(kPublicKeyFile);
    } catch (const std::exception& e) {
        *why = std::string("the app's ") + kPublicKeyFile + " cannot be read: " + e.what();
        return false;
    }
    if (!key) {
        *why = std::string("the app package has no ") + kPublicKeyFile;
        return false;
    }
    return Verify(list, signature, std::string_view(reinterpret_cast<const char*>(key->data()), key->size()), why);
}

}  // namespace kelm::hotupdate
