/*
 * Starts a panel's timed watches on the trigger scheduler. Both functions keep one order: refuse
 * unusable input, cancel the client's earlier triggers, create the watch, schedule it and release
 * it. A call refused for its input returns before the cancel, so an earlier watch then keeps
 * running.
 */
#include "game/client/ui/blocks/services/TimedUICallbacks.h"

#include <new>

#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/state/scripts/ProximityTriggers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "shell/client/TriggerScheduler.h"

namespace {

InstanceID LocalPlayerId()
{
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    return id;
}

} // namespace

void ScheduleUseRangeCheck(TriggerClient* client, ECM_Game15* listener, InstanceID target)
{
    if (listener == nullptr || target == kInvalidEntityInstanceID || target == LocalPlayerId()) return;
    if (WorldEntity* entity = GetLiveEntityByInstanceID(target)) {
        // Both bits must be set: 0x85 passes, 0x80 alone does not. The script is asked only then,
        // and a target that is not found is still watched.
        if ((GetEntityTypeFlags(entity) & 0x81) == 0x81 && InvokeScript_0AF4_0003(target)) return;
    }
    TriggerScheduler* scheduler = TriggerScheduler::Get();
    if (scheduler == nullptr) return;
    scheduler->CancelAll(client);
    auto* watcher = new (std::nothrow) ReachWatcher(client, target, listener);
    if (watcher == nullptr) return;
    scheduler->Schedule(watcher, ReachWatcher::kRecheckSeconds);
    // Gives up this function's own reference, so the pointer must not be used afterwards.
    watcher->Release();
}

void ScheduleDistanceReports(DistanceTriggerClient* client, InstanceID target, double interval)
{
    // Written as a negated comparison so that a NaN interval is refused too.
    if (target == kInvalidEntityInstanceID || target == LocalPlayerId() || !(interval > 0.0)) return;
    TriggerScheduler* scheduler = TriggerScheduler::Get();
    if (scheduler == nullptr) return;
    scheduler->CancelAll(client);
    auto* reporter = new (std::nothrow) DistanceReporter(client, target, interval);
    if (reporter == nullptr) return;
    scheduler->Schedule(reporter, 0.0);
    reporter->Release();
}
