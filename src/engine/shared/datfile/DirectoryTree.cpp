/*
 * Keeps the directory of a data archive as a B-tree of 2452-byte nodes ordered by file id. Calls
 * such as Find and Insert take m_lock and descend from m_root through FetchChild, which loads
 * nodes into m_cache, their owner. Insert splits full nodes and Remove refills thin ones on the
 * way down, so neither climbs back up. Walk also builds a flat hash table, which Find uses instead
 * of the tree until a change drops it. Open or CreateRoot comes first, and Flush before Close if
 * dirty nodes are to reach the file.
 */
#include "engine/shared/datfile/DirectoryTree.h"

#include <algorithm>
#include <memory>
#include <new>

#include <sys/mman.h>

using namespace datfile_le;

// --- DirectoryNode -----------------------------------------------------------------------

void DirectoryNode::Load(const std::uint8_t* bytes)
{
    // The 62 child pairs, size before offset, fill bytes 0 to 495; the count stands at 496 and the
    // 61 entries run from 500 to 2451. Nothing is checked here, that is left to CheckNode.
    for (std::uint32_t i = 0; i < kNodeChildren; ++i) {
        childSize[i] = Get32(bytes + 8 * i);
        childOffset[i] = Get32(bytes + 8 * i + 4);
    }
    count = Get32(bytes + 496);
    for (std::uint32_t i = 0; i < kNodeMaxEntries; ++i) entries[i].Load(bytes + 500 + kEntrySize * i);
}

void DirectoryNode::Store(std::uint8_t* bytes) const
{
    for (std::uint32_t i = 0; i < kNodeChildren; ++i) {
        Put32(bytes + 8 * i, childSize[i]);
        Put32(bytes + 8 * i + 4, childOffset[i]);
    }
    Put32(bytes + 496, count);
    for (std::uint32_t i = 0; i < kNodeMaxEntries; ++i) {
        // Slots from count on are written as zeros, so entries left over in the array never reach
        // the disk.
        if (i < count)
            entries[i].Store(bytes + 500 + kEntrySize * i);
        else
            std::memset(bytes + 500 + kEntrySize * i, 0, kEntrySize);
    }
}

