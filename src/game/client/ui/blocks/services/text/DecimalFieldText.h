// The number fields of the game windows (counts, money): what the player typed is read as an
// unsigned 32-bit decimal number. Leading zeros do not count ("007" is 7) and an empty field is 0;
// anything but digits, or a number beyond 4294967295, is not a number at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The value of the field's text; nothing when the text is not a number in range.
std::optional<std::uint32_t> ReadDecimalField(std::u16string_view text);
// The text with the characters " \n\r\t\f" removed from both ends.
std::u16string_view TrimFieldText(std::u16string_view text);
// The character filter of such fields: decimal digits only.
bool IsDecimalFieldCharacter(char16_t character);
