/*
 * Opens a text file, works out its encoding from the first bytes, and then decodes it one UTF-16
 * unit per call. OpenWideFile leaves the stream after the mark and reports the marker; the caller
 * passes both to each ReadOneWCHAR call, since no state is kept here. Line ends are folded by
 * ReadTextByte, which the UTF-16 branch does not use.
 */
#include "core/settings/WideFileUtils.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/file/DebugTrace.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Utf16.h"
#include "platform/fs/Path.h"

namespace widefile_detail {

// A byte of a text-mode stream: CR LF comes out as LF.
int ReadTextByte(std::FILE* stream)
{
    const int c = std::fgetc(stream);
    if (c != '\r') return c;
    const int next = std::fgetc(stream);
    if (next == '\n') return '\n';
    // Only the byte looked at goes back, so a lone CR is returned as it is and CR CR LF comes out
    // as CR LF.
    if (next != EOF) std::ungetc(next, stream);
    return c;
}

std::string SystemErrorText(int err)
{
    char buffer[256] = {};
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(err, buffer, sizeof buffer);
    return text != nullptr ? text : "";
}

} // namespace widefile_detail

using namespace widefile_detail;

std::FILE* WideFileUtils::OpenWideFile(const char16_t* path, std::uint32_t* marker)
{
    std::uint32_t dummy = 0;
    std::uint32_t& mark = marker != nullptr ? *marker : dummy;
    mark = 0;
    const std::string utf8Path = platform::Utf16ToUtf8Lossy(path != nullptr ? path : u"");
    std::FILE* stream = std::fopen(platform::ResolvePathCase(utf8Path).c_str(), "r");
    if (stream == nullptr) {
        // Saved first, since the calls that build the message may change errno.
        const int err = errno;
        DebugTrace("WideFileUtils::OpenWideFile: Could not open file %s.\n     System error: %s\n", utf8Path.c_str(),
                   SystemErrorText(err).c_str());
        return nullptr;
    }
    // EOF in a slot means the file ended there, so files shorter than a mark skip the tests that
    // need more bytes.
    int bytes[4] = {EOF, EOF, EOF, EOF};
    bytes[0] = std::fgetc(stream);
    bytes[1] = bytes[0] == EOF ? EOF : std::fgetc(stream);
    if (bytes[1] != EOF) {
        // The first byte goes highest: FF FE gives 0xFFFE. On a match the stream already stands
        // after the mark.
        const std::uint32_t two = static_cast<std::uint32_t>(bytes[0]) << 8 | static_cast<std::uint32_t>(bytes[1]);
        if (two == kMarkerUtf16BE || two == kMarkerUtf16LE) {
            mark = two;
            return stream;
        }
        bytes[2] = std::fgetc(stream);
    }
    if (bytes[2] != EOF) {
        const std::uint32_t three = static_cast<std::uint32_t>(bytes[0]) << 16 |
                                    static_cast<std::uint32_t>(bytes[1]) << 8 | static_cast<std::uint32_t>(bytes[2]);
        if (three == kMarkerUtf8) {
            mark = three;
            return stream;
        }
        bool unsupported = three == 0x0EFEFF || three == 0x2B2F76 || three == 0xFBEE28;
        bytes[3] = std::fgetc(stream);
        if (bytes[3] != EOF) {
            const std::uint32_t four = three << 8 | static_cast<std::uint32_t>(bytes[3]);
            unsupported = unsupported || four == 0x0000FEFF || four == 0x0000FFFE || four == 0xDD736673;
        }
        if (unsupported) {
            DebugTrace("WideFileUtils::OpenWideFile: Detected an unsupported file encoding while opening pattern "
                       "file.\n");
            std::fclose(stream);
            mark = 0;
            return nullptr;
        }
    }
    // No mark was found, so the bytes tried are text and must be read again.
    std::rewind(stream);
    mark = 0;
    return stream;
}

std::int32_t WideFileUtils::ReadOneWCHAR(std::FILE* stream, std::uint32_t marker)
{
    if (stream == nullptr) return kEndOfFile;
    if (marker == kMarkerUtf16LE || marker == kMarkerUtf16BE) {
        const int first = std::fgetc(stream);
        const int second = first == EOF ? EOF : std::fgetc(stream);
        // A single byte left over at the end is dropped. Below, 41 00 in little-endian and 00 41
        // in big-endian both give 0x0041.
        if (second == EOF) return kEndOfFile;
        return marker == kMarkerUtf16LE ? (first | second << 8) : (first << 8 | second);
    }
    if (marker != kMarkerUtf8) {
        const int byte = ReadTextByte(stream);
        return byte == EOF ? kEndOfFile : platform::Windows1252ToUnicode(static_cast<unsigned char>(byte));
    }

    const int lead = ReadTextByte(stream);
    if (lead == EOF) return kEndOfFile;
    int length = 1;
    // The lead byte sets the length: C3 A9 is read as two bytes and gives U+00E9. For a lead that
    // fits neither test, the cast to char16_t keeps the result non-negative, so it cannot be taken
    // for kEndOfFile.
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xE0) == 0xE0)
        length = 3;
    else
        return static_cast<char16_t>(static_cast<std::int8_t>(lead));
    std::string sequence(1, static_cast<char>(lead));
    for (int i = 1; i < length; ++i) {
        const int next = std::fgetc(stream);
        if (next == EOF) return kEndOfFile;
        sequence += static_cast<char>(next);
    }
    std::u16string unit;
    // A bad sequence gives 0, not kEndOfFile, so a loop that reads until the end goes on past it.
    if (!platform::MultiByteToWide(65001, sequence, unit, true) || unit.size() != 1) {
        DebugTrace("WideFileUtils::ReadOneWCHAR: Could not convert character to UNICODE\n");
        return 0;
    }
    return unit[0];
}
