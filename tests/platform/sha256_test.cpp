#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/hex.h"

namespace tvn::platform {
namespace {

struct Sha256Case {
    const char* name;
    std::string message;
    const char* digest;  // FIPS 180-2 test vectors and the well-known digest of no input
};

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

class Sha256Vectors : public testing::TestWithParam<Sha256Case> {};

TEST_P(Sha256Vectors, DigestMatchesPublishedValue) {
    const auto bytes = bytesOf(GetParam().message);
    EXPECT_EQ(hexFromBytes(sha256(bytes)), GetParam().digest);
    // The published digests are written in lowercase, as sha256Hex must be.
    EXPECT_EQ(sha256Hex(bytes), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    Fips180, Sha256Vectors,
    testing::Values(
        Sha256Case{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        Sha256Case{"Abc", "abc",
                   "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        Sha256Case{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        Sha256Case{"MillionA", std::string(1'000'000, 'a'),
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const testing::TestParamInfo<Sha256Case>& info) { return std::string(info.param.name); });

TEST(Sha256, DigestBytesAreInPublishedOrder) {
    // "abc" digest starts ba 78 16 bf and ends 00 15 ad: no word-wise byte swap.
    const auto digest = sha256(bytesOf("abc"));
    EXPECT_EQ(digest[0], 0xBA);
    EXPECT_EQ(digest[1], 0x78);
    EXPECT_EQ(digest[30], 0x15);
    EXPECT_EQ(digest[31], 0xAD);
}

}  // namespace
}  // namespace tvn::platform
