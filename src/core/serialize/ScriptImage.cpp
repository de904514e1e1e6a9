/*
 * Turns a stored script image into memory and answers queries on it: stepping over instructions,
 * walking an index chain and looking up triples by key. Read checks the magic and version, then
 * hands sections one by one to ReadSection, which fills the member belonging to the section type
 * through the helpers in scriptimage_detail. The archive's error state links the layers:
 * ReadSection returns nothing, so the loop in Read learns of a failure only from that state. The
 * queries work on whatever sections were loaded and treat an absent table as no match.
 */
#include "core/serialize/ScriptImage.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/VarUInt.h"

namespace scriptimage_detail {

using serialize_detail::LoadLE16;
using serialize_detail::LoadLE32;

constexpr std::uint32_t kSkipPiece = 1024;
// The stored triple is packed, while ScriptTriple may have padding between its fields, so triples
// are read field by field and never copied as a block.
constexpr std::uint32_t kTripleBytes = 5; // uint16, uint8, uint16
constexpr std::uint32_t kPairBytes = 3;   // uint16, uint8
constexpr std::uint32_t kKeySetCountMask = 0x00FFFFFF;

// Keeps an error that is already recorded and adds E_FAIL only when there is none. The constant
// false lets a caller record and return in one statement.
bool Fail(Archive& archive)
{
    if (!archive.IsInError()) archive.SetError(E_FAIL);
    return false;
}

// A count of items of itemBytes each that must fit in what the archive has left.
bool CountFits(Archive& archive, std::uint32_t count, std::uint32_t itemBytes)
{
    // The product is formed in 64 bits because a 32-bit one could wrap: 0x40000001 items of 4
    // bytes would come out as 4 and pass. Callers rely on this check before they resize a buffer
    // or compute count * itemBytes themselves.
    return std::uint64_t{count} * itemBytes <= archive.GetBytesLeft() || Fail(archive);
}

bool ReadUInt32(Archive& archive, std::uint32_t& value)
{
    return archive.SerializeUInt32(value) != nullptr;
}

bool ReadUInt16(Archive& archive, std::uint16_t& value)
{
    const std::uint8_t* p = archive.GetBytes(2);
    if (p == nullptr) return false;
    value = LoadLE16(p);
    return true;
}

bool ReadUInt8(Archive& archive, std::uint8_t& value)
{
    const std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return false;
    value = p[0];
    return true;
}

bool ReadVarCount(Archive& archive, std::uint32_t& count)
{
    // WriteVarUInt works in both directions; with a reading archive it stores the decoded number
    // in count. Failure shows only in the archive's error state.
    WriteVarUInt(count, archive);
    return !archive.IsInError();
}

// uint32 count, then count uint32 values.
bool ReadWordList(Archive& archive, Buffer<std::uint32_t>& list)
{
    std::uint32_t count = 0;
    if (!ReadUInt32(archive, count) || !CountFits(archive, count, 4)) return false;
    if (!list.Resize(count, true)) return Fail(archive);
    const std::uint8_t* p = archive.GetBytes(count * 4);
    if (p == nullptr) return false;
    for (std::uint32_t i = 0; i < count; ++i)
        list[i] = LoadLE32(p + 4 * i);
    return true;
}

// A varuint count, then count values of `bytes` bytes, widened by `load`.
template <class T, class Load> bool ReadVarList(Archive& archive, Buffer<T>& list, std::uint32_t bytes, Load load)
{
    std::uint32_t count = 0;
    if (!ReadVarCount(archive, count) || !CountFits(archive, count, bytes)) return false;
    if (!list.Resize(count, true)) return Fail(archive);
    const std::uint8_t* p = archive.GetBytes(count * bytes);
    if (p == nullptr) return false;
    for (std::uint32_t i = 0; i < count; ++i)
        list[i] = load(p + bytes * i);
    return true;
}

bool ReadRecord(Archive& archive, ScriptRecord& record)
{
    std::uint16_t value = 0;
    std::uint16_t n = 0;
    std::uint32_t length = 0;
    if (!ReadUInt16(archive, value) || !ReadUInt16(archive, n) || !ReadUInt32(archive, length)) return false;
    // The cast restores the sign, so a stored 0xFFFF becomes -1.
    record.value = static_cast<std::int16_t>(value);
    record.count = n;
    // The block holds n entries of 8 bytes; any other length would let a reader of the
    // entries run past the block.
    if (length != std::uint32_t{n} * 8 || !CountFits(archive, length, 1)) return Fail(archive);
    const std::uint8_t* p = archive.GetBytes(length);
    if (p == nullptr) return false;
    record.bytes = BufferSlice(p, length).Clone();
    // A clone of the wrong length counts as a failed copy. An empty block passes without this
    // test.
    if (length != 0 && record.bytes.GetLength() != length) return Fail(archive);
    // The && chain fixes the stream order of the three lists and stops at the first failure. The
    // 16-bit loaders differ in widening: 0xFFFE becomes 65534 in unsigned16 but -2 in signed16.
    return ReadVarList(archive, record.unsigned16, 2,
                       [](const std::uint8_t* q) { return std::uint32_t{LoadLE16(q)}; }) &&
           ReadVarList(archive, record.words, 4, [](const std::uint8_t* q) { return LoadLE32(q); }) &&
           ReadVarList(archive, record.signed16, 2,
                       [](const std::uint8_t* q) { return std::int32_t{static_cast<std::int16_t>(LoadLE16(q))}; });
}

bool ReadRecordList(Archive& archive, Buffer<std::unique_ptr<ScriptRecord>>& records)
{
    std::uint32_t count = 0;
    // Each entry takes at least its presence byte.
    if (!ReadVarCount(archive, count) || !CountFits(archive, count, 1)) return false;
    if (!records.Resize(count, true)) return Fail(archive);
    for (std::uint32_t i = 0; i < count; ++i) {
        bool present = false;
        if (archive.SerializeBool(present) == nullptr || archive.IsInError()) return false;
        // An absent record keeps its slot as a null pointer, so the positions of later records do
        // not shift.
        if (!present) continue;
        records[i] = std::make_unique<ScriptRecord>();
        if (!ReadRecord(archive, *records[i])) return false;
    }
    return true;
}

// One word (count in bits 0-23, prime index in bits 24-31), then the keys. The stored index
// only sizes the bucket array, which nothing reads back; it is clamped to the table and
// bounded by the entry count so a damaged byte cannot ask for millions of buckets.
bool ReadKeySet(Archive& archive, ScriptKeySet& set)
{
    std::uint32_t word = 0;
    if (!ReadUInt32(archive, word)) return false;
    // For example, the word 0x05000003 holds 3 keys and prime index 5.
    const std::uint32_t count = word & kKeySetCountMask;
    std::uint32_t index = word >> 24;
    if (index > kMaxPrimeIndex) index = kMaxPrimeIndex;
    if (!CountFits(archive, count, 4)) return false;
    std::uint32_t buckets = PrimeTable[index];
    if (buckets > PrimeBucketCountFor(count)) buckets = PrimeBucketCountFor(count);
    set.Clear();
    set.Rehash(buckets);
    const std::uint8_t* p = archive.GetBytes(count * 4);
    if (p == nullptr) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The non-throwing new turns an exhausted heap into E_FAIL on the archive instead of an
        // exception.
        auto* node = new (std::nothrow) HashSetNode<std::uint32_t>(LoadLE32(p + 4 * i));
        if (node == nullptr) return Fail(archive);
        set.InsertNode(node);
    }
    return true;
}

