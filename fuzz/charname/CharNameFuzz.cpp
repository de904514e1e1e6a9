// A typed character name and the server's answer to its creation request: the first four bytes
// are the result code, the next four the detail code (both little-endian), then the caret and
// the length limit (one byte each), then the name as UTF-16 little-endian. Formatting keeps the
// caret inside the text and the text within the limit; every failure code gives a token.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/character/selection/screen/CharacterNamingRules.h"

namespace {

std::uint32_t ReadWord(const std::uint8_t* data)
{
    return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
           static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(charname)(const std::uint8_t* data, std::size_t size)
{
    if (size < 10 || size > (1u << 14)) return 0;
    const std::uint32_t code = ReadWord(data), detail = ReadWord(data + 4);
    const std::uint32_t token = charnaming::CreationResultToken(code, detail);
    if ((code == 0) != (token == 0)) std::abort();
    std::size_t caret = data[8];
    const std::size_t limit = data[9];
    std::u16string name;
    for (std::size_t i = 10; i + 1 < size; i += 2)
        name.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    charnaming::FormatTypedName(name, caret, limit);
    if (caret > name.size()) std::abort();
    if (limit > 0 && name.size() > limit) std::abort();
    return 0;
}
