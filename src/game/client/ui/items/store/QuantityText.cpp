/*
 * Reads a typed quantity in one pass that ends at the first non-digit, so "12a3" gives 12.
 */
#include "game/client/ui/items/store/QuantityText.h"

#include <limits>

TypedQuantity ParseTypedQuantity(std::u16string_view text)
{
    TypedQuantity result;
    if (text.empty()) return result;
    result.empty = false;
    std::size_t at = 0;
    while (at < text.size() && text[at] == u'0') ++at;
    std::uint64_t value = 0;
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max();
    for (; at < text.size() && IsQuantityCharacter(text[at]); ++at) {
        value = value * 10 + static_cast<std::uint64_t>(text[at] - u'0');
        // Checking after each digit stops the loop just past the 32-bit range, long before the
        // 64-bit value could wrap.
        if (value > kMost) {
            value = kMost;
            break;
        }
    }
    result.value = static_cast<std::uint32_t>(value);
    return result;
}

bool IsQuantityCharacter(char16_t character)
{
    return character >= u'0' && character <= u'9';
}
