/*
 * Keeps contents of varying length in blocks of one archive file and tracks the free space between
 * them. ChainedBlockFile links blocks on disk, both for contents and for free space;
 * ExtentBlockFile puts a table of extents into the first block and holds free space in memory as
 * ranges until Flush or Close saves them. Both work on the caller's ArchiveHeader through
 * m_header, and m_lastWritten tells whether the disk has the same. OpenBlockFile picks the class;
 * after that, allocating, freeing and growing change m_header, and WriteHeader brings it to disk.
 */
#include "engine/shared/datfile/BlockFile.h"

#include <algorithm>
#include <unordered_set>

using namespace datfile_le;

namespace blockfile_detail {

constexpr std::uint32_t RoundUp4(std::uint64_t n) { return static_cast<std::uint32_t>((n + 3) & ~std::uint64_t{3}); }

} // namespace blockfile_detail

using blockfile_detail::RoundUp4;

// --- BlockFile ---------------------------------------------------------------------------

BlockFile::~BlockFile() = default;

// The minimum size lets callers subtract kLinkSize without going below zero, and the 64-bit sum
// keeps a huge size from wrapping past the end test. Offsets are multiples of 4, which leaves bit
// 0 free to mark links of the free chain.
bool BlockFile::IsValidBlock(std::uint32_t size, std::uint32_t offset) const
{
    return offset >= kFirstBlockOffset && (offset & 3) == 0 && size >= kLinkSize &&
           std::uint64_t{offset} + size <= m_header->endOffset;
}

// A link holds the size and offset of the next block, not of its own. A block's own size is thus
// known just from what points to it: a BlockPointer, the header or the link before.
PDISKERR BlockFile::ReadLink(std::uint32_t offset, std::uint32_t& nextSize, std::uint32_t& nextOffset)
{
    std::uint8_t link[8];
    const PDISKERR code = m_file.Read(link, 8, offset);
    if (code != 0) return code;
    nextSize = Get32(link);
    nextOffset = Get32(link + 4);
    return 0;
}

PDISKERR BlockFile::WriteLink(std::uint32_t offset, std::uint32_t nextSize, std::uint32_t nextOffset)
{
    std::uint8_t link[8];
    Put32(link, nextSize);
    Put32(link + 4, nextOffset);
    return m_file.Write(link, 8, offset);
}

// Collects the blocks of a content in chain order, which is back to front: the first block holds
// the end of the content. 250 bytes in three blocks of 108, each with 100 bytes after its link,
// give pieces of 100, 100 and 50 that start at 150, 50 and 0.
PDISKERR BlockFile::WalkDataChain(const BlockPointer& pointer, std::uint32_t storedLength,
                                  std::vector<ChainBlock>& blocks)
{
    blocks.clear();
    std::uint32_t size = pointer.size;
    std::uint32_t offset = pointer.offset;
    std::uint32_t remaining = storedLength;
    for (;;) {
        if ((offset & 1) != 0 || !IsValidBlock(size, offset)) return PDISKERR_READ;
        std::uint32_t nextSize = 0, nextOffset = 0;
        const PDISKERR code = ReadLink(offset, nextSize, nextOffset);
        if (code != 0) return code;
        blocks.push_back({size, offset});
        const std::uint32_t piece = std::min(size - kLinkSize, remaining);
        remaining -= piece;
        if (remaining == 0) {
            // The content ends here, so must the chain: anything else is a loop or damage.
            if (nextOffset != 0 || nextSize != 0) return PDISKERR_READ;
            return 0;
        }
        // A block without room for content would leave remaining unchanged. Refusing it makes each
        // pass shrink remaining, so a looped chain ends without a record of visited blocks.
        if (piece == 0 || nextOffset == 0 || (nextOffset & 1) != 0) return PDISKERR_READ;
        size = nextSize;
        offset = nextOffset;
    }
}

// Reads the first k bytes. The whole chain is checked before the buffer is touched, and its length
// goes into pointer.count, so that Read can skip the walk next time when it is 1.
PDISKERR BlockFile::ReadChain(std::uint8_t* buffer, std::uint32_t k, BlockPointer& pointer, std::uint32_t storedLength)
{
    std::vector<ChainBlock> blocks;
    PDISKERR code = WalkDataChain(pointer, storedLength, blocks);
    if (code != 0) return code;
    pointer.count = static_cast<std::uint32_t>(blocks.size());
    std::uint32_t remaining = storedLength;
    for (const ChainBlock& block : blocks) {
        const std::uint32_t piece = std::min(block.size - kLinkSize, remaining);
        const std::uint32_t start = remaining - piece; // content position of the piece
        remaining = start;
        // Pieces wholly behind k are skipped. With k 120 in a content of 250 whose pieces start at
        // 150, 50 and 0, the first is left out, the second gives 70 bytes and the third 50.
        if (start >= k) continue;
        const std::uint32_t end = std::min(start + piece, k);
        code = m_file.Read(buffer + start, end - start, std::uint64_t{block.offset} + kLinkSize);
        if (code != 0) return code;
    }
    return 0;
}

// The first extent starts with the count e of further extents and ends with e records of size and
// offset; content fills the space between. Free passes a storedLength of 0 because it does not
// know the length, which switches off the length checks.
PDISKERR BlockFile::ReadExtentTable(const BlockPointer& pointer, std::uint32_t storedLength,
                                    std::vector<ChainBlock>& extents, std::uint32_t& firstCapacity)
{
    extents.clear();
    if ((pointer.offset & 1) != 0 || !IsValidBlock(pointer.size, pointer.offset)) return PDISKERR_READ;
    std::uint8_t head[8];
    PDISKERR code = m_file.Read(head, 8, pointer.offset);
    if (code != 0) return code;
    const std::uint32_t e = Get32(head);
    if (e > (pointer.size - kLinkSize) / 8 || (storedLength != 0 && e > storedLength)) return PDISKERR_READ;
    extents.push_back({pointer.size, pointer.offset});
    // A first extent of 1024 with two records keeps 1024 - 8 - 16 = 1000 bytes for content.
    firstCapacity = pointer.size - kLinkSize - 8 * e;
    std::uint64_t capacity = firstCapacity;
    if (e > 0) {
        std::vector<std::uint8_t> table(8 * static_cast<std::size_t>(e));
        code = m_file.Read(table.data(), 8 * e, std::uint64_t{pointer.offset} + pointer.size - 8 * e);
        if (code != 0) return code;
        for (std::uint32_t i = 0; i < e; ++i) {
            const std::uint32_t size = Get32(&table[8 * i]);
            const std::uint32_t offset = Get32(&table[8 * i + 4]);
            if (size == 0 || offset < kFirstBlockOffset || (offset & 3) != 0 ||
                std::uint64_t{offset} + size > m_header->endOffset)
                return PDISKERR_READ;
            extents.push_back({size, offset});
            capacity += size;
        }
    }
    if (capacity < storedLength) return PDISKERR_READ;
    return 0;
}