// Binary search by file id. On a miss, index is where the id would stand, which is also the child
// to descend into: among 10, 20, 30 a search for 25 tries 20, then 30, and ends with index 2.
bool DirectoryNode::Search(std::uint32_t fileId, std::uint32_t& index) const
{
    std::int32_t lo = 0;
    std::int32_t hi = static_cast<std::int32_t>(std::min(count, kNodeMaxEntries)) - 1;
    std::int32_t mid = 0;
    while (hi >= lo) {
        mid = (lo + hi) / 2;
        const std::uint32_t key = entries[mid].fileId;
        if (key == fileId) {
            index = static_cast<std::uint32_t>(mid);
            return true;
        }
        if (fileId < key)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    index = static_cast<std::uint32_t>(lo);
    return false;
}

// --- Nodes -------------------------------------------------------------------------------

bool DirectoryTree::CheckNode(const DirectoryNode& node) const
{
    // The count comes first because the loops below index with it; at 61 the last child index is
    // 61, the end of the 62 slots. Search needs strictly ascending ids, so a repeated id refuses
    // the node too.
    if (node.count > kNodeMaxEntries) return false;
    for (std::uint32_t i = 1; i < node.count; ++i)
        if (!(node.entries[i - 1].fileId < node.entries[i].fileId)) return false;
    if (node.IsLeaf()) return true;
    for (std::uint32_t i = 0; i <= node.count; ++i) {
        const std::uint32_t offset = node.childOffset[i];
        const std::uint32_t size = node.childSize[i];
        // The end of the child block is computed in 64 bits, since a large offset plus size would
        // wrap in 32 bits and pass the test.
        if (offset < kFirstBlockOffset || (offset & 3) != 0 || size < kLinkSize ||
            std::uint64_t{offset} + size > m_header->endOffset)
            return false;
    }
    return true;
}

// Returns the node at offset, from m_cache or else from the file. The pointer is borrowed: it ends
// when FreeNode, Open or Close drops the node. The offset alone is the cache key, so size matters
// only for the first read.
DirectoryNode* DirectoryTree::FetchNode(std::uint32_t size, std::uint32_t offset, PDISKERR& code)
{
    if (offset == 0) {
        code = PDISKERR_DAMAGED;
        return nullptr;
    }
    auto it = m_cache.find(offset);
    if (it != m_cache.end()) {
        it->second->useStamp = m_useCounter++;
        return it->second.get();
    }
    // With this flag set, a cache miss is itself taken as damage and the file is not read.
    if (m_controllerFlags != nullptr && (*m_controllerFlags & kAllNodesCached) != 0) {
        code = PDISKERR_DAMAGED;
        return nullptr;
    }
    // The node enters the cache only after the read and CheckNode succeed. m_nodeBytes is one
    // scratch buffer for all node reads and writes, so it may be used only under m_lock.
    auto node = std::make_unique<DirectoryNode>();
    m_nodeBytes.resize(kNodeContentSize);
    BlockPointer pointer{size, offset, 0, 0};
    if (m_blockFile->Read(m_nodeBytes.data(), kNodeContentSize, pointer, kNodeContentSize) != 0) {
        code = PDISKERR_DAMAGED;
        return nullptr;
    }
    node->Load(m_nodeBytes.data());
    if (!CheckNode(*node)) {
        code = PDISKERR_DAMAGED;
        return nullptr;
    }
    node->ownSize = size;
    node->ownOffset = offset;
    node->useStamp = m_useCounter++;
    DirectoryNode* result = node.get();
    m_cache.emplace(offset, std::move(node));
    return result;
}

DirectoryNode* DirectoryTree::FetchChild(DirectoryNode* parent, std::uint32_t index, PDISKERR& code)
{
    // A node has children 0 to count, so an index equal to count is still valid.
    if (index > parent->count || parent->IsLeaf()) {
        code = PDISKERR_DAMAGED;
        return nullptr;
    }
    DirectoryNode* child = FetchNode(parent->childSize[index], parent->childOffset[index], code);
    if (child == parent || child == m_root) {
        // A node that names itself or the root as a child is a cycle.
        code = PDISKERR_DAMAGED;
        return nullptr;
    }
    return child;
}

// Stores an empty node first, because the offset of its new block is the key under which the cache
// keeps it. The caller fills the node and then calls WriteNode. A null result comes with code set.
DirectoryNode* DirectoryTree::NewNode(PDISKERR& code)
{
    auto node = std::make_unique<DirectoryNode>();
    m_nodeBytes.assign(kNodeContentSize, 0);
    node->Store(m_nodeBytes.data());
    BlockPointer pointer;
    code = m_blockFile->AllocateAndWrite(m_nodeBytes.data(), kNodeContentSize, pointer, 1);
    if (code != 0) return nullptr;
    node->ownSize = pointer.size;
    node->ownOffset = pointer.offset;
    node->useStamp = m_useCounter++;
    DirectoryNode* result = node.get();
    m_cache[pointer.offset] = std::move(node);
    return result;
}

PDISKERR DirectoryTree::WriteNode(DirectoryNode* node)
{
    DropFlatIndex();
    if (node == nullptr || node->ownOffset == 0) return PDISKERR_DAMAGED;
    // Cleared up front and set again if the write fails, so a later Flush retries the node. When
    // the header states an entry size other than 32, nothing is written and the call still reports
    // success.
    node->dirty = false;
    if (m_header->entrySize != kEntrySize) return 0;
    m_nodeBytes.resize(kNodeContentSize);
    node->Store(m_nodeBytes.data());
    BlockPointer pointer{node->ownSize, node->ownOffset, 0, 0};
    const PDISKERR code = m_blockFile->WritePlaced(m_nodeBytes.data(), kNodeContentSize, pointer);
    if (code != 0) node->dirty = true;
    return code;
}

PDISKERR DirectoryTree::SetRoot(DirectoryNode* node)
{
    m_root = node;
    m_header->rootOffset = node->ownOffset;
    m_header->rootSize = node->ownSize;
    return m_blockFile->WriteHeader();
}

PDISKERR DirectoryTree::FreeNode(DirectoryNode* node)
{
    // The place of the block is copied out before the erase, because erasing destroys the node.
    // Callers must not touch node afterwards.
    const BlockPointer pointer{node->ownSize, node->ownOffset, 0, 0};
    m_cache.erase(node->ownOffset);
    return m_blockFile->Free(pointer);
}

PDISKERR DirectoryTree::FreeContent(const FileEntry& entry)
{
    // Offsets 0 and 0xFFFFFFFF mark an entry without a block, which counts as success.
    if (entry.dataOffset == 0 || entry.dataOffset == 0xFFFFFFFFu) return 0;
    return m_blockFile->Free({entry.dataSize, entry.dataOffset, entry.Kind(), 0});
}

// --- Opening and lookup ------------------------------------------------------------------

PDISKERR DirectoryTree::Open(ArchiveHeader* header)
{
    // m_header is set before CheckNode runs, because that compares child offsets with endOffset. A
    // failure leaves m_root null; Find then answers PDISKERR_NOT_FOUND, while Insert, Remove and
    // Walk answer PDISKERR_DAMAGED.
    Guard guard(m_lock);
    DropFlatIndex();
    m_header = header;
    m_cache.clear();
    m_root = nullptr;
    if (header->rootOffset == 0) return PDISKERR_NOT_FOUND;
    if ((header->rootOffset & 3) != 0 || header->rootOffset < kFirstBlockOffset ||
        std::uint64_t{header->rootOffset} + header->rootSize > header->endOffset)
        return PDISKERR_DAMAGED;
    auto node = std::make_unique<DirectoryNode>();
    m_nodeBytes.resize(kNodeContentSize);
    BlockPointer pointer{header->rootSize, header->rootOffset, 0, 0};
    if (m_blockFile->Read(m_nodeBytes.data(), kNodeContentSize, pointer, kNodeContentSize) != 0)
        return PDISKERR_NOT_FOUND;
    node->Load(m_nodeBytes.data());
    if (!CheckNode(*node)) return PDISKERR_DAMAGED;
    node->ownSize = header->rootSize;
    node->ownOffset = header->rootOffset;
    m_root = node.get();
    m_cache.emplace(header->rootOffset, std::move(node));
    return 0;
}

PDISKERR DirectoryTree::CreateRoot(ArchiveHeader* header)
{
    Guard guard(m_lock);
    DropFlatIndex();
    m_header = header;
    PDISKERR code = 0;
    DirectoryNode* node = NewNode(code);
    if (node == nullptr) return code;
    return SetRoot(node);
}

PDISKERR DirectoryTree::FindLocked(std::uint32_t fileId, DirectoryNode** found, std::uint32_t* index)
{
    if (m_root == nullptr) return PDISKERR_NOT_FOUND;
    DirectoryNode* node = m_root;
    // The depth limit ends the descent in longer loops of nodes; FetchChild compares a child only
    // with its parent and the root.
    for (std::uint32_t depth = 0; depth <= kMaxDepth; ++depth) {
        std::uint32_t i = 0;
        if (node->Search(fileId, i)) {
            *found = node;
            *index = i;
            return 0;
        }
        if (node->IsLeaf()) return PDISKERR_NOT_FOUND;
        PDISKERR code = 0;
        node = FetchChild(node, i, code);
        if (node == nullptr) return code;
    }
    return PDISKERR_DAMAGED;
}

// --- The flat index ----------------------------------------------------------------------

void DirectoryTree::FlatTable::Allocate(std::size_t count, const FlatSlot& fill)
{
    // Tables of 2 MiB or more are mapped; smaller ones, and those whose mapping fails, come from
    // operator new. m_mappedBytes records which, since Free has to release the memory the same
    // way. A count of 0 leaves the table empty, which Find reads as no index.
    Free();
    if (count == 0) return;
    const std::size_t bytes = count * sizeof(FlatSlot);
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (bytes >= kHugePage) {
        // Mapped with a huge page of room, then trimmed to start on a 2 MiB boundary.
        const std::size_t length = (bytes + 4095) & ~std::size_t{4095};
        void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw != MAP_FAILED) {
            const auto start = reinterpret_cast<std::uintptr_t>(raw);
            // Rounds up to a 2 MiB boundary: 0x7F0000301000 becomes 0x7F0000400000. The extra 2
            // MiB mapped ensure that length bytes still fit behind it, and the unused parts on
            // both sides are unmapped.
            const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
            if (aligned > start) ::munmap(raw, aligned - start);
            const std::uintptr_t end = start + length + kHugePage;
            if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
            // Advice only: without huge pages the table works the same.
            (void)::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
            m_slots = reinterpret_cast<FlatSlot*>(aligned);
            m_mappedBytes = length;
        }
    }
    if (m_slots == nullptr) m_slots = static_cast<FlatSlot*>(::operator new(bytes, std::align_val_t{kLineBytes}));
    std::uninitialized_fill_n(m_slots, count, fill);
    m_count = count;
}

