// The stored layout of data archives: the file header, the archive header, block links,
// directory nodes and file entries, the compressed-content form and the journal checksum.
//
// Everything here is a byte-for-byte description of what lies on disk: every integer is
// little-endian, every record is read and written field by field through Load/Store, so
// nothing depends on the in-memory layout. The result codes of the archive layers
// (PDISKERR values) live here too, since every layer above the file passes them through.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "platform/base/Guid.h"

// --- Result codes ------------------------------------------------------------------------
using PDISKERR = std::int32_t;
constexpr PDISKERR PDISKERR_OK = 0;
constexpr PDISKERR PDISKERR_NOT_FOUND = -1;        // directory: id missing, no root
constexpr PDISKERR PDISKERR_OPEN = -2;             // cannot create or open; no class for the version
constexpr PDISKERR PDISKERR_INCOMPATIBLE = -6;     // data-pack version refused
constexpr PDISKERR PDISKERR_JOURNAL_PENDING = -7;  // journal pending or foreign; v112 not closed
constexpr PDISKERR PDISKERR_DAMAGED = -101;        // journal id mismatch, bad node, broken free chain
constexpr PDISKERR PDISKERR_READ = -102;           // read failed or out of range, bad magic
constexpr PDISKERR PDISKERR_WRITE = -103;          // write failed, size overflow, growth refused
constexpr PDISKERR PDISKERR_CLOSE = -104;
constexpr PDISKERR PDISKERR_SET_SIZE = -105;
constexpr PDISKERR PDISKERR_NO_SPACE = -106;       // short file, no free space
constexpr PDISKERR PDISKERR_FLUSH_REFUSED = static_cast<std::int32_t>(0x8D5C0381u);
constexpr PDISKERR PDISKERR_JOURNAL_OPEN = static_cast<std::int32_t>(0x8D5C0382u);
constexpr PDISKERR PDISKERR_JOURNAL_BAD = static_cast<std::int32_t>(0x8D5C0383u);
constexpr PDISKERR PDISKERR_JOURNAL_EXISTS = static_cast<std::int32_t>(0x8D5C03E1u);
constexpr PDISKERR PDISKERR_NO_JOURNAL = static_cast<std::int32_t>(0x8D5C03E7u);

// --- Fixed sizes -------------------------------------------------------------------------
constexpr std::uint32_t kFileHeaderSize = 424;
constexpr std::uint32_t kArchiveHeaderOffset = 320;
constexpr std::uint32_t kArchiveHeaderSize = 104;
constexpr std::uint32_t kJournalIdOffset = 364;
constexpr std::uint32_t kCloseMarkerOffset = 256;
constexpr std::uint32_t kFirstBlockOffset = 1024;
constexpr std::uint32_t kLinkSize = 8;
constexpr std::uint32_t kEntrySize = 32;
constexpr std::uint32_t kArchiveMagic = 0x5442;
constexpr std::uint32_t kNodeChildren = 62;
constexpr std::uint32_t kNodeMaxEntries = 61;
constexpr std::uint32_t kNodeMinEntries = 30;
constexpr std::uint32_t kNodeContentSize = 2452;
constexpr std::uint32_t kFreeListSpare = 8016;
constexpr std::uint32_t kFreeListOverhead = 16;
constexpr std::int32_t kEngineVersionChained = 111;
constexpr std::int32_t kEngineVersionExtent = 112;
// The largest uncompressed length a compressed stored file may declare.
constexpr std::uint32_t kMaxUncompressedLength = 0x40000000;

// Reserved file ids.
constexpr std::uint32_t kReservedIdBase = 0xFFFF0000u;
constexpr std::uint32_t kIterationRecordId = 0xFFFF0001u;
constexpr std::uint32_t kVersionStampId = 0xFFFF0003u;
constexpr std::uint32_t kExtentStampId = 0xFFFF0005u;
constexpr std::uint32_t kFixupTableId = 0xFFFF0006u;
constexpr std::uint32_t kBaseIterationRecordId = 0xFFFF0007u;
constexpr std::uint32_t kStampFileId = 0xFFFF0008u;
constexpr std::uint32_t kConversionRecordId = 0xFFFF0009u;

