/*
 * Builds texts for panels and keeps three process-wide variables: the mode word and two option
 * flags. The two joins share one helper and differ only in their token, while durations are handed
 * to display_texts with fixed settings. The name character filters go through Allowed, which reads
 * the mode word at each call, so a change of mode alters what a field with a filter already
 * installed accepts. DigitCharFilter alone ignores the mode.
 */
#include "game/client/ui/blocks/services/text/GameUIText.h"

#include <cstdio>

#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "engine/shared/stringtable/NumberFormat.h"
#include "game/client/records/text/DisplayTexts.h"
#include "shell/client/Client.h"

namespace {

constexpr std::uint32_t kJoinTable = 0x10000039;
constexpr std::uint32_t kJoinTokenA = 0x007D0325;
constexpr std::uint32_t kJoinTokenB = 0x0513B233;
constexpr std::uint32_t kJoinFirst = 0x0896E2F1;
constexpr std::uint32_t kJoinSecond = 0x0896E2F2;
constexpr std::uint32_t kCompactDurationToken = 0x043E6324;

std::int32_t g_mode = 0;
bool g_radarSmoothing = false;
bool g_performanceOverride = false;

// The reset drops any earlier token and variables. It comes before first and second are read, so
// out must not be the same object as either.
StringInfo& Join(StringInfo& out, std::uint32_t token, const StringInfo& first, const StringInfo& second)
{
    out = StringInfo();
    out.SetTokenAndTable(token, kJoinTable);
    out.SetVariableStringInfo(kJoinFirst, first);
    out.SetVariableStringInfo(kJoinSecond, second);
    return out;
}

bool Allowed(char16_t c, std::uint32_t bits)
{
    return NameFilterSystem::IsCharacterAllowed(c, static_cast<std::uint32_t>(g_mode), bits);
}

} // namespace

StringInfo& JoinTwoTextsA(StringInfo& out, const StringInfo& first, const StringInfo& second)
{
    return Join(out, kJoinTokenA, first, second);
}

StringInfo& JoinTwoTextsB(StringInfo& out, const StringInfo& first, const StringInfo& second)
{
    return Join(out, kJoinTokenB, first, second);
}

void AppendJoinedText(StringInfo& text, const StringInfo& more)
{
    // Starts as a copy of text, so that when the joiner writes nothing the assignment below puts
    // the old text back. It is a separate object because text is also an input of the join.
    StringInfo joined = text;
    display_texts::JoinTextsB(text, more, joined);
    text = joined;
}

void FormatDurationTextA(float seconds, bool withTenths, bool longForm, bool secondUnit, StringInfo& out)
{
    display_texts::FormatDurationShort(seconds, withTenths, longForm, secondUnit, out);
}

void FormatDurationTextB(float seconds, bool withTenths, StringInfo& out)
{
    display_texts::DurationTextRequest request;
    request.seconds = seconds;
    request.format.SetTokenAndTable(kCompactDurationToken, display_texts::kDurationTable);
    request.showTenths = withTenths;
    request.allowSecondUnit = true;
    request.padMinutesAndSeconds = true;
    request.showZeroAfterFirst = true;
    display_texts::FormatDuration(request, out);
}

// The type is tested first, so a value of another type holding 1 ranks 0 and not 4. By ascending
// rank the enumerated values come in the order 4, 2, 3, 1, after everything that ranks 0.
std::uint32_t RankOf100002A7(const PropertyValue& value)
{
    if (value.GetType() != PropertyType::Enum && value.GetType() != PropertyType::PropertyName) return 0;
    switch (value.GetWord32()) {
    case 1: return 4;
    case 2: return 2;
    case 3: return 3;
    case 4: return 1;
    default: return 0;
    }
}

bool GetEnum56Name(std::uint32_t value, RefString& out)
{
    return EnumMapper::LookupName(56, value, out);
}

void SetGameUIMode(std::int32_t value)
{
    g_mode = value;
}

std::int32_t GetGameUIMode()
{
    return g_mode;
}

void UpdateGameUIModeFor(WorldEntity* entity, bool flag)
{
    if (entity == nullptr) return;
    // Only moves the word to 2; a later call with flag true does not bring the earlier mode back.
    if (InstanceIDHasFlag1(entity->instanceID) && !flag) g_mode = 2;
}

std::uint32_t GetClientLanguage()
{
    const Client* client = Client::Get();
    return client != nullptr ? client->GetLanguage() : 0;
}

bool NameCharFilter1(char16_t c) { return Allowed(c, 1); }
bool NameCharFilter16(char16_t c) { return Allowed(c, 16); }
bool NameCharFilter32(char16_t c) { return Allowed(c, 32); }
bool NameCharFilter64(char16_t c) { return Allowed(c, 64); }
bool NameCharFilter128(char16_t c) { return Allowed(c, 128); }
bool NameCharFilter256(char16_t c) { return Allowed(c, 256); }
bool NameCharFilter1024(char16_t c) { return Allowed(c, 1024); }
bool NameCharFilter4096(char16_t c) { return Allowed(c, 4096); }
bool DigitCharFilter(char16_t c) { return c >= u'0' && c <= u'9'; }
// 0x400 is 1024, so this passes the same characters as NameCharFilter1024.
bool FreeTextCharFilter(char16_t c) { return Allowed(c, 0x400); }

bool IsRadarMovementSmoothingOn() { return g_radarSmoothing; }
bool IsPVMPPerformanceOverrideOn() { return g_performanceOverride; }
// The pointed-to flags live as long as the program, and a write through the pointer shows in the
// getter's next answer.
bool* RadarMovementSmoothingFlag() { return &g_radarSmoothing; }
bool* PVMPPerformanceOverrideFlag() { return &g_performanceOverride; }

StringInfo FormatNumberText(double number, std::uint16_t decimals, bool dropTrailingZeros, bool groupDigits)
{
    const std::uint32_t flags =
        (dropTrailingZeros ? kFormatDropTrailingZeros : 0u) | (groupDigits ? kFormatGroupDigits : 0u);
    RefWString digits = FormatFloat(number, decimals, 0xFFFF, flags);
    // The fallback ignores both flags: 1234.5 with two decimals gives 1234.50, ungrouped and with
    // its zero kept. The precision is capped at 20, and snprintf cuts the text to the 63
    // characters that fit before the terminator.
    if (digits.IsEmpty()) {
        char plain[64];
        std::snprintf(plain, sizeof plain, "%.*f", static_cast<int>(decimals > 20 ? 20 : decimals), number);
        digits = RefWString::FromNarrowCString(plain, 0);
    }
    StringInfo out;
    out.SetLiteral(digits, false);
    return out;
}
