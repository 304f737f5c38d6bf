/*
 * Computes a SHA-256 digest with OpenSSL's EVP calls, which must run in the order init, update,
 * final.
 */
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "platform/sha256.h"

namespace tvn::platform {

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
    // Frees the context on return and on the throw below.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    Sha256Digest digest{};
    unsigned int length = 0;
    // The chain stops at the first failure, so a null context does not reach the calls.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size()) {
        throw std::runtime_error("Windows SHA-256 validation failed");
    }
    return digest;
}

}  // namespace tvn::platform