// Serves ReadRange, WriteRange and Read: works out where each piece of the content lies in the
// file and passes it to transfer. A write changes bytes in place and never moves or lengthens the
// content.
PDISKERR BlockFile::TransferRange(std::uint8_t* content, std::uint32_t length, std::uint32_t offset,
                                  const BlockPointer& pointer, std::uint32_t storedLength, bool write)
{
    const PDISKERR failure = write ? PDISKERR_WRITE : PDISKERR_READ;
    if (std::uint64_t{offset} + length > storedLength) return PDISKERR_NO_SPACE;
    const std::uint64_t end = std::uint64_t{offset} + length;
    auto transfer = [&](std::uint64_t contentStart, std::uint64_t contentEnd, std::uint64_t fileOffset) -> PDISKERR {
        // Cuts the piece down to the asked range. For a piece with content 50 to 150 and a range
        // of 20 bytes from 100, 20 bytes go between the start of the buffer and the file 50 bytes
        // into the piece.
        const std::uint64_t from = std::max<std::uint64_t>(contentStart, offset);
        const std::uint64_t to = std::min(contentEnd, end);
        if (from >= to) return 0;
        std::uint8_t* p = content + (from - offset);
        const auto n = static_cast<std::uint32_t>(to - from);
        const std::uint64_t at = fileOffset + (from - contentStart);
        const PDISKERR code = write ? m_file.Write(p, n, at) : m_file.Read(p, n, at);
        return code == 0 ? 0 : failure;
    };
    if (pointer.kind == 0) {
        std::vector<ChainBlock> blocks;
        PDISKERR code = WalkDataChain(pointer, storedLength, blocks);
        if (code != 0) return code;
        std::uint32_t remaining = storedLength;
        // Chain pieces come back to front, so the loop cannot stop early at the end of the range
        // as the extent loop does; transfer skips what lies outside.
        for (const ChainBlock& block : blocks) {
            const std::uint32_t piece = std::min(block.size - kLinkSize, remaining);
            const std::uint32_t start = remaining - piece;
            remaining = start;
            code = transfer(start, std::uint64_t{start} + piece, std::uint64_t{block.offset} + kLinkSize);
            if (code != 0) return code;
        }
        return 0;
    }
    std::vector<ChainBlock> extents;
    std::uint32_t firstCapacity = 0;
    PDISKERR code = ReadExtentTable(pointer, storedLength, extents, firstCapacity);
    if (code != 0) return code;
    std::uint64_t position = 0;
    for (std::size_t i = 0; i < extents.size() && position < end; ++i) {
        const std::uint64_t capacity = i == 0 ? firstCapacity : extents[i].size;
        const std::uint64_t at = i == 0 ? std::uint64_t{extents[i].offset} + kLinkSize : extents[i].offset;
        code = transfer(position, position + capacity, at);
        if (code != 0) return code;
        position += capacity;
    }
    return 0;
}

// A count of 1 in the pointer is taken as given and spares reading the link; this works for both
// kinds because content starts right after the link in each. Otherwise the kind decides, and the
// chain route stores the count it finds.
PDISKERR BlockFile::Read(std::uint8_t* buffer, std::uint32_t k, BlockPointer& pointer, std::uint32_t storedLength)
{
    if (k > storedLength) return PDISKERR_READ;
    // The whole content sits in the first block: one read, no walk.
    if (pointer.count == 1 && pointer.size >= kLinkSize && pointer.size - kLinkSize >= storedLength) {
        if ((pointer.offset & 1) != 0 || !IsValidBlock(pointer.size, pointer.offset)) return PDISKERR_READ;
        return k == 0 ? 0 : m_file.Read(buffer, k, std::uint64_t{pointer.offset} + kLinkSize);
    }
    if (pointer.kind == 0) return ReadChain(buffer, k, pointer, storedLength);
    return TransferRange(buffer, k, 0, pointer, storedLength, false);
}

PDISKERR BlockFile::ReadRange(std::uint8_t* content, std::uint32_t length, std::uint32_t offset,
                              const BlockPointer& pointer, std::uint32_t storedLength)
{
    return TransferRange(content, length, offset, pointer, storedLength, false);
}

PDISKERR BlockFile::WriteRange(const std::uint8_t* content, std::uint32_t length, std::uint32_t offset,
                               const BlockPointer& pointer, std::uint32_t storedLength)
{
    return TransferRange(const_cast<std::uint8_t*>(content), length, offset, pointer, storedLength, true);
}

PDISKERR BlockFile::ReadExtents(const BlockPointer& pointer, std::vector<BlockPointer>& list, std::uint32_t storedLength)
{
    std::vector<ChainBlock> blocks;
    std::uint32_t firstCapacity = 0;
    const PDISKERR code = pointer.kind == 0 ? WalkDataChain(pointer, storedLength, blocks)
                                            : ReadExtentTable(pointer, storedLength, blocks, firstCapacity);
    if (code != 0) return code;
    list.clear();
    for (const ChainBlock& block : blocks) list.push_back({block.size, block.offset, pointer.kind, 1});
    return 0;
}

PDISKERR BlockFile::WriteHeader()
{
    if (IsReadOnly()) return 0;
    // m_lastWritten moves on only after a successful write, so a failed one is tried again at the
    // next call.
    if (*m_header == m_lastWritten) return 0;
    std::uint8_t bytes[kArchiveHeaderSize];
    m_header->Store(bytes);
    const PDISKERR code = m_file.Write(bytes, kArchiveHeaderSize, kArchiveHeaderOffset);
    if (code == 0) m_lastWritten = *m_header;
    return code;
}

bool BlockFile::HeaderChanged() { return !(*m_header == m_lastWritten); }

PDISKERR BlockFile::ReadHeader()
{
    std::uint8_t bytes[kArchiveHeaderSize];
    PDISKERR code = m_file.Read(bytes, kArchiveHeaderSize, kArchiveHeaderOffset);
    if (code != 0) {
        m_file.Close();
        return code;
    }
    m_header->Load(bytes);
    // Taken before the three size fields are set below, so it mirrors what the disk holds and not
    // the adjusted header.
    m_lastWritten = *m_header;
    if (m_header->magic != kArchiveMagic) {
        m_file.Close();
        return PDISKERR_READ;
    }
    m_header->headerSize = kArchiveHeaderSize;
    m_header->entrySize = kEntrySize;
    m_header->linkSize = kLinkSize;
    if (m_header->endOffset < kFirstBlockOffset) {
        m_file.Close();
        return PDISKERR_READ;
    }
    // A file shorter than its header says is refused (or extended) only under the open flags
    // that ask for it, in DatFile::Open; otherwise every intact stored file stays readable and
    // a read past the end fails on its own.
    return 0;
}

PDISKERR BlockFile::Flush(bool force) { return m_file.Flush(force); }

bool BlockFile::NeedsFlush()
{
    return m_file.IsJournalled() && !m_file.IsReadOnly() && !m_file.IsPending() &&
           m_file.GetJournalBytes() >= DatFile::kJournalFlushBytes;
}

