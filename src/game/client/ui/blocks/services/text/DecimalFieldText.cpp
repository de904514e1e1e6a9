/*
 * Validates and converts typed digits. Reading does not trim, so a caller that accepts surrounding
 * spaces must call TrimFieldText first.
 */
#include "game/client/ui/blocks/services/text/DecimalFieldText.h"

std::optional<std::uint32_t> ReadDecimalField(std::u16string_view text)
{
    std::uint64_t value = 0;
    for (const char16_t c : text) {
        if (!IsDecimalFieldCharacter(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - u'0');
        // Testing after each digit keeps value small enough that the next multiplication cannot
        // overflow 64 bits. "4294967296" fails at its last digit.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::u16string_view TrimFieldText(std::u16string_view text)
{
    constexpr std::u16string_view kSpace = u" \n\r\t\f";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::u16string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kSpace);
    // The result is a view into the caller's characters and must not outlive them. For " 12 "
    // first is 1 and last is 2, giving length 2.
    return text.substr(first, last - first + 1);
}

bool IsDecimalFieldCharacter(char16_t character)
{
    return character >= u'0' && character <= u'9';
}
