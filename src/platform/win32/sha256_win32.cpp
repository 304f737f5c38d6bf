#include <windows.h>
// windows.h first: bcrypt.h relies on its types.
#include <bcrypt.h>

#include <limits>
#include <stdexcept>

#include "platform/sha256.h"

namespace tvn::platform {

namespace {

[[noreturn]] void fail() {
    throw std::runtime_error("Windows SHA-256 validation failed");
}

void check(NTSTATUS status) {
    if (!BCRYPT_SUCCESS(status)) {
        fail();
    }
}

// The provider and the hash are released on every path, the hash first.
class AlgorithmProvider {
public:
    AlgorithmProvider() {
        check(BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    }
    ~AlgorithmProvider() { BCryptCloseAlgorithmProvider(handle_, 0); }
    AlgorithmProvider(const AlgorithmProvider&) = delete;
    AlgorithmProvider& operator=(const AlgorithmProvider&) = delete;

    BCRYPT_ALG_HANDLE get() const { return handle_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

class Hash {
public:
    explicit Hash(const AlgorithmProvider& provider) {
        // No caller-supplied hash object and no secret: the provider allocates the object.
        check(BCryptCreateHash(provider.get(), &handle_, nullptr, 0, nullptr, 0, 0));
    }
    ~Hash() { BCryptDestroyHash(handle_); }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    BCRYPT_HASH_HANDLE get() const { return handle_; }

private:
    BCRYPT_HASH_HANDLE handle_ = nullptr;
};

}  // namespace

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
    // BCryptHashData takes a 32-bit length; nothing hashed here comes near that, and a larger
    // range is refused rather than split, so the digest always comes from one call.
    if (bytes.size() > std::numeric_limits<ULONG>::max()) {
        fail();
    }
    const AlgorithmProvider provider;
    const Hash hash(provider);
    // The input is only read; the parameter is merely not declared const.
    check(BCryptHashData(hash.get(), const_cast<PUCHAR>(bytes.data()),
                         static_cast<ULONG>(bytes.size()), 0));
    Sha256Digest digest{};
    check(BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0));
    return digest;
}

}  // namespace tvn::platform
