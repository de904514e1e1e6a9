// Process-wide pieces of the game UI's text handling: the joining templates panels fold lists
// with, the game-UI mode word that selects the name filter's character rules, the character
// filters text-entry fields install, a rank used when property values are sorted, and the
// getters of two game-UI console options. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class WorldEntity;

// Each resets out first and answers it.
StringInfo& JoinTwoTextsA(StringInfo& out, const StringInfo& first, const StringInfo& second);
StringInfo& JoinTwoTextsB(StringInfo& out, const StringInfo& first, const StringInfo& second);
// Folds more into text through the list joiner of string table 0x1000004A: a part that does not
// resolve adds nothing, and neither resolving leaves text as it was.
void AppendJoinedText(StringInfo& text, const StringInfo& more);

// Durations in the game UI's two templates of string table 0x10000065. A: the long or the short
// form, one unit (two with secondUnit), zero units skipped. B: the compact form, up to two units
// with two-digit minutes and seconds, zeros shown after the first unit.
void FormatDurationTextA(float seconds, bool withTenths, bool longForm, bool secondUnit, StringInfo& out);
void FormatDurationTextB(float seconds, bool withTenths, StringInfo& out);

// A number as a literal text in the current language's digits, with the given decimals; with
// dropTrailingZeros the decimals that are zero are left out, with groupDigits the thousands
// are grouped. Plain digits when the language gives none.
StringInfo FormatNumberText(double number, std::uint16_t decimals, bool dropTrailingZeros, bool groupDigits);

// 1 → 4, 2 → 2, 3 → 3, 4 → 1 for an enumerated value; 0 for anything else.
std::uint32_t RankOf100002A7(const PropertyValue& value);

// The name of a value of enumeration 56; false when the mapper has none.
bool GetEnum56Name(std::uint32_t value, RefString& out);

// The game-UI mode word: 0 at load, 1 after the game-UI start-up.
void SetGameUIMode(std::int32_t value);
std::int32_t GetGameUIMode();
// Mode 2 for a kind-2 entity with flag 1 when flag is false; otherwise the word stays (the
// client's mode reaches the word through SetGameUIMode with its code-4 notice).
void UpdateGameUIModeFor(WorldEntity* entity, bool flag);
// The client's language, 0 without a client.
std::uint32_t GetClientLanguage();

// Character filters of text-entry fields: the name filter's rules of the current mode word for
// the class bits in the name. '[' and ']' never pass.
bool NameCharFilter1(char16_t c);
bool NameCharFilter16(char16_t c);
bool NameCharFilter32(char16_t c);
bool NameCharFilter64(char16_t c);
bool NameCharFilter128(char16_t c);
bool NameCharFilter256(char16_t c);
bool NameCharFilter1024(char16_t c);
bool NameCharFilter4096(char16_t c);
// Decimal digits only (level and quantity boxes).
bool DigitCharFilter(char16_t c);
// A free-text box (comments): the name filter's characters of class 0x400.
bool FreeTextCharFilter(char16_t c);

// The flags behind "UI.RadarMovementSmoothing" and "Graphics.PVMPPerformanceOverride"; the
// game-UI start-up registers the options over them.
bool IsRadarMovementSmoothingOn();
bool IsPVMPPerformanceOverrideOn();
bool* RadarMovementSmoothingFlag();
bool* PVMPPerformanceOverrideFlag();
