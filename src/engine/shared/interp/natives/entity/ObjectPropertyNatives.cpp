// Natives of class 169: properties of the object a handle names (read from the property object
// of an object made from a data id, read and written on the engine object bound to any other
// script object), of the world and of an entity found by its instance id, and the property
// watches of an entity's game component, the entity's own and place sources reached directly
// and its game component's script events; the world override table writes (3760.4, 3760.5)
// and the reserved owner word (69.1, 69.2).
//
// A handle that names no object is status 3; every other failure (unknown ID, another value
// type, a missing entity or service) is a false result or nothing, with reference arguments
// keeping their value word. Typed writes store nothing when the property is of another value
// type: writing its empty value instead would erase what the entity holds.
#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/interp/InterpDataPackage.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/entity/OwnerProperties.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/property/ScriptObjectProperties.h"
#include "engine/shared/interp/property/ScriptPropertyServices.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace interp_natives {

namespace object_property_natives {

namespace kinds = property_kinds;

bool Resolves(InterpCallContext* c, std::uint32_t slot)
{
    return ReferenceTable::Instance().Lookup(InterpArgHandle(c, slot)) != nullptr;
}

// --- Typed reads through a reference (slots 3-4) ---------------------------------------------

template <class Kind, class T, bool (*Get)(ScriptHandle, PropertyID, T&)> NativeStatus ReadTyped(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    const ScriptHandle handle = InterpArgHandle(c, 1);
    const PropertyID id = InterpArgWord(c, 2);
    return ReadIntoReference<Kind>(c, 3, [&](typename Kind::Type& value) {
        T read{};
        if (!Get(handle, id, read)) return false;
        value = static_cast<typename Kind::Type>(read);
        return true;
    });
}

// Reads into the value object of slot 3 (its payload type must be the one named).
template <class T, std::uint32_t TypeId, bool (*Get)(ScriptHandle, PropertyID, T&)>
NativeStatus ReadIntoObject(InterpCallContext* c)
{
    T* target = ResolveArgumentHandleAs<T>(c, 3, TypeId);
    if (!Resolves(c, 1) || target == nullptr) return NativeStatus::Error;
    T read{};
    const bool ok = Get(InterpArgHandle(c, 1), InterpArgWord(c, 2), read);
    if (ok) *target = read;
    return ReturnBool(c, ok);
}

bool GetText(ScriptHandle handle, PropertyID id, RefWString& out)
{
    PropertyValue value;
    return ScriptObjectGetProperty(handle, id, value) && value.GetType() == PropertyType::String && value.GetText(out);
}

NativeStatus ReadTextIntoString(InterpCallContext* c)
{
    RefWString* target = ResolveStringArg(c, 3);
    if (!Resolves(c, 1) || target == nullptr) return NativeStatus::Error;
    RefWString text;
    const bool ok = GetText(InterpArgHandle(c, 1), InterpArgWord(c, 2), text);
    if (ok) *target = text;
    return ReturnBool(c, ok);
}

// 169.4: the whole value, whatever its type.
NativeStatus ReadWholeValue(InterpCallContext* c)
{
    PropertyValue* target = ResolvePropertyValueArg(c, 3);
    if (!Resolves(c, 1) || target == nullptr) return NativeStatus::Error;
    PropertyValue read;
    const bool ok = ScriptObjectGetProperty(InterpArgHandle(c, 1), InterpArgWord(c, 2), read);
    if (ok) *target = read;
    return ReturnBool(c, ok);
}

// --- Typed writes ---------------------------------------------------------------------------

template <class Kind, class T, bool (*Set)(ScriptHandle, PropertyID, T)> NativeStatus WriteTyped(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    Set(InterpArgHandle(c, 1), InterpArgWord(c, 2), static_cast<T>(Kind::Arg(c, 3)));
    return ReturnFromNative(c);
}

template <class T, std::uint32_t TypeId, bool (*Set)(ScriptHandle, PropertyID, const T&)>
NativeStatus WriteFromObject(InterpCallContext* c)
{
    const T* source = ResolveArgumentHandleAs<T>(c, 3, TypeId);
    if (!Resolves(c, 1) || source == nullptr) return NativeStatus::Error;
    Set(InterpArgHandle(c, 1), InterpArgWord(c, 2), *source);
    return ReturnFromNative(c);
}

// The engine object bound to the handle's script object; null for objects made from a data id
// (read-only) and for anything else.
void* BoundEngineObject(ScriptHandle handle)
{
    const ScriptObject* o = ReferenceTable::Instance().Lookup(handle);
    if (o == nullptr || o->descriptor != nullptr || (o->flags & ReferenceTable::kFlagFromDataId) != 0) return nullptr;
    return o->payload;
}

bool SetOnBoundObject(ScriptHandle handle, const PropertyValue& value)
{
    void* entity = BoundEngineObject(handle);
    ScriptPropertyServices* services = GetScriptPropertyServices();
    return entity != nullptr && services != nullptr && value.IsBound() && services->SetEntityProperty(entity, value);
}

NativeStatus WriteTextFromString(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 3);
    if (!Resolves(c, 1) || text == nullptr) return NativeStatus::Error;
    PropertyValue value;
    if (value.InitForProperty(InterpArgWord(c, 2)) && value.GetType() == PropertyType::String && value.SetText(*text))
        SetOnBoundObject(InterpArgHandle(c, 1), value);
    return ReturnFromNative(c);
}

