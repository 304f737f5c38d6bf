// The end-to-end scripts' measurements (tools/e2e-lib.sh):
//   tvn_e2e_check canvas CANVAS.png SHOT.png placed X Y W H drawn X Y W H canvas W
//     compares a canvas with the screenshot of the window showing it. Each canvas pixel is drawn
//     as a cell of the "drawn" rectangle (clipped to "placed"); the screen is sampled at the
//     cell's centre, where nearest-neighbour scaling leaves no doubt which pixel is shown.
//     Prints "differing D of N" and the first difference.
//   tvn_e2e_check pcm SOUND.raw [FROM]
//     prints "bytes B peak P nonzero N" for raw 16-bit little-endian samples: the file's size,
//     and the largest magnitude and the count of non-zero samples from byte FROM (default 0) on.
//   tvn_e2e_check pcm-seconds SOUND.raw FROM
//     prints "K PEAK" for each whole second of the sound from byte FROM on, a line each.
//   tvn_e2e_check page-text CANVAS.png [PITCH]
//     prints the text runs drawn on a page in the synthetic game's font, "Y X TEXT" a line; the
//     glyphs stand PITCH pixels apart (default 7, the menu pages; 8 in the race's message box).
//   tvn_e2e_check drive-plan
//     prints the tests' three-lap drive of the flat track as runs "MASK TICKS", a line each:
//     the race controls (up 1, down 2, left 4, right 8, fire 16) held for that many ticks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/png_golden.h"
#include "page_text.h"
#include "race/support/three_lap_drive.h"

namespace {

struct Rect {
    long x = 0;
    long y = 0;
    long width = 0;
    long height = 0;
};

int compareCanvas(int argc, char** argv) {
    // canvas CANVAS SHOT placed X Y W H drawn X Y W H canvas W
    if (argc != 16 || std::string(argv[4]) != "placed" || std::string(argv[9]) != "drawn" ||
        std::string(argv[14]) != "canvas") {
        std::fprintf(stderr,
                     "usage: tvn_e2e_check canvas CANVAS.png SHOT.png placed X Y W H drawn X Y W "
                     "H canvas W\n");
        return 2;
    }
    tvn::fixtures::PngPicture canvas;
    tvn::fixtures::PngPicture shot;
    if (!tvn::fixtures::readPng(argv[2], canvas) || !tvn::fixtures::readPng(argv[3], shot)) {
        std::fprintf(stderr, "tvn_e2e_check: cannot read %s or %s\n", argv[2], argv[3]);
        return 2;
    }
    const Rect placed{std::atol(argv[5]), std::atol(argv[6]), std::atol(argv[7]),
                      std::atol(argv[8])};
    const Rect drawn{std::atol(argv[10]), std::atol(argv[11]), std::atol(argv[12]),
                     std::atol(argv[13])};
    if (std::atol(argv[15]) != static_cast<long>(canvas.width) || drawn.width <= 0 ||
        drawn.height <= 0) {
        std::fprintf(stderr, "tvn_e2e_check: the frame does not describe this canvas\n");
        return 2;
    }
    long compared = 0;
    long differing = 0;
    std::string first;
    for (long y = 0; y < static_cast<long>(canvas.height); ++y) {
        for (long x = 0; x < static_cast<long>(canvas.width); ++x) {
            // Centre of the cell in half pixels: (2x + 1) * W / (2 * canvas width).
            const long sx = drawn.x + (2 * x + 1) * drawn.width / (2 * canvas.width);
            const long sy = drawn.y + (2 * y + 1) * drawn.height / (2 * canvas.height);
            if (sx < placed.x || sx >= placed.x + placed.width || sy < placed.y ||
                sy >= placed.y + placed.height) {
                continue;  // clipped away: not on the screen
            }
            if (sx < 0 || sy < 0 || sx >= static_cast<long>(shot.width) ||
                sy >= static_cast<long>(shot.height)) {
                continue;
            }
            ++compared;
            const std::uint32_t expected = canvas.pixels[y * canvas.width + x];
            const std::uint32_t actual = shot.pixels[sy * shot.width + sx];
            if (expected != actual) {
                if (differing == 0) {
                    char text[160];
                    std::snprintf(text, sizeof text,
                                  "(first at canvas (%ld, %ld), screen (%ld, %ld): canvas "
                                  "0x%06X, screen 0x%06X)",
                                  x, y, sx, sy, static_cast<unsigned>(expected),
                                  static_cast<unsigned>(actual));
                    first = text;
                }
                ++differing;
            }
        }
    }
    std::printf("differing %ld of %ld%s%s\n", differing, compared, first.empty() ? "" : " ",
                first.c_str());
    return compared > 0 ? 0 : 1;
}

std::vector<char> fileBytes(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
}

long magnitudeAt(const std::vector<char>& bytes, std::size_t i) {
    const auto sample = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i])) |
        static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i + 1]) << 8));
    return sample < 0 ? -static_cast<long>(sample) : sample;
}

