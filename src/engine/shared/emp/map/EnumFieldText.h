// Reading an enumeration field of a text description: the value's name, or a number the
// enumeration knows (kept, with a warning that the data should be saved again by name,
// because numbers go wrong when the mapping tables are rebuilt). Every failure is reported
// on the node.
//
// The enumeration is named by its mapper key and the data-id map selector that turns the key
// into the mapper's data id (7, the selector of enumeration mappers, unless a caller's table
// says otherwise). A number is a text of only digits and '-': read with the C library's
// automatic base ("017" is 15, "09" is 0, "-1" is 4294967295); a number that does not fit in
// 32 bits is refused like an unknown name rather than read as 4294967295.
#pragma once

#include <cstdint>

class PFileNode;
class RefString;

inline constexpr std::uint32_t kEnumMapSelector = 7;

// The field form: the value is the text of node's leaf; "Expected leaf." on node without
// one; the other reports go to node too.
bool ReadEnumFieldText(std::uint32_t enumId, PFileNode* node, std::uint32_t& value,
                       std::uint32_t mapSelector = kEnumMapSelector);
// The value form: the value is node's own text, and every report goes to node. value is
// written only on success.
bool ReadEnumValueText(std::uint32_t enumId, PFileNode* node, std::uint32_t& value,
                       std::uint32_t mapSelector = kEnumMapSelector);
// A digit string as the enumeration reader converts it; false when the number needs more
// than 32 bits.
bool ConvertEnumDigitString(const RefString& text, std::uint32_t& out);
