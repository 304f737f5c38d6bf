// Writes the synthetic test disk of a release to a file and prints the configure settings that
// make a build accept both synthetic releases, e.g.
//   tvn_synthetic_disk /tmp/synthetic.adf
// prints "-DTVN_MORVATH_DISK_SHA256=... -DTVN_MORVATH_PAYLOAD_SHA256=... ...".
// Such a build is for end-to-end tests only; a player's build never holds these digests.
#include <cstdio>
#include <exception>

#include "fixtures/file_bytes.h"
#include "fixtures/synthetic_disk.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tvn_synthetic_disk OUTPUT.adf\n");
        return 2;
    }
    try {
        tvn::fixtures::writeFileBytes(argv[1], tvn::fixtures::buildSyntheticAdf());
        const auto variants = tvn::fixtures::syntheticDiskVariants();
        const char* names[] = {"MORVATH", "SALTMIRE"};
        for (std::size_t i = 0; i < variants.size(); ++i) {
            std::printf("-DTVN_%s_DISK_SHA256=%s -DTVN_%s_PAYLOAD_SHA256=%s ", names[i],
                        variants[i].diskSha256.c_str(), names[i],
                        variants[i].payloadSha256.c_str());
        }
        std::printf("\n");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tvn_synthetic_disk: %s\n", error.what());
        return 1;
    }
}
