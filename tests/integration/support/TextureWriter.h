// Writers of the texture records a data set holds: a surface of one solid colour (a picture
// the interface draws) and the texture whose single level names it, in their stored forms.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testsupport {

struct SolidTextureFiles {
    datfiletest::BuildFile texture; // a general file (data type 10)
    datfiletest::BuildFile surface; // a surface file (data type 5)
};

// The stored form of a record as a data set's file; empty (with a test failure) when it does
// not write.
datfiletest::BuildFile RecordFile(DBObject& object, std::uint32_t dataVersion);

// A square surface (data type 5) of `size` pixels of the colour `argb` (A8R8G8B8); empty (with
// a test failure) when it does not write.
datfiletest::BuildFile WriteSolidSurface(DID surface, std::uint32_t argb, std::uint32_t size,
                                         std::uint32_t dataVersion);

// A surface (data type 5) of `width` by `height` pixels in `format` (A8R8G8B8, 21, or A8, 28),
// from its rows without padding; empty (with a test failure) when it does not write.
datfiletest::BuildFile WriteSurface(DID surface, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                    const std::vector<std::uint8_t>& rows, std::uint32_t dataVersion);

// The 2D texture (data type 10) whose single level is `surface`; empty (with a test failure)
// when it does not write.
datfiletest::BuildFile WriteTextureOver(DID texture, DID surface, std::uint32_t dataVersion);

// A 2D texture of one level over a square surface of `size` pixels of the colour `argb`
// (A8R8G8B8); both empty (with a test failure) when a record does not write.
SolidTextureFiles WriteSolidTexture(DID texture, DID surface, std::uint32_t argb, std::uint32_t size,
                                    std::uint32_t dataVersion);

} // namespace testsupport
