// Natives of the entity description (script type 61) and of the description of an entity to
// create (script type 94). A type-61 value holds its own copy of an `EntityDesc`; a type-94
// value holds a reference to an `EntityCreationInfo` made through its class id.
#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/values/PersistentObjectValue.h"

namespace interp_natives {

namespace entity_desc_natives {

// Both script types share their number with the class of their natives: 61 is 0x3D and 94 is 0x5E
// in the row table.
inline constexpr std::uint32_t kEntityDescType = 61;
inline constexpr std::uint32_t kCreationInfoType = 94;
inline constexpr std::uint32_t kWorldBuilderDescType = 6;

EntityDesc* Desc(InterpCallContext* c)
{
    return ResolveArgumentHandleAs<EntityDesc>(c, 1, kEntityDescType);
}

// Serves for input and output alike: the setters read from the collection, while the collect
// natives fill the script's own object through this pointer.
PropertyCollection* CollectionArg(InterpCallContext* c, std::uint32_t slot)
{
    return ResolveArgumentHandleAs<PropertyCollection>(c, slot, kPropertyCollectionType);
}

// Ids are 64 bits wide and go back through ReturnInt64; DescWord is the counterpart for 32-bit
// fields.
template <InstanceID EntityDesc::*Field> NativeStatus DescId(InterpCallContext* c)
{
    const EntityDesc* d = Desc(c);
    return d == nullptr ? NativeStatus::Error : ReturnInt64(c, static_cast<std::int64_t>(d->*Field));
}

template <std::uint32_t EntityDesc::*Field> NativeStatus DescWord(InterpCallContext* c)
{
    const EntityDesc* d = Desc(c);
    return d == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(d->*Field));
}

NativeStatus SetRunTimeId(InterpCallContext* c)
{
    EntityDesc* d = Desc(c);
    if (d == nullptr) return NativeStatus::Error;
    // The id fills slots 2 and 3, so the row asks for three slots although the script passes two
    // arguments.
    d->RTIID = InterpArgBits64(c, 2);
    return ReturnFromNative(c);
}

NativeStatus SetType(InterpCallContext* c)
{
    EntityDesc* d = Desc(c);
    if (d == nullptr) return NativeStatus::Error;
    // Only the field changes. Nothing is recomputed here, so the merged properties stay as they
    // were under the former type.
    d->TYPE = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

// The word and the byte scripts write and read are one stored flag.
NativeStatus SetFlag(InterpCallContext* c)
{
    EntityDesc* d = Desc(c);
    if (d == nullptr) return NativeStatus::Error;
    // The whole word is compared with zero rather than cut down to a byte: 256 stores true and
    // reads back as 1, where its low byte alone would be 0.
    d->flagA = InterpArgWord(c, 2) != 0;
    return ReturnFromNative(c);
}

NativeStatus FlagOf(InterpCallContext* c)
{
    const EntityDesc* d = Desc(c);
    return d == nullptr ? NativeStatus::Error : ReturnInt(c, d->flagA ? 1 : 0);
}

NativeStatus PlacementFrame(InterpCallContext* c)
{
    const EntityDesc* d = Desc(c);
    return d == nullptr ? NativeStatus::Error : ReturnNewValue(c, kFrameType, &d->frame);
}

NativeStatus Scale(InterpCallContext* c)
{
    const EntityDesc* d = Desc(c);
    if (d == nullptr) return NativeStatus::Error;
    // GetScale's result needs a local because ReturnNewValue takes the address of the value.
    const Vec3 scale = d->GetScale();
    return ReturnNewValue(c, kVec3Type, &scale);
}

NativeStatus PropertiesCopy(InterpCallContext* c)
{
    const EntityDesc* d = Desc(c);
    // These are the merged properties, not only the description's own, so a script that passes
    // them back to SetProperties makes all of them its own.
    return d == nullptr ? NativeStatus::Error : ReturnNewValue(c, kPropertyCollectionType, &d->mergedProperties);
}

NativeStatus CollectAll(InterpCallContext* c)
{
    const EntityDesc* d = Desc(c);
    PropertyCollection* out = CollectionArg(c, 2);
    if (d == nullptr || out == nullptr) return NativeStatus::Error;
    // The collection in slot 2 is filled in place and is not emptied here first. The returned flag
    // is the one CollectProperties gives.
    return ReturnBool(c, d->CollectProperties(*out));
}

NativeStatus CollectInherited(InterpCallContext* c)
{
    const EntityDesc* d = Desc(c);
    PropertyCollection* out = CollectionArg(c, 2);
    if (d == nullptr || out == nullptr) return NativeStatus::Error;
    return ReturnBool(c, d->CollectInheritedProperties(*out));
}

// The merged properties are rebuilt from the new ones, so reads see them at once.
NativeStatus SetProperties(InterpCallContext* c)
{
    EntityDesc* d = Desc(c);
    const PropertyCollection* properties = CollectionArg(c, 2);
    if (d == nullptr || properties == nullptr) return NativeStatus::Error;
    d->SetOwnProperties(*properties);
    // True says only that both arguments resolved; SetOwnProperties reports nothing back.
    return ReturnBool(c, true);
}

// The index is fixed for each row: 61.14 reads text 0 and 61.16 text 1. The texts are stored
// narrow and widened here, since script strings are wide.
template <std::size_t Index> NativeStatus RunTimeText(InterpCallContext* c)
{
    const EntityDesc* d = Desc(c);
    if (d == nullptr) return NativeStatus::Error;
    return ReturnNewString(c, RefWString::FromAnsi(d->runTimeTexts[Index].CStr()));
}

// No description carries a lookup text: the string is emptied and the answer is false.
NativeStatus LookupText(InterpCallContext* c)
{
    RefWString* text = ResolveStringArg(c, 2);
    // Both arguments must resolve before the text is emptied, so a bad description handle leaves
    // the script's string alone. Rows 61.17 and 61.18 share this answer.
    if (Desc(c) == nullptr || text == nullptr) return NativeStatus::Error;
    *text = RefWString();
    return ReturnBool(c, false);
}

NativeStatus IsWorldBuilder(InterpCallContext* c)
{
    const EntityDesc* d = Desc(c);
    return d == nullptr ? NativeStatus::Error : ReturnBool(c, d->TYPE == kWorldBuilderDescType);
}

// --- EntityCreationInfo --------------------------------------------------------------------

// The value holds the reference; the pointer is borrowed for the call.
EntityCreationInfo* Info(InterpCallContext* c)
{
    // The value is held as a plain IUnknown, so its class is not known yet; the query below
    // settles whether it is a creation info.
    IUnknown* held = ResolveArgumentHandleAs<IUnknown>(c, 1, kCreationInfoType);
    if (held == nullptr) return nullptr;
    InterfaceHolder<EntityCreationInfo> info;
    // A successful query adds a reference, which the holder drops when this function returns. The
    // pointer handed out stays good only because the script value keeps its own reference, so
    // callers must not store it. An object of another class gives null, and so Error, just like a
    // bad handle.
    if (FAILED(held->QueryInterface(EntityCreationInfo::InterfaceId, info.ReceiveVoid())) || !info) return nullptr;
    return info.Get();
}

NativeStatus NewCreationInfo(InterpCallContext* c)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    InterfaceHolder<IUnknown> created;
    // A missing registry or a failed creation gives the null handle with a normal return, not
    // Error, so the script has to test what it gets.
    if (registry == nullptr ||
        FAILED(registry->CreateInstance(EntityCreationInfo::ClassId, IID_Base, nullptr, created.ReceiveVoid())) || !created) {
        return ReturnHandle(c, kNullScriptHandle);
    }
    // Wrapping takes the raw pointer while the holder still owns the reference. If it fails, the
    // early return lets the holder release the object. Detaching before this test would leak it on
    // failure, and not detaching after success would release a reference the value counts on.
    ScriptObject* object = InterpWrapObject(kCreationInfoType, created.Get());
    if (object == nullptr) return ReturnHandle(c, kNullScriptHandle);
    // The value owns the reference from here on.
    (void)created.Detach();
    return ReturnHandle(c, ReferenceTable::Instance().Add(object));
}

NativeStatus IsNeverStored(InterpCallContext* c)
{
    const EntityCreationInfo* info = Info(c);
    if (info == nullptr) return NativeStatus::Error;
    return ReturnBool(c, (info->flags & EntityCreationInfo::kFlagNeverStored) != 0);
}

NativeStatus SetNeverStored(InterpCallContext* c)
{
    EntityCreationInfo* info = Info(c);
    if (info == nullptr) return NativeStatus::Error;
    // Nonzero sets the flag and zero clears it. Both branches touch only this flag's bits and keep
    // the others in the word, so flags must not simply be assigned.
    if (InterpArgWord(c, 2) != 0) {
        info->flags |= EntityCreationInfo::kFlagNeverStored;
    } else {
        info->flags &= ~EntityCreationInfo::kFlagNeverStored;
    }
    return ReturnFromNative(c);
}

NativeStatus MarkClientOnly(InterpCallContext* c)
{
    EntityCreationInfo* info = Info(c);
    if (info == nullptr) return NativeStatus::Error;
    // MarkKind81 takes no argument, so the script can ask for the mark here but not for its
    // removal.
    info->MarkKind81();
    return ReturnFromNative(c);
}

NativeStatus InstanceIdOf(InterpCallContext* c)
{
    const EntityCreationInfo* info = Info(c);
    return info == nullptr ? NativeStatus::Error : ReturnInt64(c, static_cast<std::int64_t>(info->instanceID));
}

NativeStatus SetInstanceId(InterpCallContext* c)
{
    EntityCreationInfo* info = Info(c);
    if (info == nullptr) return NativeStatus::Error;
    // As with SetRunTimeId, the id takes slots 2 and 3, high word first.
    info->instanceID = InterpArgBits64(c, 2);
    return ReturnFromNative(c);
}

NativeStatus PropertyCount(InterpCallContext* c)
{
    const EntityCreationInfo* info = Info(c);
    // Lets a script learn the size without making a collection value, as InitialPropertiesCopy
    // would.
    return info == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(info->initialProperties.Count()));
}

