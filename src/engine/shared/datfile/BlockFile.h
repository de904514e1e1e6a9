// BlockFile: allocation of blocks and the reading and writing of stored content in an
// archive, between the directory above and the DatFile below.
//
// Two implementations over one base, chosen by the header's engineVersion:
//   - ChainedBlockFile (111): content as a chain of linked blocks, the last piece first;
//     free space as a chain of free blocks on disk (links with bit 0 set);
//   - ExtentBlockFile (112): content as an extent list; free ranges held in memory, merged
//     when they touch, best-fit allocated, and saved into one block on flush and close
//     (while unsaved, every header written says freeHead = -1). Opening a 111 file with it
//     converts the file to 112.
// Both read both layouts. Everything read from the file is checked before use: block
// offsets and sizes against [1024, endOffset) and 4-byte alignment, chain walks bounded by
// the content length or a visited set (a loop is damage, not an endless walk), extent
// tables against their first extent, saved free ranges against the file and each other.
//
// The block file owns no lock: the directory's spin lock and the archive lock serialise
// every call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/shared/datfile/DatFile.h"
#include "engine/shared/datfile/DatFormat.h"

class BlockFile {
public:
    static constexpr std::uint32_t kFlagConvert = 0x40000;
    static constexpr std::uint32_t kFlagAppend = 0x400;

    virtual ~BlockFile();

    virtual PDISKERR WritePlaced(const std::uint8_t* content, std::uint32_t n, BlockPointer& pointer) = 0;
    // Reads the first k content bytes of a stored file of storedLength bytes.
    virtual PDISKERR Read(std::uint8_t* buffer, std::uint32_t k, BlockPointer& pointer, std::uint32_t storedLength);
    virtual PDISKERR WriteHeader();
    virtual bool HeaderChanged();
    virtual PDISKERR ReadHeader();
    virtual PDISKERR Flush(bool force);
    virtual bool NeedsFlush();
    virtual PDISKERR Create(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                            std::uint32_t flags) = 0;
    virtual PDISKERR Open(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                          std::uint32_t flags);
    virtual PDISKERR Close() = 0;
    virtual PDISKERR Grow(std::uint32_t n) = 0;
    // reservation: content that an append-mode chained file records without writing.
    virtual PDISKERR AllocateAndWrite(const std::uint8_t* content, std::uint32_t n, BlockPointer& pointer,
                                      std::uint32_t maxExtents, bool reservation = false) = 0;
    virtual PDISKERR WriteRange(const std::uint8_t* content, std::uint32_t length, std::uint32_t offset,
                                const BlockPointer& pointer, std::uint32_t storedLength);
    virtual PDISKERR ReadRange(std::uint8_t* content, std::uint32_t length, std::uint32_t offset,
                               const BlockPointer& pointer, std::uint32_t storedLength);
    virtual PDISKERR Free(const BlockPointer& pointer) = 0;
    virtual PDISKERR CheckFreeSpace() { return PDISKERR_CLOSE; }
    void SetDataFileId(std::uint32_t low, std::uint32_t high);
    virtual PDISKERR ListFree(std::vector<BlockPointer>& list, std::uint64_t& total) = 0;
    // Every block (chain) or extent (extent list) of a stored file, in order.
    virtual PDISKERR ReadExtents(const BlockPointer& pointer, std::vector<BlockPointer>& list,
                                 std::uint32_t storedLength);

    ArchiveHeader* GetHeader() const { return m_header; }
    DatFile& GetFile() { return m_file; }
    bool IsGrowable() const { return m_growable; }
    bool IsReadOnly() const { return m_file.IsReadOnly(); }

protected:
    // One block of a chain: where it is, and the link it holds.
    struct ChainBlock {
        std::uint32_t size;
        std::uint32_t offset;
    };
    // Whether a block lies inside the allocated area, aligned and large enough for its link.
    bool IsValidBlock(std::uint32_t size, std::uint32_t offset) const;
    PDISKERR ReadLink(std::uint32_t offset, std::uint32_t& nextSize, std::uint32_t& nextOffset);
    PDISKERR WriteLink(std::uint32_t offset, std::uint32_t nextSize, std::uint32_t nextOffset);
    // The chain of stored data of storedLength bytes from its first block, checked.
    PDISKERR WalkDataChain(const BlockPointer& pointer, std::uint32_t storedLength, std::vector<ChainBlock>& blocks);
    // A chained read of the first k bytes.
    PDISKERR ReadChain(std::uint8_t* buffer, std::uint32_t k, BlockPointer& pointer, std::uint32_t storedLength);
    // The extent table of an extent-list file, checked; the first extent comes first.
    PDISKERR ReadExtentTable(const BlockPointer& pointer, std::uint32_t storedLength,
                             std::vector<ChainBlock>& extents, std::uint32_t& firstCapacity);
    PDISKERR TransferRange(std::uint8_t* content, std::uint32_t length, std::uint32_t offset,
                           const BlockPointer& pointer, std::uint32_t storedLength, bool write);
    PDISKERR BaseCreate(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                        std::uint32_t flags);
    PDISKERR WriteCloseAndClose();