// 169.5: slot 2 a property value object (an entry without an object passes none).
NativeStatus WriteWholeValue(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    if (const PropertyValue* value = ResolvePropertyValueArg(c, 2)) SetOnBoundObject(InterpArgHandle(c, 1), *value);
    return ReturnFromNative(c);
}

// 169.6: every value of a property collection.
NativeStatus WriteCollection(InterpCallContext* c)
{
    const auto* values = ResolveArgumentHandleAs<PropertyCollection>(c, 2, kPropertyCollectionType);
    if (!Resolves(c, 1) || values == nullptr) return NativeStatus::Error;
    ScriptObjectSetProperties(InterpArgHandle(c, 1), *values);
    return ReturnFromNative(c);
}

// --- Identity and presence ------------------------------------------------------------------

NativeStatus DataIdOf(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(DataIdOfHandle(InterpArgHandle(c, 1))));
}

NativeStatus HasProperty(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    return ReturnBool(c, ScriptObjectHasProperty(InterpArgHandle(c, 1), InterpArgWord(c, 2)));
}

// The engine entity bound to the handle's script object; null for objects made from a data id.
WorldEntity* BoundEntity(InterpCallContext* c) { return static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1)); }

// 169.3: remove the property from the engine object.
NativeStatus RemoveProperty(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    WorldEntity* entity = BoundEntity(c);
    return ReturnBool(c, entity != nullptr && EntityProperties::Remove(entity, InterpArgWord(c, 2)));
}

// 169.7: the property object's value, or the engine object's first property source's.
NativeStatus ReadFirstSource(InterpCallContext* c)
{
    PropertyValue* target = ResolvePropertyValueArg(c, 3);
    if (!Resolves(c, 1) || target == nullptr) return NativeStatus::Error;
    const PropertyID id = InterpArgWord(c, 2);
    WorldEntity* entity = BoundEntity(c);
    PropertyValue read;
    const bool ok = entity != nullptr ? EntityProperties::InqFromFirstSource(entity, id, read)
                                      : ScriptObjectGetProperty(InterpArgHandle(c, 1), id, read);
    if (ok) *target = read;
    return ReturnBool(c, ok);
}

// 169.8: every property of the engine object's first source into a collection.
NativeStatus CollectFirstSourceNative(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    auto* target = ResolveArgumentHandleAs<PropertyCollection>(c, 2, kPropertyCollectionType);
    WorldEntity* entity = BoundEntity(c);
    if (target == nullptr || entity == nullptr) return ReturnBool(c, false);
    PropertyCollection read;
    const bool ok = EntityProperties::CollectFirstSource(entity, read);
    if (ok) target->Assign(read);
    return ReturnBool(c, ok);
}