void DirectoryTree::FlatTable::Free() noexcept
{
    if (m_slots != nullptr) {
        if (m_mappedBytes != 0)
            ::munmap(m_slots, m_mappedBytes);
        else
            ::operator delete(m_slots, std::align_val_t{kLineBytes});
    }
    // The reset lets Free run twice in a row, and Allocate relies on the null pointer to see
    // whether its mapping succeeded.
    m_slots = nullptr;
    m_count = 0;
    m_mappedBytes = 0;
}

void DirectoryTree::BuildFlatIndex(const FileEntry* entries, std::size_t count)
{
    DropFlatIndex();
    if (count == 0 || count > 0x3FFFFFFFu) return;
    // The walk lists a sound tree in strictly ascending id order, and then the tree finds
    // every listed entry where the walk met it and nothing else. A directory out of order
    // (damage: an id twice, or in a subtree it does not belong to) keeps being searched, so
    // that a listing never changes what a load answers.
    for (std::size_t i = 1; i < count; ++i)
        if (entries[i - 1].fileId >= entries[i].fileId) return;
    // The id that marks an empty slot: 0 (never saved), else the smallest id not held.
    std::uint32_t emptyId = 0;
    while (emptyId < count && entries[emptyId].fileId == emptyId) ++emptyId;
    // As the ids ascend strictly, the loop stops at the first gap: ids 0, 1, 2, 5 give 3.
    m_flatEmptyId = emptyId;
    // Two thirds full, in whole lines: most loads find their entry in its home line.
    const std::size_t lines = (count + count / 2 + 1 + kSlotsPerLine - 1) / kSlotsPerLine;
    // 100 entries ask for at least 151 slots, rounded up to whole lines.
    m_flatSlots.Allocate(lines * kSlotsPerLine, FlatSlot{emptyId});
    FlatSlot* const slots = m_flatSlots.Data();
    const std::size_t capacity = m_flatSlots.Size();
    for (std::size_t i = 0; i < count; ++i) {
        const FileEntry& e = entries[i];
        std::size_t at = FlatHome(e.fileId);
        // Linear probing: an entry whose home slot is taken goes to the next empty one, wrapping
        // at the end. FindFlat probes in the same order, so the two have to change together.
        while (slots[at].fileId != emptyId)
            if (++at == capacity) at = 0;
        slots[at] = FlatSlot::Of(e);
    }
}

