// The quantity a player typed into the quantity prompt: the input is the edit box's text as
// UTF-16 little-endian, whatever it holds. The reader gives no value only for an empty text,
// and its value is exactly the saturated decimal number after the leading zeros.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/items/store/QuantityText.h"

extern "C" int QORIN_FUZZ_ENTRY(quantityprompt)(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 14)) return 0;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    const TypedQuantity typed = ParseTypedQuantity(text);
    if (typed.empty != text.empty()) std::abort();
    std::uint64_t expected = 0;
    std::size_t at = 0;
    while (at < text.size() && text[at] == u'0') ++at;
    for (; at < text.size() && IsQuantityCharacter(text[at]) && expected < 0xFFFFFFFFull; ++at)
        expected = expected * 10 + static_cast<std::uint64_t>(text[at] - u'0');
    if (expected > 0xFFFFFFFFull) expected = 0xFFFFFFFFull;
    if (typed.value != expected) std::abort();
    return 0;
}
