/*
 * Answers the selection panel's questions with plain functions that work from their arguments and
 * a constant table, keeping no state between calls.
 */
#include "game/client/ui/character/selection/CharacterSelectRules.h"

#include <cmath>

#include "core/string/RefString.h"
#include "game/client/text/TextUtilities.h"

namespace charselect {

std::uint32_t NamingResultToken(std::uint32_t code, std::uint32_t subcode)
{
    for (const NamingResultRow& row : kNamingResults)
        if (row.code == code && (row.subcode == subcode || row.subcode == kAnySubcode || row.subcode == kOtherSubcode))
            return row.token;
    return 0;
}

std::int32_t RemainingWait(bool hasStamp, double stamp, double now, std::int32_t waitLength)
{
    if (!hasStamp || !std::isfinite(stamp) || !std::isfinite(now)) return 0;
    if (stamp == -1.0 || stamp > now) return 0;
    // Fractions of the elapsed time are dropped, so the wait rounds up: a wait of 10 with 3.7
    // seconds gone leaves 7.
    const double elapsed = std::trunc(now - stamp);
    // Tested before the cast, so an elapsed time too large for int32 never reaches it.
    if (elapsed >= static_cast<double>(waitLength)) return 0;
    return waitLength - static_cast<std::int32_t>(elapsed);
}

bool NamesMatchIgnoringCase(const std::u16string& typed, const std::u16string& name)
{
    if (typed.size() != name.size()) return false;
    if (typed.empty()) return true;
    const RefWString a(typed.c_str()), b(name.c_str());
    return game_text::FindText(a, b, false) == 0;
}

} // namespace charselect
