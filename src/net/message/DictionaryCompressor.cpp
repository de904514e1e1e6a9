/*
 * Builds two structures over one node array and codes blocks with them. Load parses the nodes;
 * byte-indexed child tables then serve FindCode when compressing, and a binary tree of branch
 * nodes serves decompression, with a table of 10-bit patterns as its shortcut. In a compressed
 * block bit 0 of the first byte is 1, bits 1 to 3 count the unused bits of the last byte, and
 * codes follow from bit 4, lowest bit first. Load must finish before other threads use the object,
 * since the coding methods read its tables without a lock.
 */
#include "net/message/DictionaryCompressor.h"

#include <cstring>
#include <endian.h>

#include "core/serialize/Archive.h"

DictionaryCompressor::DictionaryCompressor()
{
    // Index 0 is a valid node, so empty slots must hold -1 rather than zero.
    m_rootTable.fill(kNone);
}

HRESULT DictionaryCompressor::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_DictionaryCompressor || iid == IID_Base || iid == IID_PacketCodec) {
        AddRef();
        *out = this;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t DictionaryCompressor::AddRef()
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t DictionaryCompressor::Release()
{
    // The acquire-release order makes writes by other threads that dropped their references
    // visible to the one that deletes.
    const std::uint32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

bool DictionaryCompressor::Load(const DictionaryData& data)
{
    // Cleared first, so that after a failed load CompressInto returns E_UNEXPECTED for any
    // non-empty source.
    m_loaded = false;
    if (data.formatId != kDictionaryFormatId || data.version != kDictionaryVersion) return false;
    m_dictionaryId = data.dictionaryId;

    MemoryArchive archive;
    archive.InitForRead(data.nodeData);
    std::uint32_t count = 0;
    archive.SerializeUInt32(count);
    // Every node takes at least four bytes; a count beyond that is not a dictionary.
    if (!archive.IsInError() && count > archive.GetBytesLeft() / 4) archive.SetError(E_FAIL);
    if (archive.IsInError()) return false;

    m_rootTable.fill(kNone);
    m_childTables.clear();
    m_nodes.assign(count, Node{});
    m_decodeRoot = kNone;
    m_lastCodeNode = kNone;

    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        const std::uint8_t* flag = archive.GetBytes(1);
        if (flag == nullptr) break;
        Node& node = m_nodes[i];
        if (*flag != 0) {
            // The first branch node becomes the decoding root, so a code node after it is refused.
            if (m_decodeRoot != kNone) return false; // code nodes all come before the branch nodes
            m_lastCodeNode = static_cast<std::int32_t>(i);
            const std::uint8_t* length = archive.GetBytes(1);
            if (length == nullptr) break;
            const std::uint32_t n = *length;
            if (n < 1 || n > 4) return false;
            const std::uint8_t* sequence = archive.GetBytes(n);
            const std::uint8_t* bits = sequence != nullptr ? archive.GetBytes(1) : nullptr;
            if (bits == nullptr) break;
            const std::uint32_t b = *bits;
            if (b < 1 || b > 31) return false;
            // The stored code takes b / 8 + 1 bytes, one more than needed when b is a multiple of
            // 8: 8 bits take two bytes, 10 bits also two. The mask below clears the spare bits,
            // 0x3FF for 10 bits. With b at most 31, neither the mask's shift nor the four bytes
            // overflow 32 bits.
            const std::uint8_t* code = archive.GetBytes(b / 8 + 1);
            if (code == nullptr) break;
            node.isCode = true;
            node.sequenceLength = static_cast<std::uint8_t>(n);
            node.codeLength = static_cast<std::uint8_t>(b);
            for (std::uint32_t k = 0; k < n; ++k)
                node.sequence |= std::uint32_t{sequence[k]} << (8 * k);
            for (std::uint32_t k = 0; k < b / 8 + 1; ++k)
                node.codeBits |= std::uint32_t{code[k]} << (8 * k);
            node.codeBits &= (1u << b) - 1;

            // Link it under the node of its first n - 1 bytes.
            ChildTable* table = &m_rootTable;
            if (n > 1) {
                // For a three-byte sequence the loop runs once: root table by byte 0, then that
                // node's table by byte 1, giving the parent. The parent must already be loaded, so
                // shorter sequences have to precede the longer ones that extend them.
                std::int32_t prefix = m_rootTable[sequence[0]];
                for (std::uint32_t k = 1; k + 1 < n && prefix != kNone; ++k) {
                    const std::int32_t t = m_nodes[static_cast<std::uint32_t>(prefix)].childTable;
                    prefix = t == kNone ? kNone : m_childTables[static_cast<std::uint32_t>(t)][sequence[k]];
                }
                if (prefix == kNone) return false;
                Node& parent = m_nodes[static_cast<std::uint32_t>(prefix)];
                if (!parent.isCode || parent.sequenceLength != n - 1) return false;
                if (parent.childTable == kNone) {
                    parent.childTable = static_cast<std::int32_t>(m_childTables.size());
                    m_childTables.emplace_back();
                    m_childTables.back().fill(kNone);
                }
                // Fetched only after the table vector may have grown, because growth moves its
                // elements. The parent reference stays valid, since m_nodes got its full size
                // before the loop.
                table = &m_childTables[static_cast<std::uint32_t>(parent.childTable)];
            }
            std::int32_t& slot = (*table)[sequence[n - 1]];
            if (slot != kNone) return false; // two codes for one sequence
            slot = static_cast<std::int32_t>(i);
        } else {
            if (m_decodeRoot == kNone) m_decodeRoot = static_cast<std::int32_t>(i);
            const std::uint8_t* links = archive.GetBytes(4);
            if (links == nullptr) break;
            for (int k = 0; k < 2; ++k) {
                const std::uint32_t number = links[2 * k] | (std::uint32_t{links[2 * k + 1]} << 8);
                // Numbers count from 1; 0 is "no child". One past the array is refused here
                // so that decoding never leaves the array.
                if (number > count) return false;
                node.children[k] = static_cast<std::int32_t>(number) - 1;
            }
        }
    }
    // Two symbols with one code, or a code that begins another, cannot be told apart when
    // decoding: what such a dictionary compresses would not come back.
    if (archive.IsInError() || !CodesDecodeUniquely()) return false;
    m_loaded = true;
    BuildDecodeTable();
    return m_loaded;
}

// Runs two checks, each covering one direction. The trie shows that the codes are prefix-free
// among themselves; the walk then shows that the loaded branch nodes agree with them. Load calls
// this before building the decode table, which relies on the result.
bool DictionaryCompressor::CodesDecodeUniquely() const
{
    // A binary trie of every code, first bit at the root.
    struct TrieNode {
        std::int32_t child[2] = {kNone, kNone};
        bool end = false;
    };
    std::vector<TrieNode> trie(1);
    for (const Node& node : m_nodes) {
        if (!node.isCode) continue;
        std::size_t at = 0;
        for (std::uint32_t k = 0; k < node.codeLength; ++k) {
            if (trie[at].end) return false; // an earlier code is a prefix of this one
            const std::uint32_t bit = (node.codeBits >> k) & 1;
            if (trie[at].child[bit] == kNone) {
                // The link is stored before the vector grows, and nodes are reached by index
                // because growth would invalidate a reference.
                trie[at].child[bit] = static_cast<std::int32_t>(trie.size());
                trie.emplace_back();
            }
            at = static_cast<std::size_t>(trie[at].child[bit]);
        }
        // The same code, or this one a prefix of an earlier one.
        if (trie[at].end || trie[at].child[0] != kNone || trie[at].child[1] != kNone) return false;
        trie[at].end = true;
    }
    // The decoding tree must lead each code's bits to that code and nowhere else, or a
    // block would decode to other bytes than were compressed.
    for (std::uint32_t i = 0; i < m_nodes.size(); ++i) {
        const Node& node = m_nodes[i];
        if (!node.isCode) continue;
        std::int32_t current = m_decodeRoot;
        for (std::uint32_t k = 0; k < node.codeLength && current != kNone; ++k) {
            const Node& branch = m_nodes[static_cast<std::uint32_t>(current)];
            // Meeting a code node while bits remain means the tree ends too early for this code,
            // so the walk turns into a failure.
            current = branch.isCode ? kNone : branch.children[(node.codeBits >> k) & 1];
        }
        if (current != static_cast<std::int32_t>(i)) return false;
    }
    return true;
}

// Fills 1024 entries by walking each pattern from the root, low bit first. A 3-bit code therefore
// occupies the 128 entries that share its low three bits, whatever the other seven are. Longer
// codes leave bits at 0, which sends the decoder to its bit-by-bit path. The step limit also ends
// walks through branch links that form a loop.
void DictionaryCompressor::BuildDecodeTable()
{
    m_decodeTable.assign(std::size_t{1} << kTableBits, TableEntry{});
    if (m_decodeRoot == kNone) return;
    for (std::uint32_t pattern = 0; pattern < m_decodeTable.size(); ++pattern) {
        std::int32_t current = m_decodeRoot;
        for (std::uint32_t k = 0; k < kTableBits; ++k) {
            current = m_nodes[static_cast<std::uint32_t>(current)].children[(pattern >> k) & 1];
            if (current < 0) break;
            if (m_nodes[static_cast<std::uint32_t>(current)].isCode) {
                m_decodeTable[pattern] = TableEntry{current, k + 1};
                break;
            }
        }
    }
}

// Greedy longest match. Load accepts a sequence only if its prefix one byte shorter has a code
// too, so every node passed on the way down is a usable code and the last one reached is the
// longest. The caller must have at least one byte left; kNone comes back only when the first byte
// has no code.
std::int32_t DictionaryCompressor::FindCode(const std::uint8_t* bytes, std::uint32_t left) const
{
    std::int32_t node = m_rootTable[bytes[0]];
    // Keeps the match from reading past the end of the source.
    const std::uint32_t window = left < 4 ? left : 4;
    for (std::uint32_t k = 1; k < window && node != kNone; ++k) {
        const std::int32_t table = m_nodes[static_cast<std::uint32_t>(node)].childTable;
        if (table == kNone) break;
        const std::int32_t child = m_childTables[static_cast<std::uint32_t>(table)][bytes[k]];
        if (child == kNone) break;
        node = child;
    }
    return node;
}

HRESULT DictionaryCompressor::CompressInto(const std::uint8_t* source, std::uint32_t length, std::uint8_t* destination,
                                           std::uint32_t* written) const
{
    // The size of the stored form. A compressed block of exactly this size is still accepted; one
    // byte more falls back to storing.
    const std::uint32_t limit = length + 1;
    // Codes are gathered in a 64-bit accumulator and leave it a byte at a time; the first
    // four bits are the header, filled in at the end.
    std::uint64_t accumulator = 0;
    std::uint32_t pending = 4;
    std::uint32_t out = 0;
    std::uint64_t totalBits = 4;
    bool fits = true;
    for (std::uint32_t p = 0; p < length;) {
        const std::int32_t index = m_loaded ? FindCode(source + p, length - p) : kNone;
        if (index == kNone) return E_UNEXPECTED;
        const Node& node = m_nodes[static_cast<std::uint32_t>(index)];
        if (!node.isCode || node.sequenceLength == 0) return E_UNEXPECTED;
        // While output still fits, fewer than 8 bits are pending here, so adding a code of up to
        // 31 bits stays well inside the 64-bit accumulator.
        accumulator |= std::uint64_t{node.codeBits} << pending;
        pending += node.codeLength;
        totalBits += node.codeLength;
        p += node.sequenceLength;
        if (fits) {
            while (pending >= 8) {
                if (out >= limit) {
                    fits = false;
                    break;
                }
                destination[out++] = static_cast<std::uint8_t>(accumulator);
                accumulator >>= 8;
                pending -= 8;
            }
        } else {
            // Output has stopped, but the loop goes on through the source, so a byte without a
            // code still gives E_UNEXPECTED instead of a stored block.
            accumulator = 0;
            pending = 0;
        }
    }
    const std::uint64_t size = (totalBits + 7) / 8;
    // Both tests are needed: the output may have filled exactly the limit with a few bits still
    // pending, which would take one more byte.
    if (fits && size <= limit) {
        if (pending > 0) destination[out++] = static_cast<std::uint8_t>(accumulator);
        const auto unused = static_cast<std::uint32_t>(size * 8 - totalBits);
        // Example: codes of 10 and 7 bits after the 4 header bits make 21 bits, so 3 bytes with 3
        // unused bits, and the low nibble becomes 7. The upper nibble already holds the first code
        // bits and is kept.
        destination[0] = static_cast<std::uint8_t>((destination[0] & 0xF0) | (2 * unused + 1));
        *written = out;
        return S_OK;
    }
    // Overwrites whatever the compression attempt left in the destination, so source and
    // destination must not overlap.
    destination[0] = 0;
    if (length > 0) std::memcpy(destination + 1, source, length);
    *written = length + 1;
    return kResultStored;
}

HRESULT DictionaryCompressor::Compress(const BufferSlice& source, BufferSlice& destination) const
{
    const std::uint32_t length = source.GetLength();
    // The first test keeps length + 9 from wrapping around 32 bits.
    if (length > 0xFFFFFFFFu - 9 || !destination.Reserve(length + 9, BufferSlice::kReserveExactLength))
        return kResultNoRoom;
    std::uint32_t written = 0;
    const HRESULT hr = CompressInto(source.GetData(), length, destination.GetData(), &written);
    if (FAILED(hr)) return hr;
    destination.Reserve(written, BufferSlice::kReserveExactLength);
    return hr;
}

HRESULT DictionaryCompressor::DecompressInto(const std::uint8_t* source, std::uint32_t length,
                                             std::uint8_t* destination, std::uint32_t capacity,
                                             std::uint32_t* written) const
{
    *written = 0;
    if (length == 0) return kResultTruncated;
    if ((source[0] & 1) == 0) {
        if (length - 1 > capacity) return kResultNoRoom;
        if (length > 1) std::memcpy(destination, source + 1, length - 1);
        *written = length - 1;
        return S_OK;
    }
    // The position just past the last payload bit. Three bytes with 3 unused bits give 24 - 3 =
    // 21, the total the compressor counted. A one-byte block can claim so many unused bits that
    // not even the header fits, hence the next test.
    const std::uint64_t end = std::uint64_t{length} * 8 - ((source[0] >> 1) & 7);
    if (end < 4) return kResultTruncated;
    // Without a decoding tree only a block that holds no codes can be decoded, and it yields
    // nothing.
    if (m_decodeRoot == kNone) return end == 4 ? S_OK : kResultTruncated;

    const Node* nodes = m_nodes.data();
    const TableEntry* table = m_decodeTable.data();
    constexpr std::uint64_t kTableMask = (std::uint64_t{1} << kTableBits) - 1;
    // The table reads eight source bytes at once; it serves while they and the table's bits
    // lie within the block.
    const std::uint64_t tableEnd = end >= kTableBits ? end - kTableBits : 0;
    const std::uint64_t wordEnd = length >= 8 ? (std::uint64_t{length} - 8) * 8 : 0;
    // Example: 20 bytes with 3 unused bits end at bit 157, so the pattern limit is 147 and the
    // word limit 96; the table is used up to bit 96, where the load covers bytes 12 to 19. For
    // blocks of 8 bytes or fewer the limit is 0, and as decoding starts at bit 4 they are walked
    // bit by bit.
    const std::uint64_t fastEnd = std::min(tableEnd, wordEnd);
    std::uint32_t out = 0;
    std::int32_t current = m_decodeRoot;
    for (std::uint64_t position = 4; position < end;) {
        // The table describes walks from the root only, so it must not be used in the middle of a
        // code.
        if (current == m_decodeRoot && position <= fastEnd) {
            std::uint64_t word;
            // The copy permits an unaligned position, and le64toh puts the first byte lowest on
            // either byte order. After a shift of at most 7, at least 57 bits remain for the
            // 10-bit index.
            std::memcpy(&word, source + (position >> 3), sizeof word);
            const TableEntry& entry = table[(le64toh(word) >> (position & 7)) & kTableMask];
            if (entry.bits != 0) {
                const Node& node = nodes[entry.node];
                // Comparing with the remaining room avoids overflow: out never exceeds capacity,
                // so the subtraction cannot wrap.
                if (node.sequenceLength > capacity - out) return kResultNoRoom;
                std::uint32_t sequence = node.sequence;
                for (std::uint32_t k = 0; k < node.sequenceLength; ++k, sequence >>= 8)
                    destination[out++] = static_cast<std::uint8_t>(sequence);
                position += entry.bits;
                continue;
            }
        }
        const std::uint32_t bit = (source[position >> 3] >> (position & 7)) & 1;
        ++position;
        current = nodes[current].children[bit];
        if (current < 0) return kResultTruncated; // a branch without that child: not a block of ours
        const Node& node = nodes[current];
        if (node.isCode) {
            if (node.sequenceLength > capacity - out) return kResultNoRoom;
            std::uint32_t sequence = node.sequence;
            for (std::uint32_t k = 0; k < node.sequenceLength; ++k, sequence >>= 8)
                destination[out++] = static_cast<std::uint8_t>(sequence);
            current = m_decodeRoot;
        }
    }
    // The payload must end on a code boundary; ending inside a code is a short block.
    if (current != m_decodeRoot) return kResultTruncated;
    *written = out;
    return S_OK;
}

HRESULT DictionaryCompressor::Decompress(const BufferSlice& source, BufferSlice& destination,
                                         std::uint32_t maxOutput) const
{
    const std::uint32_t length = source.GetLength();
    // Each code takes at least one bit and yields at most four bytes.
    std::uint64_t bound = std::uint64_t{length} * 32;
    // A 100-byte block can yield at most 3200 bytes, so only that much is reserved. With the
    // default limit of 65404 the cap takes over from 2044 bytes on.
    if (bound > maxOutput) bound = maxOutput;
    const auto room = static_cast<std::uint32_t>(bound);
    // At least one byte is requested even when no output is allowed; the decoder is still given
    // the true room of 0.
    if (!destination.Reserve(room == 0 ? 1 : room, BufferSlice::kReserveExactLength)) return kResultNoRoom;
    std::uint32_t written = 0;
    const HRESULT hr = DecompressInto(source.GetData(), length, destination.GetData(), room, &written);
    // Also runs after a failure, when written is still 0.
    destination.Reserve(written, BufferSlice::kReserveExactLength);
    return hr;
}

// The caller gets the reference the constructor created and must release it. On failure *out is
// null, except when out itself is null, which just returns false.
bool CreateDictionaryCompressor(DictionarySource& source, std::uint32_t dataId, DictionaryCompressor** out)
{
    if (out == nullptr) return false;
    *out = nullptr;
    DictionaryData data;
    std::uint32_t redirect = source.NullDataId();
    if (!source.GetDictionary(dataId, data, redirect)) return false;
    if (redirect != source.NullDataId()) {
        // One step only: the redirect's own redirect is not followed.
        std::uint32_t ignored = source.NullDataId();
        // Reset so that no field of the first object can carry over into the redirected one.
        data = DictionaryData{};
        if (!source.GetDictionary(redirect, data, ignored)) return false;
    }
    auto* compressor = new DictionaryCompressor();
    if (!compressor->Load(data)) {
        // Drops the only reference, which destroys the object; the destructor is private, so it
        // cannot be deleted directly here.
        compressor->Release();
        return false;
    }
    *out = compressor;
    return true;
}

bool CreateMappedDictionaryCompressor(DictionarySource& source, std::uint32_t key, DictionaryCompressor** out)
{
    // The mapped id is passed on unchecked, so a key without a mapping asks the source for the
    // null id and the outcome depends on its answer.
    return CreateDictionaryCompressor(source, source.LookupMappedDID(key, DictionarySource::kDictionaryMap), out);
}
