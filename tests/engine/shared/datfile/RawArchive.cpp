/*
 * Builds archive images, journals and compressed data byte by byte, to give the tests something to
 * hold the engine's own reading and writing against. RawImage hands out blocks one after another
 * from a growing buffer; the Add methods fill them and return where they lie. The caller puts
 * those places into entries, parent nodes or the root fields, so data has to be added before
 * whatever points to it. Finish comes last, because it writes the header from the fields as they
 * stand then.
 */
#include "RawArchive.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <zlib.h>

namespace rawdat {

// Stores the low byte first on any host. The buffer grows with zeros when the value would end past
// it.
void Put16(Bytes& b, std::size_t at, std::uint16_t v)
{
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Grows the buffer like Put16, which lets MakeJournal start from an empty vector and append by
// writing at its end.
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Does not grow or check: the caller must make sure that at + 4 lies within the buffer. The top
// byte is widened first because shifting it by 24 as an int could run into the sign bit.
std::uint32_t Get32(const Bytes& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// Rounds the size up to a multiple of 4 (101 takes 104) and returns the offset of the new block,
// filled with zeros. Blocks follow one another without gaps, and none is ever given back. The
// running end, m_next, later becomes the end offset in the header.
std::uint32_t RawImage::TakeBlock(std::uint32_t size)
{
    size = (size + 3) & ~3u;
    const std::uint32_t at = m_next;
    m_next += size;
    if (m_data.size() < m_next) m_data.resize(m_next, 0);
    return at;
}

// Writes content as a chain of blocks, each starting with an 8-byte link: the size of the next
// block, then its offset. At least one size is needed, each must be 8 or more, and together the
// blocks must have room for the content.
RawChild RawImage::AddChained(const Bytes& content, const std::vector<std::uint32_t>& blockSizes)
{
    std::vector<std::uint32_t> offsets;
    // All blocks are taken before any is filled, since a link needs the offset of the block after
    // it.
    for (std::uint32_t size : blockSizes) offsets.push_back(TakeBlock(size));
    std::size_t remaining = content.size();
    for (std::size_t i = 0; i < blockSizes.size(); ++i) {
        // The last block gets 0 for both words, which ends the chain.
        const std::uint32_t next = i + 1 < blockSizes.size() ? offsets[i + 1] : 0;
        const std::uint32_t nextSize = i + 1 < blockSizes.size() ? blockSizes[i + 1] : 0;
        Put32(m_data, offsets[i], nextSize);
        Put32(m_data, offsets[i] + 4, next);
        // The first block holds the end of the content.
        const std::size_t piece = std::min<std::size_t>(blockSizes[i] - 8, remaining);
        // Copies from the end of the content backwards. For 2500 bytes in three blocks of 1032,
        // the first gets bytes 1476 to 2499, the second 452 to 1475 and the third 0 to 451.
        std::memcpy(&m_data[offsets[i] + 8], content.data() + (remaining - piece), piece);
        remaining -= piece;
    }
    return {blockSizes[0], offsets[0]};
}

// Writes content in forward order with a table of further blocks in place of links. The first
// block holds the count of further blocks, a zero word, the start of the content and, at its very
// end, a size and offset pair for each further block.
RawChild RawImage::AddExtentList(const Bytes& content, std::uint32_t firstSize, const std::vector<std::uint32_t>& furtherSizes)
{
    const std::uint32_t first = TakeBlock(firstSize);
    const std::uint32_t e = static_cast<std::uint32_t>(furtherSizes.size());
    Put32(m_data, first, e);
    Put32(m_data, first + 4, 0);
    // The count words and the table reduce the room for content: a first block of 1024 with two
    // further blocks keeps 1024 - 8 - 16 = 1000 bytes. firstSize must be at least 8 + 8 * e, or
    // the unsigned subtraction wraps.
    const std::size_t firstPart = std::min<std::size_t>(firstSize - 8 - 8 * e, content.size());
    std::memcpy(&m_data[first + 8], content.data(), firstPart);
    std::size_t position = firstPart;
    for (std::uint32_t i = 0; i < e; ++i) {
        const std::uint32_t at = TakeBlock(furtherSizes[i]);
        const std::size_t piece = std::min<std::size_t>(furtherSizes[i], content.size() - position);
        std::memcpy(&m_data[at], content.data() + position, piece);
        position += piece;
        // Slot i of the table, counted from the end of the first block: with 1024 bytes and two
        // further blocks the slots are at 1008 and 1016. Further blocks have no header of their
        // own and are filled from their first byte.
        Put32(m_data, first + firstSize - 8 * e + 8 * i, furtherSizes[i]);
        Put32(m_data, first + firstSize - 8 * e + 8 * i + 4, at);
    }
    return {firstSize, first};
}

Bytes NodeBytes(const std::vector<RawEntry>& entries, const std::vector<RawChild>& children)
{
    // The size follows from the layout: 62 child pairs of 8 bytes end at 496, the count word at
    // 500, and 61 entries of 32 bytes at 2452. Unused slots stay zero.
    Bytes node(2452, 0);
    for (std::size_t i = 0; i < children.size(); ++i) {
        Put32(node, 8 * i, children[i].size);
        Put32(node, 8 * i + 4, children[i].offset);
    }
    Put32(node, 496, static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = 500 + 32 * i;
        const RawEntry& e = entries[i];
        Put16(node, at, e.flags);
        Put16(node, at + 2, e.version);
        Put32(node, at + 4, e.fileId);
        Put32(node, at + 8, e.dataOffset);
        Put32(node, at + 12, e.size);
        Put32(node, at + 16, e.time);
        Put32(node, at + 20, e.iteration);
        Put32(node, at + 24, e.dataSize);
        Put32(node, at + 28, 0);
    }
    return node;
}

RawChild RawImage::AddNode(const std::vector<RawEntry>& entries, const std::vector<RawChild>& children)
{
    // 2460 is the 2452 bytes of the node plus the 8-byte link, so a node fits one block exactly.
    return AddChained(NodeBytes(entries, children), {2460});
}

// Stores the bytes as they are given; compressed sets the flag and compresses nothing, so the
// caller passes data that is already in that form. The block is the content plus 8, rounded up to
// 4: 100 bytes take 108.
RawEntry RawImage::AddFile(std::uint32_t fileId, const Bytes& stored, bool compressed, std::uint16_t version)
{
    const RawChild where = AddChained(stored, {static_cast<std::uint32_t>((stored.size() + 8 + 3) & ~std::size_t{3})});
    RawEntry entry;
    entry.flags = compressed ? 1 : 0;
    entry.version = version;
    entry.fileId = fileId;
    entry.dataOffset = where.offset;
    entry.size = static_cast<std::uint32_t>(stored.size());
    // A fixed time keeps images identical from run to run.
    entry.time = 1700000000;
    entry.dataSize = where.size;
    return entry;
}

// Links free blocks like a chain, but with bit 0 set in the offset word; the last one holds just
// that bit. Sizes must be multiples of 4 to keep the bit free, and the list must not be empty. A
// second call would add to freeBytes yet replace head, tail and count.
void RawImage::AddFreeChain(const std::vector<std::uint32_t>& sizes)
{
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t size : sizes) offsets.push_back(TakeBlock(size));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const bool last = i + 1 == sizes.size();
        Put32(m_data, offsets[i], last ? 0 : sizes[i + 1]);
        Put32(m_data, offsets[i] + 4, last ? 1 : (offsets[i + 1] | 1));
        freeBytes += sizes[i] - 8;
    }
    freeHead = offsets.front();
    freeHeadSize = sizes.front();
    freeTail = offsets.back();
    freeCount = static_cast<std::uint32_t>(sizes.size());
}

// Describes free space by a list block and writes nothing into the ranges themselves. The list has
// 8 bytes before and 8 after its pairs, so two ranges need 32 bytes with the pairs at 8 and 16.
// freeTail is left as it was.
void RawImage::AddFreeRanges(const std::vector<std::uint32_t>& sizes)
{
    std::vector<RawChild> ranges;
    for (std::uint32_t size : sizes) {
        ranges.push_back({size, TakeBlock(size)});
        TakeBlock(16); // a used gap keeps the ranges from touching
        freeBytes += size - 8;
    }
    const std::uint32_t listSize = 8 * static_cast<std::uint32_t>(ranges.size()) + 16;
    const std::uint32_t list = TakeBlock(listSize);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        Put32(m_data, list + 8 + 8 * i, ranges[i].size);
        Put32(m_data, list + 12 + 8 * i, ranges[i].offset);
    }
    freeHead = list;
    freeHeadSize = listSize;
    freeCount = static_cast<std::uint32_t>(ranges.size());
}

