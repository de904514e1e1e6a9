// The naming page's rules that need no elements: the typed name's formatting with the caret
// kept where it was, and the token of each answer the server gives to a creation request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace charnaming {

inline constexpr std::uint32_t kAnyDetail = 0xFFFFFFFF;

struct CreationResultRow {
    std::uint32_t code, detail;
    // The token's name in table 0x1000002D, or its id when the program has no name for it.
    const char* name;
    std::uint32_t token;
};

// Rows are read in order; the first whose code matches and whose detail matches (or is "any")
// gives the token.
inline constexpr CreationResultRow kCreationResults[] = {
    {0x8CDB0012, kAnyDetail, "ID_Character_Err_Corrupt", 0},
    {0x8CDB001C, kAnyDetail, "ID_Character_Err_Corrupt", 0},
    {0x8CDB0016, kAnyDetail, "ID_Character_Err_Pending", 0},
    {0x8CDB0017, kAnyDetail, "ID_Character_Err_NameInUse", 0},
    {0x8CDB0018, 16, "ID_Character_Err_NameNEqualCharactersInARow", 0},
    {0x8CDB0018, 25, "ID_Character_Err_NameBanned", 0},
    {0x8CDB0018, 43, "ID_Character_Err_NameOutOfGenre", 0},
    {0x8CDB0018, 50, "ID_Character_Err_NameReservedSpecial", 0},
    {0x8CDB0018, 51, "ID_Character_Err_NameVulgar", 0},
    {0x8CDB0018, 59, "ID_Character_Err_NameGibberish", 0},
    {0x8CDB0018, 65, "ID_Character_Err_NameReserved", 0},
    // A refused name whose reason the client does not know still tells the player it failed.
    {0x8CDB0018, kAnyDetail, "ID_Character_Err_Unknown", 0},
    {0x8CDB0019, kAnyDetail, "ID_Character_Err_DatabaseDown", 0},
    {0x8CDB001A, kAnyDetail, "ID_Character_Err_AdminPriv", 0},
    {0x8CDB001B, kAnyDetail, "ID_Character_Err_NoMoreSlots", 0},
    {0x8CDB001D, 0, "ID_Character_Err_Corrupt", 0},
    {0x8CDB001D, 0x10000206, "ID_Character_Err_OneMonsterPlayerOnly", 0},
    {0x8CDB001D, 0x1000044B, nullptr, 0x0580C7B3},
    {0x8CDB001E, 0x1000044B, nullptr, 0x0580C7B3},
    {0x8CDB001D, 0x1000044E, nullptr, 0x04D8FC33},
    {0x8CDB001E, 0x1000044E, nullptr, 0x04D8FC33},
    {0x8CDB001E, 0x10000399, "ID_Character_Err_NameInUse", 0},
    {0x8CDB001D, kAnyDetail, "ID_Character_Err_Weenie_Generic_Error", 0},
    {0x8CDB001E, kAnyDetail, "ID_Character_Err_Weenie_Generic_Error", 0},
};

// The token (table 0x1000002D) of a failed creation's message; 0 for success (code 0).
std::uint32_t CreationResultToken(std::uint32_t code, std::uint32_t detail);

// The typed name formatted (first letter upper-case, the rest lower-case, spaces trimmed and
// folded), cut to `limit` characters when limit is above 0; the caret stays at its place, moved
// back to the end when the text became shorter. True when the text changed.
bool FormatTypedName(std::u16string& text, std::size_t& caret, std::size_t limit);

} // namespace charnaming
