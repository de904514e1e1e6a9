// VolumeScriptTrigger: runs one of an entity's scripts when an object enters, and another when
// one leaves, a monitor (trigger volume) of that entity. The entering or leaving entity is
// handed to the script as the run's target and in property 1175. A key of 0 ignores its
// event; an owner that is gone drops it. Stored with its monitor by class id: the owner (8
// bytes) and the two keys (4 bytes each).
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/monitor/MonitorTypes.h"

class VolumeScriptTrigger final : public PersistentMonitorListener {
public:
    // {B5639F20-49D6-4110-BB5E-86D8F24D2DE9}
    static constexpr CLSID ClassId = MakeGuid(0xB5639F20, 0x49D6, 0x4110, 0xBB5E, 0x86D8F24D2DE9ull);

    VolumeScriptTrigger() = default;
    VolumeScriptTrigger(InstanceID owner, std::uint32_t enterKey, std::uint32_t leaveKey)
        : ownerInstance(owner), enterScriptKey(enterKey), leaveScriptKey(leaveKey)
    {
    }

    static constexpr std::uint32_t kOtherEntityProperty = 1175;

    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    void EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) override;
    void LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) override;

    InstanceID ownerInstance = kInvalidEntityInstanceID;
    std::uint32_t enterScriptKey = 0;
    std::uint32_t leaveScriptKey = 0;

private:
    ~VolumeScriptTrigger() override = default;
    void RunOwnerScript(bool entered, const WorldObjectRef& object) const;
};

// Scripts the triggers of this process handed to their owners, on an enter and on a leave.
struct VolumeScriptTriggerCounts {
    std::uint32_t enterRuns = 0;
    std::uint32_t leaveRuns = 0;
};
VolumeScriptTriggerCounts GetVolumeScriptTriggerCounts() noexcept;

// Files the class factories of the monitor listeners stored by class id (the event forwarder
// and the script trigger) and allow-lists them for the monitor listener interface.
void RegisterMonitorListenerClasses();
