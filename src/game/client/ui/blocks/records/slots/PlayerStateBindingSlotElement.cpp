/*
 * Routes binding changes through the shared services' player-state calls and keeps the slot's text
 * and bound entry current. Listeners are added when a player attaches; a change to one of the
 * three watched properties then arrives in OnPlayerProperty and ends in RefreshProperties. A
 * notice about the bound entry's record takes the same route and then calls Refresh as well.
 * Assign and Unassign do nothing without a player.
 */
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
    // Only the record id is passed here; the slot key that Assign sends is not needed.
    GetInfoBlockServices().UnassignPlayerStateEntry(id);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlayerStateBindingSlotElement 0x%08X: unassigns record 0x%08X through the player-state scripts\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(id));
}

void PlayerStateBindingSlotElement::OnEntityAttached(WorldEntity* player)
{
    // The base runs first and is called for a null player too; the listeners need a real one.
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

void PlayerStateBindingSlotElement::RefreshProperties(PropertyID changed)
{
    // Counts each call, whether or not a bound entry is there to reread.
    ++m_propertyRefreshes;
    UpdateText();
    InfoBlockSlotElement* entry = GetBoundEntry();
    if (entry != nullptr) entry->Reread();
    const unsigned slot = static_cast<unsigned>(GetElementID());
    const char* reread = entry != nullptr ? "its text and bound entry read again" : "its text read again";
    // The id only picks the log line: 0 and a property id cause the same work above.
    if (changed != 0)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "PlayerStateBindingSlotElement 0x%08X: the player's 0x%08X changed, %s\n", slot,
                         static_cast<unsigned>(changed), reread);
    else
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "PlayerStateBindingSlotElement 0x%08X: its entry's record changed, %s\n", slot, reread);
}

void PlayerStateBindingSlotElement::OnEntryRecordNotice()
{
    // Passes 0 because no player property changed.
    RefreshProperties(0);
    Refresh();
}

void PlayerStateBindingSlotElement::OnPlayerProperty(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    // Watched ids stop here, so the base handler sees only the others. A change of 0x100005D6
    // matches kWatchedB and becomes RefreshProperties(0x100005D6).
    if (id == kWatchedA || id == kWatchedB || id == kWatchedC) {
        RefreshProperties(id);
        return;
    }
    BindingSlotElement::OnPlayerProperty(value);
}
