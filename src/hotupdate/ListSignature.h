#pragma once
// The Ed25519 signature of a version list: what lets a downloaded code unit run.
//
// The signature is a detached file beside the list ("cur/version_list.sig" beside
// "cur/version_list", "Bundles/version_list_<v>.sig" in the app package): the 64 raw
// bytes of Ed25519 over the list's bytes as stored (gzip). The key that checks it is the
// app package's "update_key.pub", a PEM public key, so a client trusts only lists signed
// by whoever holds the matching private key.
#include <span>
#include <string>
#include <string_view>

#include "engine/io/ByteStream.h"

namespace kelm::hotupdate {

class ListSignature {
public:
    // The public key file in the app package.
    static constexpr const char* kPublicKeyFile = "update_key.pub";
    // The signature file is the list's path with this appended.
    static constexpr const char* kSuffix = ".sig";
    static constexpr size_t kSize = 64;

    // Whether signature is the Ed25519 signature of list under the PEM public key; false
    // with *why set otherwise (a bad key, a signature of the wrong size, a mismatch).
    static bool Verify(std::span<const uint8_t> list, std::span<const uint8_t> signature, std::string_view publicKeyPem,
                       std::string* why);
    // The same against the app package's key; a missing key file is a failure.
    static bool VerifyWithAppKey(std::span<const uint8_t> list, std::span<const uint8_t> signature, std::string* why);
};

}  // namespace kelm::hotupdate
