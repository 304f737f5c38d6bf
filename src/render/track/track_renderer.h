#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "race/track/observer_transform.h"
#include "render/far/mountains_projection.h"
#include "render/near/near_command_depth.h"
#include "render/track/track_draw_list.h"
#include "render/track/track_mesh.h"
#include "render/viewport/render_coordinates.h"
#include "render/viewport/render_viewport.h"

// The 3D area of a race picture: sky and ground split by the horizon, the mountains, the road
// mesh with its side walls through a depth buffer, then the original-form draw commands of the
// far track, near track and opponent in painter order.
namespace tvn {

// What a pixel of the 3D area shows, as the ghost car's compositing needs to know it.
enum class SurfaceKind : std::uint8_t { none = 0, road = 1, side = 2, mountain = 3, car = 4 };

// The per-pixel state one picture leaves behind, W x H in row order. Reused from picture to
// picture; every call resizes and clears it.
// A visible edge of a near command and the rows whose centres it crosses, first to end.
struct NearSlotRows {
    std::int32_t first = 0;
    std::int32_t end = 0;
    const NearPolygonSlot* slot = nullptr;
};

struct TrackRenderer {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<float> depth;               // inverse view depth, larger is nearer, 0 empty
    std::vector<std::uint8_t> surfaceMask;  // SurfaceKind
    std::vector<std::uint8_t> lineMask;     // 1 where a line-only command painted last
    // Each box holds every value other than 0 the drawing left in its buffer: depth comes only
    // from the road mesh and the ghost's depth step, surfaces from the mountains and the
    // track's fills, line marks from a few line commands, each in a part of the picture, so the
    // next call clears only these boxes. The whole buffer until a call has drawn.
    ViewportBox depthWritten;
    ViewportBox surfaceWritten;
    ViewportBox lineWritten;
    NearRayCache nearRays;                   // the pixel rays of the ghost's depth step
    std::vector<NearSlotRows> nearSlotRows;  // the near fill's edges, reused from fill to fill
};

// The 16 values every pixel is painted with: colours 0xRRGGBB, or the indices themselves when
// a palette picture is made.
using RenderPalette = std::array<std::int32_t, 16>;

struct TrackViewScene {
    const TrackMesh& mesh;
    const std::vector<SidewallQuad>& sidewalls;
    const MountainProjection& mountains;
    const ObserverTransform& observer;
    PolarTables tables;
    const RenderPalette& palette;
    const TrackDrawList* drawList = nullptr;  // none: the mesh paints the whole road
};

// The ghost car's share of one call: near commands then also write depth, where the coverage
// (when given, W x H) is above 0. The coverage is 0 outside the box.
struct TrackViewGhost {
    bool present = false;
    std::optional<std::span<const float>> coverage;
    ViewportBox box;
};

// Paints the 3D area into `canvas` (rowWidth x 200). Fails with std::invalid_argument on a bad
// viewport ("Invalid render viewport padding", "Invalid render viewport height"), a canvas of
// another size ("Renderer background dimensions do not match its viewport"), a coverage of
// another size ("Track depth mask does not match viewport"), all before anything is written;
// later with "Invalid mountain polygon", "Invalid sidewall palette index", "Near command palette
// index outside range" (std::invalid_argument) and "Road face index outside mesh"
// (std::out_of_range), leaving a partly painted canvas.
void renderTrackView(TrackRenderer& renderer, const TrackViewScene& scene,
                     std::span<std::uint32_t> canvas, const RenderViewport& viewport,
                     const TrackViewGhost& ghost = {});

// Gives the renderer's buffers the size of `viewport`, cleared, as a race begins: its first
// picture in that viewport or a smaller one then neither allocates nor clears whole buffers.
void prepareTrackRenderer(TrackRenderer& renderer, const RenderViewport& viewport);

}  // namespace tvn