PDISKERR BlockFile::Open(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                         std::uint32_t flags)
{
    m_header = header;
    m_lastWritten = *header;
    m_growable = (flags & DatFile::kFlagGrowable) != 0;
    const PDISKERR code = m_file.Open(path, journalBase, nullptr, flags & ~DatFile::kFlagCreate);
    if (code != 0) return code;
    // Calls the override of the class, so opening an ExtentBlockFile can already convert the file
    // and write to it.
    return ReadHeader();
}

PDISKERR BlockFile::BaseCreate(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                               std::uint32_t flags)
{
    m_header = header;
    // Block sizes in multiples of 4 keep the offsets of split blocks valid for IsValidBlock.
    if ((header->blockSize & 3) != 0) return PDISKERR_DAMAGED;
    header->headerSize = kArchiveHeaderSize;
    header->entrySize = kEntrySize;
    header->linkSize = kLinkSize;
    m_growable = (flags & DatFile::kFlagGrowable) != 0;
    m_lastWritten = *header;
    return m_file.Open(path, journalBase, header, (flags | DatFile::kFlagCreate) & ~DatFile::kFlagReadOnly);
}

void BlockFile::SetDataFileId(std::uint32_t low, std::uint32_t high)
{
    // An id already in the header is adopted once as the cached one, so setting the same id again
    // leaves the header unchanged. A high word of 0 counts as no id.
    if (m_header->dataFileIdHigh != 0 && !m_dataFileIdCached) {
        m_cachedIdLow = m_header->dataFileIdLow;
        m_cachedIdHigh = m_header->dataFileIdHigh;
        m_dataFileIdCached = true;
    }
    if (!m_dataFileIdCached || m_cachedIdLow != low || m_cachedIdHigh != high) {
        m_header->dataFileIdLow = low;
        m_header->dataFileIdHigh = high;
        m_cachedIdLow = low;
        m_cachedIdHigh = high;
        m_dataFileIdCached = true;
    }
}

PDISKERR BlockFile::WriteCloseAndClose()
{
    if (!m_file.IsOpen()) return 0;
    m_file.WriteCloseMarker();
    return m_file.Close();
}

// --- ChainedBlockFile --------------------------------------------------------------------

PDISKERR ChainedBlockFile::Open(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                                std::uint32_t flags)
{
    m_appendMode = (flags & kFlagAppend) != 0;
    return BlockFile::Open(header, path, journalBase, flags);
}

PDISKERR ChainedBlockFile::Create(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                                  std::uint32_t flags)
{
    m_appendMode = (flags & kFlagAppend) != 0;
    PDISKERR code = BaseCreate(header, path, journalBase, flags);
    if (code != 0) return code;
    std::uint32_t first = kFirstBlockOffset;
    // Append mode sets aside one block at the start and begins the free space after it. Close
    // later names the block at kFirstBlockOffset as the whole free chain.
    if (m_appendMode) {
        code = WriteLink(kFirstBlockOffset, 0, 1);
        if (code != 0) return code;
        header->endOffset = std::max(header->endOffset, header->blockSize + kFirstBlockOffset);
        first = header->blockSize + kFirstBlockOffset;
    }
    // A file too small for its first free block gets room for one.
    const std::uint64_t minimum = std::uint64_t{first} + std::max<std::uint32_t>(header->blockSize, kLinkSize);
    if (header->endOffset < minimum) header->endOffset = RoundUp4(minimum);
    code = m_file.Grow(header->endOffset);
    if (code != 0) return code;
    // An offset of 1 is the marked end of the free chain: bit 0 set and no address. The space from
    // first to endOffset becomes its one block.
    code = WriteLink(first, 0, 1);
    if (code != 0) return code;
    header->freeHead = first;
    header->freeTail = first;
    header->freeCount = 1;
    header->freeHeadSize = header->endOffset - first;
    header->freeBytes = header->freeHeadSize - kLinkSize;
    m_lastWritten = ArchiveHeader();
    return WriteHeader();
}

PDISKERR ChainedBlockFile::WriteHeader()
{
    m_headerDirty = false;
    return BlockFile::WriteHeader();
}

PDISKERR ChainedBlockFile::Close()
{
    if (!m_file.IsOpen()) return 0;
    if (!IsReadOnly()) {
        if (m_appendMode && m_header->blockSize >= kLinkSize) {
            m_header->freeHead = kFirstBlockOffset;
            m_header->freeTail = kFirstBlockOffset;
            m_header->freeCount = 1;
            m_header->freeHeadSize = m_header->blockSize;
            m_header->freeBytes = m_header->blockSize - kLinkSize;
            WriteLink(kFirstBlockOffset, 0, 1);
        }
        WriteHeader();
    }
    return WriteCloseAndClose();
}

PDISKERR ChainedBlockFile::Grow(std::uint32_t n)
{
    const std::uint32_t oldEnd = m_header->endOffset;
    if (std::uint64_t{oldEnd} + n > 0xFFFFFFFFu) return PDISKERR_WRITE;
    PDISKERR code = m_file.SetLogicalSize(std::uint64_t{oldEnd} + n);
    if (code != 0) return code;
    m_header->endOffset = oldEnd + n;
    // FreeBlock widens the head block when that ended at the old end, and otherwise links the new
    // space in as a block of its own.
    code = FreeBlock(n, oldEnd);
    if (code != 0) return code;
    return WriteHeader();
}