int summarisePcm(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: tvn_e2e_check pcm SOUND.raw [FROM]\n");
        return 2;
    }
    const std::size_t from = argc == 4 ? std::strtoul(argv[3], nullptr, 10) & ~std::size_t{1} : 0;
    const std::vector<char> bytes = fileBytes(argv[2]);
    long peak = 0;
    long nonzero = 0;
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
        const long magnitude = magnitudeAt(bytes, i);
        peak = magnitude > peak ? magnitude : peak;
        nonzero += magnitude != 0 ? 1 : 0;
    }
    std::printf("bytes %zu peak %ld nonzero %ld\n", bytes.size(), peak, nonzero);
    return 0;
}

// One line "K PEAK" for each whole second of sound (192,000 bytes of 48 kHz 16-bit stereo) from
// byte FROM on: a silent stretch shows as a second whose peak is 0.
int printPcmSeconds(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tvn_e2e_check pcm-seconds SOUND.raw FROM\n");
        return 2;
    }
    constexpr std::size_t kSecondBytes = 192'000;
    const std::size_t from = std::strtoul(argv[3], nullptr, 10) & ~std::size_t{1};
    const std::vector<char> bytes = fileBytes(argv[2]);
    for (std::size_t k = 0; from + (k + 1) * kSecondBytes <= bytes.size(); ++k) {
        long peak = 0;
        for (std::size_t i = from + k * kSecondBytes; i < from + (k + 1) * kSecondBytes; i += 2) {
            const long magnitude = magnitudeAt(bytes, i);
            peak = magnitude > peak ? magnitude : peak;
        }
        std::printf("%zu %ld\n", k, peak);
    }
    return 0;
}

int printPageText(int argc, char** argv) {
    const std::uint32_t pitch = argc == 4 ? static_cast<std::uint32_t>(std::atoi(argv[3])) : 7;
    if ((argc != 3 && argc != 4) || pitch < 7 || pitch > 16) {
        std::fprintf(stderr, "usage: tvn_e2e_check page-text CANVAS.png [PITCH 7..16]\n");
        return 2;
    }
    tvn::fixtures::PngPicture page;
    if (!tvn::fixtures::readPng(argv[2], page)) {
        std::fprintf(stderr, "tvn_e2e_check: cannot read %s\n", argv[2]);
        return 2;
    }
    for (const tvn::e2e::PageText& run : tvn::e2e::readPageText(page, pitch)) {
        std::printf("%u %u %s\n", run.y, run.x, run.text.c_str());
    }
    return 0;
}

int printDrivePlan(int argc) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tvn_e2e_check drive-plan\n");
        return 2;
    }
    const std::vector<std::uint32_t> controls = tvn::test::threeLapDriveControls();
    for (std::size_t start = 0; start < controls.size();) {
        std::size_t end = start;
        while (end < controls.size() && controls[end] == controls[start]) {
            ++end;
        }
        std::printf("%u %zu\n", controls[start], end - start);
        start = end;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "canvas") {
        return compareCanvas(argc, argv);
    }
    if (command == "pcm") {
        return summarisePcm(argc, argv);
    }
    if (command == "pcm-seconds") {
        return printPcmSeconds(argc, argv);
    }
    if (command == "page-text") {
        return printPageText(argc, argv);
    }
    if (command == "drive-plan") {
        return printDrivePlan(argc);
    }
    std::fprintf(stderr,
                 "usage: tvn_e2e_check canvas ... | pcm SOUND.raw [FROM] | pcm-seconds SOUND.raw "
                 "FROM | page-text CANVAS.png [PITCH] | drive-plan\n");
    return 2;
}
