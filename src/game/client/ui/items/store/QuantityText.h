// QuantityText: reads a quantity the player typed. The edit box lets only digits through, but
// the reader sees whatever text the box holds (pasted text, a plug-in's literal), so it never
// trusts it: leading zeros are dropped, the decimal digits that follow are read, and a number
// beyond 32 bits is held at the largest 32-bit value (the prompt clamps it to its maximum).
#pragma once

#include <cstdint>
#include <string_view>

struct TypedQuantity {
    bool empty = true;       // nothing typed: no value at all
    std::uint32_t value = 0; // 0 when the text has no digits to read
};

TypedQuantity ParseTypedQuantity(std::u16string_view text);

// The edit box's character validator: decimal digits only.
bool IsQuantityCharacter(char16_t character);