// Outside append mode the head of the free chain is handed out whole, whatever its size: needed is
// not looked at, and AllocateAndWrite splits off the rest or takes more blocks. The file does not
// grow on that path; an empty chain gives PDISKERR_NO_SPACE.
PDISKERR ChainedBlockFile::TakeBlock(ChainBlock& block, std::uint32_t needed)
{
    ArchiveHeader& h = *m_header;
    if (m_appendMode) {
        const std::uint32_t size = RoundUp4(std::max(needed, h.blockSize));
        // The head block Create laid down comes first: whole when it is large enough, else
        // grown in place when it ends the file. The chain is empty after it.
        const bool haveHead = h.freeCount != 0 && h.freeHead >= 2 && IsValidBlock(h.freeHeadSize, h.freeHead);
        bool tookHead = true;
        if (haveHead && h.freeHeadSize >= needed) {
            block = {h.freeHeadSize, h.freeHead};
        } else if (haveHead && std::uint64_t{h.freeHead} + h.freeHeadSize == h.endOffset && h.freeHeadSize < size) {
            const std::uint32_t more = size - h.freeHeadSize;
            if (std::uint64_t{h.endOffset} + more > 0xFFFFFFFFu) return PDISKERR_WRITE;
            const PDISKERR code = m_file.SetLogicalSize(std::uint64_t{h.endOffset} + more);
            if (code != 0) return code;
            block = {size, h.freeHead};
            h.endOffset += more;
        } else {
            if (std::uint64_t{h.endOffset} + size > 0xFFFFFFFFu) return PDISKERR_WRITE;
            const PDISKERR code = m_file.SetLogicalSize(std::uint64_t{h.endOffset} + size);
            if (code != 0) return code;
            block = {size, h.endOffset};
            h.endOffset += size;
            tookHead = false;
        }
        if (tookHead) {
            h.freeHead = 0;
            h.freeHeadSize = 0;
            h.freeTail = 0;
            h.freeCount = 0;
            h.freeBytes = 0;
        }
        m_headerDirty = true;
        return 0;
    }
    if (h.freeCount == 0 || h.freeHead < 2) return PDISKERR_NO_SPACE;
    if (!IsValidBlock(h.freeHeadSize, h.freeHead)) return PDISKERR_DAMAGED;
    std::uint32_t nextSize = 0, nextOffset = 0;
    // Read before the header changes, so a failure leaves the free chain as it was.
    const PDISKERR code = ReadLink(h.freeHead, nextSize, nextOffset);
    if (code != 0) return code;
    // A link in the free chain has bit 0 set; an even address here belongs to a content chain.
    if (nextOffset >= 2 && (nextOffset & 1) == 0) return PDISKERR_DAMAGED;
    block = {h.freeHeadSize, h.freeHead};
    h.freeCount -= 1;
    // freeBytes counts usable bytes, which leaves out the link of each free block.
    h.freeBytes -= h.freeHeadSize - kLinkSize;
    if (h.freeCount == 0 || nextOffset < 2) {
        h.freeHead = 0;
        h.freeHeadSize = 0;
        h.freeTail = 0;
        h.freeCount = 0;
    } else {
        h.freeHead = nextOffset & ~1u;
        h.freeHeadSize = nextSize;
    }
    m_headerDirty = true;
    return 0;
}

PDISKERR ChainedBlockFile::FreeBlock(std::uint32_t size, std::uint32_t offset)
{
    ArchiveHeader& h = *m_header;
    if (m_appendMode) {
        // In append mode just a block at the very end is given back, by pulling endOffset down;
        // space elsewhere is not recorded.
        if (std::uint64_t{offset} + size == h.endOffset) h.endOffset = offset;
        m_headerDirty = true;
        return 0;
    }
    // Catches a second freeing of the head or tail block, which would otherwise be linked and
    // counted twice.
    if (h.freeCount != 0 && (offset == h.freeHead || offset == h.freeTail)) return 0;
    PDISKERR code = 0;
    if (h.freeCount == 0) {
        code = WriteLink(offset, 0, 1);
        if (code != 0) return code;
        h.freeHead = offset;
        h.freeTail = offset;
        h.freeHeadSize = size;
        h.freeCount = 1;
        h.freeBytes += size - kLinkSize;
    } else if (std::uint64_t{h.freeHead} + h.freeHeadSize == offset) {
        // The block follows the head directly: the header holds the head's size, so no link is
        // written. The block needs no link of its own either, so freeBytes rises by the full size:
        // 40 for a block of 40, against 32 for a separate one.
        h.freeHeadSize += size;
        h.freeBytes += size;
    } else if (std::uint64_t{offset} + size == h.freeHead) {
        // The block lies directly before the head, so the chain now starts at its offset and the
        // head's link has to move there.
        std::uint32_t nextSize = 0, nextOffset = 0;
        code = ReadLink(h.freeHead, nextSize, nextOffset);
        if (code == 0) code = WriteLink(offset, nextSize, nextOffset);
        if (code != 0) return code;
        if (h.freeTail == h.freeHead) h.freeTail = offset;
        h.freeHead = offset;
        h.freeHeadSize += size;
        h.freeBytes += size;
    } else if (h.freeTail != 0) {
        // Goes behind the tail; offset | 1 marks the link as one of the free chain. The old tail's
        // link is the place that stores the size of the new block.
        code = WriteLink(h.freeTail, size, offset | 1);
        if (code == 0) code = WriteLink(offset, 0, 1);
        if (code != 0) return code;
        h.freeTail = offset;
        h.freeCount += 1;
        h.freeBytes += size - kLinkSize;
    } else {
        code = WriteLink(offset, h.freeHeadSize, h.freeHead | 1);
        if (code != 0) return code;
        h.freeHead = offset;
        h.freeHeadSize = size;
        h.freeCount += 1;
        h.freeBytes += size - kLinkSize;
    }
    m_headerDirty = true;
    return 0;
}

PDISKERR ChainedBlockFile::FreeChain(std::uint32_t size, std::uint32_t offset)
{
    std::unordered_set<std::uint32_t> seen;
    while (offset != 0 && (offset & 1) == 0) {
        if (!IsValidBlock(size, offset) || !seen.insert(offset).second) return PDISKERR_READ;
        std::uint32_t nextSize = 0, nextOffset = 0;
        // FreeBlock may overwrite the link, so the next block is read first.
        PDISKERR code = ReadLink(offset, nextSize, nextOffset);
        if (code == 0) code = FreeBlock(size, offset);
        if (code != 0) return code;
        size = nextSize;
        offset = nextOffset;
    }
    return 0;
}

PDISKERR ChainedBlockFile::Free(const BlockPointer& pointer)
{
    PDISKERR code = 0;
    if (pointer.kind == 1) {
        std::vector<ChainBlock> extents;
        std::uint32_t firstCapacity = 0;
        code = ReadExtentTable(pointer, 0, extents, firstCapacity);
        for (std::size_t i = 0; code == 0 && i < extents.size(); ++i) code = FreeBlock(extents[i].size, extents[i].offset);
    } else {
        code = FreeChain(pointer.size, pointer.offset);
    }
    if (code == 0 && m_headerDirty) code = WriteHeader();
    return code;
}

