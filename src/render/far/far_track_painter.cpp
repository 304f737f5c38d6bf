/*
 * Turns the far queue into a list of draw commands, farthest block first, so that nearer faces are
 * painted over farther ones. Each step pairs a block with the one 32 bytes before it and builds
 * three faces from their queued edges, or from the cut outlines if the frame holds a clipped piece
 * for that block. The caller's callback is run between the faces and gets the same command list,
 * so whatever it appends takes its place in the painting order.
 */
#include "render/far/far_track_painter.h"

#include "render/track/track_face_colours.h"

namespace tvn {
namespace {

// `block` is a byte offset into the queue, not an index; blockAt divides it by 32, so 96 means
// entry 3.
struct SlotRef {
    std::uint32_t block;
    int slot;
};

// Paints one step of the queue. It needs b of at least 32, since d_ is unsigned and would wrap
// below that; paintFarQueue's loop condition ensures it.
class FarSpanPainter {
public:
    FarSpanPainter(std::vector<NearTrackDrawCommand>& commands, const FarTrackFrame& frame,
                   const NearPainterRecord& record, std::uint32_t b)
        : commands_(commands),
          frame_(frame),
          record_(record),
          b_(b),
          d_(b - 32),
          clipped_(frame.clippedPieceAt(b)) {}

    // Slot 4 of each block is the upright at its own end; slots 2 and 0 of the farther block are
    // the top and the foot between them. Side B does the same with slots 5, 3 and 1.
    void sideA() { piece(0, sideColour(), {{{b_, 2}, {b_, 4}, {b_, 0}, {d_, 4}}}); }
    void sideB() { piece(1, sideColour(), {{{b_, 3}, {d_, 5}, {b_, 1}, {b_, 5}}}); }
    void road() {
        const NearQueueBlock& block = blockAt(b_);
        piece(2, roadFaceColour(block.segment, block.pointFlags),
              {{{b_, 6}, {b_, 1}, {b_, 0}, {d_, 6}}});
        // A cut piece brings its own cross line, shortened to the part in sight. The line is
        // appended after the road face so that it shows on top, and it does not depend on that
        // face having been drawn.
        const NearPolygonSlot& cross = clipped_ != nullptr ? clipped_->crossLine : block.slots[6];
        if ((block.pointFlags & 1) != 0 && cross.visible != 0) {
            NearTrackDrawCommand line;
            line.lineOnly = 1;
            line.kind = 2;
            line.colour = 15;
            line.fromOffset = static_cast<std::uint16_t>(b_);
            line.toOffset = static_cast<std::uint16_t>(d_);
            line.slots = {cross};
            commands_.push_back(std::move(line));
        }
    }

private:
    const NearQueueBlock& blockAt(std::uint32_t offset) const {
        return frame_.blocks.at(offset / 32);
    }

    std::uint8_t sideColour() const {
        const TrackSidePalette palette{record_.sidePalette, record_.sidePaletteAlternate, 0};
        return sideFaceColour(blockAt(b_).segment, palette, false);
    }

    // The quad of the four queued slots, or the piece's outline cut at depth 1.
    void piece(std::uint8_t kind, std::uint8_t colour, const std::array<SlotRef, 4>& refs) {
        // `kind` doubles as the index into the cut outlines, so 0, 1 and 2 must stay in the order
        // side A, side B, road that the cutter stores.
        if (clipped_ != nullptr) {
            fill(kind, colour, clipped_->outlines[kind]);
            return;
        }
        std::vector<NearPolygonSlot> slots;
        for (const SlotRef& ref : refs) {
            slots.push_back(blockAt(ref.block).slots[ref.slot]);
        }
        fill(kind, colour, slots);
    }

    // One edge with `visible` 0 drops the whole face. The flags are ANDed, so a face is also
    // dropped when all its edges share a border bit: 1, 1, 3, 1 leaves 1 and drops it, while 1, 2,
    // 1, 1 leaves 0 and keeps it.
    void fill(std::uint8_t kind, std::uint8_t colour, const std::vector<NearPolygonSlot>& slots) {
        NearTrackDrawCommand command;
        std::uint8_t shared = 0x0F;
        for (const NearPolygonSlot& slot : slots) {
            if (slot.visible == 0) {
                return;
            }
            shared &= slot.flags;
        }
        if (slots.empty()) {
            return;  // nothing of the piece in sight
        }
        command.slots = slots;
        if ((shared & 0x0F) != 0) {
            return;  // every edge wholly beyond one border
        }
        command.kind = kind;
        command.colour = colour;
        command.fromOffset = static_cast<std::uint16_t>(b_);
        command.toOffset = static_cast<std::uint16_t>(d_);
        command.segments = {blockAt(b_).segment};
        commands_.push_back(std::move(command));
    }

    std::vector<NearTrackDrawCommand>& commands_;
    const FarTrackFrame& frame_;
    const NearPainterRecord& record_;
    std::uint32_t b_;
    std::uint32_t d_;
    const FarClippedPiece* clipped_;
};

}  // namespace

void paintFarQueue(std::vector<NearTrackDrawCommand>& commands, const FarTrackFrame& frame,
                   const NearPainterRecord& record, const NearPainterSlotCallback& callback) {
    // The counter is signed so that an empty queue starts at -32 and ends at once. With ends 160
    // and 96, b takes 128 and 96, and the last step joins block 96 to block 64 of the near queue.
    for (std::int32_t b = std::int32_t{frame.farQueueEnd} - 32; b >= frame.nearQueueEnd && b > 31;
         b -= 32) {
        const auto d = static_cast<std::uint32_t>(b - 32);
        FarSpanPainter span(commands, frame, record, static_cast<std::uint32_t>(b));
        const auto slot = [&](NearTrackPainterSlot k) {
            if (callback) {
                callback(k, d, commands);
            }
        };
        // Later commands cover earlier ones. Unsplit, both sides go beneath the road; split, the
        // sign of edgeOffset picks the side painted after the road, with 0 counting as positive.
        // In the split orders the first slot stays next to side B and the second next to side A,
        // while the third follows the road in all three.
        if (record.splitSides == 0) {
            span.sideA();
            span.sideB();
            slot(NearTrackPainterSlot::first);
            slot(NearTrackPainterSlot::second);
            span.road();
            slot(NearTrackPainterSlot::third);
        } else if (record.edgeOffset < 0) {
            slot(NearTrackPainterSlot::first);
            span.sideB();
            span.road();
            slot(NearTrackPainterSlot::third);
            span.sideA();
            slot(NearTrackPainterSlot::second);
        } else {
            slot(NearTrackPainterSlot::second);
            span.sideA();
            span.road();
            slot(NearTrackPainterSlot::third);
            span.sideB();
            slot(NearTrackPainterSlot::first);
        }
    }
}

}  // namespace tvn
