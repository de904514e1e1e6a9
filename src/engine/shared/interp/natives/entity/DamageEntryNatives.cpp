// Natives of the damage entry (script type 197): its two damage reports in and out, its two
// instance ids, its words, its real, and whether it names a script of its own. The value type
// is contributed here with its natives; it is stored in the entry's own flagged form.
#include "engine/shared/entity/component/damage/DamageEvent.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"

namespace interp_natives {

namespace damage_entry_natives {

// Has to equal the id under which DamageReportNatives.cpp contributes DamageReport (also 50):
// report arguments are resolved, and copies returned, under this number.
inline constexpr std::uint32_t kEntryDamageReportType = 50;

// Null when slot 1 does not resolve to a damage entry; each native below turns that into Error
// before it touches the entry.
DamageEntry* Entry(InterpCallContext* c) { return ResolveArgumentHandleAs<DamageEntry>(c, 1, kDamageEntryType); }

// One body serves both reports, the setter being a template argument. Slot 2 holds the report to
// store.
template <void (DamageEntry::*Set)(const DamageReport&)> NativeStatus SetReport(InterpCallContext* c)
{
    DamageEntry* e = Entry(c);
    const DamageReport* report = ResolveArgumentHandleAs<DamageReport>(c, 2, kEntryDamageReportType);
    // Both handles are tested before the setter runs, so a failed call leaves the entry's report
    // as it was.
    if (e == nullptr || report == nullptr) return NativeStatus::Error;
    (e->*Set)(*report);
    return ReturnFromNative(c);
}

// The getter returns by value, so the script gets a report apart from the entry's own; to change
// the entry it must hand the edited report back through 197.1 or 197.2.
template <DamageReport (DamageEntry::*Get)() const> NativeStatus CopyOfReport(InterpCallContext* c)
{
    const DamageEntry* e = Entry(c);
    if (e == nullptr) return NativeStatus::Error;
    const DamageReport report = (e->*Get)();
    return ReturnNewValue(c, kEntryDamageReportType, &report);
}

// A 64-bit id fills slots 2 and 3, which is why its rows say Checked<3>.
template <void (DamageEntry::*Set)(InstanceID)> NativeStatus SetInstance(InterpCallContext* c)
{
    DamageEntry* e = Entry(c);
    if (e == nullptr) return NativeStatus::Error;
    (e->*Set)(static_cast<InstanceID>(InterpArgBits64(c, 2)));
    return ReturnFromNative(c);
}

// Only the first id can be read back through this table; the second has a setter (197.10) but no
// getter.
NativeStatus InstanceA(InterpCallContext* c)
{
    const DamageEntry* e = Entry(c);
    return e == nullptr ? NativeStatus::Error : ReturnInt64(c, static_cast<std::int64_t>(e->GetInstanceA()));
}

// The unsigned field goes out as a signed script integer with its bits kept: 0xFFFFFFFF arrives as
// -1.
template <std::uint32_t DamageEntry::*Field> NativeStatus GetWord(InterpCallContext* c)
{
    const DamageEntry* e = Entry(c);
    return e == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(e->*Field));
}

// Reads through the accessor, whereas 197.15 stores straight into dataId; logic added to GetDataID
// would affect reads only.
NativeStatus DataID(InterpCallContext* c)
{
    const DamageEntry* e = Entry(c);
    return e == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(e->GetDataID()));
}

template <std::uint32_t DamageEntry::*Field> NativeStatus SetWord(InterpCallContext* c)
{
    DamageEntry* e = Entry(c);
    if (e == nullptr) return NativeStatus::Error;
    e->*Field = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

// Scripts learn only whether a key is present; 197.18 writes scriptKey, and no row returns its
// value.
NativeStatus HasScriptKey(InterpCallContext* c)
{
    const DamageEntry* e = Entry(c);
    return e == nullptr ? NativeStatus::Error : ReturnBool(c, e->HasScriptKey());
}

NativeStatus SetExtraValue(InterpCallContext* c)
{
    DamageEntry* e = Entry(c);
    if (e == nullptr) return NativeStatus::Error;
    e->SetExtraValue(InterpArgFloat(c, 2));
    return ReturnFromNative(c);
}

// The upper half of an id is the script type, the lower half the member: 0x00C50012 is 197.18. The
// number in Checked matches the highest argument slot the native reads, counting the entry in slot
// 1, so it must change together with the body.
constexpr NativeRow kDamageEntryRows[] = {
    {0x00C50001, Checked<2, SetReport<&DamageEntry::SetReportA>>},
    {0x00C50002, Checked<2, SetReport<&DamageEntry::SetReportB>>},
    {0x00C50003, Checked<1, CopyOfReport<&DamageEntry::GetReportA>>},
    {0x00C50004, Checked<1, CopyOfReport<&DamageEntry::GetReportB>>},
    {0x00C50005, Checked<1, DataID>},
    {0x00C50006, Checked<1, InstanceA>},
    {0x00C50007, Checked<1, GetWord<&DamageEntry::auxWord>>},
    {0x00C50008, Checked<2, SetWord<&DamageEntry::auxWord>>},
    {0x00C50009, Checked<3, SetInstance<&DamageEntry::SetInstanceA>>},
    {0x00C5000A, Checked<3, SetInstance<&DamageEntry::SetInstanceB>>},
    {0x00C5000B, Checked<2, SetWord<&DamageEntry::orderKey>>},
    {0x00C5000C, Checked<2, SetWord<&DamageEntry::extraWord>>},
    {0x00C5000D, Checked<2, SetWord<&DamageEntry::entryWord>>},
    {0x00C5000E, Checked<1, GetWord<&DamageEntry::entryWord>>},
    {0x00C5000F, Checked<2, SetWord<&DamageEntry::dataId>>},
    {0x00C50010, Checked<1, HasScriptKey>},
    {0x00C50011, Checked<2, SetExtraValue>},
    {0x00C50012, Checked<2, SetWord<&DamageEntry::scriptKey>>},
};

} // namespace damage_entry_natives

// The table has static storage, so the returned span stays valid after the call.
std::span<const NativeRow> DamageEntryNativeRows() { return damage_entry_natives::kDamageEntryRows; }

// Uses the same type id that Entry and the damage event's AddEntry resolve with; the three must
// agree for entry handles to be recognised.
void RegisterDamageEntryValueType()
{
    ContributeEngineValueType(MakeByValueDescriptor<DamageEntry>(kDamageEntryType));
}

} // namespace interp_natives
