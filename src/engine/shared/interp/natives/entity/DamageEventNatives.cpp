// Natives of the damage event (script type 152): its instance id, its words and flags, the run
// parameters it carries (script type 184) and its ordered damage entries (script type 197).
// The value type is contributed here with its natives; it is stored in the event's own
// flagged form.
#include "engine/shared/entity/component/damage/DamageEvent.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"

namespace interp_natives {

namespace damage_event_natives {

// CopyRunParams accepts slot 2 only as a value of this type.
inline constexpr std::uint32_t kEventRunParamsType = 184;

// Null when slot 1 does not resolve to a damage event; callers must test it before use.
DamageEvent* Event(InterpCallContext* c) { return ResolveArgumentHandleAs<DamageEvent>(c, 1, kDamageEventType); }

// The id spans slots 2 and 3, hence Checked<3> in its row. It is assigned to the field directly,
// without a setter as in the damage entry.
NativeStatus SetInstance(InterpCallContext* c)
{
    DamageEvent* e = Event(c);
    if (e == nullptr) return NativeStatus::Error;
    e->instance = static_cast<InstanceID>(InterpArgBits64(c, 2));
    return ReturnFromNative(c);
}

// Shared by runWord, eventWord and dataId: the member pointer picks the field, and the slot's 32
// bits are stored as they come.
template <std::uint32_t DamageEvent::*Field> NativeStatus SetWord(InterpCallContext* c)
{
    DamageEvent* e = Event(c);
    if (e == nullptr) return NativeStatus::Error;
    e->*Field = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

template <bool DamageEvent::*Flag> NativeStatus SetFlag(InterpCallContext* c)
{
    DamageEvent* e = Event(c);
    if (e == nullptr) return NativeStatus::Error;
    e->*Flag = InterpArgBool(c, 2);
    return ReturnFromNative(c);
}

// Assignment replaces the event's whole parameter set; nothing is merged with what it held before.
NativeStatus CopyRunParams(InterpCallContext* c)
{
    DamageEvent* e = Event(c);
    const ScriptRunParams* params = ResolveArgumentHandleAs<ScriptRunParams>(c, 2, kEventRunParamsType);
    if (e == nullptr || params == nullptr) return NativeStatus::Error;
    e->runParams = *params;
    return ReturnFromNative(c);
}

// Both handles must resolve before the event is touched, so a bad entry leaves the list unchanged.
// No row here removes an entry again.
NativeStatus AddEntry(InterpCallContext* c)
{
    DamageEvent* e = Event(c);
    const DamageEntry* entry = ResolveArgumentHandleAs<DamageEntry>(c, 2, kDamageEntryType);
    if (e == nullptr || entry == nullptr) return NativeStatus::Error;
    e->AddEntry(*entry);
    return ReturnFromNative(c);
}

// An event without entries is not an Error here: the script receives whatever FindFirstAuxWord
// answers for it, and can ask 152.9 first to tell the cases apart.
NativeStatus FirstAuxWord(InterpCallContext* c)
{
    const DamageEvent* e = Event(c);
    return e == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(e->FindFirstAuxWord()));
}

// Mind the polarity: true means the list is empty.
NativeStatus HasNoEntries(InterpCallContext* c)
{
    const DamageEvent* e = Event(c);
    return e == nullptr ? NativeStatus::Error : ReturnBool(c, e->GetEntries().empty());
}

// Goes through GetDataID, while 152.12 writes the dataId field directly.
NativeStatus DataID(InterpCallContext* c)
{
    const DamageEvent* e = Event(c);
    return e == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(e->GetDataID()));
}

// Rows are identified by id, not by position: 0x0098000B is 152.11, and 152.5 is followed by
// 152.7, so the numbers must not be closed up.
constexpr NativeRow kDamageEventRows[] = {
    {0x00980001, Checked<3, SetInstance>},
    {0x00980002, Checked<2, SetWord<&DamageEvent::runWord>>},
    {0x00980003, Checked<2, CopyRunParams>},
    {0x00980004, Checked<2, AddEntry>},
    {0x00980005, Checked<2, SetWord<&DamageEvent::eventWord>>},
    {0x00980007, Checked<2, SetFlag<&DamageEvent::flagA>>},
    {0x00980008, Checked<1, FirstAuxWord>},
    {0x00980009, Checked<1, HasNoEntries>},
    {0x0098000A, Checked<1, DataID>},
    {0x0098000B, Checked<2, SetFlag<&DamageEvent::flagB>>},
    {0x0098000C, Checked<2, SetWord<&DamageEvent::dataId>>},
};

} // namespace damage_event_natives

std::span<const NativeRow> DamageEventNativeRows() { return damage_event_natives::kDamageEventRows; }

// Contributes the type under the id that Event resolves with; a different id here would make slot
// 1 handles fail to match.
void RegisterDamageEventValueType()
{
    ContributeEngineValueType(MakeByValueDescriptor<DamageEvent>(kDamageEventType));
}

} // namespace interp_natives