Bytes RawImage::Finish()
{
    static const char kText[] = "\nFile Header Structure Default Constructor v1.3\n";
    // Clears the area before filling it, so the header holds only what is written below. Blocks
    // must start at 1024 or later, or their content would be wiped here.
    std::memset(m_data.data(), 0, 1024);
    std::memcpy(m_data.data(), kText, sizeof(kText));
    m_data[255] = 0x1A;
    if (closeMarker) {
        m_data[257] = 'P';
        m_data[258] = 'L';
    }
    const std::size_t h = 320;
    Put32(m_data, h + 0, 0x5442);
    Put32(m_data, h + 4, blockSize);
    // The end offset is the end of the last block taken, so a finished image claims exactly the
    // bytes it has. Tests that need a false claim patch the returned bytes.
    Put32(m_data, h + 8, m_next);
    Put32(m_data, h + 12, dataFileIdHigh);
    Put32(m_data, h + 16, dataFileIdLow);
    Put32(m_data, h + 20, freeHead);
    Put32(m_data, h + 24, freeTail);
    Put32(m_data, h + 28, freeCount);
    Put32(m_data, h + 32, rootOffset);
    Put32(m_data, h + 44, journalId);
    Put32(m_data, h + 48, userWord);
    Put32(m_data, h + 52, static_cast<std::uint32_t>(engineVersion));
    Put32(m_data, h + 56, static_cast<std::uint32_t>(gameVersion));
    Put32(m_data, h + 80, 104);
    Put32(m_data, h + 84, 32);
    Put32(m_data, h + 88, 8);
    Put32(m_data, h + 92, freeBytes);
    Put32(m_data, h + 96, freeHeadSize);
    Put32(m_data, h + 100, rootSize);
    return m_data;
}

