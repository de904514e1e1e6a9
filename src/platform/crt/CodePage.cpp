// Code-page conversion: Windows-1252 by our own table (it is on every hot path and
// Windows' handling of its five undefined bytes differs from iconv's), UTF-8 by our own
// validated code, everything else through glibc's iconv.
#include "platform/crt/CodePage.h"

#include "platform/base/Result.h"
#include "platform/crt/Utf16.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace platform {

namespace codepage_detail {

// Converts text in both directions between UTF-16 and a numbered code page. Both conversion
// functions look the number up in CodePageToIconvName first, even for the pages they handle
// without iconv, so a null name is the one test for an unknown page. On the iconv route the
// wrapper class stops at the first input it cannot convert. The calling function then substitutes
// or gives up, steps over that input and resumes on the same descriptor. Failures go through Fail,
// which sets the thread's last error and returns false.
static_assert(std::endian::native == std::endian::little, "UTF-16LE is handed to iconv as the bytes of char16_t");

// Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined bytes, which map to U+0080+n.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr std::uint32_t kUtf8 = 65001;

// Owns one iconv descriptor. Test valid() before calling Run or Finish. The descriptor keeps its
// shift state between calls, so Run can be called again after a stop and Finish belongs after the
// last Run.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid()) {
            iconv_close(m_cd);
        }
    }
    // A copy would hold the same descriptor, and both destructors would close it.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // iconv_open reports failure as -1 cast to the handle type, not as null.
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of [in, in + inLeft) as it can, appending to out. Returns 0 when
    // everything was consumed, otherwise EILSEQ or EINVAL with `in` at the offending input.
    int Run(const char*& in, std::size_t& inLeft, std::string& out) { return Step(&in, &inLeft, out); }

    // Writes the shift sequence that returns a stateful encoding to its initial state.
    void Finish(std::string& out) { Step(nullptr, nullptr, out); }

private:
    int Step(const char** in, std::size_t* inLeft, std::string& out)
    {
        for (;;) {
            const std::size_t used = out.size();
            // A guess at the space needed: twice the input left, so 10 bytes get 20. The minimum
            // of 16 gives Finish, which has no input, room for its sequence. Too low a guess costs
            // only another round.
            const std::size_t room = std::max<std::size_t>(16, (inLeft != nullptr ? *inLeft : 0) * 2);
            out.resize(used + room);
            char* outPtr = out.data() + used;
            std::size_t outLeft = room;
            const std::size_t r = iconv(m_cd, const_cast<char**>(in), inLeft, &outPtr, &outLeft);
            // Saved at once, because the resize below may call library code that changes errno.
            const int err = errno;
            // Cuts the string back to what iconv really wrote. This happens on errors too, so text
            // converted before a bad character is kept and the next round appends right behind it.
            out.resize(static_cast<std::size_t>(outPtr - out.data()));
            if (r != static_cast<std::size_t>(-1)) {
                return 0;
            }
            // E2BIG means only that the room ran out. iconv has already moved the input pointer
            // and count forward, so the loop goes on from there with new room.
            if (err != E2BIG) {
                return err;
            }
        }
    }

    iconv_t m_cd;
};

