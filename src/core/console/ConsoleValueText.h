// Text forms of console values: the parsing and printing rules shared by bound variables
// and reflected members. Numbers are always printed and read with "." as the decimal mark,
// whatever the process locale; integers are read leniently (C strtol/strtoul rules with a
// 32-bit long, base 0, trailing characters ignored, an unreadable text gives 0).
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

namespace console_text {

// "False", "0", "Off" and "No" (ignoring case) are false; every other text is true.
bool ParseBool(const char* text);
std::int32_t ParseInt(const char* text);
std::uint32_t ParseUInt(const char* text);
double ParseDouble(const char* text);
// sscanf "%f %f ..." with up to count numbers: how many were read.
int ScanFloats(const char* text, float* out, int count);
// Three floats, all required.
bool ParseVector3(const char* text, float* xyz);
// One number v gives (v, v, v, 1); three give (r, g, b, 1); four give all four.
bool ParseColor(const char* text, float* rgba);

RefString FormatHex(std::uint32_t value);
RefString FormatBool(std::uint8_t byte);
RefString FormatInt(std::int32_t value);
RefString FormatFloat(double value);
RefString FormatVector3(const float* xyz);
RefString FormatColor(const float* rgba);

// A Waveform's own text form, and its reset to a constant (wave type 1) with this base:
// key frames released, the other wave parameters kept. Waveform belongs to the engine, above
// the console, so the engine hands both over at start-up (SetWaveformTextHooks). Until it
// has, a waveform prints as the empty text and ignores what it is set to.
void FormatWaveform(const void* waveform, RefString& out);
void SetWaveformConstant(void* waveform, float base);

using WaveformFormatter = void (*)(const void* waveform, RefString& out);
using WaveformConstantSetter = void (*)(void* waveform, float base);
// Null for either restores its fallback.
void SetWaveformTextHooks(WaveformFormatter format, WaveformConstantSetter setConstant);
bool HasWaveformFormatter() noexcept;
bool HasWaveformConstantSetter() noexcept;

} // namespace console_text
