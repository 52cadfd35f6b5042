#pragma once
// The Ed25519 key that signs version lists. The private key stays with whoever builds
// updates (a PEM file given to kelm-pack); the app package carries the public half as
// "update_key.pub", and the client loads a downloaded code unit only under a list it signs.
#include <optional>
#include <string>

#include "engine/io/ByteStream.h"

namespace kelm::tools {

class SigningKey {
public:
    // Writes a new private key to file (PKCS#8 PEM, readable by its owner only) and its
    // public key to file + ".pub" (PEM). An existing file is never overwritten.
    static bool Generate(const std::string& file, std::string* error);

    // The key in a private key file; nullopt with *error when it is no Ed25519 key.
    static std::optional<SigningKey> Load(const std::string& file, std::string* error);

    // The PEM public key, as the app package carries it.
    const std::string& publicKeyPem() const { return publicPem_; }
    // The detached signature of bytes (64 bytes).
    std::optional<engine::Bytes> Sign(const engine::Bytes& bytes, std::string* error) const;
    // Signs the file at path into path + ".sig", replacing it atomically.
    bool SignFile(const std::string& path, std::string* error) const;

private:
    std::string privatePem_;
    std::string publicPem_;
};

}  // namespace kelm::tools
