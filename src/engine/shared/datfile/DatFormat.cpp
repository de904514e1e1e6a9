/*
 * Converts the archive's fixed-layout records between bytes and structs, and packs and unpacks
 * compressed content. Each Load and Store pair uses the same byte offsets, so a change to one must
 * be made in the other or existing archives are misread. Compressed content is a 4-byte plain
 * length followed by a zlib stream. The time source and log sink are process-wide hooks that share
 * one mutex.
 */
#include "engine/shared/datfile/DatFormat.h"

#include "core/log/LogSystem.h"
#include "core/version/CompatibilityVersion.h"
#include "platform/crt/Format.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include <zlib.h>

using namespace datfile_le;

void DatStamp::Load(const std::uint8_t* p)
{
    a = Get32(p);
    b = Get16(p + 4);
    c = Get16(p + 6);
    d = Get64(p + 8);
}

void DatStamp::Store(std::uint8_t* p) const
{
    Put32(p, a);
    Put16(p + 4, b);
    Put16(p + 6, c);
    Put64(p + 8, d);
}

DatStamp DatStamp::FromGuid(const GUID& guid)
{
    std::uint8_t bytes[16];
    const auto raw = guid.ToBytes();
    std::memcpy(bytes, raw.data(), 16);
    DatStamp stamp;
    stamp.Load(bytes);
    return stamp;
}

GUID DatStamp::ToGuid() const
{
    std::uint8_t bytes[16];
    Store(bytes);
    return GUID::FromBytes(bytes);
}

