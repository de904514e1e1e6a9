// Natives of records and engine objects that scripts hand to the entity layer: the cell
// request (script type 44), the two property filters that test a 64-bit value (43, 87) and
// the id of a context menu (2), whether a visual layer list is empty or changes the default
// look (80) and whether two call identities are the same (2788).
#include "engine/shared/entity/creation/CellRequest.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/interp/values/PersistentObjectValue.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/physics/world/ObjectFilter.h"

namespace interp_natives {

namespace object_record_natives {

inline constexpr std::uint32_t kContextMenuType = 2;
inline constexpr std::uint32_t kBits64FilterType = 43;
inline constexpr std::uint32_t kCellRequestType = 44;
inline constexpr std::uint32_t kInstanceIdFilterType = 87;
inline constexpr std::uint32_t kLayerListType = 80;
inline constexpr std::uint32_t kCallIdentityType = 2788;

CellRequest* Request(InterpCallContext* c) { return ResolveArgumentHandleAs<CellRequest>(c, 1, kCellRequestType); }

template <std::uint32_t Kind> NativeStatus SetKind(InterpCallContext* c)
{
    CellRequest* r = Request(c);
    if (r == nullptr) return NativeStatus::Error;
    r->kind = Kind;
    return ReturnFromNative(c);
}

NativeStatus SetFirstOption(InterpCallContext* c)
{
    CellRequest* r = Request(c);
    if (r == nullptr) return NativeStatus::Error;
    r->bool1 = InterpArgBool(c, 2);
    return ReturnFromNative(c);
}

NativeStatus SetLocation(InterpCallContext* c)
{
    CellRequest* r = Request(c);
    const Position* where = ResolveArgumentHandleAs<Position>(c, 2, kPositionType);
    if (r == nullptr || where == nullptr) return NativeStatus::Error;
    r->location.CopyLocation(*where);
    return ReturnFromNative(c);
}

// 44.8: the record's attached object becomes the one the handle holds (-1 detaches it). Only
// an object the record can write into its archive form is taken.
NativeStatus SetAttachedObject(InterpCallContext* c)
{
    CellRequest* r = Request(c);
    if (r == nullptr) return NativeStatus::Error;
    const ScriptHandle handle = InterpArgHandle(c, 2);
    if (handle == kNullScriptHandle) {
        r->object.Reset();
        return ReturnFromNative(c);
    }
    const ScriptObject* object = ReferenceTable::Instance().Lookup(handle);
    if (object == nullptr || object->payload == nullptr || object->descriptor == nullptr ||
        object->descriptor->Serialize != &SerializePersistentValue)
        return NativeStatus::Error;
    InterfaceHolder<SerializableObject> held;
    if (FAILED(held.QueryFromPointer(static_cast<IUnknown*>(object->payload))) || !held) return NativeStatus::Error;
    r->object = held;
    return ReturnFromNative(c);
}

// A saved value names its own class, so the object a value of these types holds is checked
// to be of the expected filter class before it is written.
template <class Filter, std::uint32_t Type> Filter* HeldFilter(InterpCallContext* c)
{
    IUnknown* held = ResolveArgumentHandleAs<IUnknown>(c, 1, Type);
    if (held == nullptr) return nullptr;
    InterfaceHolder<ObjectFilter> filter;
    if (FAILED(held->QueryInterface(ObjectFilter::InterfaceId, filter.ReceiveVoid())) || !filter) return nullptr;
    const GUID* classId = filter->GetClassID();
    if (classId == nullptr || !(*classId == Filter::ClassId)) return nullptr;
    return static_cast<Filter*>(filter.Get());
}

NativeStatus SetFilterMask(InterpCallContext* c)
{
    PropertyBits64Filter* f = HeldFilter<PropertyBits64Filter, kBits64FilterType>(c);
    if (f == nullptr) return NativeStatus::Error;
    f->mask = InterpArgBits64(c, 2);
    return ReturnFromNative(c);
}

NativeStatus SetFilterId(InterpCallContext* c)
{
    PropertyInstanceIDFilter* f = HeldFilter<PropertyInstanceIDFilter, kInstanceIdFilterType>(c);
    if (f == nullptr) return NativeStatus::Error;
    f->id = InterpArgBits64(c, 2);
    return ReturnFromNative(c);
}

NativeStatus MenuId(InterpCallContext* c)
{
    const ContextMenu* menu = ResolveArgumentHandleAs<ContextMenu>(c, 1, kContextMenuType);
    return menu == nullptr ? NativeStatus::Error : ReturnInt64(c, static_cast<std::int64_t>(menu->id));
}

NativeStatus LayerListIsEmpty(InterpCallContext* c)
{
    const VisualLayerList* list = ResolveArgumentHandleAs<VisualLayerList>(c, 1, kLayerListType);
    return list == nullptr ? NativeStatus::Error : ReturnBool(c, list->IsEmpty());
}

// A layer with no key or the default colour ends the walk with false; otherwise the list
// counts as changed when some layer shows an image other than the default one.
bool HasNonDefaultLayers(const VisualLayerList& list)
{
    const VisualLayer defaults;
    bool imageDiffers = false;
    for (const VisualLayer& layer : list.layers) {
        if (layer.key == 0 || ColoursEqual(layer.colour, defaults.colour)) return false;
        if (layer.image != defaults.image) imageDiffers = true;
    }
    return imageDiffers;
}

NativeStatus LayerListHasNonDefaultLayers(InterpCallContext* c)
{
    const VisualLayerList* list = ResolveArgumentHandleAs<VisualLayerList>(c, 1, kLayerListType);
    return list == nullptr ? NativeStatus::Error : ReturnBool(c, HasNonDefaultLayers(*list));
}

NativeStatus SameCallIdentity(InterpCallContext* c)
{
    const CallIdentityValue* a = ResolveArgumentHandleAs<CallIdentityValue>(c, 1, kCallIdentityType);
    const CallIdentityValue* b = ResolveArgumentHandleAs<CallIdentityValue>(c, 2, kCallIdentityType);
    return a == nullptr || b == nullptr ? NativeStatus::Error : ReturnBool(c, a->id == b->id);
}

constexpr NativeRow kObjectRecordRows[] = {
    {0x002C0002, Checked<1, SetKind<1>>},
    {0x002C0003, Checked<1, SetKind<2>>},
    {0x002C0004, Checked<1, SetKind<3>>},
    {0x002C0005, Checked<2, SetFirstOption>},
    {0x002C0006, Checked<2, SetLocation>},
    {0x002C0008, Checked<2, SetAttachedObject>},
    {0x002B0001, Checked<3, SetFilterMask>},
    {0x00570001, Checked<3, SetFilterId>},
    {0x00020004, Checked<1, MenuId>},
    {0x00500001, Checked<1, LayerListIsEmpty>},
    {0x00500002, Checked<1, LayerListHasNonDefaultLayers>},
    {0x0AE40001, Checked<2, SameCallIdentity>},
};

} // namespace object_record_natives

std::span<const NativeRow> ObjectRecordNativeRows() { return object_record_natives::kObjectRecordRows; }

} // namespace interp_natives
