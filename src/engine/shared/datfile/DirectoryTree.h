// DirectoryTree: the B-tree of FileEntry records, keyed by 32-bit file id, that every
// archive keeps (minimum degree 31: at most 61 entries and 62 children per node, at least
// 30 entries in every node but the root).
//
// Nodes are read through the block file and stay cached until the tree is closed. Every
// node read from disk is checked before it joins the cache: count at most 61, entries in
// ascending id order, child pointers of an internal node present, 4-aligned, inside the
// allocated area and without bit 0. Descents carry a depth limit, and whole-tree walks a
// visited set, so a cycle in damaged data is an error (-101), never a hang.
//
// Insert and Replace allocate and write the new content first and change the slot only
// once that succeeded, so a failed allocation leaves the directory as it was.
//
// Every operation takes the tree's spin lock; the archive lock is taken outside it.
//
// Once a walk has listed the whole directory (the client lists it after opening) and found
// it in order, Find answers from a flat id -> entry table instead of descending the tree;
// any change to the directory drops the table until the next full walk.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/thread/SpinLock.h"
#include "engine/shared/datfile/BlockFile.h"
#include "engine/shared/datfile/DatFormat.h"

struct DirectoryNode {
    std::uint32_t ownSize = 0;
    std::uint32_t ownOffset = 0; // 0: no block yet
    std::uint32_t childSize[kNodeChildren] = {};
    std::uint32_t childOffset[kNodeChildren] = {};
    std::uint32_t count = 0;
    FileEntry entries[kNodeMaxEntries];
    std::uint32_t useStamp = 0;
    bool dirty = false;

    bool IsLeaf() const { return childOffset[0] == 0; }
    void Load(const std::uint8_t* bytes);
    void Store(std::uint8_t* bytes) const;
    // Binary search: true with the index when found, else false with the insertion point.
    bool Search(std::uint32_t fileId, std::uint32_t& index) const;
};

class DirectoryTree {
public:
    static constexpr std::uint32_t kMaxDepth = 16;

    DirectoryTree() = default;
    ~DirectoryTree() { Close(); }
    DirectoryTree(const DirectoryTree&) = delete;
    DirectoryTree& operator=(const DirectoryTree&) = delete;

    void SetBlockFile(BlockFile* blockFile) { m_blockFile = blockFile; }
    // The owning controller's flag word; while its bit kAllNodesCached is set (a read-only
    // archive whose directory has been listed), a node missing from the cache is not read
    // from the file but reported as damage.
    static constexpr std::uint32_t kAllNodesCached = 0x4;
    void SetControllerFlags(const std::uint32_t* flags) { m_controllerFlags = flags; }

    PDISKERR Open(ArchiveHeader* header);
    PDISKERR CreateRoot(ArchiveHeader* header);
    // Copies the entry out; -1 when missing, -101 for damage on the way.
    PDISKERR Find(std::uint32_t fileId, FileEntry* entry);
    PDISKERR Insert(const FileEntry& entry, const std::uint8_t* content, std::uint32_t length, bool reservation = false);
    // Replaces the entry of an existing id (found again under the lock). A size of
    // FileEntry::kSizeMetadataOnly changes time, iteration and version only.
    PDISKERR Replace(const FileEntry& entry, const std::uint8_t* content, std::uint32_t length, bool reservation = false);
    PDISKERR Remove(std::uint32_t fileId);
    PDISKERR Walk(std::vector<FileEntry>& list);
    PDISKERR ClampIterations(std::uint32_t n);
    // Sets every iteration to 1, except the ids given, which take their value.
    PDISKERR ResetIterations(const std::unordered_map<std::uint32_t, std::uint32_t>& iterations);
    PDISKERR Flush();
    void Close();
    bool IsOpen() const { return m_root != nullptr; }

    std::size_t CachedNodeCount() const { return m_cache.size(); }
    const DirectoryNode* GetRoot() const { return m_root; }

private:
    class Guard {
    public:
        explicit Guard(SpinLock& lock) : m_lock(lock) { m_lock.Acquire(); }
        ~Guard() { m_lock.Release(); }

    private:
        SpinLock& m_lock;
    };

    // One entry of the flat index (the stored fields of a FileEntry; the working words of a
    // directory entry are always 0).
    struct alignas(32) FlatSlot {
        std::uint32_t fileId = 0;
        std::uint16_t flags = 0;
        std::uint16_t version = 0;
        std::uint32_t dataOffset = 0;
        std::uint32_t size = 0;
        std::uint32_t time = 0;
        std::uint32_t iteration = 0;
        std::uint32_t dataSize = 0;
        std::uint32_t reserved = 0;

