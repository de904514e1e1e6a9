// The small routines the script run-time asks of the entity component code: the script
// clock, the run test of a node on a blocked object and the routing of a script event that
// must be reported. Main thread, no state of their own beyond the installed router.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"

class ScriptTimerQueue;
class WorldEntity;

// The process-wide script clock (the script timer queue; null before it exists) and its time
// (the frame time without one).
ScriptTimerQueue* GetScriptClock() noexcept;
double GetScriptTime() noexcept;

// What the run test sees of the object a node context runs on, and of the node.
class ScriptBlockingObject {
public:
    virtual bool IsBlocking() const = 0;

protected:
    ~ScriptBlockingObject() = default;
};
class ScriptNodeRunTest {
public:
    virtual bool RunsWhileBlocked() const = 0;

protected:
    ~ScriptNodeRunTest() = default;
};
// True unless the object blocks and the node's own test refuses.
bool CanRunForEntity(const ScriptBlockingObject* object, const ScriptNodeRunTest& node);

// A script event as the routing sees it.
class ScriptEventView {
public:
    // The event's first check: true when it needs no report.
    virtual bool IsHandled() = 0;
    // The entity of the event's owner, or null.
    virtual WorldEntity* GetOwnerEntity() = 0;
    virtual bool IsDefinitionBlocked() = 0;
    virtual std::uint32_t CountEntries() = 0;
    virtual std::uint8_t GetDefinitionFlags() = 0;
    virtual std::uint32_t GetKind() = 0;
    virtual IUnknown* GetDefinition() = 0;
    virtual void Reset(std::uint32_t argument) = 0;

protected:
    ~ScriptEventView() = default;
};
// The definition's flag bits: bit 0x4 says the report depends on bit 0x2.
inline constexpr std::uint8_t kScriptEventReportable = 0x4;
inline constexpr std::uint8_t kScriptEventNotify = 0x2;

// Where a reported event goes: the local player's event sink, or a client notice for any
// other entity. The game layer installs it; without one nothing is reported.
class ScriptEventRouter {
public:
    virtual void OnLocalPlayerEvent(std::uint32_t kind, IUnknown* definition, double time) = 0;
    virtual void OnEntityEvent(InstanceID entity, std::uint32_t kind, IUnknown* definition) = 0;

protected:
    ~ScriptEventRouter() = default;
};
void SetScriptEventRouter(ScriptEventRouter* router) noexcept;
ScriptEventRouter* GetScriptEventRouter() noexcept;

// Reports the event when it asks to be and resets it in every case.
void RouteScriptEvent(ScriptEventView& event);

struct ScriptEventRouteCounts {
    std::uint64_t routed = 0;
    std::uint64_t reported = 0;
};
ScriptEventRouteCounts GetScriptEventRouteCounts() noexcept;

// Adjusts the run parameters of a script a detect request starts because of a detected
// object, by the request's run-mode word. The owner is whichever of the two objects owns the
// script. Bit 0x2 of the run flags is cleared; run mode 4 sets it again when the owner's
// table has the script for kinds mask 2 (and then no first object is named); run mode 1
// answers false when the owner's table has it for kinds mask 6. False also when the owner is
// missing or has no script component. The detected object's own script starts only on true.
// (The role in which step one applies, a server's, is never this process's.)
struct ScriptRunParams;
bool AdjustDetectedRunParams(ScriptRunParams& params, std::uint32_t runMode, WorldEntity* owner,
                             std::uint32_t scriptKey);
