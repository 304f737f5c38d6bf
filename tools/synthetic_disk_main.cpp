// Writes the synthetic test disk of a release, or a generated payload variant's disk, to a file
// and prints the configure settings that make a build accept it, e.g.
//   tvn_synthetic_disk /tmp/synthetic.adf
//   tvn_synthetic_disk /tmp/variant.adf 5
// print "-DTVN_MORVATH_DISK_SHA256=... -DTVN_MORVATH_PAYLOAD_SHA256=... ...". With a seed the
// Morvath row holds the variant's digests (the Saltmire row stays the synthetic second release)
// and the variant's one-line description goes to standard error. Such a build is for
// end-to-end tests only; a player's build never holds these digests.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "fixtures/file_bytes.h"
#include "fixtures/payload_variants.h"
#include "fixtures/synthetic_disk.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tvn_synthetic_disk OUTPUT.adf [SEED]\n");
        return 2;
    }
    try {
        std::uint32_t seed = 0;
        if (argc == 3) {
            const std::string text = argv[2];
            std::size_t used = 0;
            const unsigned long value = std::stoul(text, &used, 0);
            if (used != text.size() || value > 0xFFFFFFFFul) {
                std::fprintf(stderr, "tvn_synthetic_disk: the seed must be a number\n");
                return 2;
            }
            seed = static_cast<std::uint32_t>(value);
            std::fprintf(stderr, "%s\n", tvn::fixtures::describeVariant(seed).c_str());
        }
        tvn::fixtures::writeFileBytes(argv[1], tvn::fixtures::buildVariantAdf(seed));
        const auto variants = tvn::fixtures::variantDiskVariants(seed);
        const char* names[] = {"MORVATH", "SALTMIRE"};
        for (std::size_t i = 0; i < variants.size(); ++i) {
            std::printf("-DTVN_%s_DISK_SHA256=%s -DTVN_%s_PAYLOAD_SHA256=%s ", names[i],
                        variants[i].diskSha256.c_str(), names[i],
                        variants[i].payloadSha256.c_str());
        }
        std::printf("\n");
        return 0;
    } catch (const std::invalid_argument&) {
        std::fprintf(stderr, "tvn_synthetic_disk: the seed must be a number\n");
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tvn_synthetic_disk: %s\n", error.what());
        return 1;
    }
}