// Goes back through the stored bytes so that the last eight print in file order, whatever the
// machine's byte order makes of d. The text is 36 characters, which fits the buffer with its zero.
std::string FormatDatStampText(const DatStamp& stamp)
{
    std::uint8_t bytes[16];
    stamp.Store(bytes);
    char text[40];
    std::snprintf(text, sizeof(text), "%08X-%04hX-%04hX-%02X%02X-%02X%02X%02X%02X%02X%02X", stamp.a, stamp.b, stamp.c,
                  bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string FormatStamp(const DatStamp& stamp, std::uint32_t word)
{
    return FormatDatStampText(stamp) + " : " + std::to_string(word);
}

// Reads 104 bytes and checks none of the values; callers must test offsets and sizes before using
// them. The two versions are signed, so a stored 0xFFFFFFFF becomes -1.
void ArchiveHeader::Load(const std::uint8_t* p)
{
    magic = Get32(p + 0);
    blockSize = Get32(p + 4);
    endOffset = Get32(p + 8);
    dataFileIdHigh = Get32(p + 12);
    dataFileIdLow = Get32(p + 16);
    freeHead = Get32(p + 20);
    freeTail = Get32(p + 24);
    freeCount = Get32(p + 28);
    rootOffset = Get32(p + 32);
    reserved1 = Get32(p + 36);
    reserved2 = Get32(p + 40);
    journalId = Get32(p + 44);
    userWord = Get32(p + 48);
    engineVersion = static_cast<std::int32_t>(Get32(p + 52));
    gameVersion = static_cast<std::int32_t>(Get32(p + 56));
    stamp.Load(p + 60);
    stampWord = Get32(p + 76);
    headerSize = Get32(p + 80);
    entrySize = Get32(p + 84);
    linkSize = Get32(p + 88);
    freeBytes = Get32(p + 92);
    freeHeadSize = Get32(p + 96);
    rootSize = Get32(p + 100);
}

void ArchiveHeader::Store(std::uint8_t* p) const
{
    Put32(p + 0, magic);
    Put32(p + 4, blockSize);
    Put32(p + 8, endOffset);
    Put32(p + 12, dataFileIdHigh);
    Put32(p + 16, dataFileIdLow);
    Put32(p + 20, freeHead);
    Put32(p + 24, freeTail);
    Put32(p + 28, freeCount);
    Put32(p + 32, rootOffset);
    Put32(p + 36, reserved1);
    Put32(p + 40, reserved2);
    Put32(p + 44, journalId);
    Put32(p + 48, userWord);
    Put32(p + 52, static_cast<std::uint32_t>(engineVersion));
    Put32(p + 56, static_cast<std::uint32_t>(gameVersion));
    stamp.Store(p + 60);
    Put32(p + 76, stampWord);
    Put32(p + 80, headerSize);
    Put32(p + 84, entrySize);
    Put32(p + 88, linkSize);
    Put32(p + 92, freeBytes);
    Put32(p + 96, freeHeadSize);
    Put32(p + 100, rootSize);
}

const std::uint8_t kCloseMarker[5] = {0x00, 0x50, 0x4C, 0x00, 0x00};

// out must have room for kFileHeaderSize bytes. The whole area is cleared first, so the gaps
// between the text, the marker and the header are the same in each file built.
void BuildFileHeader(const ArchiveHeader& header, bool closeMarker, std::uint8_t* out)
{
    static const char kText[] = "\nFile Header Structure Default Constructor v1.3\n";
    static_assert(sizeof(kText) == 49, "48 characters and the zero byte");
    std::memset(out, 0, kFileHeaderSize);
    std::memcpy(out, kText, sizeof(kText));
    out[255] = 0x1A;
    if (closeMarker) std::memcpy(out + kCloseMarkerOffset, kCloseMarker, sizeof(kCloseMarker));
    header.Store(out + kArchiveHeaderOffset);
}

void FileEntry::Load(const std::uint8_t* p)
{
    flags = Get16(p);
    version = Get16(p + 2);
    fileId = Get32(p + 4);
    dataOffset = Get32(p + 8);
    size = Get32(p + 12);
    time = Get32(p + 16);
    iteration = Get32(p + 20);
    dataSize = Get32(p + 24);
    reserved = Get32(p + 28);
}

void FileEntry::Store(std::uint8_t* p) const
{
    Put16(p, flags);
    Put16(p + 2, version);
    Put32(p + 4, fileId);
    Put32(p + 8, dataOffset);
    Put32(p + 12, size);
    Put32(p + 16, time);
    Put32(p + 20, iteration);
    Put32(p + 24, dataSize);
    Put32(p + 28, reserved);
}

// Adds room for the link, rounds up to a multiple of 4 and applies the minimum: a sum of 1001
// becomes 1004, then 1024 if blockSize is 1024. The 64-bit sum keeps content near 4 GiB from
// wrapping to a tiny block; the result is capped at 0xFFFFFFFC, the largest aligned 32-bit value.
std::uint32_t BlockSizeFor(std::uint32_t contentBytes, std::uint32_t blockSize)
{
    std::uint64_t n = std::uint64_t{contentBytes} + kLinkSize;
    n = (n + 3) & ~std::uint64_t{3};
    if (n < blockSize) n = blockSize;
    return n > 0xFFFFFFFCu ? 0xFFFFFFFCu : static_cast<std::uint32_t>(n);
}

// The test for 16 comes first so that length - 5 can't wrap. The margin of 5 pays for the 4-byte
// length prefix and still saves a byte. Beyond that, the stream must be at most 80% of the plain
// size or save 512000 bytes: for 1000 bytes, 800 passes and 801 fails, while 9488000 passes for
// 10000000.
bool ShouldStoreCompressed(std::uint32_t length, std::uint32_t streamLength)
{
    if (length <= 16 || streamLength > length - 5) return false;
    return std::uint64_t{streamLength} * 10 <= std::uint64_t{length} * 8 || length - streamLength >= 512000;
}

// compressBound gives the worst-case size, so one call is enough, and the buffer is then cut to
// the real length. out is replaced only on success.
bool CompressAlways(const std::uint8_t* content, std::uint32_t length, std::vector<std::uint8_t>& out)
{
    uLongf bound = compressBound(length);
    std::vector<std::uint8_t> stored(4 + static_cast<std::size_t>(bound));
    if (compress2(stored.data() + 4, &bound, content, length, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    Put32(stored.data(), length);
    stored.resize(4 + static_cast<std::size_t>(bound));
    out.swap(stored);
    return true;
}

bool CompressIfWorthwhile(const std::uint8_t* content, std::uint32_t length, std::vector<std::uint8_t>& out)
{
    if (length <= 16) return false;
    std::vector<std::uint8_t> stored;
    if (!CompressAlways(content, length, stored)) return false;
    if (!ShouldStoreCompressed(length, static_cast<std::uint32_t>(stored.size() - 4))) return false;
    out.swap(stored);
    return true;
}

// A cheap test made before any output is allocated: the declared length may not be below the
// stored length, nor above what a stream of that size could expand to. Passing shows only that the
// prefix is plausible; InflateStored finds out whether the stream is valid.
bool CheckCompressedForm(const std::uint8_t* stored, std::uint32_t storedLength, std::uint32_t* declared)
{
    if (storedLength < 16) return false;
    const std::uint32_t length = Get32(stored);
    if (length < storedLength || length > kMaxUncompressedLength) return false;
    if (length > MaxInflatedLength(storedLength - 4)) return false;
    if (declared != nullptr) *declared = length;
    return true;
}

// The stream must produce exactly the declared length, since uncompress also reports success for a
// shorter result. On failure out is left empty.
bool InflateStored(const std::uint8_t* stored, std::uint32_t storedLength, std::vector<std::uint8_t>& out)
{
    out.clear();
    std::uint32_t length = 0;
    if (!CheckCompressedForm(stored, storedLength, &length)) return false;
    std::vector<std::uint8_t> plain(length);
    uLongf produced = length;
    if (uncompress(plain.data(), &produced, stored + 4, storedLength - 4) != Z_OK || produced != length) {
        std::vector<std::uint8_t>().swap(plain);
        return false;
    }
    out.swap(plain);
    return true;
}

namespace {
std::mutex g_datHooksMutex;
std::function<std::uint32_t()> g_timeSource;
std::function<void(int, const std::string&)> g_logSink;
} // namespace

void SetDatTimeSource(std::function<std::uint32_t()> source)
{
    std::lock_guard<std::mutex> guard(g_datHooksMutex);
    g_timeSource = std::move(source);
}

std::uint32_t DatCurrentTime()
{
    {
        std::lock_guard<std::mutex> guard(g_datHooksMutex);
        // The source runs with the mutex held, as the log sink does in DatLog. Neither may call
        // back into these hook functions, because std::mutex is not recursive.
        if (g_timeSource) return g_timeSource();
    }
    return static_cast<std::uint32_t>(std::time(nullptr));
}

void SetDatLogSink(std::function<void(int, const std::string&)> sink)
{
    std::lock_guard<std::mutex> guard(g_datHooksMutex);
    g_logSink = std::move(sink);
}

void DatLog(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = platform::MsFormatToStringV(format, args);
    va_end(args);
    {
        std::lock_guard<std::mutex> guard(g_datHooksMutex);
        if (g_logSink) {
            g_logSink(level, text);
            return;
        }
    }
    // The finished text is passed as an argument, not as the format, so a percent sign in it is
    // not interpreted a second time.
    LogPrintfChannel(level, 0, "%s", text.c_str());
}

// Ignores its argument. The returned pointer stays valid until the program's static objects are
// destroyed, and later changes to the project's version are not picked up.
const char* CompatibilityVersionText(const char*)
{
    // Built once: only a developer tree's header gives the archives' records a version.
    static const std::string text = [] {
        RefString version;
        return ReadProjectCompatibilityVersion(version) ? std::string(version.CStr(), version.Length())
                                                        : std::string(kInvalidCompatibilityVersion);
    }();
    return text.c_str();
}
