#include "engine/client/debugrender/DebugShapeNatives.h"

#include <bit>

#include "core/math/Color.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/debugrender/DebugRenderWireObjects.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace debug_shape_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;

// What a script hands over, by argument slot.
struct ShapeSlots {
    std::uint32_t position;
    std::uint32_t vector;
    std::uint32_t colour;
};

template <class Shape> InterfaceHolder<Shape> CreateShape()
{
    InterfaceHolder<Shape> shape;
    ServiceRegistry* registry = ServiceRegistry::Get();
    InterfaceHolder<IUnknown> created;
    if (registry == nullptr ||
        FAILED(registry->CreateInstance(Shape::ClassId, IID_Base, nullptr, created.ReceiveVoid())) || !created)
        return shape;
    if (auto* typed = dynamic_cast<Shape*>(created.Get())) {
        typed->AddRef();
        shape.Attach(typed);
    }
    return shape;
}

// Files the shape with the queue (bound to the entity when one is given) and returns its GUID
// as a new data stamp.
NativeStatus FileShape(InterpCallContext* c, IDebugRenderObject* shape, InstanceID entity)
{
    DatStamp stamp;
    if (DebugRenderObjects* queue = GetDebugRenderObjects()) {
        const GUID id = entity != kInvalidEntityInstanceID ? queue->AddEntityObject(shape, entity, nullptr)
                                                            : queue->AddObject(shape, nullptr);
        stamp = DatStamp::FromGuid(id);
        queue->Release();
    }
    return interp_natives::ReturnNewValue(c, interp_natives::kDatStampType, &stamp);
}

// A sphere: the vector is its offset from the position, the bool its depth test and the real
// its radius. The 64-bit form names the entity the sphere stays with.
template <bool ForEntity> NativeStatus PlaceSphere(InterpCallContext* c)
{
    constexpr std::uint32_t first = ForEntity ? 3 : 1;
    const auto* position = ResolveArgumentHandleAs<Position>(c, first, interp_natives::kPositionType);
    const auto* offset = ResolveArgumentHandleAs<Vec3>(c, first + 1, interp_natives::kVec3Type);
    const auto* colour = ResolveArgumentHandleAs<Color>(c, first + 2, interp_natives::kColorType);
    if (position == nullptr || offset == nullptr || colour == nullptr) return NativeStatus::Error;
    InterfaceHolder<DebugRenderVectorCountFlag> sphere = CreateShape<DebugRenderVectorCountFlag>();
    if (!sphere) return NativeStatus::Error;
    sphere->position = *position;
    sphere->vector = *offset;
    sphere->colour = *colour;
    sphere->flag = InterpArgBool(c, first + 3) ? 1 : 0;
    sphere->word = std::bit_cast<std::uint32_t>(InterpArgFloat(c, first + 4));
    const InstanceID entity = ForEntity ? InterpArgBits64(c, 1) : kInvalidEntityInstanceID;
    return FileShape(c, sphere.Get(), entity);
}

// A vector from the position; the real is how long it stays, in seconds.
NativeStatus PlaceVector(InterpCallContext* c)
{
    const auto* position = ResolveArgumentHandleAs<Position>(c, 1, interp_natives::kPositionType);
    const auto* direction = ResolveArgumentHandleAs<Vec3>(c, 2, interp_natives::kVec3Type);
    const auto* colour = ResolveArgumentHandleAs<Color>(c, 3, interp_natives::kColorType);
    if (position == nullptr || direction == nullptr || colour == nullptr) return NativeStatus::Error;
    InterfaceHolder<DebugRenderVectorShape> vector = CreateShape<DebugRenderVectorShape>();
    if (!vector) return NativeStatus::Error;
    vector->position = *position;
    vector->vector = *direction;
    vector->colour = *colour;
    vector->lifetime = InterpArgFloat(c, 4);
    return FileShape(c, vector.Get(), kInvalidEntityInstanceID);
}

// 3280.1: an object the script built itself goes to the queue as it is; no result. Only
// COM-like script objects can be debug render objects; anything else is refused.
NativeStatus AddDebugObject(InterpCallContext* c)
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(InterpArgHandle(c, 1));
    const ValueTypeDescriptor* type = object != nullptr ? TypeRegistry::Get(object->typeId) : nullptr;
    if (type == nullptr || type->boxed == 0 || type->createOnLoad == 0 || object->payload == nullptr)
        return NativeStatus::Error;
    InterfaceHolder<IDebugRenderObject> shape;
    shape.QueryFromPointer(static_cast<IUnknown*>(object->payload));
    if (!shape) return NativeStatus::Error;
    if (DebugRenderObjects* queue = GetDebugRenderObjects()) {
        queue->AddObject(shape.Get(), nullptr);
        queue->Release();
    }
    return ReturnFromNative(c);
}

constexpr NativeRow kDebugShapeRows[] = {
    {0x0CCF0001, Checked<5, PlaceSphere<false>>},
    {0x0CCF0002, Checked<7, PlaceSphere<true>>},
    {0x0CCF0003, Checked<4, PlaceVector>},
    {0x0CD00001, Checked<1, AddDebugObject>},
};

} // namespace debug_shape_natives

std::uint32_t RegisterDebugShapeNatives()
{
    return interp_natives::ContributeNativeRows(debug_shape_natives::kDebugShapeRows);
}
