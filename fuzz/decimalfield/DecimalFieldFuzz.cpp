// What the player types into a count or money field, as UTF-16 little-endian: the trimmed text
// is a part of the typed one with no space at either end, and a value is read exactly when the
// text is digits only and its number fits 32 bits, the value then naming the same number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/blocks/services/text/DecimalFieldText.h"

namespace {

bool IsFieldSpace(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f';
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(decimalfield)(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 12)) return 0;
    std::u16string typed;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        typed.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));

    const std::u16string_view trimmed = TrimFieldText(typed);
    if (!trimmed.empty()) {
        if (IsFieldSpace(trimmed.front()) || IsFieldSpace(trimmed.back())) std::abort();
        if (trimmed.data() < typed.data() || trimmed.data() + trimmed.size() > typed.data() + typed.size()) std::abort();
    }

    bool digitsOnly = true;
    for (char16_t c : typed) digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    std::size_t first = 0;
    while (first < typed.size() && typed[first] == u'0') ++first;
    const std::u16string significant = typed.substr(first);
    const bool fits = significant.size() < 10 || (significant.size() == 10 && significant <= u"4294967295");
    const auto value = ReadDecimalField(typed);
    if (value.has_value() != (digitsOnly && fits)) std::abort();
    if (value.has_value()) {
        const std::string shown = std::to_string(*value);
        if (std::u16string(shown.begin(), shown.end()) != (significant.empty() ? u"0" : significant)) std::abort();
    }
    return 0;
}