NativeStatus SetDataId(InterpCallContext* c)
{
    EntityCreationInfo* info = Info(c);
    if (info == nullptr) return NativeStatus::Error;
    info->dataID = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

NativeStatus InitialPropertiesCopy(InterpCallContext* c)
{
    const EntityCreationInfo* info = Info(c);
    return info == nullptr ? NativeStatus::Error : ReturnNewValue(c, kPropertyCollectionType, &info->initialProperties);
}

NativeStatus SetInitialProperties(InterpCallContext* c)
{
    EntityCreationInfo* info = Info(c);
    const PropertyCollection* properties = CollectionArg(c, 2);
    // A bad collection handle ends the call before Assign, so the info keeps the properties it
    // had.
    if (info == nullptr || properties == nullptr) return NativeStatus::Error;
    info->initialProperties.Assign(*properties);
    return ReturnFromNative(c);
}

// NewCreationInfo stands without Checked because it reads no slots. The other counts follow the
// slots read, with two for a 64-bit id, as in 61.2 and 94.6.
constexpr NativeRow kEntityDescRows[] = {
    {0x003D0001, Checked<1, DescId<&EntityDesc::RTIID>>},
    {0x003D0002, Checked<3, SetRunTimeId>},
    {0x003D0003, Checked<1, DescWord<&EntityDesc::TYPE>>},
    {0x003D0004, Checked<2, SetType>},
    {0x003D0005, Checked<1, DescWord<&EntityDesc::PDID>>},
    {0x003D0006, Checked<2, SetFlag>},
    {0x003D0007, Checked<1, FlagOf>},
    {0x003D0008, Checked<1, PlacementFrame>},
    {0x003D0009, Checked<1, Scale>},
    {0x003D000A, Checked<1, PropertiesCopy>},
    {0x003D000B, Checked<2, CollectAll>},
    {0x003D000C, Checked<2, CollectInherited>},
    {0x003D000D, Checked<2, SetProperties>},
    {0x003D000E, Checked<1, RunTimeText<0>>},
    {0x003D000F, Checked<1, DescId<&EntityDesc::WBID>>},
    {0x003D0010, Checked<1, RunTimeText<1>>},
    {0x003D0011, Checked<2, LookupText>},
    {0x003D0012, Checked<2, LookupText>},
    {0x003D0013, Checked<1, DescWord<&EntityDesc::extraWord>>},
    {0x003D0014, Checked<1, IsWorldBuilder>},
    {0x005E0001, NewCreationInfo},
    {0x005E0002, Checked<1, IsNeverStored>},
    {0x005E0003, Checked<2, SetNeverStored>},
    {0x005E0004, Checked<1, MarkClientOnly>},
    {0x005E0005, Checked<1, InstanceIdOf>},
    {0x005E0006, Checked<3, SetInstanceId>},
    {0x005E0007, Checked<1, PropertyCount>},
    {0x005E0008, Checked<2, SetDataId>},
    {0x005E0009, Checked<1, InitialPropertiesCopy>},
    {0x005E000A, Checked<2, SetInitialProperties>},
};

} // namespace entity_desc_natives

// Hands out a view of the static table, not a copy.
std::span<const NativeRow> EntityDescNativeRows() { return entity_desc_natives::kEntityDescRows; }

// Only type 61 is contributed by value here. Type 94 values are made by InterpWrapObject around a
// reference, so what they need from this function is the registration of their class.
void RegisterEntityDescValueType()
{
    ContributeEngineValueType(MakeByValueDescriptor<EntityDesc>(entity_desc_natives::kEntityDescType));
    // Creation infos made by scripts are saved with the script's state under their class.
    RegisterScriptPersistentClass(EntityCreationInfo::ClassId);
}

} // namespace interp_natives
