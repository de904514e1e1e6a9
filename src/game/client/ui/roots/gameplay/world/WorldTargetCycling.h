// The keyboard target cycling of the world view: which actions fit which objects, and the walk
// over the entities around the player that picks the nearest, next or previous object. Objects
// are ordered by their squared distance from the player, then by the high and the low half of
// their ids; a walk that finds nothing past its start wraps around once.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class WorldViewServices;

namespace world_target_cycling {

inline constexpr std::uint32_t kLiveCheckScript = 0x01150004;
inline constexpr std::uint32_t kCandidateScript = 0x019D000B;
inline constexpr std::uint32_t kLongRangeScript = 0x09A5000E;
inline constexpr std::uint32_t kModeProperty = 0x100005D6;
inline constexpr std::uint32_t kModeKeepsTargets = 4;
inline constexpr float kRange = 45.0f, kLongRange = 120.0f;

} // namespace world_target_cycling

// The test of the type flags alone (int property 294) and the entity's mode value.
bool ActionFitsTypeFlags(std::uint32_t typeFlags, std::uint32_t mode, std::uint32_t action);
bool ActionFitsEntity(WorldViewServices& services, InstanceID entity, std::uint32_t action);

// 0 for the nearest, 1 for the next, -1 for the previous object; false for an action that does
// not cycle through the objects around the player.
bool TargetCycleDirection(std::uint32_t action, std::int32_t& direction);
// The three cycling actions whose candidates must also pass script 0x019D000B.
bool TargetCycleAsksScript(std::uint32_t action);

struct TargetCycleKey {
    float distanceSq = 0.0f;
    InstanceID id = kInvalidEntityInstanceID;
};
// By distance, then the high 32 bits of the id, then the low 32 bits.
bool operator<(const TargetCycleKey& a, const TargetCycleKey& b);

// Where the walk asks the type flags: after the scripts (as the game does), or before them, which
// spares the script calls for objects the action cannot fit.
enum class TargetCandidateOrder { ScriptsFirst, TypeFlagsFirst };

// The object a cycling action selects from the player's present target; the invalid id when
// none is in range (or the action does not cycle).
InstanceID FindCycleTarget(WorldViewServices& services, InstanceID player, InstanceID playerTarget,
                           std::uint32_t action, TargetCandidateOrder order = TargetCandidateOrder::ScriptsFirst);