void DirectoryTree::DropFlatIndex() noexcept
{
    m_flatSlots.Free();
    m_flatEmptyId = 0;
}

const DirectoryTree::FlatSlot* DirectoryTree::FindFlat(std::uint32_t fileId) const noexcept
{
    // This id would match the first empty slot on its way, so it is answered before the probe;
    // BuildFlatIndex picked it because no entry has it.
    if (fileId == m_flatEmptyId) return nullptr;
    const FlatSlot* const slots = m_flatSlots.Data();
    const std::size_t capacity = m_flatSlots.Size();
    // The table always keeps empty slots, so the probe ends.
    for (std::size_t at = FlatHome(fileId);;) {
        const FlatSlot& slot = slots[at];
        if (slot.fileId == fileId) return &slot;
        if (slot.fileId == m_flatEmptyId) return nullptr;
        if (++at == capacity) at = 0;
    }
}

PDISKERR DirectoryTree::Find(std::uint32_t fileId, FileEntry* entry)
{
    Guard guard(m_lock);
    // Once the table exists it alone decides, and a miss is final. That holds because the methods
    // that change entries drop the table first. entry may be null to ask only whether the id
    // exists.
    if (!m_flatSlots.Empty()) {
        const FlatSlot* found = FindFlat(fileId);
        if (found == nullptr) return PDISKERR_NOT_FOUND;
        if (entry != nullptr) found->CopyTo(*entry);
        return 0;
    }
    DirectoryNode* node = nullptr;
    std::uint32_t index = 0;
    const PDISKERR code = FindLocked(fileId, &node, &index);
    if (code == 0 && entry != nullptr) *entry = node->entries[index];
    return code;
}

// --- Insert and replace ------------------------------------------------------------------

PDISKERR DirectoryTree::SplitChild(DirectoryNode* parent, std::uint32_t i, DirectoryNode* child)
{
    // child must be full and parent must have room. Entries 0 to 29 stay, entry 30 moves up to
    // slot i of the parent, and 31 to 60 go to the new right node, along with children 31 to 61 of
    // an inner node. Both halves end with 30 entries, the minimum.
    PDISKERR code = 0;
    DirectoryNode* right = NewNode(code);
    if (right == nullptr) return code;
    const std::uint32_t t = kNodeMinEntries + 1; // 31
    for (std::uint32_t j = 0; j < t - 1; ++j) right->entries[j] = child->entries[t + j];
    if (!child->IsLeaf())
        for (std::uint32_t j = 0; j < t; ++j) {
            right->childSize[j] = child->childSize[t + j];
            right->childOffset[j] = child->childOffset[t + j];
            child->childSize[t + j] = 0;
            child->childOffset[t + j] = 0;
        }
    right->count = t - 1;
    const FileEntry middle = child->entries[t - 1];
    child->count = t - 1;
    for (std::uint32_t j = t - 1; j < kNodeMaxEntries; ++j) child->entries[j] = FileEntry();
    // Runs from the end down so that nothing is overwritten before it is copied. Child i stays as
    // the left half, and slot i + 1 comes free for right.
    for (std::uint32_t j = parent->count; j > i; --j) {
        parent->entries[j] = parent->entries[j - 1];
        parent->childSize[j + 1] = parent->childSize[j];
        parent->childOffset[j + 1] = parent->childOffset[j];
    }
    parent->childSize[i + 1] = right->ownSize;
    parent->childOffset[i + 1] = right->ownOffset;
    parent->entries[i] = middle;
    parent->count += 1;
    code = WriteNode(child);
    if (code == 0) code = WriteNode(right);
    if (code == 0) code = WriteNode(parent);
    return code;
}