// Writes content over the chain that pointer names, or into new blocks when it names none. It
// first plans the blocks: old ones in chain order, then blocks from TakeBlock until the content
// fits, with spare room going back to the free chain. When the free chain runs out the error comes
// back, and space has to be added with Grow before another try.
PDISKERR ChainedBlockFile::AllocateAndWrite(const std::uint8_t* content, std::uint32_t n, BlockPointer& pointer,
                                            std::uint32_t, bool reservation)
{
    if (m_appendMode && reservation) {
        // The odd offset names no block, so a later WritePlaced with this pointer takes fresh
        // blocks.
        pointer = {n + kLinkSize, 0xFFFFFFFFu, 0, 0};
        return 0;
    }
    const std::uint32_t blockSize = m_header->blockSize;
    std::vector<ChainBlock> plan;
    std::vector<std::uint32_t> pieces;
    std::vector<ChainBlock> fresh; // taken from the free chain, returned on failure
    std::unordered_set<std::uint32_t> seen;
    ChainBlock current{0, 0};
    std::uint32_t oldSize = 0, oldOffset = 0; // the link the current block held before
    bool haveCurrent = false;
    PDISKERR code = 0;
    auto undo = [&](PDISKERR failure) {
        for (const ChainBlock& block : fresh) FreeBlock(block.size, block.offset);
        return failure;
    };
    if (pointer.offset != 0 && (pointer.offset & 1) == 0) {
        if (!IsValidBlock(pointer.size, pointer.offset)) return PDISKERR_READ;
        current = {pointer.size, pointer.offset};
        // The link is remembered now because the rest of the old chain is found through it and the
        // block is overwritten later.
        code = ReadLink(current.offset, oldSize, oldOffset);
        if (code != 0) return code;
        seen.insert(current.offset);
        haveCurrent = true;
    }
    std::uint32_t remaining = n;
    for (;;) {
        if (!haveCurrent) {
            code = TakeBlock(current, BlockSizeFor(remaining, blockSize));
            if (code != 0) return undo(code);
            fresh.push_back(current);
            oldSize = 0;
            oldOffset = 0;
            haveCurrent = true;
        }
        const std::uint32_t piece = std::min(current.size - kLinkSize, remaining);
        const std::uint32_t needed = BlockSizeFor(piece, blockSize);
        bool split = false;
        // Splits when the rest makes at least a whole block. With a block size of 1024, a block of
        // 4096 that needs 1024 keeps 1024 and frees 3072.
        if (current.size >= needed && current.size - needed >= std::max(blockSize, kLinkSize) &&
            current.size - needed >= blockSize) {
            const ChainBlock rest{current.size - needed, current.offset + needed};
            current.size = needed;
            // undo must give back the shortened block, as the rest is freed separately.
            if (!fresh.empty() && fresh.back().offset == current.offset) fresh.back().size = needed;
            code = FreeBlock(rest.size, rest.offset);
            if (code == 0 && oldOffset != 0 && (oldOffset & 1) == 0) code = FreeChain(oldSize, oldOffset);
            if (code != 0) return undo(code);
            split = true;
        }
        plan.push_back(current);
        pieces.push_back(piece);
        remaining -= piece;
        if (remaining == 0) {
            // After a split the old chain behind has been freed already; freeing it again here
            // would damage the free chain.
            if (!split && oldOffset != 0 && (oldOffset & 1) == 0) {
                code = FreeChain(oldSize, oldOffset);
                if (code != 0) return undo(code);
            }
            break;
        }
        if (oldOffset != 0 && (oldOffset & 1) == 0) {
            if (!IsValidBlock(oldSize, oldOffset) || !seen.insert(oldOffset).second) return undo(PDISKERR_READ);
            current = {oldSize, oldOffset};
            code = ReadLink(current.offset, oldSize, oldOffset);
            if (code != 0) return undo(code);
        } else {
            haveCurrent = false;
        }
    }
    // Write the pieces: block i holds the content just before what block i - 1 holds.
    std::uint32_t end = n;
    // The writing waits for the full plan because each link needs the size and offset of the block
    // after it. Link and piece go out in one write.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const std::uint32_t piece = pieces[i];
        m_scratch.resize(kLinkSize + static_cast<std::size_t>(piece));
        Put32(m_scratch.data(), i + 1 < plan.size() ? plan[i + 1].size : 0);
        Put32(m_scratch.data() + 4, i + 1 < plan.size() ? plan[i + 1].offset : 0);
        if (piece > 0) std::memcpy(m_scratch.data() + kLinkSize, content + (end - piece), piece);
        end -= piece;
        code = m_file.Write(m_scratch.data(), kLinkSize + piece, plan[i].offset);
        if (code != 0) return PDISKERR_WRITE;
    }
    pointer = {plan[0].size, plan[0].offset, 0, static_cast<std::uint32_t>(plan.size())};
    if (m_headerDirty) return WriteHeader();
    return 0;
}

PDISKERR ChainedBlockFile::WritePlaced(const std::uint8_t* content, std::uint32_t n, BlockPointer& pointer)
{
    // The blocks of pointer are used again as far as they go, so pointer may come back with
    // another size or count.
    return AllocateAndWrite(content, n, pointer, 1);
}

// Follows the free chain from the header and lists its blocks in chain order. An offset of 1
// becomes 0 once the mark is removed, which ends the loop; an even offset other than 0 is a
// content link and means damage.
PDISKERR ChainedBlockFile::WalkFreeChain(std::vector<ChainBlock>& blocks)
{
    blocks.clear();
    const ArchiveHeader& h = *m_header;
    std::uint32_t size = h.freeHeadSize;
    std::uint32_t offset = h.freeHead;
    std::unordered_set<std::uint32_t> seen;
    while (offset >= 2) {
        if (!IsValidBlock(size, offset) || !seen.insert(offset).second) return PDISKERR_DAMAGED;
        std::uint32_t nextSize = 0, nextOffset = 0;
        const PDISKERR code = ReadLink(offset, nextSize, nextOffset);
        if (code != 0) return code;
        blocks.push_back({size, offset});
        if ((nextOffset & 1) == 0) {
            if (nextOffset != 0) return PDISKERR_DAMAGED;
            break;
        }
        size = nextSize;
        offset = nextOffset & ~1u;
    }
    return 0;
}

// The walk and the header must agree on bytes and block count, and the last block must be the
// tail, behind which FreeBlock links.
PDISKERR ChainedBlockFile::CheckFreeSpace()
{
    std::vector<ChainBlock> blocks;
    const PDISKERR code = WalkFreeChain(blocks);
    if (code != 0) return code;
    std::uint32_t bytes = 0;
    for (const ChainBlock& block : blocks) bytes += block.size - kLinkSize;
    if (bytes != m_header->freeBytes || blocks.size() != m_header->freeCount) return PDISKERR_DAMAGED;
    if (!blocks.empty() && blocks.back().offset != m_header->freeTail) return PDISKERR_DAMAGED;
    return 0;
}

PDISKERR ChainedBlockFile::ListFree(std::vector<BlockPointer>& list, std::uint64_t& total)
{
    std::vector<ChainBlock> blocks;
    const PDISKERR code = WalkFreeChain(blocks);
    if (code != 0) return code;
    list.clear();
    total = 0;
    for (const ChainBlock& block : blocks) {
        list.push_back({block.size, block.offset, 0, 1});
        total += block.size - kLinkSize;
    }
    return 0;
}

// --- ExtentBlockFile ---------------------------------------------------------------------

PDISKERR ExtentBlockFile::Create(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                                 std::uint32_t flags)
{
    m_appendMode = (flags & kFlagAppend) != 0;
    PDISKERR code = BaseCreate(header, path, journalBase, flags);
    if (code != 0) return code;
    header->freeHead = 0;
    header->freeHeadSize = 0;
    header->freeTail = 0;
    header->freeCount = 0;
    header->freeBytes = 0;
    m_rangesLoaded = true;
    if (m_appendMode || header->endOffset <= kFirstBlockOffset) {
        header->endOffset = kFirstBlockOffset;
        code = m_file.SetLogicalSize(kFirstBlockOffset);
    } else {
        code = m_file.Grow(header->endOffset);
        if (code == 0) AddRange(header->endOffset - kFirstBlockOffset, kFirstBlockOffset);
    }
    if (code != 0) return code;
    m_lastWritten = ArchiveHeader();
    return WriteHeader();
}

