// Accessors of the engine objects scripts hold as records (each value holds the object's
// interface): a convex shape description's points (class 49), a performance counter's texts,
// type and flags (class 149), a performance timer's texts and type (class 150), a sphere shape
// description's radius, centre and four words (class 192) and a list filter's masks, property and id lists (class 193). The record is the handle in slot 1; an
// object that does not answer the expected interface is refused like a free handle.
#include "core/perf/PerfCounter.h"
#include "core/perf/PerfTimer.h"
#include <bit>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/interp/containers/ContainerConversions.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/shape/ShapeDescription.h"

namespace interp_natives {

namespace engine_object_record_natives {

constexpr std::uint32_t kConvexType = 49;
constexpr std::uint32_t kCounterType = 149;
constexpr std::uint32_t kTimerType = 150;
constexpr std::uint32_t kSphereType = 192;
constexpr std::uint32_t kListFilterType = 193;
constexpr std::uint32_t kWrappedInterfaceType = 168;

// The record's object as T (one reference, released with the holder), or empty.
template <class T> InterfaceHolder<T> Record(InterpCallContext* c, std::uint32_t typeId, REFIID iid)
{
    InterfaceHolder<T> held;
    IUnknown* object = ResolveArgumentHandleAs<IUnknown>(c, 1, typeId);
    if (object != nullptr) object->QueryInterface(iid, held.ReceiveVoid());
    return held;
}

InterfaceHolder<PerfCounter> Counter(InterpCallContext* c)
{
    return Record<PerfCounter>(c, kCounterType, PerfCounter::InterfaceId);
}

InterfaceHolder<PerfTimer> Timer(InterpCallContext* c)
{
    return Record<PerfTimer>(c, kTimerType, PerfTimer::InterfaceId);
}

InterfaceHolder<ListFilterControl> Filter(InterpCallContext* c)
{
    return Record<ListFilterControl>(c, kListFilterType, ListFilterControl::InterfaceId);
}

template <void (PerfCounter::*Set)(const char*)> NativeStatus CounterText(InterpCallContext* c)
{
    const InterfaceHolder<PerfCounter> counter = Counter(c);
    const RefWString* text = ResolveStringArg(c, 2);
    if (!counter || text == nullptr) return NativeStatus::Error;
    (counter.Get()->*Set)(RefString::FromWideAnsi(text->CStr()).CStr());
    return ReturnFromNative(c);
}

NativeStatus CounterType(InterpCallContext* c)
{
    const InterfaceHolder<PerfCounter> counter = Counter(c);
    if (!counter) return NativeStatus::Error;
    counter->SetType(static_cast<std::int32_t>(InterpArgWord(c, 2)));
    return ReturnFromNative(c);
}

template <void (PerfCounter::*Set)(bool) noexcept> NativeStatus CounterFlag(InterpCallContext* c)
{
    const InterfaceHolder<PerfCounter> counter = Counter(c);
    if (!counter) return NativeStatus::Error;
    (counter.Get()->*Set)(InterpArgBool(c, 2));
    return ReturnFromNative(c);
}

template <RefString PerfTimer::Fields::*Field> NativeStatus TimerText(InterpCallContext* c)
{
    const InterfaceHolder<PerfTimer> timer = Timer(c);
    const RefWString* text = ResolveStringArg(c, 2);
    if (!timer || text == nullptr) return NativeStatus::Error;
    timer->Data().*Field = RefString::FromWideAnsi(text->CStr());
    return ReturnFromNative(c);
}

NativeStatus TimerType(InterpCallContext* c)
{
    const InterfaceHolder<PerfTimer> timer = Timer(c);
    if (!timer) return NativeStatus::Error;
    timer->Data().type = static_cast<std::int32_t>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

// The hull of the array's points replaces the shape; elements that are not vectors are
// skipped, so no element is read beyond its own payload.
NativeStatus ConvexPoints(InterpCallContext* c)
{
    const InterfaceHolder<ShapeDescription> shape = Record<ShapeDescription>(c, kConvexType, ShapeDescription::InterfaceId);
    const HandleBuffer* array = ResolveArgumentHandleAs<HandleBuffer>(c, 2, kHandleArrayType);
    if (!shape || shape->GetShapeKind() != kShapeKindConvex || array == nullptr) return NativeStatus::Error;
    Buffer<Vec3> points;
    MarshalRecordsToEngine<Vec3>(kVec3Type, array->values, points);
    static_cast<ConvexShapeDescription*>(shape.Get())->SetFromPoints(std::vector<Vec3>(points.begin(), points.end()));
    return ReturnFromNative(c);
}

NativeStatus SphereCentre(InterpCallContext* c)
{
    const InterfaceHolder<ShapeDescription> shape = Record<ShapeDescription>(c, kSphereType, ShapeDescription::InterfaceId);
    const Vec3* centre = ResolveArgumentHandleAs<Vec3>(c, 2, kVec3Type);
    if (!shape || shape->GetShapeKind() != kShapeKindSphere || centre == nullptr) return NativeStatus::Error;
    static_cast<SphereShapeDescription*>(shape.Get())->centre = *centre;
    return ReturnFromNative(c);
}

SphereShapeDescription* SphereShape(const InterfaceHolder<ShapeDescription>& shape)
{
    return shape && shape->GetShapeKind() == kShapeKindSphere ? static_cast<SphereShapeDescription*>(shape.Get())
                                                               : nullptr;
}

// The word is the radius, kept bit for bit.
NativeStatus SphereRadius(InterpCallContext* c)
{
    const InterfaceHolder<ShapeDescription> shape = Record<ShapeDescription>(c, kSphereType, ShapeDescription::InterfaceId);
    SphereShapeDescription* sphere = SphereShape(shape);
    if (sphere == nullptr) return NativeStatus::Error;
    sphere->radius = std::bit_cast<float>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

// The description's four words (the centre's three, then the radius) take the quaternion's
// four in storage order, w first; scripts use it to set the whole sphere from one value.
NativeStatus SphereFourWords(InterpCallContext* c)
{
    const InterfaceHolder<ShapeDescription> shape = Record<ShapeDescription>(c, kSphereType, ShapeDescription::InterfaceId);
    SphereShapeDescription* sphere = SphereShape(shape);
    const Quaternion* q = ResolveArgumentHandleAs<Quaternion>(c, 2, kQuaternionType);
    if (sphere == nullptr || q == nullptr) return NativeStatus::Error;
    sphere->centre = Vec3(q->w, q->x, q->y);
    sphere->radius = q->z;
    return ReturnFromNative(c);
}

template <void (ListFilterControl::*Set)(std::uint32_t)> NativeStatus FilterWord(InterpCallContext* c)
{
    const InterfaceHolder<ListFilterControl> filter = Filter(c);
    if (!filter) return NativeStatus::Error;
    (filter.Get()->*Set)(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

NativeStatus FilterProperty(InterpCallContext* c)
{
    const InterfaceHolder<ListFilterControl> filter = Filter(c);
    if (!filter) return NativeStatus::Error;
    filter->SetPropertyID(static_cast<PropertyID>(InterpArgWord(c, 2)));
    return ReturnFromNative(c);
}

// 168.1: the property word of a list filter reached through the abstract interface type,
// which wraps whatever object a native handed out; only a filter answers.
NativeStatus WrappedFilterProperty(InterpCallContext* c)
{
    const InterfaceHolder<ListFilterControl> filter =
        Record<ListFilterControl>(c, kWrappedInterfaceType, ListFilterControl::InterfaceId);
    if (!filter) return NativeStatus::Error;
    filter->SetPropertyID(static_cast<PropertyID>(InterpArgWord(c, 2)));
    return ReturnFromNative(c);
}

// The id comes in two slots, the high word first.
template <void (ListFilterControl::*Op)(InstanceID)> NativeStatus FilterId(InterpCallContext* c)
{
    const InterfaceHolder<ListFilterControl> filter = Filter(c);
    if (!filter) return NativeStatus::Error;
    (filter.Get()->*Op)(static_cast<InstanceID>(InterpArgBits64(c, 2)));
    return ReturnFromNative(c);
}

constexpr NativeRow kEngineObjectRecordRows[] = {
    {0x00310001, Checked<2, ConvexPoints>},
    {0x00950001, Checked<2, CounterText<&PerfCounter::SetName>>},
    {0x00950002, Checked<2, CounterText<&PerfCounter::SetDescription>>},
    {0x00950003, Checked<2, CounterType>},
    {0x00950004, Checked<2, CounterFlag<&PerfCounter::SetPublish>>},
    {0x00950005, Checked<2, CounterFlag<&PerfCounter::SetTracked>>},
    {0x00960001, Checked<2, TimerText<&PerfTimer::Fields::name>>},
    {0x00960002, Checked<2, TimerText<&PerfTimer::Fields::description>>},
    {0x00960004, Checked<2, TimerType>},
    {0x00C00001, Checked<2, SphereRadius>},
    {0x00C00002, Checked<2, SphereCentre>},
    {0x00C00003, Checked<2, SphereFourWords>},
    {0x00C10001, Checked<2, FilterWord<&ListFilterControl::SetTypeMask>>},
    {0x00C10002, Checked<2, FilterProperty>},
    {0x00A80001, Checked<2, WrappedFilterProperty>},
    {0x00C10003, Checked<2, FilterWord<&ListFilterControl::SetBitMask>>},
    {0x00C10004, Checked<3, FilterId<&ListFilterControl::AddIgnored>>},
    {0x00C10005, Checked<3, FilterId<&ListFilterControl::RemoveIgnored>>},
    {0x00C10006, Checked<3, FilterId<&ListFilterControl::AddNeverIgnored>>},
    {0x00C10007, Checked<3, FilterId<&ListFilterControl::RemoveNeverIgnored>>},
};

} // namespace engine_object_record_natives

std::span<const NativeRow> EngineObjectRecordNativeRows()
{
    return engine_object_record_natives::kEngineObjectRecordRows;
}

} // namespace interp_natives
