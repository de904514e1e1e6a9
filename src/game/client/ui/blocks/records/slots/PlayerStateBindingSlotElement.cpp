#include "game/client/ui/blocks/records/slots/PlayerStateBindingSlotElement.h"

#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"

void PlayerStateBindingSlotElement::Assign(DID id)
{
    if (Player() == nullptr) return;
    GetInfoBlockServices().AssignPlayerStateEntry(id, GetSlotKey());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlayerStateBindingSlotElement 0x%08X: assigns record 0x%08X through the player-state scripts\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(id));
}

void PlayerStateBindingSlotElement::Unassign(DID id)
{
    if (Player() == nullptr) return;
    GetInfoBlockServices().UnassignPlayerStateEntry(id);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlayerStateBindingSlotElement 0x%08X: unassigns record 0x%08X through the player-state scripts\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(id));
}

void PlayerStateBindingSlotElement::OnEntityAttached(WorldEntity* player)
{
    BindingSlotElement::OnEntityAttached(player);
    if (player == nullptr) return;
    EntityProperties::AddListener(player, kWatchedA, this, false);
    EntityProperties::AddListener(player, kWatchedB, this, false);
    EntityProperties::AddListener(player, kWatchedC, this, true);
}

void PlayerStateBindingSlotElement::RefreshForPlayer(WorldEntity*)
{
    Refresh();
}

void PlayerStateBindingSlotElement::RefreshProperties()
{
    ++m_propertyRefreshes;
    UpdateText();
    if (InfoBlockSlotElement* entry = GetBoundEntry()) entry->Reread();
}

void PlayerStateBindingSlotElement::OnEntryRecordNotice()
{
    RefreshProperties();
    Refresh();
}

void PlayerStateBindingSlotElement::OnPlayerProperty(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id == kWatchedA || id == kWatchedB || id == kWatchedC) {
        RefreshProperties();
        return;
    }
    BindingSlotElement::OnPlayerProperty(value);
}