// A chained file is converted here: its free chain becomes ranges, while contents keep their
// chained blocks, which Free and the read methods still handle by their kind. The conversion
// writes, so a read-only opening is refused.
PDISKERR ExtentBlockFile::ReadHeader()
{
    PDISKERR code = BlockFile::ReadHeader();
    if (code != 0) return code;
    ArchiveHeader& h = *m_header;
    if (h.engineVersion == kEngineVersionChained) {
        if (IsReadOnly()) {
            m_file.Close();
            return PDISKERR_READ;
        }
        // Adjacent blocks merge as ranges, which changes both numbers but not this sum. Two
        // neighbours of 100 bytes have 184 free bytes and count 2, merged 192 and 1: both make
        // 200.
        const std::uint64_t before = std::uint64_t{h.freeBytes} + 8ull * h.freeCount;
        const std::uint32_t headSize = h.freeHeadSize;
        const std::uint32_t head = h.freeHead;
        h.freeBytes = 0;
        h.freeCount = 0;
        m_rangesLoaded = true;
        code = FreeChainToRanges(headSize, head, true);
        const std::uint64_t after = std::uint64_t{h.freeBytes} + 8ull * h.freeCount;
        if (code != 0 || before != after) {
            m_file.Close();
            return PDISKERR_READ;
        }
        h.freeHead = 0;
        h.freeHeadSize = 0;
        h.freeTail = 0;
        h.engineVersion = kEngineVersionExtent;
        m_rangesDirty = true;
        m_converted = true;
        return WriteHeader();
    }
    // The marker from WriteHeader is still there: the file was left before its ranges were saved,
    // so the list on disk cannot be used.
    if (h.freeHead == 0xFFFFFFFFu) {
        m_file.Close();
        return PDISKERR_JOURNAL_PENDING;
    }
    return 0;
}

// While the ranges in memory are newer than the stored list, the header goes out with 0xFFFFFFFF
// as freeHead, and ReadHeader refuses such a file.
PDISKERR ExtentBlockFile::WriteHeader()
{
    if (!m_rangesDirty) return BlockFile::WriteHeader();
    const std::uint32_t head = m_header->freeHead;
    m_header->freeHead = 0xFFFFFFFFu;
    const PDISKERR code = BlockFile::WriteHeader();
    m_header->freeHead = head; // the last written header keeps the marker, so a clean write follows
    return code;
}

bool ExtentBlockFile::HeaderChanged() { return m_rangesDirty || BlockFile::HeaderChanged(); }

PDISKERR ExtentBlockFile::Flush(bool force)
{
    if (IsReadOnly()) return m_file.Flush(force);
    PDISKERR code = 0;
    // The order matters: SaveRanges places the list and clears m_rangesDirty, and after that
    // WriteHeader stores the real freeHead in place of the marker.
    if (m_rangesDirty) code = SaveRanges();
    if (code == 0) code = WriteHeader();
    if (code == 0) code = m_file.Flush(force);
    return code;
}

bool ExtentBlockFile::NeedsFlush() { return m_rangesDirty || BlockFile::NeedsFlush() || BlockFile::HeaderChanged(); }

PDISKERR ExtentBlockFile::Close()
{
    if (!m_file.IsOpen()) return 0;
    if (!IsReadOnly()) {
        // If saving fails, m_rangesDirty stays set and the header keeps the marker, so the next
        // opening refuses the file.
        if (m_rangesDirty) SaveRanges();
        WriteHeader();
    }
    return WriteCloseAndClose();
}

// The two maps hold the same ranges and change together with the header's totals: m_byOffset finds
// neighbours, m_bySize the best fit.
void ExtentBlockFile::InsertRange(std::uint32_t size, std::uint32_t offset)
{
    m_byOffset.emplace(offset, size);
    m_bySize.emplace(size, offset);
    m_header->freeCount += 1;
    m_header->freeBytes += size - kLinkSize;
}

void ExtentBlockFile::EraseRange(std::map<std::uint32_t, std::uint32_t>::iterator it)
{
    m_bySize.erase({it->second, it->first});
    m_header->freeCount -= 1;
    m_header->freeBytes -= it->second - kLinkSize;
    m_byOffset.erase(it);
}

// Joins the range with those it touches or overlaps, so two stored ranges never meet. With 1000 to
// 1100 and 1140 to 1200 free, adding 1100 to 1140 leaves one range, 1000 to 1200. Adding a block
// that is free already changes no total.
void ExtentBlockFile::AddRange(std::uint32_t size, std::uint32_t offset)
{
    if (size == 0) return;
    std::uint64_t start = offset;
    std::uint64_t end = std::uint64_t{offset} + size;
    auto it = m_byOffset.upper_bound(offset);
    if (it != m_byOffset.begin()) {
        auto before = std::prev(it);
        if (std::uint64_t{before->first} + before->second >= start) it = before;
    }
    while (it != m_byOffset.end() && it->first <= end) {
        start = std::min<std::uint64_t>(start, it->first);
        end = std::max<std::uint64_t>(end, std::uint64_t{it->first} + it->second);
        auto next = std::next(it);
        EraseRange(it);
        it = next;
    }
    InsertRange(static_cast<std::uint32_t>(end - start), static_cast<std::uint32_t>(start));
    MarkRangesDirty();
}

void ExtentBlockFile::MarkRangesDirty()
{
    if (m_rangesDirty) return;
    // Set first, because WriteHeader writes the marker just while the flag is set.
    m_rangesDirty = true;
    // The disk must say "not saved" before any block of the old list is reused.
    WriteHeader();
}

PDISKERR ExtentBlockFile::FreeChainToRanges(std::uint32_t size, std::uint32_t offset, bool freeChain)
{
    std::unordered_set<std::uint32_t> seen;
    // A free chain carries bit 0 on its offsets and ends below 2; a content chain ends at 0 or at
    // an odd offset.
    while (freeChain ? offset >= 2 : (offset != 0 && (offset & 1) == 0)) {
        if (!IsValidBlock(size, offset) || !seen.insert(offset).second) return PDISKERR_READ;
        std::uint32_t nextSize = 0, nextOffset = 0;
        const PDISKERR code = ReadLink(offset, nextSize, nextOffset);
        if (code != 0) return code;
        AddRange(size, offset);
        if (freeChain) {
            if ((nextOffset & 1) == 0 && nextOffset >= 2) return PDISKERR_READ;
            nextOffset &= ~1u;
        }
        size = nextSize;
        offset = nextOffset;
    }
    return 0;
}

