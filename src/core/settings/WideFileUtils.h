// WideFileUtils: reading a text file one UTF-16 unit at a time, in the encoding its
// byte-order mark announces.
//
// OpenWideFile looks at the first bytes and reports what it found as a marker:
//   0xFFFE  bytes FF FE: UTF-16 little-endian, read unit by unit;
//   0xFEFF  bytes FE FF: UTF-16 big-endian, read unit by unit with the bytes swapped;
//   0xEFBBBF  the UTF-8 signature: read character by character (one to three bytes);
//   0       no mark: read byte by byte as Windows-1252, the ANSI code page.
// UTF-32, UTF-7, SCSU, BOCU-1 and UTF-EBCDIC marks are refused. Files without a UTF-16
// mark read as the original's text mode did: CR LF comes out as LF. Problems go to the
// debug trace only.
#pragma once

#include <cstdint>
#include <cstdio>

class WideFileUtils {
public:
    static constexpr std::uint32_t kMarkerUtf16LE = 0xFFFE;
    static constexpr std::uint32_t kMarkerUtf16BE = 0xFEFF;
    static constexpr std::uint32_t kMarkerUtf8 = 0xEFBBBF;
    static constexpr std::int32_t kEndOfFile = -1;

    // The open stream positioned after the mark (at the start when there is none), or null
    // (marker 0) for a file that cannot be opened or is in an unsupported encoding. Close
    // the stream with fclose.
    static std::FILE* OpenWideFile(const char16_t* path, std::uint32_t* marker);

    // The next UTF-16 unit (0 to 0xFFFF), or kEndOfFile at the end or on a read error.
    // UTF-8: a byte starting with the bits 110 reads one more byte, one starting with 111
    // two more; a sequence that does not convert to exactly one unit gives 0; any other
    // byte is returned as the original did, sign-extended to 16 bits (0x80 gives 0xFF80).
    static std::int32_t ReadOneWCHAR(std::FILE* stream, std::uint32_t marker);
};
