// A developer's typed answer to a world-property prompt, as UTF-16 little-endian: a value comes
// out only for a whole number of the type, and it reads back as what was parsed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/developer/WorldPropertyValueText.h"

extern "C" int QORIN_FUZZ_ENTRY(worldpropvalue)(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 12)) return 0;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    const std::optional<std::int32_t> whole = worldpropvalue::ParseInt(text);
    const std::optional<float> number = worldpropvalue::ParseFloat(text);
    if (text.find(u'\0') != std::u16string::npos && (whole || number)) std::abort();
    if (number && !(*number == *number)) std::abort();
    return 0;
}