// A plain version of the journal checksum, all in unsigned 32-bit arithmetic. It adds up the
// encrypted bytes, and since r carries the effect of earlier bytes forward, swapping two bytes
// normally changes the sum. 0 becomes 1 because 0 in the header stands for no journal.
std::uint32_t JournalSum(const Bytes& bytes)
{
    std::uint32_t r = 55665;
    std::uint32_t sum = 0;
    for (std::uint8_t b : bytes) {
        const std::uint32_t c = ((r >> 8) ^ b) & 0xFFFF;
        sum += c;
        r = ((c + r) * 52845 + 22719) & 0xFFFF;
    }
    return sum == 0 ? 1 : sum;
}

// A journal is the new file size in 8 bytes, then for each page a length and an offset of 8 bytes
// each and the page's bytes, with no padding. One page of 5 bytes gives 8 + 16 + 5 = 29 bytes.
Bytes MakeJournal(std::uint64_t logicalSize, const std::vector<RawPage>& pages)
{
    Bytes j;
    Put32(j, 0, static_cast<std::uint32_t>(logicalSize));
    Put32(j, 4, static_cast<std::uint32_t>(logicalSize >> 32));
    for (const RawPage& page : pages) {
        const std::size_t at = j.size();
        Put32(j, at, static_cast<std::uint32_t>(page.bytes.size()));
        Put32(j, at + 4, 0);
        Put32(j, at + 8, page.offset);
        Put32(j, at + 12, 0);
        j.insert(j.end(), page.bytes.begin(), page.bytes.end());
    }
    return j;
}

// Puts the plain length in 4 bytes before the zlib stream. bound goes into compress2 as the room
// available and comes out as the length used, which the resize then cuts the buffer to.
Bytes Compressed(const Bytes& plain)
{
    uLongf bound = compressBound(static_cast<uLong>(plain.size()));
    Bytes out(4 + bound);
    compress2(out.data() + 4, &bound, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION);
    out.resize(4 + bound);
    Put32(out, 0, static_cast<std::uint32_t>(plain.size()));
    return out;
}

// The same length and seed always give the same bytes, so a test can rebuild the expected content
// and need not keep it. Bits 16 to 23 are used because the low bits of such a generator repeat
// after short cycles.
Bytes Pattern(std::size_t n, std::uint32_t seed)
{
    Bytes b(n);
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<std::uint8_t>(x >> 16);
    }
    return b;
}

// Replaces an existing file; with no bytes it leaves an empty one. A path that cannot be opened
// returns false.
bool WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty result, the same as an empty file, so callers that
// care must check for existence separately.
Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace rawdat
