// Text to typed values: the converters the console's Set command and the data readers use
// for reflected members, and the property-file node helpers for text values and lists of
// vectors.
//
// Guarantees:
//   - numbers are read in the "C" locale ("." is the decimal mark whatever the player's
//     language); integers take base 0 (0x hexadecimal, leading 0 octal), leading white space
//     and a sign, and ignore whatever follows the number;
//   - integer converters parse with a 32-bit `long` (out-of-range text clamps to the 32-bit
//     limits) and store the result truncated to the target width ("300" → 44 in 8 bits);
//   - a text in which no digit is consumed ("abc", "") answers false and leaves the output
//     unchanged, so a mistyped Set never silently zeroes a member;
//   - the vector and colour converters store nothing unless they succeed.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "core/string/RefString.h"

class PFileNode;

bool TextToUInt32(const char* text, std::uint32_t& out);
bool TextToInt32(const char* text, std::int32_t& out);
bool TextToInt16(const char* text, std::int16_t& out);
bool TextToUInt16(const char* text, std::uint16_t& out);
bool TextToInt8(const char* text, std::int8_t& out);
bool TextToUInt8(const char* text, std::uint8_t& out);
// The double rounded to float (1e40 becomes +infinity).
bool TextToFloat(const char* text, float& out);
bool TextToDouble(const char* text, double& out);

// Three numbers separated by white space; extra numbers are ignored.
bool TextToVec3(const char* text, Vec3& out);
// One number v → (v, v, v, 1); three → (a, b, c, 1); four → (a, b, c, d); else false.
bool TextToFourFloats(const char* text, float out[4]);

// strtol (base 0, 32-bit) and strtod of the string's text; 0 when it holds no number.
std::int32_t RefStringToInt(const RefString& text);
double RefStringToDouble(const RefString& text);

// ---- Property-file node text values ------------------------------------------------------

// The node's value as text; a value of another kind is converted once and the node then
// holds the text. False (out unchanged) for a null node or a value without a text form.
bool GetValueAsText(PFileNode* node, RefString& out);
// The node holds a text value sharing text.
void SetString(PFileNode* node, const RefString& text);
// A new child holding text; null when the node takes no child.
PFileNode* AddStringChild(PFileNode* node, const RefString& text);
// Up to 15 characters are kept inside the node (short text); longer texts become a text
// value. length -1 means a zero-terminated text.
void SetShortText(PFileNode* node, const char* text, std::int32_t length = -1);

// Lists of vectors: one child named "item" per vector (other children are skipped).
// A child that does not read reports "Error parsing element." on it and reading goes on;
// its element keeps what it held before (zero for a new one). False only for a null node.
bool ReadVec3List(Buffer<Vec3>& list, PFileNode* node);
// One "item" child per element; false when a child cannot be appended or written.
bool WriteVec3List(const Buffer<Vec3>& list, PFileNode* node);