bool Fail(std::uint32_t error)
{
    SetLastError(error);
    return false;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace codepage_detail

char16_t Windows1252ToUnicode(unsigned char byte)
{
    // Outside 0x80..0x9F the byte value is also the Unicode value.
    if (byte < 0x80 || byte >= 0xA0) {
        return byte;
    }
    const char16_t c = codepage_detail::kHigh1252[byte - 0x80];
    // Byte 0x80 reads slot 0 and gives U+20AC. Byte 0x81 reads slot 1, finds 0 and gives U+0081.
    return c != 0 ? c : static_cast<char16_t>(byte);
}

bool UnicodeToWindows1252(char16_t c, char& byte)
{
    // U+0080..U+009F must not take this shortcut: U+0080 has no byte here, since 0x80 stands for
    // U+20AC.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = static_cast<char>(c);
        return true;
    }
    for (unsigned i = 0; i < 32; ++i) {
        const char16_t mapped = codepage_detail::kHigh1252[i];
        // U+201A matches slot 2 and gives byte 0x82. U+0081 matches slot 1 through its 0 marker
        // and gives 0x81. The first test cannot hit a marker, because c is at least 0x80 by now.
        if (mapped == c || (mapped == 0 && c == 0x80 + i)) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

const char* CodePageToIconvName(std::uint32_t codePage)
{
    switch (codePage) {
    case 0: case 1252: return "CP1252";
    case 37: return "IBM037";
    case 437: return "CP437";
    case 500: return "IBM500";
    case 737: return "CP737";
    case 775: return "CP775";
    case 850: return "CP850";
    case 852: return "CP852";
    case 855: return "CP855";
    case 857: return "CP857";
    case 858: return "CP858";
    case 860: return "CP860";
    case 861: return "CP861";
    case 862: return "CP862";
    case 863: return "CP863";
    case 864: return "CP864";
    case 865: return "CP865";
    case 866: return "CP866";
    case 869: return "CP869";
    case 874: return "CP874";
    case 875: return "IBM875";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1026: return "IBM1026";
    case 1047: return "IBM1047";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 10007: return "MAC-CYRILLIC";
    case 12000: return "UTF-32LE";
    case 12001: return "UTF-32BE";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 20932: return "EUC-JP";
    case 20936: return "GB2312";
    case 21866: return "KOI8-U";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28593: return "ISO-8859-3";
    case 28594: return "ISO-8859-4";
    case 28595: return "ISO-8859-5";
    case 28596: return "ISO-8859-6";
    case 28597: return "ISO-8859-7";
    case 28598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    case 50220: case 50221: case 50222: return "ISO-2022-JP";
    case 50225: return "ISO-2022-KR";
    case 51932: return "EUC-JP";
    case 51936: return "GB2312";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    case 65000: return "UTF-7";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

bool CodePageRefusesDefaultChar(std::uint32_t codePage)
{
    switch (codePage) {
    case 42: case 50220: case 50221: case 50222: case 50225: case 50227: case 50229:
    case 52936: case 54936: case 65000: case 65001:
        return true;
    default:
        // Some refusing pages, such as this range and 42, have no iconv name above, so
        // WideToMultiByte rejects them as unknown in any case.
        return codePage >= 57002 && codePage <= 57011;
    }
}

bool WideToMultiByte(std::uint32_t codePage, std::u16string_view in, std::string& out, const char* defaultChar,
                     bool* usedDefaultChar)
{
    using namespace codepage_detail;
    out.clear();
    const bool refuses = CodePageRefusesDefaultChar(codePage);
    const char* iconvName = CodePageToIconvName(codePage);
    // From here on, a page that refuses default characters has both pointers null, which the
    // branches below rely on.
    if (iconvName == nullptr || (refuses && (defaultChar != nullptr || usedDefaultChar != nullptr))) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    bool used = false;
    bool ok = true;
    if (codePage == kUtf8) {
        out = Utf16ToUtf8Lossy(in);
    } else if (codePage == 0 || codePage == 1252) {
        out.reserve(in.size());
        // Setting ok to false ends the loop at the first character without a byte.
        for (std::size_t i = 0; i < in.size() && ok; ++i) {
            char byte = 0;
            if (UnicodeToWindows1252(in[i], byte)) {
                out.push_back(byte);
            } else if (defaultChar != nullptr) {
                out.append(defaultChar);
                used = true;
                // A surrogate pair is one character and gets one default character.
                if (IsHighSurrogate(in[i]) && i + 1 < in.size() && IsLowSurrogate(in[i + 1])) {
                    ++i;
                }
            } else {
                ok = false;
            }
        }
    } else {
        Iconv cd(iconvName, "UTF-16LE");
        if (!cd.valid()) {
            return Fail(ERROR_INVALID_PARAMETER);
        }
        const char* inPtr = reinterpret_cast<const char*>(in.data());
        // iconv counts bytes, not UTF-16 units.
        std::size_t inLeft = in.size() * sizeof(char16_t);
        out.reserve(in.size());
        // A nonzero result leaves the converted text in out and inPtr at the input that stopped
        // it. Each pass of the body then drops at least one unit, so the loop ends.
        while (ok && inLeft > 0 && cd.Run(inPtr, inLeft, out) != 0) {
            // inPtr is at a character the code page cannot hold (or a bad surrogate).
            std::size_t skip = sizeof(char16_t);
            char16_t unit = 0;
            std::memcpy(&unit, inPtr, sizeof unit);
            // A full surrogate pair is skipped as one character: D83D DE00 moves on by four bytes
            // and gets one replacement, while a lone D83D moves on by two.
            if (IsHighSurrogate(unit) && inLeft >= 2 * sizeof(char16_t)) {
                char16_t next = 0;
                std::memcpy(&next, inPtr + sizeof(char16_t), sizeof next);
                if (IsLowSurrogate(next)) {
                    skip = 2 * sizeof(char16_t);
                }
            }
            if (skip > inLeft) {
                skip = inLeft;
            }
            inPtr += skip;
            inLeft -= skip;
            if (refuses) {
                // Through the converter, so a stateful encoding shifts back to ASCII first.
                static constexpr char16_t kQuestion[] = u"?";
                const char* q = reinterpret_cast<const char*>(kQuestion);
                // The question mark has its own pointer and count, so converting it leaves the
                // position in the real input alone.
                std::size_t qLeft = sizeof(char16_t);
                cd.Run(q, qLeft, out);
            } else if (defaultChar != nullptr) {
                // These bytes are already in the target code page and bypass the converter.
                out.append(defaultChar);
                used = true;
            } else {
                ok = false;
            }
        }
        if (ok) {
            // A stateful encoding such as ISO-2022-JP may end in a shifted mode, and this writes
            // the way back. Stateless encodings add nothing.
            cd.Finish(out);
        }
    }
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = used;
    }
    if (!ok) {
        // A failed call hands back an empty string, not the part converted so far.
        out.clear();
        return Fail(kErrorNoUnicodeTranslation);
    }
    return true;
}

bool MultiByteToWide(std::uint32_t codePage, std::string_view in, std::u16string& out, bool strict)
{
    using namespace codepage_detail;
    out.clear();
    const char* iconvName = CodePageToIconvName(codePage);
    if (iconvName == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (codePage == kUtf8) {
        if (strict) {
            if (!Utf8ToUtf16(in, out)) {
                out.clear();
                return Fail(kErrorNoUnicodeTranslation);
            }
        } else {
            out = Utf8ToUtf16Lossy(in);
        }
        return true;
    }
    if (codePage == 0 || codePage == 1252) {
        // One unit per byte, and since each byte has a character, strict makes no difference on
        // this path.
        out.resize(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            out[i] = Windows1252ToUnicode(static_cast<unsigned char>(in[i]));
        }
        return true;
    }
    Iconv cd("UTF-16LE", iconvName);
    if (!cd.valid()) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const char* inPtr = in.data();
    std::size_t inLeft = in.size();
    // Run appends to a byte string, so the UTF-16LE output is gathered as bytes and copied into
    // units at the end.
    std::string bytes;
    bytes.reserve(in.size() * 2);
    while (inLeft > 0 && cd.Run(inPtr, inLeft, bytes) != 0) {
        if (strict) {
            // out was cleared on entry and the partial text is still in bytes, so the caller sees
            // an empty result.
            return Fail(kErrorNoUnicodeTranslation);
        }
        // One replacement per bad byte, then carry on after it.
        bytes.append("\xFD\xFF", 2);
        // Only one byte is skipped, so the byte after a bad lead byte is tried again on its own. A
        // character cut off at the end of the input gives one U+FFFD for each byte left.
        ++inPtr;
        --inLeft;
    }
    out.resize(bytes.size() / sizeof(char16_t));
    // Copying the bytes straight into units relies on the little-endian check at the top.
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(char16_t));
    return true;
}

} // namespace platform