bool ReadTriples(Archive& archive, Buffer<ScriptTriple>& triples)
{
    std::uint32_t count = 0;
    if (!ReadUInt32(archive, count) || !CountFits(archive, count, kTripleBytes)) return false;
    if (!triples.Resize(count, true)) return Fail(archive);
    const std::uint8_t* p = archive.GetBytes(count * kTripleBytes);
    if (p == nullptr) return false;
    // Fields sit at offsets 0, 2 and 3 of each 5-byte entry: the bytes 01 00 02 03 00 give {1, 2,
    // 3}.
    for (std::uint32_t i = 0; i < count; ++i, p += kTripleBytes)
        triples[i] = ScriptTriple{LoadLE16(p), p[2], LoadLE16(p + 3)};
    return true;
}

bool ReadPair(Archive& archive, ScriptPair& pair)
{
    return ReadUInt16(archive, pair.first) && ReadUInt8(archive, pair.second);
}

// Fewest bytes of a map value that is itself an empty map: index byte and count byte.
constexpr std::uint32_t kMinNestedMapBytes = 2;

} // namespace scriptimage_detail

// Strings and integer lists become empty, while the sections held by pointer become null, which is
// how the getters tell an absent section from an empty one.
void ScriptImage::Clear()
{
    m_header = 0;
    m_code.Release();
    m_strings.Clear();
    m_integerLists.Clear();
    m_records.reset();
    m_keySets[0].reset();
    m_keySets[1].reset();
    m_tripleMap.reset();
    m_pairMaps[0].reset();
    m_pairMaps[1].reset();
    m_chainTable.reset();
}

