// DictionaryCompressor: the static-dictionary prefix coder that every datagram of a
// connection goes through (after its first two bytes) in both directions.
//
// A dictionary assigns a prefix code of 1 to 31 bits to byte sequences of 1 to 4 bytes.
// Compressing takes, at each position, the longest sequence the dictionary knows and writes
// its code; decompressing walks the decoding tree bit by bit. A block that would not shrink
// is stored instead (a 0 byte, then the bytes unchanged).
//
// Guarantees:
// - a compressor is immutable once loaded and may serve several threads at once; its
//   reference count is atomic;
// - the dictionary is checked when it is loaded (format id, version, structure, codes
//   free of duplicates and prefixes of one another, each reached by the decoding tree); a
//   dictionary that fails any check yields no compressor;
// - Decompress treats its input as hostile: every bit read is bounds-checked, a branch
//   without the child a bit selects ends decoding with kResultTruncated, and the output
//   never grows beyond the limit given (by default the largest datagram the endpoint
//   receives), so a small block cannot expand without bound.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/object/Interface.h"
#include "core/serialize/SharedBuffer.h"
#include "platform/base/Guid.h"
#include "platform/base/Result.h"

// {11EC8713-4E14-4813-AE2C-FD1620D32291}
constexpr IID IID_DictionaryCompressor = MakeGuid(0x11EC8713, 0x4E14, 0x4813, 0xAE2C, 0xFD1620D32291ull);
// {D95AEF6E-1FD2-41CB-BE0F-4F35E86A615B}
constexpr IID IID_PacketCodec = MakeGuid(0xD95AEF6E, 0x1FD2, 0x41CB, 0xBE0F, 0x4F35E86A615Bull);
// {E795878D-C633-471C-8315-C3DBBEAD2FAA}: the format id a dictionary object must carry.
constexpr GUID kDictionaryFormatId = MakeGuid(0xE795878D, 0xC633, 0x471C, 0x8315, 0xC3DBBEAD2FAAull);
constexpr std::uint32_t kDictionaryVersion = 1;

// The fields of a dictionary database object (data type 1) that the compressor reads.
struct DictionaryData {
    GUID formatId;
    GUID dictionaryId;
    std::uint32_t version = 0;
    BufferSlice nodeData;
};

class DictionaryCompressor final : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_DictionaryCompressor;

    // Compress: stored uncompressed (success).
    static constexpr HRESULT kResultStored = 0x01940001;
    // Decompress: the block ended (or named a missing child) before decoding finished.
    static constexpr HRESULT kResultTruncated = MakeHResult(0x81940002u);
    // The destination could not be sized (or would exceed the output limit).
    static constexpr HRESULT kResultNoRoom = MakeHResult(0x81940003u);
    // The largest output Decompress produces unless told otherwise: the receive buffer.
    static constexpr std::uint32_t kMaxDecompressedSize = 65404;

    // A new, empty compressor with one reference.
    DictionaryCompressor();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // Loads a dictionary; false when any check fails (the compressor is then unusable).
    bool Load(const DictionaryData& data);

    const GUID* GetDictionaryId() const { return &m_dictionaryId; }

    // 0 compressed, kResultStored stored, kResultNoRoom, or E_UNEXPECTED when a source
    // byte starts no code. The destination's length is set to the bytes produced.
    HRESULT Compress(const BufferSlice& source, BufferSlice& destination) const;
    // 0, kResultTruncated or kResultNoRoom. The destination's length is set to the bytes
    // produced; on failure its contents are unspecified.
    HRESULT Decompress(const BufferSlice& source, BufferSlice& destination,
                       std::uint32_t maxOutput = kMaxDecompressedSize) const;

    // The raw forms of the two operations, for callers that own their buffers. Compress
    // needs room for length + 9 bytes; *written receives the block size. Decompress needs
    // room for capacity bytes and fails with kResultNoRoom beyond it.
    HRESULT CompressInto(const std::uint8_t* source, std::uint32_t length, std::uint8_t* destination,
                         std::uint32_t* written) const;
    HRESULT DecompressInto(const std::uint8_t* source, std::uint32_t length, std::uint8_t* destination,
                           std::uint32_t capacity, std::uint32_t* written) const;

    std::uint32_t GetNodeCount() const { return static_cast<std::uint32_t>(m_nodes.size()); }

private:
    ~DictionaryCompressor() override = default;

    static constexpr std::int32_t kNone = -1;

    // Code nodes keep their sequence and code; branch nodes their two children. Links are
    // indices into m_nodes (or into m_childTables for a code node's table).
    struct Node {
        std::uint8_t sequenceLength = 0;
        std::uint8_t codeLength = 0;
        bool isCode = false;
        std::uint32_t sequence = 0;                // code: bytes, first byte lowest
        std::uint32_t codeBits = 0;                // code: first bit in bit 0
        std::int32_t childTable = kNone;           // code: index of its table in m_childTables
        std::int32_t children[2] = {kNone, kNone}; // branch: child on bit 0, on bit 1
    };
    using ChildTable = std::array<std::int32_t, 256>;

    std::int32_t FindCode(const std::uint8_t* bytes, std::uint32_t left) const;
    bool CodesDecodeUniquely() const;
    void BuildDecodeTable();

    // The decoder's shortcut: for every pattern of the next kTableBits bits, the code node
    // that the walk from the root reaches within them and the bits it took (0 when the walk
    // needs more bits or meets a missing child; the decoder then walks bit by bit).
    static constexpr std::uint32_t kTableBits = 10;
    struct TableEntry {
        std::int32_t node = kNone;
        std::uint32_t bits = 0;
    };

    std::atomic<std::uint32_t> m_refCount{1};
    GUID m_dictionaryId;
    ChildTable m_rootTable;
    std::vector<ChildTable> m_childTables;
    std::vector<Node> m_nodes;
    std::vector<TableEntry> m_decodeTable;
    std::int32_t m_decodeRoot = kNone;
    std::int32_t m_lastCodeNode = kNone;
    bool m_loaded = false;
};

// --- Creating compressors from the data archives ------------------------------------------

// What CreateDictionaryCompressor needs of the database: the dictionary objects (data type
// 1) by data id and data-id map 3. The database layer implements it; tests use an
// in-memory double.
class DictionarySource {
public:
    static constexpr std::uint32_t kDataType = 1;
    static constexpr std::uint32_t kDictionaryMap = 3;

    // The dictionary object with that data id: its fields, and in *redirect the data id of
    // the dictionary to use instead (the null id when none). False when it cannot be loaded.
    virtual bool GetDictionary(std::uint32_t dataId, DictionaryData& data, std::uint32_t& redirect) = 0;
    // LookupMappedDID(key, map): the data id, or the null id.
    virtual std::uint32_t LookupMappedDID(std::uint32_t key, std::uint32_t map) = 0;
    // The null data id of the database layer.
    virtual std::uint32_t NullDataId() const { return 0; }

protected:
    ~DictionarySource() = default;
};

// Loads the dictionary (following one redirect) and builds a compressor from it; on
// success *out holds the new compressor (one reference) and true is returned.
bool CreateDictionaryCompressor(DictionarySource& source, std::uint32_t dataId, DictionaryCompressor** out);
// The same for the dictionary mapped under key in data-id map 3.
bool CreateMappedDictionaryCompressor(DictionarySource& source, std::uint32_t key, DictionaryCompressor** out);
