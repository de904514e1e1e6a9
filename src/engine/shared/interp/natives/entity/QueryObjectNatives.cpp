// Natives of two physics objects scripts hold by class id: the list of entities a detect query
// found with the properties asked for (script type 195) and the description that places an
// inner collision shape in a frame (script type 207).
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/entity/WorldOperationHooks.h"
#include "engine/shared/physics/query/PhysicsDetect.h"
#include "engine/shared/physics/shape/ShapeDescription.h"

namespace interp_natives {

namespace query_object_natives {

inline constexpr std::uint32_t kDetectedEntityListType = 195;
inline constexpr std::uint32_t kPlacedShapeType = 207;
inline constexpr std::uint32_t kShapeFrameType = 72;

// The object behind a value of a type held by class id (its payload is the object's IUnknown).
template <class T> T* HeldObject(InterpCallContext* c, std::uint32_t slot, std::uint32_t typeId)
{
    return dynamic_cast<T*>(ResolveArgumentHandleAs<IUnknown>(c, slot, typeId));
}

DetectedEntityInfoList* DetectedList(InterpCallContext* c)
{
    return HeldObject<DetectedEntityInfoList>(c, 1, kDetectedEntityListType);
}

NativeStatus ClearDetected(InterpCallContext* c)
{
    DetectedEntityInfoList* list = DetectedList(c);
    if (list == nullptr) return NativeStatus::Error;
    list->Clear();
    return ReturnFromNative(c);
}

// Each property is asked for once.
NativeStatus AddDetectedProperty(InterpCallContext* c)
{
    DetectedEntityInfoList* list = DetectedList(c);
    if (list == nullptr) return NativeStatus::Error;
    const PropertyID id = InterpArgWord(c, 2);
    bool present = false;
    for (std::uint32_t i = 0; i < list->propertyIDs.Count() && !present; ++i) present = list->propertyIDs[i] == id;
    if (!present) list->AddPropertyID(id);
    return ReturnFromNative(c);
}

NativeStatus DetectedCount(InterpCallContext* c)
{
    const DetectedEntityInfoList* list = DetectedList(c);
    return list == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(list->entities.Count()));
}

// The index comes from the script: one at or past the count (or negative) is refused.
NativeStatus DetectedRecord(InterpCallContext* c)
{
    const DetectedEntityInfoList* list = DetectedList(c);
    const std::uint32_t index = InterpArgWord(c, 2);
    if (list == nullptr || index >= list->entities.Count()) return NativeStatus::Error;
    const auto& make = WorldOperationHooks::Get().makeDetectedEntityValue;
    const ScriptHandle made = make ? make(list->entities[index]) : kNullScriptHandle;
    return made == kNullScriptHandle ? NativeStatus::Error : ReturnHandle(c, made);
}

TransformedShapeDescription* PlacedShape(InterpCallContext* c)
{
    return HeldObject<TransformedShapeDescription>(c, 1, kPlacedShapeType);
}

// An absent object empties the record; a value that holds no collision shape, or one that
// holds this record somewhere inside it, is refused.
NativeStatus SetPlacedInner(InterpCallContext* c)
{
    TransformedShapeDescription* shape = PlacedShape(c);
    if (shape == nullptr) return NativeStatus::Error;
    const ScriptObject* object = ReferenceTable::Instance().Lookup(InterpArgHandle(c, 2));
    if (object == nullptr || object->payload == nullptr) {
        shape->SetInner(nullptr, false);
        return ReturnFromNative(c);
    }
    const ValueTypeDescriptor* d = object->descriptor;
    if (d == nullptr || d->boxed == 0 || d->createOnLoad == 0) return NativeStatus::Error;
    InterfaceHolder<ShapeDescription> inner;
    if (FAILED(inner.QueryFromPointer(static_cast<IUnknown*>(object->payload))) || !inner) return NativeStatus::Error;
    if (ShapeDescriptionContains(inner.Get(), shape)) return NativeStatus::Error;
    shape->SetInner(inner.Detach(), false);
    return ReturnFromNative(c);
}

NativeStatus SetPlacedFrame(InterpCallContext* c)
{
    TransformedShapeDescription* shape = PlacedShape(c);
    const Frame* frame = ResolveArgumentHandleAs<Frame>(c, 2, kShapeFrameType);
    if (shape == nullptr || frame == nullptr) return NativeStatus::Error;
    shape->SetFrame(frame->origin, frame->rotation);
    return ReturnFromNative(c);
}

constexpr NativeRow kQueryObjectRows[] = {
    {0x00C30001, Checked<1, ClearDetected>},      {0x00C30002, Checked<2, AddDetectedProperty>},
    {0x00C30003, Checked<1, DetectedCount>},      {0x00C30004, Checked<2, DetectedRecord>},
    {0x00CF0001, Checked<2, SetPlacedInner>},     {0x00CF0002, Checked<2, SetPlacedFrame>},
};

} // namespace query_object_natives

std::span<const NativeRow> QueryObjectNativeRows() { return query_object_natives::kQueryObjectRows; }

} // namespace interp_natives
