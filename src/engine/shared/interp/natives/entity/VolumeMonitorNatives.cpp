// Natives of the volume monitor record (script type 197): its two damage reports in and out,
// its words and word pairs, its real, and the id and reference word the engine fills in. The
// value type is contributed here with its natives.
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/entity/VolumeMonitorRecord.h"

namespace interp_natives {

namespace volume_monitor_natives {

// 197 is 0xC5, the high half of the row ids below; the handle lookup and the registration share
// it.
inline constexpr std::uint32_t kVolumeMonitorType = 197;
// SetReport expects this type and CopyOfReport returns it, so a report read from one monitor can
// be set on another.
inline constexpr std::uint32_t kMonitorDamageReportType = 50;

using Record = VolumeMonitorRecord;

Record* Monitor(InterpCallContext* c) { return ResolveArgumentHandleAs<Record>(c, 1, kVolumeMonitorType); }

// Both handles are checked before the assignment, so a bad report argument leaves the record
// unchanged. The report is assigned by value; the record keeps no pointer to the script's object.
template <DamageReport Record::*Report> NativeStatus SetReport(InterpCallContext* c)
{
    Record* r = Monitor(c);
    const DamageReport* report = ResolveArgumentHandleAs<DamageReport>(c, 2, kMonitorDamageReportType);
    if (r == nullptr || report == nullptr) return NativeStatus::Error;
    r->*Report = *report;
    return ReturnFromNative(c);
}

template <DamageReport Record::*Report> NativeStatus CopyOfReport(InterpCallContext* c)
{
    const Record* r = Monitor(c);
    if (r == nullptr) return NativeStatus::Error;
    // The parentheses are needed: & binds tighter than ->*, so without them it would take the
    // address of the pointer r.
    return ReturnNewValue(c, kMonitorDamageReportType, &(r->*Report));
}

template <std::size_t I> NativeStatus ObjectWord(InterpCallContext* c)
{
    const Record* r = Monitor(c);
    return r == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(r->objectWords[I]));
}

NativeStatus FirstWord(InterpCallContext* c)
{
    const Record* r = Monitor(c);
    return r == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(r->firstWord));
}

NativeStatus MonitorId(InterpCallContext* c)
{
    const Record* r = Monitor(c);
    return r == nullptr ? NativeStatus::Error : ReturnInt64(c, static_cast<std::int64_t>(r->id));
}

// Scripts learn only whether the word is nonzero, not its value; a fresh record holds 0 and
// answers false.
NativeStatus HasReference(InterpCallContext* c)
{
    const Record* r = Monitor(c);
    return r == nullptr ? NativeStatus::Error : ReturnBool(c, r->referenceWord != 0);
}

template <std::size_t I> NativeStatus SetWord(InterpCallContext* c)
{
    Record* r = Monitor(c);
    if (r == nullptr) return NativeStatus::Error;
    r->words[I] = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

NativeStatus SetFirstWord(InterpCallContext* c)
{
    Record* r = Monitor(c);
    if (r == nullptr) return NativeStatus::Error;
    r->firstWord = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

// Slot 2 becomes element 0 and slot 3 element 1. After native 9 is called with 7 and 12, native 5
// returns 7 and native 7 returns 12.
template <std::array<std::uint32_t, 2> Record::*Pair> NativeStatus SetPair(InterpCallContext* c)
{
    Record* r = Monitor(c);
    if (r == nullptr) return NativeStatus::Error;
    r->*Pair = {InterpArgWord(c, 2), InterpArgWord(c, 3)};
    return ReturnFromNative(c);
}

NativeStatus SetReal(InterpCallContext* c)
{
    Record* r = Monitor(c);
    if (r == nullptr) return NativeStatus::Error;
    r->real = InterpArgFloat(c, 2);
    return ReturnFromNative(c);
}

// Native numbers do not follow the word order: kWordA to kWordE are set by natives 8, 11, 12, 15
// and 18. A new word needs both an enumerator in the record and a row here.
constexpr NativeRow kVolumeMonitorRows[] = {
    {0x00C50001, Checked<2, SetReport<&Record::first>>},
    {0x00C50002, Checked<2, SetReport<&Record::second>>},
    {0x00C50003, Checked<1, CopyOfReport<&Record::first>>},
    {0x00C50004, Checked<1, CopyOfReport<&Record::second>>},
    {0x00C50005, Checked<1, ObjectWord<0>>},
    {0x00C50006, Checked<1, MonitorId>},
    {0x00C50007, Checked<1, ObjectWord<1>>},
    {0x00C50008, Checked<2, SetWord<Record::kWordA>>},
    {0x00C50009, Checked<3, SetPair<&Record::objectWords>>},
    {0x00C5000A, Checked<3, SetPair<&Record::secondPair>>},
    {0x00C5000B, Checked<2, SetWord<Record::kWordB>>},
    {0x00C5000C, Checked<2, SetWord<Record::kWordC>>},
    {0x00C5000D, Checked<2, SetFirstWord>},
    {0x00C5000E, Checked<1, FirstWord>},
    {0x00C5000F, Checked<2, SetWord<Record::kWordD>>},
    {0x00C50010, Checked<1, HasReference>},
    {0x00C50011, Checked<2, SetReal>},
    {0x00C50012, Checked<2, SetWord<Record::kWordE>>},
};

} // namespace volume_monitor_natives

std::span<const NativeRow> VolumeMonitorNativeRows() { return volume_monitor_natives::kVolumeMonitorRows; }

// Contributes the record type under the number that Monitor resolves.
void RegisterVolumeMonitorValueType()
{
    ContributeEngineValueType(MakeByValueDescriptor<VolumeMonitorRecord>(volume_monitor_natives::kVolumeMonitorType));
}

} // namespace interp_natives
