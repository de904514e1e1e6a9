// Texts compiled scripts hand to the text natives: the input is UTF-16LE text (a final odd
// byte is dropped). Every parser and editor of the free text functions and the string
// natives runs on it: numbers, durations, dates, paths, trimming, case mapping, search,
// cutting and comparing (the second half of the text serving as the other argument). The
// calendar and duration readers behind the natives read it too, wide and narrowed to bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/time/CalendarTime.h"
#include "core/time/Duration.h"
#include "engine/shared/interp/natives/text/ScriptText.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(scripttext)(const std::uint8_t* data, std::size_t size)
{
    if (size > 1u << 16) return 0; // script texts are short; Replace is quadratic in the worst case
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0) break; // script strings end at their terminator
        units.push_back(c);
    }
    const RefWString text = RefWString::FromChars(units.c_str(), static_cast<std::uint32_t>(units.size()));
    const RefWString other = text.Mid(static_cast<std::uint32_t>(units.size() / 2), 0xFFFFFFFFu);

    double seconds = 0.0;
    script_text::ParseDurationText(text, seconds);
    (void)script_text::FormatDurationText(seconds);
    std::int32_t time = 0;
    if (script_text::ParseDateText(text, time)) {
        RefWString printed;
        script_text::FormatCTime32(time, printed);
    }
    std::int32_t parsed = 0;
    if (ParseDateTime(units.c_str(), &parsed)) {
        RefWString printed;
        Time32ToText(parsed, printed);
    }
    double total = 0.0;
    if (ParseDuration(text, &total)) {
        RefWString printed;
        FormatDuration(total, printed);
    }
    std::string narrow; // the same text in one byte a character, as narrow callers pass it
    for (const char16_t c : units) narrow.push_back(static_cast<char>(c & 0xFF));
    ParseDateTime(narrow.c_str(), &parsed);
    ParseDuration(RefString(narrow.c_str()), &total);
    script_text::IsInt32Text(text);
    script_text::IsUInt32Text(text);
    script_text::IsInt64Text(text);
    script_text::IsUInt64Text(text);
    script_text::IsDoubleText(text);
    script_text::ParseInt32(text);
    script_text::ParseUInt32(text);
    script_text::ParseInt64(text);
    script_text::ParseUInt64(text);
    script_text::ParseDouble(text);
    script_text::ScriptTextHash(text);
    script_text::CompareTexts(text, other, true);
    script_text::CompareTexts(text, other, false);
    script_text::FindText(text, other);

    RefWString path = text;
    script_text::SetPathSeparators(path, (size & 1) != 0);
    RefWString renamed = text;
    script_text::ReplacePathExtension(renamed, other);
    RefWString folder = text;
    script_text::RemovePathFileName(folder);

    RefWString edited = text;
    edited.Trim(other, true, true);
    edited.ToUpper();
    edited.ToLower();
    edited.Replace(other.CStr(), u"x");
    const std::uint32_t first = units.empty() ? 0 : units[0];
    const std::uint32_t last = units.size() > 1 ? units[1] : 0;
    (void)text.Mid(first, last);
    return 0;
}
