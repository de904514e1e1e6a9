// Natives of the damage report (script type 50): amounts by vital (numbered from 1) and damage
// type (one bit each), read as rounded integers or reals, negated or not, written by adding,
// subtracting or replacing, and the dominant type and most affected vital. The value type is
// contributed here with its natives, beside the report it wraps.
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

template <std::int32_t (DamageReport::*Get)(std::uint32_t) const noexcept> NativeStatus VitalInt(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnInt(c, (r->*Get)(InterpArgWord(c, 2)));
}

template <float (DamageReport::*Get)(std::uint32_t) const noexcept> NativeStatus VitalReal(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, (r->*Get)(InterpArgWord(c, 2)));
}

template <std::int32_t (DamageReport::*Get)(std::uint32_t, std::uint32_t) const noexcept>
NativeStatus AmountInt(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnInt(c, (r->*Get)(InterpArgWord(c, 2), InterpArgWord(c, 3)));
}

template <float (DamageReport::*Get)(std::uint32_t, std::uint32_t) const noexcept>
NativeStatus AmountReal(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, (r->*Get)(InterpArgWord(c, 2), InterpArgWord(c, 3)));
}

template <bool (DamageReport::*Write)(std::uint32_t, std::uint32_t, std::int32_t)> NativeStatus WriteInt(InterpCallContext* c)
{
    DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    (r->*Write)(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgInt(c, 4));
    return ReturnFromNative(c);
}

template <bool (DamageReport::*Write)(std::uint32_t, std::uint32_t, float)> NativeStatus WriteReal(InterpCallContext* c)
{
    DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    (r->*Write)(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgFloat(c, 4));
    return ReturnFromNative(c);
}

NativeStatus HasPositiveTotal(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->HasPositiveTotal(InterpArgWord(c, 2)));
}

NativeStatus IsEmpty(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->IsEmpty());
}

NativeStatus Merge(InterpCallContext* c)
{
    DamageReport* r = Report(c);
    const DamageReport* other = Report(c, 2);
    if (r == nullptr || other == nullptr) return NativeStatus::Error;
    r->Merge(*other);
    return ReturnFromNative(c);
}

NativeStatus DominantTypeOfVital(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(r->GetDominantTypeOfVital(InterpArgWord(c, 2))));
}

NativeStatus DominantType(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(r->GetDominantType()));
}

NativeStatus MostAffectedVital(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(r->GetMostAffectedVital()));
}

NativeStatus HasVital(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->HasVital(InterpArgWord(c, 2)));
}

NativeStatus HasAmount(InterpCallContext* c)
{
    const DamageReport* r = Report(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->HasDamageType(InterpArgWord(c, 2), InterpArgWord(c, 3)));
}

using R = DamageReport;
constexpr NativeRow kDamageReportRows[] = {
    {0x00320001, Checked<2, VitalInt<&R::GetVitalTotalRounded>>},
    {0x00320002, Checked<2, VitalInt<&R::GetNegatedVitalTotalRounded>>},
    {0x00320003, Checked<2, VitalReal<&R::GetNegatedVitalTotal>>},
    {0x00320004, Checked<3, AmountInt<&R::GetDamageRounded>>},
    {0x00320005, Checked<3, AmountReal<&R::GetDamage>>},
    {0x00320006, Checked<2, VitalReal<&R::GetVitalTotal>>},
    {0x00320007, Checked<3, AmountInt<&R::GetNegatedDamageRounded>>},
    {0x00320008, Checked<3, AmountReal<&R::GetNegatedDamage>>},
    {0x00320009, Checked<4, WriteInt<&R::AddDamageInt>>},
    {0x0032000A, Checked<4, WriteReal<&R::AddDamage>>},
    {0x0032000B, Checked<4, WriteInt<&R::SubtractDamageInt>>},
    {0x0032000C, Checked<4, WriteReal<&R::SubtractDamage>>},
    {0x0032000D, Checked<4, WriteInt<&R::SetDamageInt>>},
    {0x0032000E, Checked<4, WriteReal<&R::SetDamage>>},
    {0x0032000F, Checked<2, HasPositiveTotal>},
    {0x00320010, Checked<1, IsEmpty>},
    {0x00320011, Checked<2, Merge>},
    {0x00320014, Checked<2, DominantTypeOfVital>},
    {0x00320015, Checked<1, DominantType>},
    {0x00320016, Checked<1, MostAffectedVital>},
    {0x00320017, Checked<2, HasVital>},
    {0x00320018, Checked<3, HasAmount>},
};

} // namespace damage_report_natives

std::span<const NativeRow> DamageReportNativeRows() { return damage_report_natives::kDamageReportRows; }

void RegisterDamageReportValueType()
{
    ContributeEngineValueType(MakeByValueDescriptor<DamageReport>(damage_report_natives::kDamageReportType));
}

} // namespace interp_natives