void ScriptImage::Read(Archive& archive)
{
    using namespace scriptimage_detail;
    // This test comes before Clear, so an attempt to write leaves the loaded image as it was. A
    // failed read, by contrast, has already dropped the old content.
    if (archive.IsWriting()) {
        std::uint32_t zero = 0;
        archive.SerializeUInt32(zero);
        Fail(archive);
        return;
    }
    Clear();
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    if (!ReadUInt32(archive, magic)) return;
    if (magic != kMagic) {
        Fail(archive);
        return;
    }
    if (!ReadUInt32(archive, version)) return;
    if (version != kVersion) {
        Fail(archive);
        return;
    }
    if (!ReadUInt32(archive, m_header)) return;
    while (!archive.IsInError()) {
        std::uint32_t tag = 0;
        if (!ReadUInt32(archive, tag)) return;
        // The closing magic stands where a section tag would, and it is the only exit from the
        // loop that leaves no error.
        if (tag == kMagic) return;
        if (tag != kSectionTag) {
            Fail(archive);
            return;
        }
        std::uint32_t type = 0;
        if (!ReadUInt32(archive, type)) return;
        ReadSection(archive, type);
    }
}

void ScriptImage::ReadSection(Archive& archive, std::uint32_t type)
{
    using namespace scriptimage_detail;
    // Only the skipped types use this length. The other sections end where their own counts say,
    // so their readers must consume exactly the stored content.
    std::uint32_t length = 0;
    if (!ReadUInt32(archive, length)) return;
    switch (type) {
    case 1: {
        // Reading into a local first means m_code changes only after a clean read.
        BufferSlice code;
        code.Serialize(archive);
        if (!archive.IsInError()) m_code = std::move(code);
        return;
    }
    case 2: {
        std::uint32_t count = 0;
        // Each string takes at least its length byte.
        if (!ReadUInt32(archive, count) || !CountFits(archive, count, 1)) return;
        if (!m_strings.Resize(count, true)) {
            Fail(archive);
            return;
        }
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i)
            archive.SerializeWString(m_strings[i]);
        // count is reused here for the number of integer lists, each of which takes at least the 4
        // bytes of its own count.
        if (archive.IsInError() || !ReadUInt32(archive, count) || !CountFits(archive, count, 4)) return;
        if (!m_integerLists.Resize(count, true)) {
            Fail(archive);
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!ReadWordList(archive, m_integerLists[i])) return;
        }
        return;
    }
    case 4:
    case 8:
    case 2048:
    case 4096:
    case 8192:
    case 16384:
        // Skipping goes through GetBytes in pieces of at most 1024 bytes: a length of 2500 is
        // taken as 1024, 1024 and 452.
        while (length != 0) {
            const std::uint32_t piece = length < kSkipPiece ? length : kSkipPiece;
            if (archive.GetBytes(piece) == nullptr) return;
            length -= piece;
        }
        return;
    case 16:
        // Assigning a new object before reading makes a repeated section replace the earlier one,
        // and a section with count 0 leave an empty list instead of null. The sections below work
        // the same way.
        m_records = std::make_unique<Buffer<std::unique_ptr<ScriptRecord>>>();
        ReadRecordList(archive, *m_records);
        return;
    case 32:
    case 64: {
        auto& set = m_keySets[type == 32 ? 0 : 1];
        set = std::make_unique<ScriptKeySet>();
        ReadKeySet(archive, *set);
        return;
    }
    case 128:
        m_tripleMap = std::make_unique<ScriptTripleMap>();
        // The last argument, 4, is the smallest stored value: a triple list with nothing but its
        // count.
        SerializeHashMapPrimeIndexed(
            archive, *m_tripleMap,
            [](Archive& a, ScriptTripleMap::NodeType& node) { return ReadTriples(a, node.value); }, 4);
        return;
    case 256:
    case 512: {
        auto& map = m_pairMaps[type == 256 ? 0 : 1];
        map = std::make_unique<ScriptPairMap>();
        SerializeHashMapPrimeIndexed(
            archive, *map,
            [](Archive& a, ScriptPairMap::NodeType& node) {
                // The inner map reports failure only through the archive, so the callback derives
                // its result from the error state.
                SerializeHashMapPrimeIndexed(
                    a, node.value,
                    [](Archive& b, ScriptPairTable::NodeType& inner) { return ReadPair(b, inner.value); }, kPairBytes);
                return !a.IsInError();
            },
            kMinNestedMapBytes);
        return;
    }
    case 1024:
        m_chainTable = std::make_unique<Buffer<std::uint32_t>>();
        ReadWordList(archive, *m_chainTable);
        return;
    // An unlisted type fails the whole image even though its length is known; a type to be ignored
    // has to join the skip cases above.
    default: Fail(archive); return;
    }
}

