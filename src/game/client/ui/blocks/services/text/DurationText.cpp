/*
 * Fills a StringInfo with a duration by setting one token and its variables. Both formatters call
 * Start, then set days, hours and minutes on every path, blanking the units not shown, so a reused
 * StringInfo keeps no old unit. A null output is accepted and still answers true.
 */
#include "game/client/ui/blocks/services/text/DurationText.h"

namespace {

constexpr std::uint32_t kToken = 0x0E139E74;
constexpr std::uint32_t kTableKey = 8;
constexpr std::uint32_t kAlwaysEmpty[] = {0x005D9673, 0x052438D3, 0x005B9A03, 0x079842C3};

void Start(StringInfo& out)
{
    out.SetTable(kTableKey);
    out.SetToken(kToken);
    for (std::uint32_t hash : kAlwaysEmpty) out.SetStringVariable(hash, RefWString());
}

void SetEmpty(StringInfo& out, std::uint32_t hash)
{
    out.SetStringVariable(hash, RefWString());
}

// Less than a full minute shows as 1, so a short or finished duration never reads as 0 minutes.
void SetMinutesOrOne(StringInfo& out, std::uint32_t minutes)
{
    if (minutes > 0)
        out.SetUIntVariable(durationvar::kMinutes, minutes);
    else
        out.SetStringVariable(durationvar::kMinutes, RefWString(u"1"));
}

} // namespace

// Shows one unit and drops the remainder: 90061 seconds give 1 day, 7199 give 1 hour and 59 give 1
// minute.
bool FormatDurationLargestUnit(std::uint32_t seconds, StringInfo* out)
{
    if (out == nullptr) return true;
    Start(*out);
    const std::uint32_t days = seconds / 86400;
    if (days > 0) {
        out->SetUIntVariable(durationvar::kDays, days);
        SetEmpty(*out, durationvar::kHours);
        SetEmpty(*out, durationvar::kMinutes);
        return true;
    }
    SetEmpty(*out, durationvar::kDays);
    const std::uint32_t hours = seconds / 3600;
    if (hours > 0) {
        out->SetUIntVariable(durationvar::kHours, hours);
        SetEmpty(*out, durationvar::kMinutes);
        return true;
    }
    SetEmpty(*out, durationvar::kHours);
    SetMinutesOrOne(*out, (seconds % 3600) / 60);
    return true;
}

bool FormatDurationHoursMinutes(std::int32_t seconds, StringInfo* out)
{
    // The limit is exclusive: exactly 86400 seconds stay here and read as 24 hours 0 minutes,
    // while 86401 become 1 day. The cast is harmless, as the value is positive.
    if (seconds > 86400) return FormatDurationLargestUnit(static_cast<std::uint32_t>(seconds), out);
    if (out == nullptr) return true;
    Start(*out);
    SetEmpty(*out, durationvar::kDays);
    // Negative remainders read as no time left.
    const std::uint32_t left = seconds > 0 ? static_cast<std::uint32_t>(seconds) : 0;
    const std::uint32_t hours = left / 3600, minutes = (left % 3600) / 60;
    if (hours > 0) {
        out->SetUIntVariable(durationvar::kHours, hours);
        // Next to an hour count, zero minutes are shown as 0: 3600 gives 1 and 0, 5400 gives 1 and
        // 30. The minimum of 1 applies only when there are no hours.
        out->SetUIntVariable(durationvar::kMinutes, minutes);
        return true;
    }
    SetEmpty(*out, durationvar::kHours);
    SetMinutesOrOne(*out, minutes);
    return true;
}