        static FlatSlot Of(const FileEntry& e) noexcept
        {
            return {e.fileId, e.flags, e.version, e.dataOffset, e.size, e.time, e.iteration, e.dataSize, e.reserved};
        }
        void CopyTo(FileEntry& e) const noexcept
        {
            e.flags = flags;
            e.version = version;
            e.fileId = fileId;
            e.dataOffset = dataOffset;
            e.size = size;
            e.time = time;
            e.iteration = iteration;
            e.dataSize = dataSize;
            e.reserved = reserved;
            e.work0 = 0;
            e.work1 = 0;
        }
    };
    // The slots of the flat index. A large table is mapped on its own, aligned to 2 MiB and
    // marked for huge pages: a load's probe into a table of megabytes then rarely misses the
    // TLB as well as the cache.
    class FlatTable {
    public:
        FlatTable() = default;
        ~FlatTable() { Free(); }
        FlatTable(const FlatTable&) = delete;
        FlatTable& operator=(const FlatTable&) = delete;

        // `count` slots, each a copy of `fill`.
        void Allocate(std::size_t count, const FlatSlot& fill);
        void Free() noexcept;
        bool Empty() const noexcept { return m_count == 0; }
        std::size_t Size() const noexcept { return m_count; }
        FlatSlot* Data() noexcept { return m_slots; }
        const FlatSlot* Data() const noexcept { return m_slots; }

    private:
        FlatSlot* m_slots = nullptr;
        std::size_t m_count = 0;
        std::size_t m_mappedBytes = 0; // 0: from operator new
    };

    bool CheckNode(const DirectoryNode& node) const;
    DirectoryNode* FetchNode(std::uint32_t size, std::uint32_t offset, PDISKERR& code);
    DirectoryNode* FetchChild(DirectoryNode* parent, std::uint32_t index, PDISKERR& code);
    DirectoryNode* NewNode(PDISKERR& code);
    PDISKERR WriteNode(DirectoryNode* node);
    PDISKERR SplitChild(DirectoryNode* parent, std::uint32_t index, DirectoryNode* child);
    PDISKERR SetRoot(DirectoryNode* node);
    PDISKERR FreeNode(DirectoryNode* node);
    PDISKERR FindLocked(std::uint32_t fileId, DirectoryNode** node, std::uint32_t* index);
    // Makes child i of node hold more than 30 entries (rotating or merging); the child to
    // descend into afterwards is returned through index (it may change on a merge with the
    // left sibling).
    PDISKERR FixChild(DirectoryNode* node, std::uint32_t& index, DirectoryNode*& child);
    PDISKERR Merge(DirectoryNode* parent, std::uint32_t k, DirectoryNode* left, DirectoryNode* right);
    PDISKERR RemoveFrom(DirectoryNode* node, std::uint32_t fileId, bool freeData, FileEntry* removed, std::uint32_t depth);
    PDISKERR WalkNode(DirectoryNode* node, std::vector<FileEntry>* list, std::vector<DirectoryNode*>* nodes,
                      std::unordered_set<std::uint32_t>& seen, std::uint32_t depth);
    PDISKERR FreeContent(const FileEntry& entry);
    void BuildFlatIndex(const FileEntry* entries, std::size_t count);
    void DropFlatIndex() noexcept;
    const FlatSlot* FindFlat(std::uint32_t fileId) const noexcept;
    static constexpr std::size_t kLineBytes = 64;
    static constexpr std::size_t kSlotsPerLine = kLineBytes / sizeof(FlatSlot);
    // The first slot of the id's home line. A multiplicative hash scaled to the table's lines:
    // consecutive ids land evenly spread, and a probe that starts at the line's first slot
    // reads its neighbour in the same line before it ever reaches the next line.
    std::size_t FlatHome(std::uint32_t fileId) const noexcept
    {
        const std::uint64_t lines = m_flatSlots.Size() / kSlotsPerLine;
        return static_cast<std::size_t>((std::uint64_t{fileId * 0x9E3779B1u} * lines) >> 32) * kSlotsPerLine;
    }

    BlockFile* m_blockFile = nullptr;
    const std::uint32_t* m_controllerFlags = nullptr;
    ArchiveHeader* m_header = nullptr;
    DirectoryNode* m_root = nullptr;
    std::unordered_map<std::uint32_t, std::unique_ptr<DirectoryNode>> m_cache;
    std::vector<std::unique_ptr<DirectoryNode>> m_unplaced; // nodes without a block (none normally)
    std::uint32_t m_useCounter = 0;
    SpinLock m_lock;
    std::vector<std::uint8_t> m_nodeBytes;
    // The flat index: an open-addressed table of the stored entries, about two thirds full,
    // probed linearly from the first slot of the line the id hashes to. A slot is the 32
    // stored bytes of an entry aligned to 32, so it never straddles a cache line: a load
    // mostly costs the one miss of its home line (a table of bucket starts beside the entries
    // cost a second, dependent one). Empty slots carry an id the directory does not hold.
    FlatTable m_flatSlots;
    std::uint32_t m_flatEmptyId = 0;
};
