/*
 * Holds the one table of calls through which the request list and its entries reach the game
 * scripts and the clock. It starts out with the script-backed defaults, and SetRequestServices can
 * swap the whole table at run time.
 */
#include "game/client/ui/requests/entries/RequestServices.h"

#include "core/time/Clock.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

// Script arguments carry an InstanceID as a 64-bit integer.
std::int64_t IdArgument(InstanceID id)
{
    return static_cast<std::int64_t>(id);
}

RequestServices g_requestServices = DefaultRequestServices();

} // namespace

RequestServices DefaultRequestServices()
{
    RequestServices services{};
    services.answeredAutomatically = [](WorldEntity* player, std::int32_t kind) {
        return InvokeEntityScript_0170_0007(player, kind);
    };
    services.answer = [](InstanceID entity, std::int32_t code) { InvokeScript_0112_0002(IdArgument(entity), code); };
    services.accept = [](InstanceID choice, InstanceID entity) {
        InvokeScript_0112_0003(IdArgument(choice), IdArgument(entity));
    };
    services.decline = [](InstanceID entity) { InvokeScript_0112_0009(IdArgument(entity)); };
    services.showsExtra = [](std::int32_t kind) { return InvokeScript_0112_000B(kind); };
    // The result says whether out was filled; the choice entry reads out only when it is true.
    services.locations = [](WorldEntity* player, ScriptQueryResult& out) {
        return InvokeScript_019D_000F(player, out);
    };
    services.allowed = [](WorldEntity* player, InstanceID choice) {
        return InvokeScript_019D_000B(player, IdArgument(choice));
    };
    services.blocked = [](WorldEntity* player, InstanceID choice) {
        return InvokeScript_019D_0037(player, IdArgument(choice));
    };
    services.report = [](std::int32_t message) { InvokeScript_010C_0001(message); };
    // A timed request's start must be on this clock, because Setup subtracts one from the other.
    services.now = [] { return Clock::ReadyFrameTime(); };
    return services;
}

const RequestServices& GetRequestServices()
{
    // The reference is to the global itself, so a caller holding it sees a table installed later.
    return g_requestServices;
}

// Replaces every call at once and returns a copy of the old table for restoring. The list and
// entries call members without testing them, so the new table must be complete.
RequestServices SetRequestServices(const RequestServices& services)
{
    const RequestServices previous = g_requestServices;
    g_requestServices = services;
    return previous;
}
