// Compressed blocks: a BufferSlice packed with zlib behind an 8-byte header.
//
//   offset 0  uint32 LE  tag, chosen by the writer and handed back to the reader
//   offset 4  uint32 LE  uncompressed size; 0 = no payload (and no zlib stream)
//   offset 8  ...        zlib stream (compress2 output, with header and Adler-32)
//
// A block of 0 bytes also stands for empty data with tag 0. The layout is fixed: stored data
// and peers read it.
// Guarantees: every zlib error, a too-small outside destination or a failed allocation
// answers false (nothing is logged, nothing throws); a declared uncompressed size above the
// configured maximum is refused before anything is allocated.
#pragma once

#include <cstdint>

#include "core/serialize/SharedBuffer.h"

// The default largest uncompressed size a block may declare: 256 MiB.
constexpr std::uint32_t kDefaultMaxUncompressedSize = 256u * 1024 * 1024;

// The largest uncompressed size DecompressBlock accepts (program-wide).
void SetMaxUncompressedSize(std::uint32_t bytes) noexcept;
std::uint32_t GetMaxUncompressedSize() noexcept;

// Compresses source into destination at the zlib level (0-9, or -1 for zlib's default). A
// growable destination is sized by compressBound; otherwise its present length is the room.
bool CompressBlock(const BufferSlice& source, BufferSlice& destination, int level, std::uint32_t tag);
// The same into a fresh slice; an empty slice on failure.
BufferSlice CompressToSlice(const BufferSlice& source, int level, std::uint32_t tag);

// Unpacks a block; tag (when given) receives the block's tag. A source of 1 to 7 bytes gives
// empty data, tag 0 and false.
bool DecompressBlock(const BufferSlice& source, BufferSlice& destination, std::uint32_t* tag);
BufferSlice DecompressToSlice(const BufferSlice& source, std::uint32_t* tag);
