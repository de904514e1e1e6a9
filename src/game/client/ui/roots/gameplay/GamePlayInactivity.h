// The rules the in-game root and the alternate play-mode root share: the idle and away limits
// from world properties 1739 and 0x10001714 (minutes), and the inactivity action.
#pragma once

class GamePlayUIServices;

namespace gameplay_inactivity {
inline constexpr unsigned kIdleProperty = 1739, kAwayProperty = 0x10001714;
inline constexpr unsigned kInactivityScript = 0x018D000E;
// The limits in seconds; false when the world property is missing, not finite or disables it.
bool IdleLimitSeconds(GamePlayUIServices& services, double& limit);
bool AwayLimitSeconds(GamePlayUIServices& services, double& limit);
// Whether more than the limit has passed since the last input (which lies before the clock).
bool LimitReached(GamePlayUIServices& services, bool (*limitOf)(GamePlayUIServices&, double&));
void RunInactivityAction(GamePlayUIServices& services);
} // namespace gameplay_inactivity
