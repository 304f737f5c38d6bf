/*
 * Builds ghost file names from attempt identities, recognises such names, and hashes ghost
 * contents. Both categories share one name test and differ in the extension they pass.
 */
#include "records/hall/hall_ghost_names.h"

#include <algorithm>
#include <stdexcept>

#include "common/hex.h"
#include "platform/sha256.h"

namespace tvn::runtime {

namespace {

constexpr std::size_t kHexDigits = 32;

bool isGhostFileName(std::string_view name, std::string_view extension) {
    // substr throws when its start lies past the end, so shorter names must leave first. A name of
    // exactly 32 characters gives an empty rest, which the extension test refuses.
    if (name.size() < kHexDigits) {
        return false;
    }
    const std::string_view rest = name.substr(kHexDigits);
    // The whole rest is compared, so ".tvn-hghost.tmp" passes while ".tvn-hghost.tmp.tmp" and
    // ".tvn-hghost2" do not.
    if (rest != extension &&
        !(rest.starts_with(extension) && rest.substr(extension.size()) == ".tmp")) {
        return false;
    }
    // Capital digits are refused, so "AB" in place of "ab" makes the name foreign.
    return std::ranges::all_of(name.substr(0, kHexDigits), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

}  // namespace

std::string hallGhostFileName(const AttemptIdentity& attempt) {
    return hexFromBytes(attempt) + ".tvn-hghost";
}

std::string enhancedHallGhostFileName(const AttemptIdentity& attempt) {
    return hexFromBytes(attempt) + ".tvn-eghost";
}

bool isHallGhostFileName(std::string_view name) {
    return isGhostFileName(name, ".tvn-hghost");
}

bool isEnhancedHallGhostFileName(std::string_view name) {
    return isGhostFileName(name, ".tvn-eghost");
}

HallGhostDigest hallGhostDigest(std::span<const std::uint8_t> bytes) {
    try {
        return platform::sha256(bytes);
    } catch (const std::runtime_error&) {
        // The platform reports every provider failure alike; opening and hashing are one step
        // here.
        throw std::runtime_error("Cannot hash Hall ghost");
    }
}

}  // namespace tvn::runtime
