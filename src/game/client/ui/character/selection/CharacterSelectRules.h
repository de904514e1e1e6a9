// The selection panel's rules that need no elements: the wait before a character may enter,
// the naming result texts and the typed-name check of a deletion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace charselect {

inline constexpr std::uint32_t kAnySubcode = 0xFFFFFFFF, kOtherSubcode = 0xFFFFFFFE;

struct NamingResultRow {
    std::uint32_t code, subcode, token;
};

// Rows are read in order: an exact sub-code first, then "other" for the same code.
inline constexpr NamingResultRow kNamingResults[] = {
    {0x8CDB0017, kAnySubcode, 0x29B14B5},   {0x8CDB0018, 16, 0x6F22577},  {0x8CDB0018, 25, 0x9D6D694},
    {0x8CDB0018, 43, 0x7879B95},            {0x8CDB0018, 50, 0xB80F90C},  {0x8CDB0018, 51, 0xA8AAFA2},
    {0x8CDB0018, 59, 0xAE2848},             {0x8CDB0018, 65, 0xE1EB664},  {0x8CDB001B, kAnySubcode, 0xD8155D3},
    {0x8CDB001E, 0x10000399, 0x29B14B5},    {0x8CDB001E, kOtherSubcode, 0x92CFEB2},
};

// The token of a naming result's notice; 0 when the result shows nothing.
std::uint32_t NamingResultToken(std::uint32_t code, std::uint32_t subcode);

// Seconds left before a character may enter: the stamp (missing: 0) against now and the wait
// length. A stamp of -1 or in the future gives 0.
std::int32_t RemainingWait(bool hasStamp, double stamp, double now, std::int32_t waitLength);

// Equal ignoring letter case (through the client's fixed case tables).
bool NamesMatchIgnoringCase(const std::u16string& typed, const std::u16string& name);

// Typed names are cut to this many characters.
inline constexpr std::size_t kMaxNameLength = 128;

} // namespace charselect