    ArchiveHeader* m_header = nullptr;
    ArchiveHeader m_lastWritten;
    DatFile m_file;
    bool m_growable = false;
    bool m_headerDirty = false;
    bool m_dataFileIdCached = false;
    std::uint32_t m_cachedIdLow = 0;
    std::uint32_t m_cachedIdHigh = 0;
    std::vector<std::uint8_t> m_scratch;
};

class ChainedBlockFile final : public BlockFile {
public:
    PDISKERR WritePlaced(const std::uint8_t* content, std::uint32_t n, BlockPointer& pointer) override;
    PDISKERR WriteHeader() override;
    PDISKERR Create(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                    std::uint32_t flags) override;
    PDISKERR Open(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                  std::uint32_t flags) override;
    PDISKERR Close() override;
    PDISKERR Grow(std::uint32_t n) override;
    PDISKERR AllocateAndWrite(const std::uint8_t* content, std::uint32_t n, BlockPointer& pointer,
                              std::uint32_t maxExtents, bool reservation = false) override;
    PDISKERR Free(const BlockPointer& pointer) override;
    PDISKERR CheckFreeSpace() override;
    PDISKERR ListFree(std::vector<BlockPointer>& list, std::uint64_t& total) override;

private:
    PDISKERR TakeBlock(ChainBlock& block, std::uint32_t needed);
    PDISKERR FreeBlock(std::uint32_t size, std::uint32_t offset);
    PDISKERR FreeChain(std::uint32_t size, std::uint32_t offset);
    PDISKERR WalkFreeChain(std::vector<ChainBlock>& blocks);

    bool m_appendMode = false;
};

class ExtentBlockFile final : public BlockFile {
public:
    PDISKERR WritePlaced(const std::uint8_t* content, std::uint32_t n, BlockPointer& pointer) override;
    PDISKERR WriteHeader() override;
    bool HeaderChanged() override;
    PDISKERR ReadHeader() override;
    PDISKERR Flush(bool force) override;
    bool NeedsFlush() override;
    PDISKERR Create(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                    std::uint32_t flags) override;
    PDISKERR Close() override;
    PDISKERR Grow(std::uint32_t n) override;
    PDISKERR AllocateAndWrite(const std::uint8_t* content, std::uint32_t n, BlockPointer& pointer,
                              std::uint32_t maxExtents, bool reservation = false) override;
    PDISKERR Free(const BlockPointer& pointer) override;
    PDISKERR CheckFreeSpace() override { return LoadRanges(); }
    PDISKERR ListFree(std::vector<BlockPointer>& list, std::uint64_t& total) override;

    PDISKERR LoadRanges();
    PDISKERR SaveRanges();
    void AddRange(std::uint32_t size, std::uint32_t offset);
    PDISKERR AllocateExtents(std::uint32_t n, std::vector<ChainBlock>& extents, std::uint32_t maxExtents);
    bool WasConverted() const { return m_converted; }
    bool RangesDirty() const { return m_rangesDirty; }
    std::size_t RangeCount() const { return m_byOffset.size(); }

private:
    void InsertRange(std::uint32_t size, std::uint32_t offset);
    void MarkRangesDirty();
    void EraseRange(std::map<std::uint32_t, std::uint32_t>::iterator it);
    PDISKERR FreeChainToRanges(std::uint32_t size, std::uint32_t offset, bool freeChain);

    std::map<std::uint32_t, std::uint32_t> m_byOffset; // offset -> size
    std::set<std::pair<std::uint32_t, std::uint32_t>> m_bySize; // {size, offset}
    bool m_rangesLoaded = false;
    bool m_rangesDirty = false;
    bool m_converted = false;
    bool m_appendMode = false;
};

// Chooses the class by the file's (or, when creating, the new header's) engineVersion and
// opens or creates the file with it. -2 for versions below 111.
PDISKERR OpenBlockFile(ArchiveHeader* header, const std::string& path, const std::string& journalBase,
                       std::uint32_t flags, std::unique_ptr<BlockFile>& out);
