// A raw-layout archive writer for tests, written from the byte tables of the archive format
// alone and sharing no code with the production reader and writer, so that a misreading of
// the format cannot hide in both.
//
// It lays out an image in memory: the 424-byte file header, blocks from offset 1024 taken
// one after the other, chained and extent-list content, directory nodes, the version-111
// free chain or the version-112 saved free-range list, and the journal beside an archive.
// Tests then write the image to disk, or damage single fields of it first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rawdat {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::size_t at, std::uint16_t v);
void Put32(Bytes& b, std::size_t at, std::uint32_t v);
std::uint32_t Get32(const Bytes& b, std::size_t at);

struct RawEntry {
    std::uint16_t flags = 0;
    std::uint16_t version = 1;
    std::uint32_t fileId = 0;
    std::uint32_t dataOffset = 0;
    std::uint32_t size = 0;
    std::uint32_t time = 0;
    std::uint32_t iteration = 0;
    std::uint32_t dataSize = 0;
};

struct RawChild {
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

class RawImage {
public:
    // Header fields, written by Finish.
    std::uint32_t blockSize = 0;
    std::uint32_t dataFileIdHigh = 0;
    std::uint32_t dataFileIdLow = 0;
    std::uint32_t freeHead = 0;
    std::uint32_t freeTail = 0;
    std::uint32_t freeCount = 0;
    std::uint32_t rootOffset = 0;
    std::uint32_t rootSize = 0;
    std::uint32_t journalId = 0;
    std::uint32_t userWord = 0;
    std::int32_t engineVersion = 111;
    std::int32_t gameVersion = -1;
    std::uint32_t freeBytes = 0;
    std::uint32_t freeHeadSize = 0;
    bool closeMarker = true;

    RawImage() : m_data(1024, 0), m_next(1024) {}

    // A block of `size` bytes at the next free place (size raised to a multiple of 4).
    std::uint32_t TakeBlock(std::uint32_t size);
    // Content as a chain of blocks of the given sizes (links included), last piece first.
    RawChild AddChained(const Bytes& content, const std::vector<std::uint32_t>& blockSizes);
    // Content as an extent list: first extent of firstSize bytes, further extents of the
    // given sizes (no links).
    RawChild AddExtentList(const Bytes& content, std::uint32_t firstSize, const std::vector<std::uint32_t>& furtherSizes);
    // A 2,452-byte directory node in one block of 2,460 bytes.
    RawChild AddNode(const std::vector<RawEntry>& entries, const std::vector<RawChild>& children);
    // A stored file in one chained block; the entry is filled in.
    RawEntry AddFile(std::uint32_t fileId, const Bytes& stored, bool compressed, std::uint16_t version = 1);
    // Version 111: free blocks linked in the given order (links carry bit 0).
    void AddFreeChain(const std::vector<std::uint32_t>& sizes);
    // Version 112: free ranges of the given sizes, then the saved list block.
    void AddFreeRanges(const std::vector<std::uint32_t>& sizes);

    // Writes the header (end offset = the image's length) and returns the image.
    Bytes Finish();
    std::uint32_t End() const { return m_next; }
    Bytes& Data() { return m_data; }

private:
    Bytes m_data;
    std::uint32_t m_next;
};

// Node bytes alone (2,452), for golden comparisons.
Bytes NodeBytes(const std::vector<RawEntry>& entries, const std::vector<RawChild>& children);
// The checksum of the journal format, written independently.
std::uint32_t JournalSum(const Bytes& bytes);
// A journal file: logical size, then one record per page.
struct RawPage {
    std::uint32_t offset;
    Bytes bytes;
};
Bytes MakeJournal(std::uint64_t logicalSize, const std::vector<RawPage>& pages);
// {uint32 length, zlib stream of compress2 at the default level}.
Bytes Compressed(const Bytes& plain);
Bytes Pattern(std::size_t n, std::uint32_t seed);

bool WriteFileBytes(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);

} // namespace rawdat