// 169.69: the game component listens to the property.
NativeStatus ListenWithGameComponent(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    WorldEntity* entity = BoundEntity(c);
    GameComponent* component = entity != nullptr ? FindGameComponent(entity) : nullptr;
    return ReturnBool(c, component != nullptr &&
                             EntityProperties::AddListener(entity, InterpArgWord(c, 2), component, false));
}

// The property source a component of the bound engine object answers through; null for objects
// made from a data id and for an entity without that component.
PropertySource* BoundComponentSource(InterpCallContext* c, std::uint32_t componentType)
{
    WorldEntity* entity = BoundEntity(c);
    EntityComponent* component = entity != nullptr ? entity->GetComponent(componentType) : nullptr;
    return component != nullptr ? component->GetPropertySource() : nullptr;
}

// 169.9: the entity's own source (component 24) takes the object's values, a whole collection
// or a single value; an entry without an object passes none.
NativeStatus StoreInEntitySource(InterpCallContext* c)
{
    if (!Resolves(c, 1) || !Resolves(c, 2)) return NativeStatus::Error;
    PropertySource* source = BoundComponentSource(c, 24);
    if (source == nullptr) return ReturnBool(c, false);
    if (const auto* values = ResolveArgumentHandleAs<PropertyCollection>(c, 2, kPropertyCollectionType))
        return ReturnBool(c, source->SetAll(*values));
    if (const PropertyValue* value = ResolvePropertyValueArg(c, 2))
        return ReturnBool(c, value->IsBound() && source->Set(*value));
    return ReturnBool(c, false);
}

// 169.10: what the entity has because of where it is (component 26) read into the object: the
// value of the property a value object is bound to, or every such property into a collection.
NativeStatus ReadFromVolumeSource(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    auto* values = ResolveArgumentHandleAs<PropertyCollection>(c, 2, kPropertyCollectionType);
    PropertyValue* value = values == nullptr ? ResolvePropertyValueArg(c, 2) : nullptr;
    if (values == nullptr && value == nullptr) return NativeStatus::Error;
    PropertySource* source = BoundComponentSource(c, 26);
    if (source == nullptr) return ReturnBool(c, false);
    if (values != nullptr) {
        PropertyCollection read;
        const bool ok = source->GetAll(read);
        if (ok) values->Assign(read);
        return ReturnBool(c, ok);
    }
    if (!value->IsBound()) return ReturnBool(c, false);
    PropertyValue read;
    const bool ok = source->Inq(value->GetPropertyID(), read);
    if (ok) *value = read;
    return ReturnBool(c, ok);
}

// 169.68: the entity's game component runs its script event `word` with the saved-state blob's
// bytes as the event's package (-1 passes none). Objects made from a data id have no component.
NativeStatus RunEntityScriptEvent(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    InterfaceHolder<InterpDataPackage> package;
    if (InterpArgHandle(c, 3) != kNullScriptHandle) {
        auto* blob = ResolveArgumentHandleAs<ScriptStateBlob>(c, 3, kStateBlobType);
        if (blob == nullptr) return NativeStatus::Error;
        package.Attach(MakePackageFromScriptBlob(*blob));
        if (package.Get() == nullptr) return NativeStatus::Error;
    }
    WorldEntity* entity = BoundEntity(c);
    if (GameComponent* component = entity != nullptr ? FindGameComponent(entity) : nullptr)
        component->ScheduleScriptEvent(InterpArgWord(c, 2), package.Get(), 0.0);
    return ReturnFromNative(c);
}

// 169.73: the kind-4 source's flag for the property.
NativeStatus OwnPropertyFlag(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    return ReturnBool(c, ScriptObjectHasOwnProperty(InterpArgHandle(c, 1), InterpArgWord(c, 2)));
}

// --- Account properties: slot 1 the owner key as a script string --------------------------