// Adds a new id to a leaf. Full nodes on the way are split before they are entered, so the leaf
// has room and a parent can take the middle entry of a split below it. The size, dataOffset and
// dataSize of the passed entry are replaced by those of the block actually written.
PDISKERR DirectoryTree::Insert(const FileEntry& entry, const std::uint8_t* content, std::uint32_t length, bool reservation)
{
    Guard guard(m_lock);
    DropFlatIndex();
    if (m_root == nullptr) return PDISKERR_DAMAGED;
    PDISKERR code = 0;
    // The tree grows in height only here: the full root becomes child 0 of a new empty root and is
    // then split, leaving one entry and two children at the top.
    if (m_root->count >= kNodeMaxEntries) {
        DirectoryNode* oldRoot = m_root;
        DirectoryNode* newRoot = NewNode(code);
        if (newRoot == nullptr) return code;
        newRoot->childSize[0] = oldRoot->ownSize;
        newRoot->childOffset[0] = oldRoot->ownOffset;
        code = SetRoot(newRoot);
        if (code == 0) code = SplitChild(newRoot, 0, oldRoot);
        if (code != 0) return code;
    }
    DirectoryNode* node = m_root;
    std::uint32_t index = 0;
    for (std::uint32_t depth = 0;; ++depth) {
        if (depth > kMaxDepth) return PDISKERR_DAMAGED;
        if (node->Search(entry.fileId, index)) return PDISKERR_DAMAGED; // the caller replaces existing ids
        if (node->IsLeaf()) break;
        DirectoryNode* child = FetchChild(node, index, code);
        if (child == nullptr) return code;
        if (child->count >= kNodeMaxEntries) {
            code = SplitChild(node, index, child);
            if (code != 0) return code;
            if (node->entries[index].fileId == entry.fileId) return PDISKERR_DAMAGED;
            // The split put its middle entry at index, so a larger id continues in the right half,
            // child index + 1.
            if (node->entries[index].fileId < entry.fileId) index += 1;
            child = FetchChild(node, index, code);
            if (child == nullptr) return code;
        }
        node = child;
    }
    if (node->ownOffset == 0) return PDISKERR_NOT_FOUND;
    if (node->count >= kNodeMaxEntries) return PDISKERR_DAMAGED;
    // The content first: a failed allocation leaves the leaf untouched.
    BlockPointer pointer;
    code = m_blockFile->AllocateAndWrite(content, length, pointer, m_header->blockSize / 8, reservation);
    if (code != 0) return code;
    FileEntry stored = entry;
    stored.size = length;
    stored.dataOffset = pointer.offset;
    stored.dataSize = pointer.size;
    stored.flags = static_cast<std::uint16_t>((stored.flags & ~FileEntry::kFlagExtentList) |
                                              (pointer.kind != 0 ? FileEntry::kFlagExtentList : 0));
    stored.work0 = stored.work1 = 0;
    for (std::uint32_t j = node->count; j > index; --j) node->entries[j] = node->entries[j - 1];
    node->entries[index] = stored;
    node->count += 1;
    node->dirty = true;
    code = WriteNode(node);
    if (code != 0) {
        // Closes the gap again and frees the new content block, so that memory holds no entry for
        // a file that was not saved.
        for (std::uint32_t j = index; j + 1 < node->count; ++j) node->entries[j] = node->entries[j + 1];
        node->count -= 1;
        node->entries[node->count] = FileEntry();
        m_blockFile->Free(pointer);
    }
    return code;
}

PDISKERR DirectoryTree::Replace(const FileEntry& entry, const std::uint8_t* content, std::uint32_t length, bool reservation)
{
    Guard guard(m_lock);
    DropFlatIndex();
    DirectoryNode* node = nullptr;
    std::uint32_t index = 0;
    PDISKERR code = FindLocked(entry.fileId, &node, &index);
    if (code != 0) return code;
    FileEntry& slot = node->entries[index];
    const FileEntry old = slot;
    // This size marks a change without content: only time, iteration and version are taken over,
    // while the stored block, its sizes and the flags stay.
    if (entry.size == FileEntry::kSizeMetadataOnly) {
        slot.time = entry.time;
        slot.iteration = entry.iteration;
        slot.version = entry.version;
        code = WriteNode(node);
        if (code != 0) slot = old;
        return code;
    }
    // The old block is given up only after the node with the new entry is written, so after a
    // failure the restored entry still refers to its data.
    BlockPointer pointer;
    code = m_blockFile->AllocateAndWrite(content, length, pointer, m_header->blockSize / 8, reservation);
    if (code != 0) return code;
    FileEntry stored = entry;
    stored.size = length;
    stored.dataOffset = pointer.offset;
    stored.dataSize = pointer.size;
    stored.flags = static_cast<std::uint16_t>((stored.flags & ~FileEntry::kFlagExtentList) |
                                              (pointer.kind != 0 ? FileEntry::kFlagExtentList : 0));
    stored.work0 = stored.work1 = 0;
    slot = stored;
    code = WriteNode(node);
    if (code != 0) {
        slot = old;
        m_blockFile->Free(pointer);
        return code;
    }
    // With equal offsets the new entry refers to the same place, and freeing it would release live
    // data.
    if (old.dataOffset != stored.dataOffset) FreeContent(old);
    return 0;
}

