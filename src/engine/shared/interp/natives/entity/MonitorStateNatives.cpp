// Natives of the monitor identity value (script type 126): a volume monitor's owner, its key,
// its text form and whether two values name the same monitor. Scripts receive one with every
// monitor event; the value type is contributed here with its natives.
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/physics/monitor/MonitorTypes.h"

namespace interp_natives {

namespace monitor_state_natives {

inline constexpr std::uint32_t kMonitorStateType = 126;

MonitorID* State(InterpCallContext* c, std::uint32_t slot = 1)
{
    return ResolveArgumentHandleAs<MonitorID>(c, slot, kMonitorStateType);
}

NativeStatus OwnerOf(InterpCallContext* c)
{
    const MonitorID* id = State(c);
    if (id == nullptr) return NativeStatus::Error;
    return ReturnInt64(c, static_cast<std::int64_t>(id->owner));
}

NativeStatus KeyOf(InterpCallContext* c)
{
    const MonitorID* id = State(c);
    if (id == nullptr) return NativeStatus::Error;
    return ReturnInt64(c, static_cast<std::int64_t>(id->key));
}

NativeStatus TextOf(InterpCallContext* c)
{
    const MonitorID* id = State(c);
    if (id == nullptr) return NativeStatus::Error;
    return ReturnNewString(c, RefWString::FromAnsi(id->Format().CStr()));
}

// The GUID is what makes a monitor; owner and key only describe it.
NativeStatus SameMonitor(InterpCallContext* c)
{
    const MonitorID* id = State(c);
    const MonitorID* other = State(c, 2);
    if (id == nullptr || other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, id->SameMonitor(*other));
}

constexpr NativeRow kMonitorStateRows[] = {
    {0x007E0001, Checked<1, OwnerOf>},
    {0x007E0002, Checked<1, KeyOf>},
    {0x007E0003, Checked<1, TextOf>},
    {0x007E0004, Checked<2, SameMonitor>},
};

} // namespace monitor_state_natives

std::span<const NativeRow> MonitorStateNativeRows() { return monitor_state_natives::kMonitorStateRows; }

void RegisterMonitorStateValueType()
{
    ContributeEngineValueType(MakeByValueDescriptor<MonitorID>(monitor_state_natives::kMonitorStateType));
}

} // namespace interp_natives