inline constexpr std::uint32_t kAccountSourceKind = 7;

template <std::uint32_t kScope> NativeStatus AccountInq(InterpCallContext* c)
{
    const RefWString* key = ResolveStringArg(c, 1);
    PropertyValue* target = ResolvePropertyValueArg(c, 3);
    if (key == nullptr || target == nullptr) return NativeStatus::Error;
    PropertyValue probe;
    if (!probe.InitForProperty(InterpArgWord(c, 2)) || probe.GetSourceKind() != kAccountSourceKind)
        return ReturnBool(c, false);
    PropertyValue read;
    const bool ok = AccountProperties::Inq(RefString::FromWideAnsi(key->CStr()), InterpArgWord(c, 2), read, kScope);
    if (ok) *target = read;
    return ReturnBool(c, ok);
}

template <std::uint32_t kScope> NativeStatus AccountSet(InterpCallContext* c)
{
    const RefWString* key = ResolveStringArg(c, 1);
    const PropertyValue* value = ResolvePropertyValueArg(c, 2);
    if (key == nullptr || value == nullptr) return NativeStatus::Error;
    return ReturnBool(c, AccountProperties::Set(RefString::FromWideAnsi(key->CStr()), *value, kScope));
}

// 169.25: the account store with the caller's flag, for account properties only.
NativeStatus AccountStoreFlagged(InterpCallContext* c)
{
    const RefWString* key = ResolveStringArg(c, 1);
    const PropertyValue* value = ResolvePropertyValueArg(c, 2);
    if (key == nullptr || value == nullptr) return NativeStatus::Error;
    if (!value->IsBound() || value->GetSourceKind() != kAccountSourceKind) return ReturnBool(c, false);
    return ReturnBool(c, AccountProperties::Set(RefString::FromWideAnsi(key->CStr()), *value, InterpArgWord(c, 3)));
}

// 169.26: slot 2 the property id, slot 3 the flag.
NativeStatus AccountMarkFlagged(InterpCallContext* c)
{
    const RefWString* key = ResolveStringArg(c, 1);
    if (key == nullptr) return NativeStatus::Error;
    return ReturnBool(c, AccountProperties::MarkFlagged(RefString::FromWideAnsi(key->CStr()), InterpArgWord(c, 2),
                                                        InterpArgWord(c, 3)));
}

// --- World properties as they concern an entity: slot 1 the entity's handle --------------

NativeStatus WorldSetForEntity(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    const ScriptHandle valueHandle = InterpArgHandle(c, 2);
    const PropertyValue* value = ResolvePropertyValueArg(c, 2);
    if (value == nullptr && valueHandle != kNullScriptHandle && ReferenceTable::Instance().Lookup(valueHandle) == nullptr)
        return NativeStatus::Error;
    WorldEntity* entity = BoundEntity(c);
    return ReturnBool(c, entity != nullptr && value != nullptr && WorldProperties::SetForEntity(entity, *value));
}

NativeStatus WorldSetForEntityById(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    WorldEntity* entity = BoundEntity(c);
    return ReturnBool(c, entity != nullptr && WorldProperties::SetForEntityById(entity, InterpArgWord(c, 2)));
}

// 169.72: slot 1 a property value; its text, or the empty text.
NativeStatus DescribeValue(InterpCallContext* c)
{
    const PropertyValue* value = ResolvePropertyValueArg(c, 1);
    if (value == nullptr) return NativeStatus::Error;
    RefWString text;
    if (!value->Describe(text)) text = RefWString();
    return ReturnNewString(c, text);
}

// --- Positions: slot 1 position, slot 2 PropertyID, slot 3 property value object ----------

template <bool (*Inq)(const Position&, PropertyID, PropertyValue&)> NativeStatus ReadAtPosition(InterpCallContext* c)
{
    const auto* position = ResolveArgumentHandleAs<Position>(c, 1, kPositionType);
    PropertyValue* target = ResolvePropertyValueArg(c, 3);
    if (position == nullptr || target == nullptr) return NativeStatus::Error;
    PropertyValue read;
    const bool ok = Inq(*position, InterpArgWord(c, 2), read);
    if (ok) *target = read;
    return ReturnBool(c, ok);
}