// Runs on first use, not at opening, and checks the list as it reads: a range outside the file,
// across the list's own block or across another range drops everything read and restores the
// totals.
PDISKERR ExtentBlockFile::LoadRanges()
{
    if (m_rangesLoaded) return 0;
    ArchiveHeader& h = *m_header;
    if (h.freeHeadSize != 0 || h.freeHead != 0) {
        if (!IsValidBlock(h.freeHeadSize, h.freeHead) || h.freeHeadSize < 16) return PDISKERR_READ;
        // The list's block may be most of a new archive (the whole free space at its creation),
        // and a damaged header may claim gigabytes: the entries are read a piece at a time, up
        // to the one that ends the list.
        constexpr std::uint32_t kListPiece = 64 * 1024;
        const std::uint32_t listBytes = h.freeHeadSize - kLinkSize;
        std::vector<std::uint8_t> list(std::min(listBytes, kListPiece));
        const std::uint32_t oldCount = h.freeCount;
        const std::uint32_t oldBytes = h.freeBytes;
        const std::uint64_t listStart = h.freeHead;
        const std::uint64_t listEnd = listStart + h.freeHeadSize;
        h.freeCount = 0;
        h.freeBytes = 0;
        std::uint32_t pieceStart = 0, pieceLength = 0;
        for (std::uint32_t at = 0; std::uint64_t{at} + 8 <= listBytes; at += 8) {
            if (at + 8 > pieceStart + pieceLength) {
                pieceStart = at;
                pieceLength = std::min(listBytes - at, kListPiece);
                const PDISKERR code = m_file.Read(list.data(), pieceLength, listStart + kLinkSize + at);
                if (code != 0) {
                    m_byOffset.clear();
                    m_bySize.clear();
                    h.freeCount = oldCount;
                    h.freeBytes = oldBytes;
                    return code;
                }
            }
            const std::uint32_t size = Get32(&list[at - pieceStart]);
            const std::uint32_t offset = Get32(&list[at - pieceStart + 4]);
            if (size == 0) break;
            const std::uint64_t end = std::uint64_t{offset} + size;
            bool bad = offset < kFirstBlockOffset || end > h.endOffset || (end > listStart && offset < listEnd);
            auto it = m_byOffset.upper_bound(offset);
            if (!bad && it != m_byOffset.end() && it->first < end) bad = true;
            if (!bad && it != m_byOffset.begin()) {
                auto before = std::prev(it);
                if (std::uint64_t{before->first} + before->second > offset) bad = true;
            }
            if (bad) {
                m_byOffset.clear();
                m_bySize.clear();
                h.freeCount = oldCount;
                h.freeBytes = oldBytes;
                return PDISKERR_READ;
            }
            const bool wasDirty = m_rangesDirty;
            m_rangesDirty = true; // no header write while loading
            AddRange(size, offset);
            m_rangesDirty = wasDirty;
        }
        // Stored neighbours merge while loading: each merge adds 8 to freeBytes and takes 1 off
        // the count, so 184 with 2 ranges becomes 192 with 1, and 192 - 8 matches again.
        if (static_cast<std::uint32_t>(h.freeBytes + 8 * (h.freeCount - oldCount)) != oldBytes) {
            m_byOffset.clear();
            m_bySize.clear();
            h.freeCount = oldCount;
            h.freeBytes = oldBytes;
            return PDISKERR_READ;
        }
    }
    m_rangesLoaded = true;
    return 0;
}

PDISKERR ExtentBlockFile::SaveRanges()
{
    PDISKERR code = LoadRanges();
    if (code != 0) return code;
    ArchiveHeader& h = *m_header;
    // Allocating the list's block changes the ranges, and so the room the list needs; the loop
    // checks again, up to four times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::uint64_t needed = 8ull * m_byOffset.size() + kFreeListOverhead;
        if (h.freeHead != 0 && h.freeHeadSize >= needed) break;
        if (h.freeHead != 0) {
            // The old list block joins the free ranges and may be handed out again, which is why
            // the marker has to be on disk by now.
            AddRange(h.freeHeadSize, h.freeHead);
            h.freeHead = 0;
            h.freeHeadSize = 0;
        }
        std::vector<ChainBlock> extents;
        // One extent at most, since LoadRanges reads the list from a single block.
        code = AllocateExtents(static_cast<std::uint32_t>(8 * m_byOffset.size() + kFreeListSpare - kLinkSize), extents, 1);
        if (code != 0) return code;
        h.freeHead = extents[0].offset;
        h.freeHeadSize = extents[0].size;
    }
    // 8 zero bytes for the link, one entry per range, and 8 zero bytes at the end: the size of 0
    // stops LoadRanges.
    std::vector<std::uint8_t> list(8 + 8 * m_byOffset.size() + 8, 0);
    std::size_t at = 8;
    for (const auto& [offset, size] : m_byOffset) {
        Put32(&list[at], size);
        Put32(&list[at + 4], offset);
        at += 8;
    }
    if (list.size() > h.freeHeadSize) return PDISKERR_WRITE;
    code = m_file.Write(list.data(), static_cast<std::uint32_t>(list.size()), h.freeHead);
    if (code != 0) return code;
    m_rangesDirty = false;
    return 0;
}

PDISKERR ExtentBlockFile::Grow(std::uint32_t n)
{
    PDISKERR code = LoadRanges();
    if (code != 0) return code;
    const std::uint32_t oldEnd = m_header->endOffset;
    if (std::uint64_t{oldEnd} + n > 0xFFFFFFFFu) return PDISKERR_WRITE;
    code = m_file.SetLogicalSize(std::uint64_t{oldEnd} + n);
    if (code != 0) return code == PDISKERR_SET_SIZE ? PDISKERR_WRITE : code;
    m_header->endOffset = oldEnd + n;
    // Needs the loaded ranges, so that the new space joins a range that ended at the old end.
    AddRange(n, oldEnd);
    return 0;
}

