// Natives of the damage report (script type 50): amounts by vital (numbered from 1) and damage
// type (one bit each), read as rounded integers or reals, negated or not, written by adding,
// subtracting or replacing, and the dominant type and most affected vital. The value type is
// contributed here with its natives, beside the report it wraps.
#include <type_traits>

#include "engine/shared/entity/component/damage/DamageReport.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"

namespace interp_natives {

namespace damage_report_natives {

inline constexpr std::uint32_t kDamageReportType = 50;

DamageReport* Report(InterpCallContext* c, std::uint32_t slot = 1)
{
    return ResolveArgumentHandleAs<DamageReport>(c, slot, kDamageReportType);
}

NativeStatus ReturnAs(InterpCallContext* c, std::int32_t v) { return ReturnInt(c, v); }
NativeStatus ReturnAs(InterpCallContext* c, std::uint32_t v) { return ReturnInt(c, static_cast<std::int32_t>(v)); }
NativeStatus ReturnAs(InterpCallContext* c, float v) { return ReturnFloat(c, v); }
NativeStatus ReturnAs(InterpCallContext* c, bool v) { return ReturnBool(c, v); }

// A question of the whole report, of a vital (slot 2), or of a vital and a type (slots 2, 3).
template <auto Get> NativeStatus ReportQuery(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnAs(c, (r->*Get)());
}

template <auto Get> NativeStatus VitalQuery(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnAs(c, (r->*Get)(InterpArgWord(c, 2)));
}

template <auto Get> NativeStatus AmountQuery(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnAs(c, (r->*Get)(InterpArgWord(c, 2), InterpArgWord(c, 3)));
}

// Adding, subtracting or replacing an amount (slot 4, integer or real).
template <class T, bool (DamageReport::*Write)(std::uint32_t, std::uint32_t, T)> NativeStatus WriteAmount(InterpCallContext* c)
{
    DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    if constexpr (std::is_same_v<T, float>)
        (r->*Write)(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgFloat(c, 4));
    else
        (r->*Write)(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgInt(c, 4));
    return ReturnFromNative(c);
}

NativeStatus Merge(InterpCallContext* c)
{
    DamageReport* r = Report(c);
    const DamageReport* other = Report(c, 2);
    if (r == nullptr || other == nullptr) return NativeStatus::Error;
    r->Merge(*other);
    return ReturnFromNative(c);
}

using R = DamageReport;
constexpr NativeRow kDamageReportRows[] = {
    {0x00320001, Checked<2, VitalQuery<&R::GetVitalTotalRounded>>},
    {0x00320002, Checked<2, VitalQuery<&R::GetNegatedVitalTotalRounded>>},
    {0x00320003, Checked<2, VitalQuery<&R::GetNegatedVitalTotal>>},
    {0x00320004, Checked<3, AmountQuery<&R::GetDamageRounded>>},
    {0x00320005, Checked<3, AmountQuery<&R::GetDamage>>},
    {0x00320006, Checked<2, VitalQuery<&R::GetVitalTotal>>},
    {0x00320007, Checked<3, AmountQuery<&R::GetNegatedDamageRounded>>},
    {0x00320008, Checked<3, AmountQuery<&R::GetNegatedDamage>>},
    {0x00320009, Checked<4, WriteAmount<std::int32_t, &R::AddDamageInt>>},
    {0x0032000A, Checked<4, WriteAmount<float, &R::AddDamage>>},
    {0x0032000B, Checked<4, WriteAmount<std::int32_t, &R::SubtractDamageInt>>},
    {0x0032000C, Checked<4, WriteAmount<float, &R::SubtractDamage>>},
    {0x0032000D, Checked<4, WriteAmount<std::int32_t, &R::SetDamageInt>>},
    {0x0032000E, Checked<4, WriteAmount<float, &R::SetDamage>>},
    {0x0032000F, Checked<2, VitalQuery<&R::HasPositiveTotal>>},
    {0x00320010, Checked<1, ReportQuery<&R::IsEmpty>>},
    {0x00320011, Checked<2, Merge>},
    {0x00320014, Checked<2, VitalQuery<&R::GetDominantTypeOfVital>>},
    {0x00320015, Checked<1, ReportQuery<&R::GetDominantType>>},
    {0x00320016, Checked<1, ReportQuery<&R::GetMostAffectedVital>>},
    {0x00320017, Checked<2, VitalQuery<&R::HasVital>>},
    {0x00320018, Checked<3, AmountQuery<&R::HasDamageType>>},
};

} // namespace damage_report_natives

std::span<const NativeRow> DamageReportNativeRows() { return damage_report_natives::kDamageReportRows; }

void RegisterDamageReportValueType()
{
    ContributeEngineValueType(MakeByValueDescriptor<DamageReport>(damage_report_natives::kDamageReportType));
}

} // namespace interp_natives
