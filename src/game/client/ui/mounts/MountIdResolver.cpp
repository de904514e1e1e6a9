/*
 * Turns changes of one watched int on the player into two object properties and the visibility of
 * one child. Attaching registers the listener, and added and changed values both run through
 * Resolve, which asks the mount scripts and then writes the results. The player's id is kept
 * beside the pointer, so the destructor looks the entity up instead of dereferencing a pointer
 * that may be stale.
 */
#include "game/client/ui/mounts/MountIdResolver.h"

#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/mounts/MountScripts.h"

bool SetEntityObjectProperty(WorldEntity* entity, PropertyID id, std::uint64_t value)
{
    if (entity == nullptr) return false;
    PropertyValue property(id);
    if (property.GetType() == PropertyType::Int64) property.SetInt64(static_cast<std::int64_t>(value));
    return EntityProperties::Set(entity, property, 0);
}

MountIdResolver::MountIdResolver(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    BindWatcher();
}

MountIdResolver::~MountIdResolver()
{
    UnbindWatcher();
    if (m_player != nullptr)
        if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) EntityProperties::RemoveAllListeners(player, this);
}

void MountIdResolver::OnEntityAttached(WorldEntity* player)
{
    m_player = player;
    m_playerId = player != nullptr ? player->instanceID : 0;
    EntityProperties::AddListener(player, kWatched, this, false);
}

void MountIdResolver::OnEntityDetached(WorldEntity* player)
{
    if (player != nullptr) EntityProperties::RemoveAllListeners(player, this);
    // Detaching some other entity leaves the remembered player in place.
    if (player == m_player) m_player = nullptr;
}

void MountIdResolver::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    Resolve(static_cast<WorldEntity*>(owner), value);
}

void MountIdResolver::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    Resolve(static_cast<WorldEntity*>(owner), newValue);
}

void MountIdResolver::Resolve(WorldEntity* entity, const PropertyValue& newValue)
{
    // A value of another type, or an Int that cannot be read, is resolved as 0. A negative one
    // returns before anything is written, so the properties and the child keep their last state.
    std::int32_t n = 0;
    if (newValue.GetType() == PropertyType::Int) {
        if (!newValue.GetInt(n)) n = 0;
        if (n < 0) return;
    }
    std::uint64_t first = 0, second = 0;
    GetMountScripts().ResolveMountIds(n, first, second);
    // Compared before first is cleared, since the cleared value would no longer match: 0x50 and
    // 0x50 give same = true, then 0 and 0x50 are written. A failed script gives 0 and 0, which
    // also counts as the same and shows the child.
    const bool same = first == second;
    if (same) first = 0;
    UIElement* child = FindDescendant(kSameChild);
    if (child != nullptr) child->SetVisible(same);
    SetEntityObjectProperty(entity, kFirst, first);
    SetEntityObjectProperty(entity, kSecond, second);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "MountIdResolver 0x%08X: the player's value %d gives the objects 0x%016llX and 0x%016llX, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<int>(n), static_cast<unsigned long long>(first),
                     static_cast<unsigned long long>(second),
                     child == nullptr ? "no child to show"
                     : same           ? "the same: its child shown"
                                      : "not the same: its child hidden");
}
