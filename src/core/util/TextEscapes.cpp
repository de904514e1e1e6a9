/*
 * Escapes byte strings for URLs and expands one-character escapes in wide text. UrlEscape builds
 * its result byte by byte from UrlEscapeChar, and the wide form reuses it through an ANSI string,
 * while SubstituteEscapes works directly on UTF-16 units.
 */
#include "core/util/TextEscapes.h"

#include <string>

RefString UrlEscapeChar(unsigned char byte)
{
    if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
        const char text[2] = {static_cast<char>(byte), 0};
        return RefString(text);
    }
    if (byte >= 0x80) return RefString("?");
    return RefString::FromFormat("%%%02x", static_cast<unsigned>(byte));
}

RefString UrlEscape(const RefString& text)
{
    RefString result;
    const std::uint32_t length = text.Length();
    for (std::uint32_t i = 0; i < length; ++i)
        result.AppendString(UrlEscapeChar(static_cast<unsigned char>(text[i])));
    return result;
}

RefString PercentEncodeAllBytes(const RefString& text)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    RefString result;
    const std::uint32_t length = text.Length();
    for (std::uint32_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The high half of the byte picks the first digit and the low half the second: 0x2F gives
        // 2 and f. There is no terminator, hence the explicit length.
        const char encoded[3] = {'%', kDigits[byte >> 4], kDigits[byte & 15]};
        result.Append(encoded, 3);
    }
    return result;
}

RefWString UrlEscapeWide(const RefWString& text)
{
    return RefWString::FromAnsi(UrlEscape(RefString::FromWideAnsi(text.CStr())).CStr());
}

bool SubstituteEscapes(RefWString& text, const RefWString& marker, const EscapeMap& map)
{
    if (marker.Length() != 1) return false;
    const char16_t mark = marker[0];
    const std::u16string_view in = text.GetView();
    std::u16string out;
    std::size_t literalStart = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != mark || i + 1 >= in.size()) continue;
        const char16_t keyText[2] = {in[i + 1], 0};
        if (const RefWString* replacement = map.FindValue(RefWString(keyText))) {
            // Literal text is copied in runs: in "a%bc" the hit at i = 1 appends "a" and moves
            // literalStart to 3, so the final append adds "c".
            out.append(in.substr(literalStart, i - literalStart));
            out.append(replacement->GetView());
            literalStart = i + 2;
        }
        ++i; // the key character is stepped over, found or not
    }
    out.append(in.substr(literalStart));
    // The view points into text, so text is replaced only after the last read from it.
    text = RefWString::FromChars(out.data(), static_cast<std::uint32_t>(out.size()));
    return true;
}
