/*
 * Keeps one installed router pointer and a pair of counters, and answers the clock, blocking and
 * run-parameter questions of running scripts. RouteScriptEvent takes an event through its checks
 * to one of the router's two sinks and then resets it; GetScriptTime supplies the time for the
 * local player's sink. AdjustDetectedRunParams stands apart: it reads the owner's script table and
 * edits the caller's parameters. The router is borrowed, so whoever installs it must keep it alive
 * until another pointer or null replaces it.
 */
#include "engine/shared/script/component/ScriptLayerAccessors.h"

#include "core/time/Clock.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace {

ScriptEventRouter* g_router = nullptr;
ScriptEventRouteCounts g_routeCounts;

} // namespace

ScriptTimerQueue* GetScriptClock() noexcept
{
    return GetScriptTimerQueue();
}

double GetScriptTime() noexcept
{
    if (const ScriptTimerQueue* queue = GetScriptTimerQueue()) return queue->CurrentTime();
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

bool CanRunForEntity(const ScriptBlockingObject* object, const ScriptNodeRunTest& node)
{
    return object == nullptr || !object->IsBlocking() || node.RunsWhileBlocked();
}

void SetScriptEventRouter(ScriptEventRouter* router) noexcept
{
    g_router = router;
}

ScriptEventRouter* GetScriptEventRouter() noexcept
{
    return g_router;
}

ScriptEventRouteCounts GetScriptEventRouteCounts() noexcept
{
    return g_routeCounts;
}

void RouteScriptEvent(ScriptEventView& event)
{
    ++g_routeCounts.routed;
    WorldEntity* entity = nullptr;
    // The order matters: a handled event is not asked for its owner, and the definition is asked
    // about blocking only once an owner is known.
    if (!event.IsHandled() && (entity = event.GetOwnerEntity()) != nullptr && !event.IsDefinitionBlocked()) {
        const std::uint8_t flags = event.GetDefinitionFlags();
        // Both bits are needed: flags 0x6 pass, while 0x4 or 0x2 alone does not.
        const bool notify =
            event.CountEntries() != 0 && (flags & kScriptEventReportable) != 0 && (flags & kScriptEventNotify) != 0;
        if (notify && g_router != nullptr) {
            ++g_routeCounts.reported;
            if (IsLocalPlayer(entity))
                g_router->OnLocalPlayerEvent(event.GetKind(), event.GetDefinition(), GetScriptTime());
            else
                g_router->OnEntityEvent(entity->instanceID, event.GetKind(), event.GetDefinition());
        }
    }
    // Stands outside the tests, so handled, ownerless and blocked events are reset too.
    event.Reset(0);
}

bool AdjustDetectedRunParams(ScriptRunParams& params, std::uint32_t runMode, WorldEntity* owner,
                             std::uint32_t scriptKey)
{
    constexpr std::uint32_t kRunFlagOwnScript = 0x2;
    // Cleared before the first return, so the caller's flags lose the bit even when the answer is
    // false.
    params.flags &= ~kRunFlagOwnScript;
    auto* component = owner != nullptr
                          ? dynamic_cast<ScriptComponent*>(owner->GetComponent(ScriptComponent::kComponentType))
                          : nullptr;
    if (component == nullptr) return false;
    MergedScriptTable* table = component->GetScriptTable();
    if (runMode == 4) {
        if (table != nullptr && table->HasScript(scriptKey, 2)) params.flags |= kRunFlagOwnScript;
        params.target = kInvalidEntityInstanceID;
        return true;
    }
    // An owner with a script component but no table passes here and gets true.
    if (runMode == 1 && table != nullptr && table->HasScript(scriptKey, 6)) return false;
    return true;
}
