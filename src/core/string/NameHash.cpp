#include "core/string/NameHash.h"

#include "platform/crt/Utf16.h"

namespace {

// One ELF step: add the character, fold the top nibble back so the value stays below 2^28.
inline std::uint32_t NameHashStep(std::uint32_t h, std::uint32_t c)
{
    h = (h << 4) + c;
    std::uint32_t g = h & 0xF0000000u;
    if (g != 0) h = (h ^ (g >> 24)) & 0x0FFFFFFFu;
    return h;
}

// -1 marks "not computed" in string headers; the fold keeps results below 2^28, so this
// never triggers, but the reservation is part of the contract.
inline std::uint32_t NameHashReserve(std::uint32_t h)
{
    return h == 0xFFFFFFFFu ? 0xFFFFFFFEu : h;
}

} // namespace

std::uint32_t NameHash(const char* text)
{
    std::uint32_t h = 0;
    for (; *text != '\0'; ++text)
        h = NameHashStep(h, static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*text))));
    return NameHashReserve(h);
}

std::uint32_t NameHashOrZero(const char* text)
{
    return text == nullptr ? 0 : NameHash(text);
}

std::uint32_t NameHashNoCaseW(const char16_t* text)
{
    std::uint32_t h = 0;
    for (; *text != u'\0'; ++text)
        h = NameHashStep(h, platform::ToLowerW(*text));
    return NameHashReserve(h);
}

std::uint32_t NameHashNoCaseCounted(const char16_t* text, std::uint32_t count, std::uint32_t bucketCount)
{
    std::uint32_t h = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        h = NameHashStep(h, platform::ToLowerW(text[i]));
    h = NameHashReserve(h);
    return bucketCount == 0 ? h : h % bucketCount;
}

bool EqualsNoCaseCounted(const char16_t* a, const char16_t* b, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        if (platform::ToLowerW(a[i]) != platform::ToLowerW(b[i])) return false;
    }
    return true;
}
