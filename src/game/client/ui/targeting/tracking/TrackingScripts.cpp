/*
 * Forwards the questions of the tracking elements to the generated script stubs, adapting types on
 * the way. Callers go through GetTrackingScripts, which picks the installed object or the built-in
 * default at the time of the call. Methods that take an entity check it for null before calling
 * the stub.
 */
#include "game/client/ui/targeting/tracking/TrackingScripts.h"

#include <bit>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

TrackingScripts g_defaultTrackingScripts;
TrackingScripts* g_trackingScripts = nullptr;

} // namespace

void SetTrackingScripts(TrackingScripts* scripts)
{
    // The pointer is stored without taking ownership: the installed object must outlive its use,
    // or be replaced with null first.
    g_trackingScripts = scripts;
}

TrackingScripts& GetTrackingScripts()
{
    return g_trackingScripts != nullptr ? *g_trackingScripts : g_defaultTrackingScripts;
}

// A null entity answers with the invalid id, so callers can pass the local player without testing
// it.
InstanceID TrackingScripts::TrackedId(WorldEntity* entity)
{
    return entity != nullptr ? InvokeScript_0187_0002(entity) : kInvalidEntityInstanceID;
}

bool TrackingScripts::TrackingFlag(WorldEntity* entity)
{
    return entity != nullptr && InvokeScript_0187_0003(entity);
}

bool TrackingScripts::KindIcon(std::uint32_t kind, std::uint32_t& dataId)
{
    return InvokeScript_00FE_0010(kind, dataId);
}

bool TrackingScripts::KindSecondIcon(std::uint32_t kind, std::uint32_t& dataId)
{
    return InvokeScript_00FE_0011(kind, dataId);
}

TrackedCooldown TrackingScripts::Cooldown(std::uint32_t kind)
{
    // The stub passes times as 64-bit words holding the bits of a double. A numeric conversion
    // would change them: -1.0 has to travel as 0xBFF0000000000000.
    std::uint64_t start = std::bit_cast<std::uint64_t>(-1.0), end = start;
    std::uint8_t f[4] = {0, 0, 0, 0};
    TrackedCooldown out;
    // On failure the untouched defaults go back, even if the stub had already written some of its
    // outputs.
    if (!InvokeScript_00FE_0013(kind, start, end, f[0], f[1], f[2], f[3])) return out;
    out.start = std::bit_cast<double>(start);
    out.end = std::bit_cast<double>(end);
    for (int i = 0; i < 4; ++i) out.flags[i] = f[i] != 0;
    return out;
}

bool TrackingScripts::TrackedObject(InstanceID id, std::uint32_t& object, bool& flag)
{
    std::uint8_t byte = 0;
    const bool ok = InvokeScript_00FE_000F(id, object, byte);
    // Written on failure too, so the caller's old flag does not survive the call.
    flag = byte != 0;
    return ok;
}

std::uint32_t TrackingScripts::ObjectIdentity(std::uint32_t value)
{
    return InvokeScript_0187_0004(static_cast<std::int32_t>(value));
}

std::uint32_t TrackingScripts::WatchCapacity()
{
    return InvokeScript_019D_0069();
}

bool TrackingScripts::KeepWatchList()
{
    return InvokeScript_0123_0003();
}

bool TrackingScripts::StorePlayerProperty(WorldEntity* player, const PropertyValue& value)
{
    return player != nullptr && InvokeEntityScript_0176_000C(player, value);
}

void TrackingScripts::SelectEntity(WorldEntity* player, InstanceID id)
{
    if (player != nullptr) InvokeEntityScript_01D6_0001(player, id);
}

bool TrackingScripts::ActionCheckA(std::uint32_t action)
{
    // The stub takes a signed word; the cast keeps the 32 bits, so 0x80000001 arrives as
    // -2147483647.
    return InvokeScript_017A_0101(static_cast<std::int32_t>(action));
}

bool TrackingScripts::ActionCheckB(std::uint32_t action)
{
    return InvokeScript_017A_0102(static_cast<std::int32_t>(action));
}

bool TrackingScripts::ActionValue(std::uint32_t action, std::int32_t& value)
{
    return InvokeScript_017A_00EA(static_cast<std::int32_t>(action), value);
}

bool TrackingScripts::ActionUsableWith(std::uint32_t action, std::int32_t value)
{
    return InvokeScript_017A_0152(static_cast<std::int32_t>(action), value);
}

void TrackingScripts::UseAction(WorldEntity* player, std::uint32_t action)
{
    if (player != nullptr) InvokeEntityScript_017A_0016(player, static_cast<std::int32_t>(action));
}

void TrackingScripts::ActOnEntity(WorldEntity* player, InstanceID id)
{
    if (player != nullptr) InvokeEntityScript_0100_0002(player, id);
}
