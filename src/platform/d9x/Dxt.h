// DXT1–DXT5 block compression, as the public block format describes it.
//
// A block covers 4×4 pixels, row by row. DXT1: two R5G6B5 end colours and 2-bit indices;
// when the first colour is not above the second the block has three colours and index 3 is
// transparent black. DXT2/DXT3: 4-bit explicit alpha before a four-colour block. DXT4/DXT5:
// two 8-bit end alphas and 3-bit indices before a four-colour block. DXT2 and DXT4 hold
// colours premultiplied by alpha; decoding divides it out again and encoding multiplies it in.
//
// The encoder fits the end colours along the block's main colour axis and picks the nearest
// palette entry per pixel; DXT1 switches to the three-colour mode when a pixel's alpha is
// below 128.
#pragma once

#include <cstdint>

#include "platform/d9/D3D9Types.h"

namespace platform::d9x {

// 8 for DXT1, 16 for DXT2–5, 0 for anything else.
std::uint32_t DxtBlockBytes(d9::D3DFORMAT format);

void DecodeDxtBlock(d9::D3DFORMAT format, const std::uint8_t* block, d9::D3DCOLOR out[16]);
void EncodeDxtBlock(d9::D3DFORMAT format, const d9::D3DCOLOR pixels[16], std::uint8_t* block);

// Decodes a width × height image (rows of blocks `sourcePitch` bytes apart) into A8R8G8B8
// pixels `outPitch` pixels apart; partial blocks at the right and bottom edges are cut.
void DecodeDxtImage(d9::D3DFORMAT format, const std::uint8_t* source, std::uint32_t sourcePitch, std::uint32_t width,
                    std::uint32_t height, d9::D3DCOLOR* out, std::uint32_t outPitch);
// Encodes the other way; edge blocks repeat the last row and column.
void EncodeDxtImage(d9::D3DFORMAT format, const d9::D3DCOLOR* pixels, std::uint32_t pixelPitch, std::uint32_t width,
                    std::uint32_t height, std::uint8_t* out, std::uint32_t outPitch);

} // namespace platform::d9x
