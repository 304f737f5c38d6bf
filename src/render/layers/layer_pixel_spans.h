#pragma once

#include <cstddef>
#include <cstdint>

// The per-pixel rules that lay a 2D layer over a race picture, four pixels at a time: the
// picture's translucent wide views apply them to every pixel of the centred layer and the
// widescreen frame on every frame.
namespace tvn {

// For each i: c is layer[i] unless that is transparent, then frame[i]; a transparent c leaves
// out[i]; otherwise out[i] becomes c where alpha[i] is 80 and blendColour(c, out[i], alpha[i],
// 80) elsewhere. Passing the frame as the layer blends the frame alone. alpha[i] is at most 80.
void blendLayerSpan(const std::uint32_t* layer, const std::uint32_t* frame,
                    const std::uint8_t* alpha, std::uint32_t* out, std::size_t count);

// A frame pixel laid at a fixed alpha, as blendPreparedSpan takes it: alpha x channel + 40 in
// the 16-bit lanes of blue, green and red, 40 in the fourth.
std::uint64_t preparedFramePixel(std::uint32_t colour, std::uint32_t alpha);

// For each i: out[i] becomes blendColour(frame[i], out[i], alpha, 80), where prepared[i] is
// preparedFramePixel(frame[i], alpha); alpha is below 80.
void blendPreparedSpan(const std::uint64_t* prepared, std::uint32_t alpha, std::uint32_t* out,
                       std::size_t count);

// blendLayerSpan over sixteen pixels whose frame pixels are all there at one alpha below 80,
// prepared[i] being preparedFramePixel(frame[i], alpha[0]): where the layer is transparent,
// which over the cage's translucent rows it mostly is, the frame's prepared blend.
void blendFrameGroupSpan(const std::uint32_t* layer, const std::uint32_t* frame,
                         const std::uint8_t* alpha, const std::uint64_t* prepared,
                         std::uint32_t* out);

// For each i: c as above; out[i] becomes c unless c is transparent.
void copyLayerSpan(const std::uint32_t* layer, const std::uint32_t* frame, std::uint32_t* out,
                   std::size_t count);

// As copyLayerSpan where no frame pixel is transparent: out[i] becomes layer[i], or frame[i]
// where the layer is transparent.
void copyLayerOverFrameSpan(const std::uint32_t* layer, const std::uint32_t* frame,
                            std::uint32_t* out, std::size_t count);

// As copyLayerSpan of the layer alone, and leaves the layer transparent.
void moveLayerSpan(std::uint32_t* layer, std::uint32_t* out, std::size_t count);

// Sets every pixel of the span to value.
void fillPixelSpan(std::uint32_t* to, std::size_t count, std::uint32_t value);

// Makes the span transparent, so that a layer can be drawn on again.
void clearLayerSpan(std::uint32_t* layer, std::size_t count);

}  // namespace tvn
