/*
 * Chooses the object a target cycling action moves to. The action gives a direction, and an
 * object's type flags, sometimes with its mode, decide whether the action applies to it.
 * Candidates in range are ordered by distance and then id, and a linear search finds the neighbour
 * of the current target in that order without sorting a list. When nothing lies beyond the current
 * target, the search starts over at the opposite end.
 */
#include "game/client/ui/roots/gameplay/world/WorldTargetCycling.h"

#include <algorithm>
#include <vector>

#include "game/client/ui/roots/gameplay/world/WorldViewPorts.h"

using namespace world_target_cycling;

namespace {

constexpr std::uint32_t kWideActions[] = {0x1000000C, 0x1000000D, 0x10000013, 0x10000023, 0x10000058,
                                          0x10000083, 0x10000097, 0x10000098, 0x100000A5, 0x100000A6};
constexpr std::uint32_t kNarrowActions[] = {0x1000000C, 0x10000023, 0x10000033, 0x10000079,
                                            0x10000084, 0x10000097, 0x100000A6};
constexpr std::uint32_t kKeptActions[] = {0x1000003F, 0x100000B1, 0x100000B2};

template <std::size_t N>
bool Among(const std::uint32_t (&set)[N], std::uint32_t action)
{
    return std::find(std::begin(set), std::end(set), action) != std::end(set);
}

bool KeepsOnlyItsOwnActions(std::uint32_t flags)
{
    return (flags & 0x81) == 0x81 || (flags & 0x103) == 0x103;
}

float HorizontalSq(const Vec3& v)
{
    return v.x * v.x + v.y * v.y;
}

float FullSq(const Vec3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

} // namespace

// The order of the tests matters, since 0x1F and 0x4F both contain 0xF. Flags 0x1F with action
// 0x10000013 fit through the wide set under kModeKeepsTargets, but under another mode only the
// kept set is asked and the answer is false.
bool ActionFitsTypeFlags(std::uint32_t flags, std::uint32_t mode, std::uint32_t action)
{
    if (KeepsOnlyItsOwnActions(flags) || ((flags & 0xF) == 0xF && mode != kModeKeepsTargets))
        return Among(kKeptActions, action);
    if ((flags & 0x1F) == 0x1F) return Among(kWideActions, action);
    if ((flags & 0x4F) == 0x4F) return Among(kNarrowActions, action);
    return false;
}

bool ActionFitsEntity(WorldViewServices& services, InstanceID entity, std::uint32_t action)
{
    const std::uint32_t flags = services.TypeFlags(entity);
    // The mode is read only where it decides.
    const bool modeMatters = !KeepsOnlyItsOwnActions(flags) && (flags & 0xF) == 0xF;
    const std::uint32_t mode = modeMatters ? services.EntityEnum(entity, kModeProperty, 0) : 0;
    return ActionFitsTypeFlags(flags, modeMatters ? mode : kModeKeepsTargets, action);
}

// Direction 1 walks outward from the current target, -1 inward, and 0 ignores the target and takes
// the nearest. On false, direction is untouched, as for 0x1000000C, which the wide and narrow sets
// hold but which has no direction.
bool TargetCycleDirection(std::uint32_t action, std::int32_t& direction)
{
    switch (action) {
    case 0x1000000D:
    case 0x10000058:
    case 0x10000079:
    case 0x100000B1: direction = 0; return true;
    case 0x10000013:
    case 0x10000084:
    case 0x100000A5:
    case 0x100000B2: direction = 1; return true;
    case 0x10000033:
    case 0x1000003F:
    case 0x10000083:
    case 0x10000098: direction = -1; return true;
    default: return false;
    }
}

bool TargetCycleAsksScript(std::uint32_t action)
{
    return action == 0x10000058 || action == 0x10000083 || action == 0x100000A5;
}

// The id breaks ties, so two objects at the same distance are visited one after the other instead
// of one hiding the other.
bool operator<(const TargetCycleKey& a, const TargetCycleKey& b)
{
    if (a.distanceSq != b.distanceSq) return a.distanceSq < b.distanceSq;
    const auto highA = static_cast<std::uint32_t>(a.id >> 32), highB = static_cast<std::uint32_t>(b.id >> 32);
    if (highA != highB) return highA < highB;
    return static_cast<std::uint32_t>(a.id) < static_cast<std::uint32_t>(b.id);
}

InstanceID FindCycleTarget(WorldViewServices& services, InstanceID player, InstanceID playerTarget,
                           std::uint32_t action, TargetCandidateOrder order)
{
    std::int32_t direction = 0;
    if (!TargetCycleDirection(action, direction)) return kInvalidEntityInstanceID;
    const float range = services.ScriptAccepts(kLongRangeScript, player, kInvalidEntityInstanceID) ? kLongRange : kRange;
    const float rangeSq = range * range;
    const bool asksScript = TargetCycleAsksScript(action);

    TargetCycleKey start;
    Vec3 offset;
    // A current target that is not live, does not fit the action or is out of range is no starting
    // point; start then keeps its invalid id.
    if (direction != 0 && playerTarget != kInvalidEntityInstanceID && services.IsLive(playerTarget) &&
        ActionFitsEntity(services, playerTarget, action) && services.OffsetFromPlayer(playerTarget, offset) &&
        HorizontalSq(offset) <= rangeSq)
        start = {FullSq(offset), playerTarget};
    if (direction == 0) direction = 1;
    const bool forward = direction > 0;

    std::vector<InstanceID> entities;
    services.ListEntities(entities);
    const auto fits = [&](InstanceID id) { return ActionFitsEntity(services, id, action); };
    for (int pass = 0; pass < 2; ++pass) {
        // Going inward without a starting object begins at the edge of the range, so the farthest
        // candidate comes first.
        if (!forward && start.id == kInvalidEntityInstanceID) start.distanceSq = rangeSq;
        TargetCycleKey best = forward ? TargetCycleKey{rangeSq, kInvalidEntityInstanceID} : TargetCycleKey{};
        bool found = false;
        for (InstanceID id : entities) {
            if (!services.IsLive(id) || id == start.id || id == player) continue;
            if (order == TargetCandidateOrder::TypeFlagsFirst && !fits(id)) continue;
            if (services.QueryComponentNine(id) || !services.ScriptAccepts(kLiveCheckScript, player, id)) continue;
            if (order == TargetCandidateOrder::ScriptsFirst && !fits(id)) continue;
            if (asksScript && !services.ScriptAccepts(kCandidateScript, player, id)) continue;
            // Range is measured flat but keys use the full distance. Say the range is 10: offset
            // (6, 0, 9) passes at 36, yet its key of 117 lies beyond the outward search's opening
            // best of 100.
            if (!services.OffsetFromPlayer(id, offset) || HorizontalSq(offset) > rangeSq) continue;
            const TargetCycleKey key{FullSq(offset), id};
            // With squared distances 4, 9 and 25 and the target at 9, outward keeps the smallest
            // key above it, 25, and inward the largest below it, 4.
            const bool better = forward ? (!(best < key) && start < key) : (!(key < best) && key < start);
            if (better) {
                best = key;
                found = true;
            }
        }
        if (found) return best.id;
        // The wrap: once more from the invalid start, only when the walk began at an object.
        if (start.id == kInvalidEntityInstanceID) break;
        // The old target is no longer skipped in the second pass, so when it is the only candidate
        // it is chosen again.
        start = TargetCycleKey{};
    }
    return kInvalidEntityInstanceID;
}