// The ordinary-file test of saving: ids below the reserved range, and the three records
// that are saved like ordinary files.
constexpr bool IsOrdinaryFileId(std::uint32_t id)
{
    return id < kReservedIdBase || id == kFixupTableId || id == kBaseIterationRecordId ||
           id == kConversionRecordId;
}

// --- Little-endian helpers ---------------------------------------------------------------
// Short names over the archive's own word loads and stores, for the many record layouts here.
namespace datfile_le {
inline std::uint16_t Get16(const std::uint8_t* p) { return serialize_detail::LoadLE16(p); }
inline std::uint32_t Get32(const std::uint8_t* p) { return serialize_detail::LoadLE32(p); }
inline std::uint64_t Get64(const std::uint8_t* p) { return Get32(p) | (std::uint64_t{Get32(p + 4)} << 32); }
inline void Put16(std::uint8_t* p, std::uint16_t v) { serialize_detail::StoreLE16(p, v); }
inline void Put32(std::uint8_t* p, std::uint32_t v) { serialize_detail::StoreLE32(p, v); }
inline void Put64(std::uint8_t* p, std::uint64_t v)
{
    Put32(p, static_cast<std::uint32_t>(v));
    Put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
} // namespace datfile_le

// --- Records -----------------------------------------------------------------------------

// A 16-byte stamp of the shape of a GUID: {a, b, c, d}.
struct DatStamp {
    std::uint32_t a = 0;
    std::uint16_t b = 0;
    std::uint16_t c = 0;
    std::uint64_t d = 0;

    bool IsNull() const { return a == 0 && b == 0 && c == 0 && d == 0; }
    friend bool operator==(const DatStamp&, const DatStamp&) = default;
    void Load(const std::uint8_t* p);
    void Store(std::uint8_t* p) const;
    static DatStamp FromGuid(const GUID& guid);
    GUID ToGuid() const;
};

// The stamp as GUID text, "%08X-%04hX-%04hX-%02X%02X-%02X%02X%02X%02X%02X%02X": the first word,
// the two 16-bit words, then the eight bytes in stored order (36 characters, upper case).
std::string FormatDatStampText(const DatStamp& stamp);
// The GUID text of the stamp, " : " and the word in decimal.
std::string FormatStamp(const DatStamp& stamp, std::uint32_t word);

// The 104-byte header at offset 320.
struct ArchiveHeader {
    std::uint32_t magic = kArchiveMagic;
    std::uint32_t blockSize = 0;
    std::uint32_t endOffset = 0;
    std::uint32_t dataFileIdHigh = 0;
    std::uint32_t dataFileIdLow = 0;
    std::uint32_t freeHead = 0;
    std::uint32_t freeTail = 0;
    std::uint32_t freeCount = 0;
    std::uint32_t rootOffset = 0;
    std::uint32_t reserved1 = 0;
    std::uint32_t reserved2 = 0;
    std::uint32_t journalId = 0;
    std::uint32_t userWord = 0;
    std::int32_t engineVersion = -1;
    std::int32_t gameVersion = -1;
    DatStamp stamp;
    std::uint32_t stampWord = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t entrySize = 0;
    std::uint32_t linkSize = 0;
    std::uint32_t freeBytes = 0;
    std::uint32_t freeHeadSize = 0;
    std::uint32_t rootSize = 0;

    friend bool operator==(const ArchiveHeader&, const ArchiveHeader&) = default;
    void Load(const std::uint8_t* p);
    void Store(std::uint8_t* p) const;
};

// The 424-byte block at the start of a file: text, 0x1A, close marker, archive header.
void BuildFileHeader(const ArchiveHeader& header, bool closeMarker, std::uint8_t* out);
extern const std::uint8_t kCloseMarker[5];

// Reference to stored data: the first two words are what is stored.
struct BlockPointer {
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
    std::uint32_t kind = 0; // 0 chained blocks, 1 extent list
    std::uint32_t count = 0;
};

// The 32-byte directory record of one stored file, and two working words kept in memory.
struct FileEntry {
    static constexpr std::uint16_t kFlagCompressed = 0x1;
    static constexpr std::uint16_t kFlagExtentList = 0x2;
    // A metadata-only entry (mode 5) carries this size.
    static constexpr std::uint32_t kSizeMetadataOnly = 0xFFFFFFFEu;