// --- World and entities by instance id ------------------------------------------------------

NativeStatus WorldSet(InterpCallContext* c)
{
    const PropertyValue* value = ResolvePropertyValueArg(c, 1);
    if (value == nullptr) return NativeStatus::Error;
    return ReturnBool(c, WorldPropertyAccess::Get().set(*value));
}

NativeStatus WorldInq(InterpCallContext* c)
{
    PropertyValue* target = ResolvePropertyValueArg(c, 2);
    if (target == nullptr) return NativeStatus::Error;
    PropertyValue read;
    const bool ok = WorldPropertyAccess::Get().inq(InterpArgWord(c, 1), read);
    if (ok) *target = read;
    return ReturnBool(c, ok);
}

NativeStatus WorldRemove(InterpCallContext* c)
{
    WorldPropertyAccess::Get().remove(InterpArgWord(c, 1));
    return ReturnFromNative(c);
}

// 169.15: slots 1-2 instance id, slot 3 property value object.
NativeStatus SetOnInstance(InterpCallContext* c)
{
    const PropertyValue* value = ResolvePropertyValueArg(c, 3);
    if (value == nullptr) return NativeStatus::Error;
    WorldEntity* entity = GetEntityByInstanceID(InterpArgBits64(c, 1));
    return ReturnBool(c, entity != nullptr && EntityProperties::Set(entity, *value));
}

// 169.16: slots 1-2 instance id, slot 3 PropertyID, slot 4 property value object.
NativeStatus InqOnInstance(InterpCallContext* c)
{
    PropertyValue* target = ResolvePropertyValueArg(c, 4);
    if (target == nullptr) return NativeStatus::Error;
    WorldEntity* entity = GetEntityByInstanceID(InterpArgBits64(c, 1));
    PropertyValue read;
    const bool ok = entity != nullptr && EntityProperties::Inq(entity, InterpArgWord(c, 3), read);
    if (ok) *target = read;
    return ReturnBool(c, ok);
}

// --- Property watches of the game component -------------------------------------------------

// The game component of the entity in slot 1; resolved tells whether the handle named an object.
GameComponent* WatchingComponent(InterpCallContext* c, bool& resolved)
{
    resolved = Resolves(c, 1);
    auto* entity = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1));
    return entity != nullptr ? FindGameComponent(entity) : nullptr;
}

template <bool (*Op)(GameComponent&, InterpCallContext*)> NativeStatus Watch(InterpCallContext* c)
{
    bool resolved = false;
    GameComponent* component = WatchingComponent(c, resolved);
    if (!resolved) return NativeStatus::Error;
    return ReturnBool(c, component != nullptr && Op(*component, c));
}

bool WatchOne(GameComponent& g, InterpCallContext* c)
{
    return g.WatchProperty(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgWord(c, 4));
}
bool WatchThree(GameComponent& g, InterpCallContext* c)
{
    return g.WatchProperty(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgWord(c, 4), InterpArgWord(c, 5),
                           InterpArgWord(c, 6));
}
bool UnwatchOne(GameComponent& g, InterpCallContext* c)
{
    return g.UnwatchProperty(InterpArgWord(c, 2), InterpArgWord(c, 3));
}
bool UnwatchThree(GameComponent& g, InterpCallContext* c)
{
    return g.UnwatchProperty(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgWord(c, 4), InterpArgWord(c, 5));
}
bool UnwatchAll(GameComponent& g, InterpCallContext* c)
{
    return g.UnwatchAllOfProperty(InterpArgWord(c, 2));
}

// --- The world override table ---------------------------------------------------------------

