/*
 * Binds a script object to a world entity by instance id and serves its name, selection and
 * context menu. The watched property list drives both subscribing and unsubscribing, and a change
 * of the name property is passed on as the script event. Methods look the entity up again on each
 * call instead of keeping a pointer, so an entity that has gone gives an empty or false answer.
 */
#include "plugin/bindings/gameplay/ScriptEntity.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "plugin/bindings/gameplay/GameplayServices.h"

namespace {

constexpr PropertyID kEntityProperties[] = {kEntityNameProperty};

} // namespace

bool ReadEntityProperty32(WorldEntity* entity, PropertyID id, std::uint32_t& out)
{
    // The stored type picks the getter, and out is written only after that getter succeeds. An Int
    // keeps its bits: -1 comes out as 0xFFFFFFFF.
    if (entity == nullptr) return false;
    PropertyValue value;
    if (!EntityProperties::Inq(entity, id, value)) return false;
    std::int32_t number = 0;
    std::uint32_t word = 0;
    switch (value.GetType()) {
    case PropertyType::Int:
        if (!value.GetInt(number)) return false;
        out = static_cast<std::uint32_t>(number);
        return true;
    case PropertyType::Enum:
        if (!value.GetEnum(word)) return false;
        out = word;
        return true;
    case PropertyType::Bitfield32:
        if (!value.GetBitfield32(word)) return false;
        out = word;
        return true;
    default:
        return false;
    }
}

ScriptEntity::ScriptEntity(InstanceID id)
{
    SetInstanceID(id);
}

ScriptEntity::~ScriptEntity()
{
    // Virtual calls made during this destructor reach ScriptEntity's versions, not a derived
    // class's. A class that watches more properties must therefore unbind in its own destructor,
    // as PetNative does.
    SetInstanceID(kInvalidEntityInstanceID);
}

std::span<const PropertyID> ScriptEntity::WatchedProperties() const
{
    return kEntityProperties;
}

void ScriptEntity::SubscribeEntity(WorldEntity* entity)
{
    for (PropertyID id : WatchedProperties()) EntityProperties::AddListener(entity, id, this, false);
}

void ScriptEntity::UnsubscribeEntity(WorldEntity* entity)
{
    if (entity == nullptr) return;
    // The list must be the same one SubscribeEntity walked, or listeners pointing at this object
    // stay behind.
    for (PropertyID id : WatchedProperties()) EntityProperties::RemoveListener(entity, id, this);
}

void ScriptEntity::OnBoundPropertyChanged(PropertyID id)
{
    if (id == kEntityNameProperty) FireNameChanged();
}

RefWString ScriptEntity::GetName()
{
    RefWString name;
    WorldEntity* entity = GetBoundEntity();
    if (entity != nullptr) GetEntityNameText(name, entity);
    return name;
}

bool ScriptEntity::IsLocalPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The bound check keeps an unbound object, whose id is invalid, from matching a local id that
    // is invalid too.
    if (player == nullptr || !IsBound()) return false;
    InstanceID local = kInvalidEntityInstanceID;
    GetLocalPlayerID(local);
    return local == GetInstanceID();
}

bool ScriptEntity::Select()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Both the target and the player must exist. True means the selection was requested; the
    // result of SelectEntity is not reported.
    if (GetLiveEntityByInstanceID(GetInstanceID()) == nullptr || player == nullptr) return false;
    GetGameplayQueries().SelectEntity(player, GetInstanceID());
    return true;
}

void ScriptEntity::ShowContextMenu()
{
    WorldEntity* entity = GetBoundEntity();
    if (entity == nullptr) return;
    StringInfo name;
    GetEntityName(name, entity);
    GetGameplayQueries().ShowEntityContextMenu(GetInstanceID(), name);
}

void ScriptEntity::FireNameChanged() const
{
    static const RefString kEvent("NameChanged");
    FireEvent(kEvent);
}