// --- Remove ------------------------------------------------------------------------------

PDISKERR DirectoryTree::Merge(DirectoryNode* parent, std::uint32_t k, DirectoryNode* left, DirectoryNode* right)
{
    // Joins left, entry k of the parent and right into left. Two nodes at the minimum just fit: 30
    // + 1 + 30 = 61. Afterwards right is gone, and so is parent if it was a root that ran empty,
    // so callers go on with left only.
    if (left->count + 1 + right->count > kNodeMaxEntries) return PDISKERR_DAMAGED;
    const std::uint32_t base = left->count;
    left->entries[base] = parent->entries[k];
    for (std::uint32_t j = 0; j < right->count; ++j) left->entries[base + 1 + j] = right->entries[j];
    // With base 30, left holds children 0 to 30, and those of right land at 31 to 61.
    if (!right->IsLeaf())
        for (std::uint32_t j = 0; j <= right->count; ++j) {
            left->childSize[base + 1 + j] = right->childSize[j];
            left->childOffset[base + 1 + j] = right->childOffset[j];
        }
    left->count = base + 1 + right->count;
    for (std::uint32_t j = k; j + 1 < parent->count; ++j) {
        parent->entries[j] = parent->entries[j + 1];
        parent->childSize[j + 1] = parent->childSize[j + 2];
        parent->childOffset[j + 1] = parent->childOffset[j + 2];
    }
    parent->childSize[parent->count] = 0;
    parent->childOffset[parent->count] = 0;
    parent->count -= 1;
    parent->entries[parent->count] = FileEntry();
    PDISKERR code = WriteNode(left);
    if (code == 0) code = FreeNode(right);
    if (code != 0) return code;
    // The tree loses height only here. An emptied root has left as its single child, and the
    // header is switched to left before the old root's block is freed.
    if (parent == m_root && parent->count == 0) {
        code = SetRoot(left);
        if (code == 0) code = FreeNode(parent);
        return code;
    }
    return WriteNode(parent);
}

// Brings child i above the minimum before RemoveFrom enters it. A neighbour with an entry to spare
// lends one through the parent, the left one first; otherwise two nodes are merged. child and i
// are references because a merge into left changes both.
PDISKERR DirectoryTree::FixChild(DirectoryNode* node, std::uint32_t& i, DirectoryNode*& child)
{
    PDISKERR code = 0;
    DirectoryNode* left = nullptr;
    DirectoryNode* right = nullptr;
    // Both neighbours are fetched before anything moves, so a failed fetch leaves the nodes
    // unchanged.
    if (i > 0) {
        left = FetchChild(node, i - 1, code);
        if (left == nullptr) return code;
    }
    if (i < node->count) {
        right = FetchChild(node, i + 1, code);
        if (right == nullptr) return code;
    }
    // The separating entry moves down to the front of child and the last entry of left replaces
    // it. With left ending in 18, separator 20 and child starting at 25, the separator becomes 18
    // and child starts at 20. The last subtree of left, with ids between 18 and 20, becomes child
    // 0.
    if (left != nullptr && left->count > kNodeMinEntries) {
        for (std::uint32_t j = child->count; j > 0; --j) child->entries[j] = child->entries[j - 1];
        if (!child->IsLeaf())
            for (std::uint32_t j = child->count + 1; j > 0; --j) {
                child->childSize[j] = child->childSize[j - 1];
                child->childOffset[j] = child->childOffset[j - 1];
            }
        child->entries[0] = node->entries[i - 1];
        if (!child->IsLeaf() || !left->IsLeaf()) {
            child->childSize[0] = left->childSize[left->count];
            child->childOffset[0] = left->childOffset[left->count];
            left->childSize[left->count] = 0;
            left->childOffset[left->count] = 0;
        }
        child->count += 1;
        node->entries[i - 1] = left->entries[left->count - 1];
        left->count -= 1;
        left->entries[left->count] = FileEntry();
        code = WriteNode(left);
        if (code == 0) code = WriteNode(child);
        if (code == 0) code = WriteNode(node);
        return code;
    }
    // The mirror case: the separator goes to the end of child, the first entry of right moves up,
    // and the first subtree of right becomes the last of child.
    if (right != nullptr && right->count > kNodeMinEntries) {
        child->entries[child->count] = node->entries[i];
        if (!right->IsLeaf()) {
            child->childSize[child->count + 1] = right->childSize[0];
            child->childOffset[child->count + 1] = right->childOffset[0];
        }
        child->count += 1;
        node->entries[i] = right->entries[0];
        for (std::uint32_t j = 0; j + 1 < right->count; ++j) right->entries[j] = right->entries[j + 1];
        if (!right->IsLeaf()) {
            for (std::uint32_t j = 0; j < right->count; ++j) {
                right->childSize[j] = right->childSize[j + 1];
                right->childOffset[j] = right->childOffset[j + 1];
            }
            right->childSize[right->count] = 0;
            right->childOffset[right->count] = 0;
        }
        right->count -= 1;
        right->entries[right->count] = FileEntry();
        code = WriteNode(right);
        if (code == 0) code = WriteNode(child);
        if (code == 0) code = WriteNode(node);
        return code;
    }
    // Neither neighbour has more than 30 entries here. A merge with right keeps child; a merge
    // with left moves its entries there, one position lower in the parent.
    if (right != nullptr) return Merge(node, i, child, right);
    if (left == nullptr) return PDISKERR_DAMAGED;
    code = Merge(node, i - 1, left, child);
    child = left;
    i -= 1;
    return code;
}

