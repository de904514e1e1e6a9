// Natives of the query objects scripts hold by interface: the property-equality filter
// (class 40) takes its compared value, the monitor filter (class 2165) its two switches, and
// the raycast hit list (class 108) reports, hands out copies of and forgets its hits. Each checks the class of the
// held object first: a saved value may read back as any allowed class.
#include "engine/shared/interp/natives/HeldObject.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/world/ObjectFilter.h"

namespace interp_natives {

namespace query_filter_natives {

inline constexpr std::uint32_t kPropertyFilterType = 40;
inline constexpr std::uint32_t kHitListType = 108;
inline constexpr std::uint32_t kMonitorFilterType = 2165;

NativeStatus SetComparedValue(InterpCallContext* c)
{
    auto* filter = HeldObjectArg<PropertyEqualsFilter>(c, 1, kPropertyFilterType);
    const PropertyValue* value = ResolvePropertyValueArg(c, 2);
    if (filter == nullptr || value == nullptr) return NativeStatus::Error;
    filter->value.Assign(*value);
    return ReturnFromNative(c);
}

template <bool MonitorFilter::* kSwitch> NativeStatus SetMonitorSwitch(InterpCallContext* c)
{
    auto* filter = HeldObjectArg<MonitorFilter>(c, 1, kMonitorFilterType);
    if (filter == nullptr) return NativeStatus::Error;
    filter->*kSwitch = InterpArgBool(c, 2);
    return ReturnFromNative(c);
}

RaycastHitList* Hits(InterpCallContext* c) { return HeldObjectArg<RaycastHitList>(c, 1, kHitListType); }

NativeStatus HitCount(InterpCallContext* c)
{
    const RaycastHitList* list = Hits(c);
    if (list == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(list->hits.Count()));
}

NativeStatus HasHits(InterpCallContext* c)
{
    const RaycastHitList* list = Hits(c);
    if (list == nullptr) return NativeStatus::Error;
    return ReturnBool(c, list->hits.Count() != 0);
}

inline constexpr std::uint32_t kHitType = 179;

// A bad index is refused rather than read past the list.
NativeStatus HitAt(InterpCallContext* c)
{
    const RaycastHitList* list = Hits(c);
    const std::int32_t index = InterpArgInt(c, 2);
    if (list == nullptr || index < 0 || static_cast<std::uint32_t>(index) >= list->hits.Count())
        return NativeStatus::Error;
    RaycastHit copy = list->hits[static_cast<std::uint32_t>(index)];
    // The collision object is only valid while the query reports; the copy outlives it.
    copy.collidable = nullptr;
    return ReturnNewValue(c, kHitType, &copy);
}

NativeStatus ForgetHits(InterpCallContext* c)
{
    RaycastHitList* list = Hits(c);
    if (list == nullptr) return NativeStatus::Error;
    list->hits.Clear();
    return ReturnFromNative(c);
}

constexpr NativeRow kQueryFilterRows[] = {
    {0x00280001, Checked<2, SetComparedValue>},
    {0x08750001, Checked<2, SetMonitorSwitch<&MonitorFilter::acceptStates1And3>>},
    {0x08750002, Checked<2, SetMonitorSwitch<&MonitorFilter::includeStatic>>},
    {0x006C0001, Checked<1, HitCount>},
    {0x006C0002, Checked<2, HitAt>},
    {0x006C0003, Checked<1, HasHits>},
    {0x006C0004, Checked<1, ForgetHits>},
};

} // namespace query_filter_natives

std::span<const NativeRow> QueryFilterNativeRows() { return query_filter_natives::kQueryFilterRows; }

} // namespace interp_natives
