// ScriptImage: the in-memory form of a compiled script image, as shipped in the data
// archives (database objects of data type 62) and read through an Archive.
//
// Stored layout (little-endian): magic 0x1A015342, version 38, a header word, then sections
// (tag 0xFEDC1234, type, length, content) until the magic comes again. The client only
// reads images: reading into a writing archive writes a 0 and records E_FAIL.
// Guarantees for damaged images: every count is checked against the bytes left before
// anything is allocated; key sets get a bucket array bounded by their entry count whatever
// prime index they carry; keyed maps go through the shared prime-indexed reader; chain
// walks and instruction steps never leave their tables. Any malformed input records E_FAIL
// and stops; the caller discards the partly built image.
#pragma once

#include <cstdint>
#include <memory>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"

class Archive;

// A record of the record list (section 16). The 16-bit lists are held as 32-bit values,
// zero- respectively sign-extended.
struct ScriptRecord {
    std::int32_t value = -1;
    std::uint32_t count = 0; // n: the byte block holds n x 8 bytes
    BufferSlice bytes;
    Buffer<std::uint32_t> unsigned16;
    Buffer<std::uint32_t> words;
    Buffer<std::int32_t> signed16;
};

struct ScriptTriple {
    std::uint16_t first = 0;
    std::uint8_t second = 0;
    std::uint16_t third = 0;
};

struct ScriptPair {
    std::uint16_t first = 0;
    std::uint8_t second = 0;
};

using ScriptKeySet = HashTable<HashSetNode<std::uint32_t>>;
using ScriptTripleMap = HashTable<HashMapNode<std::uint32_t, Buffer<ScriptTriple>>>;
using ScriptPairTable = HashTable<HashMapNode<std::uint32_t, ScriptPair>>;
using ScriptPairMap = HashTable<HashMapNode<std::uint32_t, ScriptPairTable>>;

// Instructions are 4, 8 or 12 bytes, except the switch tables (87, 216: 8-byte entries;
// 88, 217: 12-byte entries), whose entry count is the word 8 bytes into the instruction.
inline bool ScriptInstructionHasTable(std::uint32_t opcode)
{
    return opcode == 87 || opcode == 216 || opcode == 88 || opcode == 217;
}

// The length in bytes of an instruction; tableCount is read only for the switch tables.
inline std::uint64_t ScriptInstructionLength(std::uint32_t opcode, std::uint32_t tableCount)
{
    switch (opcode) {
    case 1:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 20:
    case 21:
    case 22: return 8;
    case 2: return 12;
    case 87:
    case 216: return 12 + 8 * std::uint64_t{tableCount};
    case 88:
    case 217: return 12 + 12 * std::uint64_t{tableCount};
    default: return 4;
    }
}

class ScriptImage {
public:
    static constexpr std::uint32_t kMagic = 0x1A015342;
    static constexpr std::uint32_t kVersion = 38;
    static constexpr std::uint32_t kSectionTag = 0xFEDC1234;

    ScriptImage() = default;
    ScriptImage(const ScriptImage&) = delete;
    ScriptImage& operator=(const ScriptImage&) = delete;

    // The whole image (see the header comment). Reading starts from a cleared image.
    void Read(Archive& archive);
    // Frees every section and zeroes the fields.
    void Clear();

    // The offset of the instruction after the one at offset (see the opcode widths); the
    // result is capped at 0xFFFFFFFF and a truncated instruction ends at the block's length.
    std::uint32_t NextInstruction(std::uint32_t offset) const;
    // Whether base is index itself or lies on the chain starting at entry index of the
    // integer list (section 1024). A chain leaving the table or running in a cycle ends the
    // walk (false).
    bool IsDerivedFrom(std::int32_t index, std::int32_t base) const;
    // The triples stored under key (section 128), or null.
    const Buffer<ScriptTriple>* FindTriples(std::uint32_t key) const;

    std::uint32_t GetHeader() const noexcept { return m_header; }
    const BufferSlice& GetCode() const noexcept { return m_code; }
    const Buffer<RefWString>& GetStrings() const noexcept { return m_strings; }
    const Buffer<Buffer<std::uint32_t>>& GetIntegerLists() const noexcept { return m_integerLists; }
    // Null entries mark absent records; null without section 16.
    const Buffer<std::unique_ptr<ScriptRecord>>* GetRecords() const noexcept { return m_records.get(); }
    const ScriptKeySet* GetKeySet(int which) const noexcept { return m_keySets[which & 1].get(); }
    const ScriptTripleMap* GetTripleMap() const noexcept { return m_tripleMap.get(); }
    const ScriptPairMap* GetPairMap(int which) const noexcept { return m_pairMaps[which & 1].get(); }
    const Buffer<std::uint32_t>* GetChainTable() const noexcept { return m_chainTable.get(); }

private:
    void ReadSection(Archive& archive, std::uint32_t type);

    std::uint32_t m_header = 0;
    BufferSlice m_code;                                               // section 1
    Buffer<RefWString> m_strings;                                     // section 2
    Buffer<Buffer<std::uint32_t>> m_integerLists;                     // section 2
    std::unique_ptr<Buffer<std::unique_ptr<ScriptRecord>>> m_records; // section 16
    std::unique_ptr<ScriptKeySet> m_keySets[2];                       // sections 32, 64
    std::unique_ptr<ScriptTripleMap> m_tripleMap;                     // section 128
    std::unique_ptr<ScriptPairMap> m_pairMaps[2];                     // sections 256, 512
    std::unique_ptr<Buffer<std::uint32_t>> m_chainTable;              // section 1024
};

// The fields the database object of data type 62 serializes after its base: the image (read
// only: when writing nothing is produced for it) and one bool. Reading makes a fresh image;
// when the archive ends in error the image is destroyed and the pointer stays null.
void SerializeScriptImageObjectFields(Archive& archive, std::unique_ptr<ScriptImage>& image, bool& flag);
