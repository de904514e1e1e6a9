/*
 * Turns two world properties given in minutes into limits in seconds and compares them with the
 * time since the last input. The caller chooses the limit by passing its function to LimitReached.
 */
#include "game/client/ui/roots/gameplay/GamePlayInactivity.h"

#include <cmath>

#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"

namespace gameplay_inactivity {

bool IdleLimitSeconds(GamePlayUIServices& services, double& limit)
{
    float minutes = 0.0f;
    if (!services.GetWorldFloat(kIdleProperty, minutes) || !std::isfinite(minutes) || minutes <= 0.0f) return false;
    // A positive value under 2 is raised to 2 minutes, so 0.5 gives 120 seconds.
    limit = (minutes < 2.0f ? 2.0 : static_cast<double>(minutes)) * 60.0;
    return true;
}

bool AwayLimitSeconds(GamePlayUIServices& services, double& limit)
{
    float minutes = 0.0f;
    if (!services.GetWorldFloat(kAwayProperty, minutes) || !std::isfinite(minutes) || minutes < 0.0f) return false;
    // Zero is a valid value here, unlike the idle one: 0 gives 60 seconds and 3 gives 180.
    limit = minutes <= 2.0f ? 60.0 : static_cast<double>(minutes) * 60.0;
    return true;
}

bool LimitReached(GamePlayUIServices& services, bool (*limitOf)(GamePlayUIServices&, double&))
{
    const double now = services.Now(), last = services.LastInputTime();
    double limit = 0.0;
    // Written as a negation so that a NaN time also ends here.
    if (!(last < now) || !limitOf(services, limit)) return false;
    return now - last > limit;
}

void RunInactivityAction(GamePlayUIServices& services)
{
    services.RunScript(kInactivityScript);
    services.RunRegisteredHandler(1);
}

} // namespace gameplay_inactivity
