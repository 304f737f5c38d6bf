/*
 * Builds the scenes that the near-track tests draw and turns painted results into text for
 * comparison. One synthetic payload is loaded into a memory image, from which the track data and
 * mesh are read; image, mesh and mountains are made on first use and then kept. nearSceneAt copies
 * them into a fresh NearScene, so a test may change its scene without touching another's. The dump
 * functions write draw commands as lines, which compareWithGolden checks against stored files.
 */
#include "render/near_track_frame_scene.h"

#include <memory>
#include <sstream>
#include <stdexcept>

#include "fixtures/synthetic_disk.h"
#include "fixtures/text_golden.h"
#include "gamedata/chip_ram_build.h"
#include "race/track/observer_transform_builder.h"
#include "race/track/original_track_loading.h"
#include "race/track/track_progress.h"
#include "render/far/mountains.h"

namespace tvn::render_test {
namespace {

const std::vector<std::uint8_t>& payload() {
    static const std::vector<std::uint8_t> bytes = fixtures::buildSyntheticPayload();
    return bytes;
}

const ChipRamImage& lapImage() {
    static const std::unique_ptr<ChipRamImage> image = [] {
        auto prepared = loadPreparedImage(payload());
        prepared->writeLong(0x625A2, 0);
        prepared->writeByte(0x1C9D0, 0);
        loadOriginalTrack(*prepared, 0);
        return prepared;
    }();
    return *image;
}

// The generated sections as the image holds them: 14 bytes from 0x7ABDA up to the long at
// 0x66102, flag byte, segment byte, then x0, z0, y0, x1, z1, y1.
TrackMeshSource lapMeshSource(const ChipRamImage& image) {
    TrackMeshSource source;
    source.segmentCount = image.readByte(0x1CA1A);
    for (std::uint32_t i = 0; i < 100; ++i) {
        source.segmentCells[i] = image.readByte(0x1C588 + i);
        source.farLimits[i] = image.readByte(0x65E70 + i);
    }
    const std::uint32_t end = image.readLong(0x66102);
    // The end address is exclusive and only whole records are read: an end 30 bytes after 0x7ABDA
    // gives two sections, and an end at 0x7ABDA gives none.
    for (std::uint32_t at = 0x7ABDA; at + 14 <= end; at += 14) {
        const auto word = [&](std::uint32_t k) {
            return static_cast<std::int16_t>(image.readWord(at + 2 + 2 * k));
        };
        // The first two bytes change places here: the segment byte at offset 1 is passed before
        // the flag byte at offset 0. word(5) reads bytes 12 and 13, the last of the record.
        source.sections.push_back(TrackCrossSection{image.readByte(at + 1), image.readByte(at),
                                                    word(0), word(1), word(2), word(3), word(4),
                                                    word(5)});
    }
    return source;
}

// The lap's stream rebuilt with the stream origin words at 0, so that every section holds its
// road edges inside its own cell.
const TrackMeshSource& lapMesh() {
    static const TrackMeshSource source = [] {
        // Working on a copy leaves lapImage, and the track data read from it, with the stream
        // origins it was loaded with.
        auto image = std::make_unique<ChipRamImage>(lapImage());
        image->writeWord(0x1BB22, 0);
        image->writeWord(0x1BB26, 0);
        buildGeneratedTrackStream(*image, 0);
        return lapMeshSource(*image);
    }();
    return source;
}

const char* kindName(std::uint8_t kind) {
    switch (kind) {
        case 0:
            return "sideA";
        case 1:
            return "sideB";
        case 2:
            return "road";
        default:
            return "car";
    }
}

}  // namespace

NearScene nearSceneAt(std::uint32_t x, std::uint32_t z, std::uint16_t heading, std::uint16_t pitch,
                      const NearViewPadding& view) {
    const ChipRamImage& image = lapImage();
    NearScene scene;
    scene.track = readTrackProgressData(image);
    TrackProgressState head = readNearTrackFrameInputs(image);
    head.worldX = x;
    head.worldY = 0x00100000;
    head.worldZ = z;
    // The step must see the new world position, so it runs after the three assignments, and
    // whatever is taken from head below comes after it. Without a successful step the head block
    // would not describe the observer's place on the lap.
    if (!stepTrackProgress(scene.track, {pitch, heading, 0, 0}, head)) {
        throw std::logic_error("scene observer is off the lap");
    }
    // The camera gets the same position and angles as the progress step, so that transform and
    // head block describe one observer.
    const ObserverCameraWords camera{x, 0x00100000, z, pitch, heading, 0, 0};
    scene.inputs.head = head;
    scene.inputs.transform = buildObserverTransform(camera, readQuarterCosineTable(image));
    scene.inputs.painter.sideChoice = head.edgeFlags;
    scene.inputs.painter.edgeOffset = static_cast<std::int16_t>(head.edgeOffset);
    scene.inputs.painter.sidePalette = 7;
    scene.inputs.painter.sidePaletteAlternate = 8;
    // The lap's segments end at 19, so 99 stands for no opponent until a test puts in a segment of
    // the lap.
    scene.inputs.opponentSegment = 99;
    scene.mesh = lapMesh();
    // Going backwards lets the first section of a segment write last and win: flags 1, 2, 3 in
    // stream order are stored as 3, 2, 1, leaving 1. A segment without sections keeps 0.
    for (auto section = scene.mesh.sections.rbegin(); section != scene.mesh.sections.rend();
         ++section) {
        scene.linkFlags[section->segment] = section->sectionFlags;
    }
    static const MountainSet mountains = parseMountains(payload());
    scene.mountains = mountains;
    scene.heading = heading;
    scene.state.startSegment = image.readByte(0x1CA1C);
    scene.state.padX = view.padX;
    scene.state.padTop = view.padTop;
    scene.state.padBottom = view.padBottom;
    return scene;
}

OpponentViewRecord opponentAhead() {
    OpponentViewRecord record;
    record.bodyHeight0 = record.bodyHeight1 = record.bodyHeight2 = record.bodyHeight3 =
        512;                                             // on the road
    // In an unsigned word -100 is held as 65,436, which is -100 again when the word is read as
    // signed.
    record.cornerX5 = static_cast<std::uint16_t>(-100);  // corner x offsets
    record.cornerX8 = static_cast<std::uint16_t>(-100);
    record.cornerX7 = 100;
    record.cornerX10 = 100;
    record.cornerZ5 = 1500;  // corner z offsets
    record.cornerZ8 = 1800;
    record.cornerZ7 = 1500;
    record.cornerZ10 = 1800;
    record.trackHeight0 = record.trackHeight1 = record.trackHeight2 = 400;  // body
    record.carDistance = 500;                                               // distance
    record.opponentLateralWord = 100;                                       // near word: roof shown
    return record;
}

std::string dumpTrackDrawList(const TrackDrawList& list) {
    std::ostringstream out;
    // The byte fields go through int{} because a stream would print them as characters.
    out << "# entries " << list.entryCount << " opponentQueueOffset " << list.opponentQueueOffset
        << " next " << int{list.nextSegment} << " horizonFlag " << int{list.horizonFlag}
        << "\n# fill near " << list.nearFillTotal << " far " << list.farFillTotal << " horizon "
        << list.horizonFillTotal << " total " << list.fillTotal << "\n# opponent pending "
        << list.pendingOpponentOffset << " passRan " << int{list.opponentPassRan} << " drawn "
        << int{list.opponentDrawn} << "\n";
    out << dumpNearCommands(list.commands);
    return out.str();
}

std::string dumpNearCommands(const std::vector<NearTrackDrawCommand>& commands) {
    std::ostringstream out;
    for (const NearTrackDrawCommand& command : commands) {
        // A finished line reads like: fill road c5 96>64 seg 1 2 : [3.1 10,20-30,40], where 3.1 is
        // slot 1 of queue block 3.
        out << (command.lineOnly != 0 ? "line " : "fill ") << kindName(command.kind) << " c"
            << int{command.colour} << " " << command.fromOffset << ">" << command.toOffset;
        if (!command.segments.empty()) {
            out << " seg";
            for (std::uint8_t segment : command.segments) {
                out << " " << int{segment};
            }
        }
        if (!command.depthQuads.empty()) {
            out << " quads " << command.depthQuads.size();
        }
        out << " :";
        for (const NearPolygonSlot& slot : command.slots) {
            out << " [";
            // The order of these tests matters: slot number 255 is a border whatever its offset,
            // and 0xFFFF has to be caught before the division, which would print it as block 2047.
            if (slot.slotNumber == 255) {
                out << "border";
            } else if (slot.queueOffset == 0xFFFF) {
                out << "car";
            } else {
                out << slot.queueOffset / 32 << "." << int{slot.slotNumber};
            }
            out << " " << slot.clippedA.x << "," << slot.clippedA.y << "-" << slot.clippedB.x << ","
                << slot.clippedB.y << "]";
        }
        out << "\n";
    }
    return out.str();
}

std::string compareWithGolden(const std::string& name, const std::string& text) {
    return fixtures::compareWithTextGolden(std::string(TVN_RENDER_GOLDEN_DIR) + "/" + name + ".txt",
                                           text);
}

}  // namespace tvn::render_test