// Takes the smallest range that holds the rest, and if there is none the largest range whole, then
// looks again. With the last permitted extent, or no range left, it grows the file by the size
// still needed.
PDISKERR ExtentBlockFile::AllocateExtents(std::uint32_t n, std::vector<ChainBlock>& extents, std::uint32_t maxExtents)
{
    PDISKERR code = LoadRanges();
    if (code != 0) return code;
    extents.clear();
    const std::uint32_t blockSize = m_header->blockSize;
    // The first block must hold the link and the table. At a block size of 1024 up to 128 extents
    // are allowed, which take 8 + 127 * 8 = 1024 bytes. A maxExtents of 0 asks for this limit.
    const std::uint32_t bound = blockSize / 8;
    std::uint32_t m = maxExtents;
    if (m == 0 || (bound != 0 && m > bound)) m = bound;
    if (m == 0) m = 0xFFFFFFFFu;
    std::uint64_t remaining = n;
    bool grown = false;
    for (;;) {
        if (remaining > 0xFFFFFFF0u) return PDISKERR_WRITE;
        const std::uint32_t d = BlockSizeFor(static_cast<std::uint32_t>(remaining), blockSize);
        auto fit = m_bySize.lower_bound({d, 0});
        if (fit != m_bySize.end()) {
            const std::uint32_t size = fit->first;
            const std::uint32_t offset = fit->second;
            EraseRange(m_byOffset.find(offset));
            // A rest smaller than a block stays with the extent. At block size 1024 and d 2048, a
            // range of 3000 is handed out whole, one of 3200 is split.
            if (size - d >= std::max(blockSize, 1u)) {
                AddRange(size - d, offset + d);
                extents.push_back({d, offset});
            } else {
                extents.push_back({size, offset});
            }
            MarkRangesDirty();
            return 0;
        }
        if (m_bySize.empty() || m <= 1) {
            // After a Grow of d bytes the next pass should find a range; a second miss ends in an
            // error, not in endless growth.
            if (grown) return PDISKERR_WRITE;
            code = Grow(d);
            if (code != 0) return code;
            grown = true;
            continue;
        }
        auto largest = std::prev(m_bySize.end());
        const std::uint32_t size = largest->first;
        const std::uint32_t offset = largest->second;
        EraseRange(m_byOffset.find(offset));
        MarkRangesDirty();
        extents.push_back({size, offset});
        // Each extent costs 8 bytes, the first for its link and the others for their table record.
        // Two extents of 1024 thus count 2 * 1016 = 2032, which is 1024 - 8 - 8 + 1024.
        remaining -= std::min<std::uint64_t>(remaining, size > kLinkSize ? size - kLinkSize : 0);
        m -= 1;
    }
}

// Puts the content into new extents, front to back, and sets pointer only on success. The extents
// pointer named before are not freed here. For 2500 bytes in three extents of 1024 the pieces are
// 1000, 1024 and 476.
PDISKERR ExtentBlockFile::AllocateAndWrite(const std::uint8_t* content, std::uint32_t n, BlockPointer& pointer,
                                           std::uint32_t maxExtents, bool)
{
    std::vector<ChainBlock> extents;
    PDISKERR code = AllocateExtents(n, extents, maxExtents);
    if (code != 0) return code;
    const auto e = static_cast<std::uint32_t>(extents.size() - 1);
    const std::uint32_t firstSize = extents[0].size;
    const std::uint32_t firstCapacity = firstSize - kLinkSize - 8 * e;
    std::uint64_t position = std::min<std::uint64_t>(firstCapacity, n);
    for (std::uint32_t i = 1; i <= e; ++i) {
        const std::uint32_t piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(extents[i].size, n - position));
        if (piece > 0) {
            code = m_file.Write(content + position, piece, extents[i].offset);
            if (code != 0) return PDISKERR_WRITE;
        }
        position += piece;
    }
    const std::uint32_t firstPiece = static_cast<std::uint32_t>(std::min<std::uint64_t>(firstCapacity, n));
    // With a table the whole first extent is written, as the table sits at its end; without one
    // the link and the content are enough.
    const std::size_t length = e == 0 ? kLinkSize + firstPiece : firstSize;
    m_scratch.assign(length, 0);
    Put32(m_scratch.data(), e);
    if (firstPiece > 0) std::memcpy(m_scratch.data() + kLinkSize, content, firstPiece);
    for (std::uint32_t i = 1; i <= e; ++i) {
        std::uint8_t* record = m_scratch.data() + firstSize - 8 * e + 8 * (i - 1);
        Put32(record, extents[i].size);
        Put32(record + 4, extents[i].offset);
    }
    code = m_file.Write(m_scratch.data(), static_cast<std::uint32_t>(length), extents[0].offset);
    if (code != 0) return PDISKERR_WRITE;
    pointer = {firstSize, extents[0].offset, 1, e + 1};
    return 0;
}

PDISKERR ExtentBlockFile::WritePlaced(const std::uint8_t* content, std::uint32_t n, BlockPointer& pointer)
{
    // The content fits the first extent: it is written behind a zeroed link, which says that there
    // are no further extents.
    if (pointer.size >= kLinkSize && pointer.size - kLinkSize >= n) {
        if ((pointer.offset & 1) != 0 || !IsValidBlock(pointer.size, pointer.offset)) return PDISKERR_WRITE;
        m_scratch.assign(kLinkSize + static_cast<std::size_t>(n), 0);
        if (n > 0) std::memcpy(m_scratch.data() + kLinkSize, content, n);
        return m_file.Write(m_scratch.data(), kLinkSize + n, pointer.offset);
    }
    return WriteRange(content, n, 0, pointer, n);
}

PDISKERR ExtentBlockFile::Free(const BlockPointer& pointer)
{
    PDISKERR code = LoadRanges();
    if (code != 0) return code;
    if (pointer.kind == 1) {
        std::vector<ChainBlock> extents;
        std::uint32_t firstCapacity = 0;
        // The whole table is checked before the first range is added, so a damaged one frees
        // nothing.
        code = ReadExtentTable(pointer, 0, extents, firstCapacity);
        if (code != 0) return code;
        for (const ChainBlock& extent : extents) AddRange(extent.size, extent.offset);
        return 0;
    }
    return FreeChainToRanges(pointer.size, pointer.offset, false);
}

PDISKERR ExtentBlockFile::ListFree(std::vector<BlockPointer>& list, std::uint64_t& total)
{
    const PDISKERR code = LoadRanges();
    if (code != 0) return code;
    list.clear();
    total = 0;
    // In file order. The block that holds the saved list is allocated, so it is not among them.
    for (const auto& [offset, size] : m_byOffset) {
        list.push_back({size, offset, 1, 1});
        total += size - kLinkSize;
    }
    return 0;
}

// --- Choosing the class ------------------------------------------------------------------

PDISKERR OpenBlockFile(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                       std::uint32_t flags, std::unique_ptr<BlockFile>& out)
{
    out.reset();
    std::int32_t version = header->engineVersion;
    const bool create = (flags & DatFile::kFlagCreate) != 0;
    if (create) {
        if (version <= 0) version = kEngineVersionChained;
        header->engineVersion = version;
    } else {
        // The class depends on the version stored in the file, so a read-only opening reads the
        // header first and is closed before the real one.
        DatFile probe;
        ArchiveHeader stored;
        const PDISKERR code = probe.Open(path, journalBase, &stored, DatFile::kFlagReadOnly);
        if (code != 0) return code;
        probe.Close();
        if (stored.magic != kArchiveMagic) return PDISKERR_READ;
        version = stored.engineVersion;
    }
    if (version < kEngineVersionChained) return PDISKERR_OPEN;
    // A chained file opened with both bits of 0x40002 and none of 0x40C gets the extent class,
    // whose ReadHeader converts it.
    const bool convert = (flags & 0x40002u) == 0x40002u && (flags & 0x40Cu) == 0;
    if (version > kEngineVersionChained || convert)
        out = std::make_unique<ExtentBlockFile>();
    else
        out = std::make_unique<ChainedBlockFile>();
    const PDISKERR code = create ? out->Create(header, path, journalBase, flags) : out->Open(header, path, journalBase, flags);
    // out is set just when opening succeeded.
    if (code != 0) out.reset();
    return code;
}