    std::uint16_t flags = 0;
    std::uint16_t version = 0;
    std::uint32_t fileId = 0;
    std::uint32_t dataOffset = 0;
    std::uint32_t size = 0;
    std::uint32_t time = 0;
    std::uint32_t iteration = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t reserved = 0;
    std::int32_t work0 = 0; // the compound archive's source index (-1 overlay or fixup)
    std::int32_t work1 = 0;

    bool IsCompressed() const { return (flags & kFlagCompressed) != 0; }
    std::uint32_t Kind() const { return (flags & kFlagExtentList) != 0 ? 1u : 0u; }
    // The first stored word: flags in the low half, the version in the high half.
    std::uint32_t HeaderWord() const { return flags | (std::uint32_t{version} << 16); }
    void Load(const std::uint8_t* p);
    void Store(std::uint8_t* p) const;
};

// --- Content rules -----------------------------------------------------------------------

// n bytes of content plus the link, raised to a multiple of 4, at least blockSize.
std::uint32_t BlockSizeFor(std::uint32_t contentBytes, std::uint32_t blockSize);

// The compress-or-store rule for a content of `length` bytes whose zlib stream is
// `streamLength` bytes long.
bool ShouldStoreCompressed(std::uint32_t length, std::uint32_t streamLength);

// The stored form {uint32 length, zlib stream} of content when the rule above holds;
// false (out untouched) when the content is stored plain.
bool CompressIfWorthwhile(const std::uint8_t* content, std::uint32_t length, std::vector<std::uint8_t>& out);
// The stored form unconditionally (the stream of compress2 at the default level).
bool CompressAlways(const std::uint8_t* content, std::uint32_t length, std::vector<std::uint8_t>& out);
// The most bytes a zlib stream of n bytes can inflate to (deflate's best ratio is 1032:1).
constexpr std::uint64_t MaxInflatedLength(std::uint64_t streamLength)
{
    return streamLength * 1032;
}
// The declared uncompressed length of a stored form, after the checks of loading: at least
// 16 stored bytes, declared length not below the stored length, not above the cap and not
// above what the stored stream can inflate to.
bool CheckCompressedForm(const std::uint8_t* stored, std::uint32_t storedLength, std::uint32_t* declared);
// Inflates a stored form; false for any check or zlib failure (out is then empty).
bool InflateStored(const std::uint8_t* stored, std::uint32_t storedLength, std::vector<std::uint8_t>& out);

// --- Journal checksum --------------------------------------------------------------------

// The Type 1 font encryption step run over bytes; the sum of the encrypted bytes.
class JournalChecksum {
public:
    void Update(const std::uint8_t* bytes, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint16_t c = static_cast<std::uint16_t>((m_r >> 8) ^ bytes[i]);
            m_sum += c;
            // Unsigned arithmetic: only the low 16 bits are kept, and the sum of two
            // 16-bit values times m_c1 does not fit an int.
            m_r = static_cast<std::uint16_t>((std::uint32_t{c} + m_r) * m_c1 + m_c2);
        }
    }
    std::uint32_t Sum() const { return m_sum; }
    // The journal id: the sum, or 1 when it is 0.
    std::uint32_t JournalId() const { return m_sum == 0 ? 1u : m_sum; }

private:
    std::uint16_t m_r = 55665;
    std::uint16_t m_c1 = 52845;
    std::uint16_t m_c2 = 22719;
    std::uint32_t m_sum = 0;
};

// --- Injectable time and log -------------------------------------------------------------

// Seconds since 1970 for FileEntry.time; tests install a fixed source (empty restores).
void SetDatTimeSource(std::function<std::uint32_t()> source);
std::uint32_t DatCurrentTime();

// Log levels of the archive code: 1 error, 2 warning, 3 info.
// Messages go to the program log on the default channel; tests install a sink instead
// (an empty function restores the log).
void SetDatLogSink(std::function<void(int level, const std::string& text)> sink);
void DatLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The compatibility version new version records carry: "INVALID_VERSION" unless the
// environment names a developer tree whose header defines one.
const char* CompatibilityVersionText(const char* path);