NativeStatus OverrideRemove(InterpCallContext* c)
{
    OwnerProperties::Remove(InterpArgWord(c, 1), InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

NativeStatus OverrideSet(InterpCallContext* c)
{
    const PropertyValue* value = ResolvePropertyValueArg(c, 2);
    if (value == nullptr) return NativeStatus::Error;
    OwnerProperties::Set(InterpArgWord(c, 1), *value);
    return ReturnFromNative(c);
}

NativeStatus ReservedOwnerWord(InterpCallContext* c)
{
    if (!Resolves(c, 1)) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(kReservedOwnerWord));
}

// Getters of the width the reference kinds take.
bool GetUIntAsEnum(ScriptHandle h, PropertyID id, std::uint32_t& out) { return ScriptObjectGetEnum(h, id, out); }
bool SetEnumWord(ScriptHandle h, PropertyID id, std::uint32_t v) { return ScriptObjectSetEnum(h, id, v); }

constexpr NativeRow kObjectPropertyRows[] = {
    {0x00A90001, Checked<1, DataIdOf>},
    {0x00A90002, Checked<2, HasProperty>},
    {0x00A90003, Checked<2, RemoveProperty>},
    {0x00A90004, Checked<3, ReadWholeValue>},
    {0x00A90007, Checked<3, ReadFirstSource>},
    {0x00A90008, Checked<2, CollectFirstSourceNative>},
    {0x00A90009, Checked<2, StoreInEntitySource>},
    {0x00A9000A, Checked<2, ReadFromVolumeSource>},
    {0x00A90044, Checked<3, RunEntityScriptEvent>},
    {0x00A90016, Checked<3, AccountInq<255>>},
    {0x00A90017, Checked<3, AccountInq<0>>},
    {0x00A90018, Checked<3, AccountInq<1>>},
    {0x00A9001B, Checked<2, AccountSet<255>>},
    {0x00A9001C, Checked<2, AccountSet<0>>},
    {0x00A9001D, Checked<2, AccountSet<1>>},
    {0x00A90019, Checked<3, AccountStoreFlagged>},
    {0x00A9001A, Checked<3, AccountMarkFlagged>},
    {0x00A90013, Checked<2, WorldSetForEntity>},
    {0x00A90014, Checked<2, WorldSetForEntityById>},
    {0x00A90048, Checked<1, DescribeValue>},
    {0x00A90045, Checked<2, ListenWithGameComponent>},
    {0x00A90049, Checked<2, OwnPropertyFlag>},
    {0x00A90005, Checked<2, WriteWholeValue>},
    {0x00A90006, Checked<2, WriteCollection>},
    {0x00A9000D, Checked<1, WorldSet>},
    {0x00A9000E, Checked<2, WorldInq>},
    {0x00A9000F, Checked<3, SetOnInstance>},
    {0x00A90010, Checked<4, InqOnInstance>},
    {0x00A90011, Checked<3, ReadAtPosition<ScriptInqPositionProperty>>},
    {0x00A90012, Checked<3, ReadAtPosition<ScriptInqTerrainProperty>>},
    {0x00A90015, Checked<3, ReadAtPosition<ScriptInqLandblockRecordProperty>>},
    {0x00A9001E, Checked<4, ReadTyped<kinds::Bool, bool, ScriptObjectGetBool>>},
    {0x00A9001F, Checked<4, ReadTyped<kinds::Int, std::int32_t, ScriptObjectGetInt>>},
    {0x00A90020, Checked<4, ReadTyped<kinds::Int64, std::int64_t, ScriptObjectGetInt64>>},
    {0x00A90021, Checked<4, ReadTyped<kinds::Float, float, ScriptObjectGetFloat>>},
    {0x00A90022, Checked<3, ReadIntoObject<Vec3, kVec3Type, ScriptObjectGetVector3>>},
    {0x00A90023, Checked<3, ReadIntoObject<Color, kColorType, ScriptObjectGetColor>>},
    {0x00A90024, Checked<3, ReadTextIntoString>},
    {0x00A90025, Checked<3, ReadIntoObject<StringInfo, kStringInfoType, ScriptObjectGetStringInfo>>},
    {0x00A90026, Checked<4, ReadTyped<kinds::UInt, std::uint32_t, GetUIntAsEnum>>},
    {0x00A90027, Checked<4, ReadTyped<kinds::UInt, std::uint32_t, ScriptObjectGetUInt>>},
    {0x00A90028, Checked<4, ReadTyped<kinds::Bits64, std::uint64_t, ScriptObjectGetInstanceID>>},
    {0x00A90029, Checked<3, ReadIntoObject<Position, kPositionType, ScriptObjectGetPosition>>},
    {0x00A9002A, Checked<4, ReadTyped<kinds::Time, double, ScriptObjectGetTime>>},
    {0x00A9002B, Checked<4, ReadTyped<kinds::UInt, std::uint32_t, ScriptObjectGetBitfield32>>},
    {0x00A9002C, Checked<4, ReadTyped<kinds::Bits64, std::uint64_t, ScriptObjectGetBitfield64>>},
    {0x00A9002D, Checked<3, WriteTyped<kinds::Bool, bool, ScriptObjectSetBool>>},
    {0x00A9002E, Checked<3, WriteTyped<kinds::Int, std::int32_t, ScriptObjectSetInt>>},
    {0x00A9002F, Checked<4, WriteTyped<kinds::Int64, std::int64_t, ScriptObjectSetInt64>>},
    {0x00A90030, Checked<3, WriteTyped<kinds::Float, float, ScriptObjectSetFloat>>},
    {0x00A90031, Checked<3, WriteFromObject<Vec3, kVec3Type, ScriptObjectSetVector3>>},
    {0x00A90032, Checked<3, WriteFromObject<Color, kColorType, ScriptObjectSetColor>>},
    {0x00A90033, Checked<3, WriteTextFromString>},
    {0x00A90034, Checked<3, WriteFromObject<StringInfo, kStringInfoType, ScriptObjectSetStringInfo>>},
    {0x00A90035, Checked<3, WriteTyped<kinds::UInt, std::uint32_t, SetEnumWord>>},
    {0x00A90036, Checked<3, WriteTyped<kinds::UInt, std::uint32_t, ScriptObjectSetUInt>>},
    {0x00A90037, Checked<4, WriteTyped<kinds::Bits64, std::uint64_t, ScriptObjectSetInstanceID>>},
    {0x00A90038, Checked<3, WriteFromObject<Position, kPositionType, ScriptObjectSetPosition>>},
    {0x00A90039, Checked<4, WriteTyped<kinds::Time, double, ScriptObjectSetTime>>},
    {0x00A9003A, Checked<3, WriteTyped<kinds::UInt, std::uint32_t, ScriptObjectSetBitfield32>>},
    {0x00A9003B, Checked<4, WriteTyped<kinds::Bits64, std::uint64_t, ScriptObjectSetBitfield64>>},
    {0x00A9003C, Checked<3, ReadIntoObject<BitSet, kBitSetType, ScriptObjectGetBitSet>>},
    {0x00A9003D, Checked<3, WriteFromObject<BitSet, kBitSetType, ScriptObjectSetBitSet>>},
    {0x00A9003F, Checked<4, Watch<WatchOne>>},
    {0x00A90040, Checked<3, Watch<UnwatchOne>>},
    {0x00A90041, Checked<6, Watch<WatchThree>>},
    {0x00A90042, Checked<5, Watch<UnwatchThree>>},
    {0x00A90046, Checked<1, WorldRemove>},
    {0x00A90047, Checked<2, Watch<UnwatchAll>>},
    {0x0EB00004, Checked<2, OverrideSet>},
    {0x0EB00005, Checked<2, OverrideRemove>},
    {0x00450001, Checked<1, ReservedOwnerWord>},
    {0x00450002, Checked<1, ReservedOwnerWord>},
};

} // namespace object_property_natives

std::span<const NativeRow> ObjectPropertyNativeRows() { return object_property_natives::kObjectPropertyRows; }

} // namespace interp_natives