// Removes fileId in a single descent. Unless it is the root, node has to come in with more than 30
// entries, so that it can lose one to a removal or to a merge of its children without falling
// below the minimum. removed may be null.
PDISKERR DirectoryTree::RemoveFrom(DirectoryNode* node, std::uint32_t fileId, bool freeData, FileEntry* removed,
                                   std::uint32_t depth)
{
    if (depth > kMaxDepth) return PDISKERR_DAMAGED;
    std::uint32_t index = 0;
    const bool found = node->Search(fileId, index);
    PDISKERR code = 0;
    if (node->IsLeaf()) {
        if (!found) return PDISKERR_NOT_FOUND;
        const FileEntry entry = node->entries[index];
        for (std::uint32_t j = index; j + 1 < node->count; ++j) node->entries[j] = node->entries[j + 1];
        node->count -= 1;
        node->entries[node->count] = FileEntry();
        node->dirty = true;
        code = WriteNode(node);
        if (code != 0) return code;
        if (removed != nullptr) *removed = entry;
        // The content is freed last, when the written leaf no longer refers to it.
        return freeData ? FreeContent(entry) : 0;
    }
    if (found) {
        DirectoryNode* left = FetchChild(node, index, code);
        if (left == nullptr) return code;
        DirectoryNode* right = FetchChild(node, index + 1, code);
        if (right == nullptr) return code;
        // An entry of an inner node separates two subtrees and needs a replacement: the largest id
        // of left or the smallest of right. With 40 here and left ending in 39, 39 moves up in
        // place of 40.
        if (left->count > kNodeMinEntries || right->count > kNodeMinEntries) {
            const bool usePredecessor = left->count > kNodeMinEntries;
            // The neighbouring entry of the subtree moves up into this slot; it is moved, not
            // deleted, so its data stays.
            DirectoryNode* walk = usePredecessor ? left : right;
            for (std::uint32_t d = depth + 1; !walk->IsLeaf(); ++d) {
                if (d > kMaxDepth) return PDISKERR_DAMAGED;
                walk = FetchChild(walk, usePredecessor ? walk->count : 0, code);
                if (walk == nullptr) return code;
            }
            if (walk->count == 0) return PDISKERR_DAMAGED;
            // Only the id is taken from this walk; RemoveFrom descends again, may rearrange nodes
            // on the way, and hands the entry back through neighbour.
            const std::uint32_t neighbourId = usePredecessor ? walk->entries[walk->count - 1].fileId : walk->entries[0].fileId;
            FileEntry neighbour;
            code = RemoveFrom(usePredecessor ? left : right, neighbourId, false, &neighbour, depth + 1);
            if (code != 0) return code;
            // The slot may have moved if the fix-ups below rotated through this node.
            std::uint32_t slot = 0;
            if (!node->Search(fileId, slot)) return PDISKERR_DAMAGED;
            const FileEntry entry = node->entries[slot];
            node->entries[slot] = neighbour;
            code = WriteNode(node);
            if (code != 0) return code;
            if (removed != nullptr) *removed = entry;
            return freeData ? FreeContent(entry) : 0;
        }
        // Neither side can spare an entry, so this one goes down into the merged node of 61 and is
        // removed there. node is not used again, because Merge frees an emptied root.
        code = Merge(node, index, left, right);
        if (code != 0) return code;
        return RemoveFrom(left, fileId, freeData, removed, depth + 1);
    }
    DirectoryNode* child = FetchChild(node, index, code);
    if (child == nullptr) return code;
    // Refilling before the descent keeps the condition that RemoveFrom sets for every node below
    // the root.
    if (child->count <= kNodeMinEntries) {
        code = FixChild(node, index, child);
        if (code != 0) return code;
    }
    return RemoveFrom(child, fileId, freeData, removed, depth + 1);
}