std::uint32_t ScriptImage::NextInstruction(std::uint32_t offset) const
{
    const std::uint32_t length = m_code.GetLength();
    // An offset at or past the end comes back unchanged, so a loop over the code must stop at the
    // block's length and not wait for progress. Testing offset >= length first keeps the
    // subtraction from wrapping.
    if (offset >= length || length - offset < 4) return length > offset ? length : offset;
    const std::uint8_t* code = m_code.GetData();
    const std::uint32_t opcode = code[offset];
    std::uint32_t tableCount = 0;
    if (ScriptInstructionHasTable(opcode)) {
        // The entry count occupies bytes 8 to 11, so 12 bytes must be present before it is read.
        if (length - offset < 12) return length;
        tableCount = serialize_detail::LoadLE32(code + offset + 8);
    }
    const std::uint64_t step = ScriptInstructionLength(opcode, tableCount);
    // The sum needs 64 bits because a large table count exceeds 32. Opcode 87 at offset 100 with 3
    // entries gives 100 + 12 + 24 = 136.
    const std::uint64_t next = std::uint64_t{offset} + step;
    return next > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(next);
}

bool ScriptImage::IsDerivedFrom(std::int32_t index, std::int32_t base) const
{
    // Tested before equality, so index -1 derives from nothing, not even from base -1.
    if (index == -1) return false;
    if (index == base) return true;
    if (m_chainTable == nullptr || index < 0) return false;
    const Buffer<std::uint32_t>& chain = *m_chainTable;
    const std::uint32_t size = chain.Count();
    std::uint32_t current = static_cast<std::uint32_t>(index);
    // A chain without a cycle visits each entry at most once.
    for (std::uint32_t steps = 0; steps <= size; ++steps) {
        // Negative links other than -1 become huge unsigned values and fail this same range test.
        if (current >= size) return false;
        const std::int32_t next = static_cast<std::int32_t>(chain[current]);
        if (next == -1) return false;
        // With the chain table {-1, 0, 1}, index 2 leads to 1 and then 0, so base 0 is found,
        // while index 0 with base 2 meets -1 and gives false.
        if (next == base) return true;
        current = static_cast<std::uint32_t>(next);
    }
    // Reached only by a cycle: with {1, 0}, index 0 and base 5, the walk ends after three steps.
    return false;
}

const Buffer<ScriptTriple>* ScriptImage::FindTriples(std::uint32_t key) const
{
    // The result points into the map, so Clear or another Read invalidates it.
    return m_tripleMap != nullptr ? m_tripleMap->FindValue(key) : nullptr;
}

void SerializeScriptImageObjectFields(Archive& archive, std::unique_ptr<ScriptImage>& image, bool& flag)
{
    if (archive.IsReading()) {
        image = std::make_unique<ScriptImage>();
        image->Read(archive);
    }
    // The bool follows the image in the stream. It is serialized before the error check below, so
    // a failure in either one discards the image.
    archive.SerializeBool(flag);
    if (archive.IsReading() && archive.IsInError()) image.reset();
}
