// WorldPropertyValueText: what a developer types into a world-property prompt, turned into the
// value the set-world-property request carries. A world property lives on the server, so an
// answer that is not plainly a number of the property's type sends nothing rather than a 0: the
// whole answer, blanks aside, must be one number ("0x10" and "020" read as C reads them) inside
// the type's range. Texts go out as typed. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class PropertyValue;

namespace worldpropvalue {

// A signed 32-bit integer in base-0 form (decimal, "0x" hexadecimal, leading-0 octal).
std::optional<std::int32_t> ParseInt(std::u16string_view text);
// A finite number that fits a 32-bit float.
std::optional<float> ParseFloat(std::u16string_view text);

// Stores the answer in value (bound to the property already) by the value's type: Int and
// Float parsed as above, String converted to 8-bit text in the ANSI code page. False, with value
// unchanged, when the answer is empty, not a number of the type, or the type is none of these.
bool ApplyText(PropertyValue& value, std::u16string_view text);

} // namespace worldpropvalue