PDISKERR DirectoryTree::Remove(std::uint32_t fileId)
{
    Guard guard(m_lock);
    DropFlatIndex();
    if (m_root == nullptr) return PDISKERR_DAMAGED;
    return RemoveFrom(m_root, fileId, true, nullptr, 0);
}

// --- Walks -------------------------------------------------------------------------------

PDISKERR DirectoryTree::WalkNode(DirectoryNode* node, std::vector<FileEntry>* list, std::vector<DirectoryNode*>* nodes,
                                 std::unordered_set<std::uint32_t>& seen, std::uint32_t depth)
{
    // Child i is visited before entry i, so a sound tree is listed by ascending id. A node offset
    // met twice is damage, which stops loops and also catches a subtree shared by two parents.
    if (depth > kMaxDepth || !seen.insert(node->ownOffset).second) return PDISKERR_DAMAGED;
    if (nodes != nullptr) nodes->push_back(node);
    PDISKERR code = 0;
    for (std::uint32_t i = 0; i <= node->count; ++i) {
        if (!node->IsLeaf()) {
            DirectoryNode* child = FetchChild(node, i, code);
            if (child == nullptr) return code;
            code = WalkNode(child, list, nodes, seen, depth + 1);
            if (code != 0) return code;
        }
        if (i < node->count && list != nullptr) list->push_back(node->entries[i]);
    }
    return 0;
}

PDISKERR DirectoryTree::Walk(std::vector<FileEntry>& list)
{
    Guard guard(m_lock);
    if (m_root == nullptr) return PDISKERR_DAMAGED;
    std::unordered_set<std::uint32_t> seen;
    const std::size_t first = list.size();
    const PDISKERR code = WalkNode(m_root, &list, nullptr, seen, 0);
    // Only the entries added by this call are indexed, since list may have held others. The lock
    // is still held, so no change falls between listing and table. After a failed walk, list keeps
    // what was gathered so far.
    if (code == 0) BuildFlatIndex(list.data() + first, list.size() - first);
    return code;
}

// Lowers iterations above n to n: with n = 5, 7 becomes 5 and 3 stays. All nodes are gathered
// before the first change, so a failed walk leaves the entries as they were.
PDISKERR DirectoryTree::ClampIterations(std::uint32_t n)
{
    {
        // The guard ends with the inner block, because Flush takes m_lock itself.
        Guard guard(m_lock);
        DropFlatIndex();
        if (m_root == nullptr) return PDISKERR_DAMAGED;
        std::vector<DirectoryNode*> nodes;
        std::unordered_set<std::uint32_t> seen;
        const PDISKERR code = WalkNode(m_root, nullptr, &nodes, seen, 0);
        if (code != 0) return code;
        for (DirectoryNode* node : nodes)
            for (std::uint32_t i = 0; i < node->count; ++i)
                if (node->entries[i].iteration > n) {
                    node->entries[i].iteration = n;
                    node->dirty = true;
                }
    }
    return Flush();
}

PDISKERR DirectoryTree::ResetIterations(const std::unordered_map<std::uint32_t, std::uint32_t>& iterations)
{
    {
        Guard guard(m_lock);
        DropFlatIndex();
        if (m_root == nullptr) return PDISKERR_DAMAGED;
        std::vector<DirectoryNode*> nodes;
        std::unordered_set<std::uint32_t> seen;
        const PDISKERR code = WalkNode(m_root, nullptr, &nodes, seen, 0);
        if (code != 0) return code;
        for (DirectoryNode* node : nodes) {
            for (std::uint32_t i = 0; i < node->count; ++i) {
                auto it = iterations.find(node->entries[i].fileId);
                // An id missing from the map gets 1, so no entry keeps its old value unless it
                // happens to match.
                node->entries[i].iteration = it != iterations.end() ? it->second : 1;
            }
            node->dirty = true;
        }
    }
    return Flush();
}

PDISKERR DirectoryTree::Flush()
{
    Guard guard(m_lock);
    if (m_root == nullptr) return PDISKERR_DAMAGED;
    // WriteNode neither adds nor removes cache entries, so the loop is not disturbed. The first
    // failure ends it; that node and the dirty ones not yet reached stay dirty for the next Flush.
    for (auto& [offset, node] : m_cache) {
        if (node->dirty && node->ownOffset != 0) {
            const PDISKERR code = WriteNode(node.get());
            if (code != 0) return code;
        }
    }
    if (m_root->ownOffset != m_header->rootOffset) {
        m_header->rootOffset = m_root->ownOffset;
        m_header->rootSize = m_root->ownSize;
    }
    // The header follows the nodes and is written only if it changed.
    if (m_blockFile->HeaderChanged()) return m_blockFile->WriteHeader();
    return 0;
}

void DirectoryTree::Close()
{
    // Nothing is written here: nodes that are still dirty are lost with the cache. Node pointers
    // taken earlier end here as well.
    Guard guard(m_lock);
    DropFlatIndex();
    m_cache.clear();
    m_root = nullptr;
}
