/*
 * Mirrors one bool property of the local player as the button's visual state. The constructor and
 * the login notice both try BindPlayer, which registers for the player's presence notice and
 * property changes; the three observer callbacks then set the state. Unbind undoes both
 * registrations and is reached from the removal notice, the destructor and a change of player.
 */
#include "game/client/ui/blocks/text/PropertyStateText.h"

#include "core/log/LogSystem.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

PropertyStateText::PropertyStateText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    SetEnumProperty(kClickActionProperty, kClickAction);
    SetBoolProperty(kToggleProperty, false);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game13::Subscribe(ECM_Game13::kId_100000E9, this);
    BindPlayer(GetLocalPlayerEntity());
}

PropertyStateText::~PropertyStateText()
{
    Unbind();
}

void PropertyStateText::RecvNotice_LoginFinished()
{
    BindPlayer(GetLocalPlayerEntity());
}

void PropertyStateText::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetEntityByInstanceID(m_playerId);
    // Compared with the bound player, so the removal of some other entity doesn't end the binding.
    if (player != nullptr && source == AsNoticeEntity(player)) Unbind();
}

void PropertyStateText::RecvNotice_100000E9(std::int32_t mode)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PropertyStateText 0x%08X: hears the game's mode notice %d\n",
                     static_cast<unsigned>(GetElementID()), static_cast<int>(mode));
}

void PropertyStateText::BindPlayer(WorldEntity* player)
{
    // A repeated login notice for the same player returns here, so nothing is registered twice.
    if (player == nullptr || player->instanceID == m_playerId) return;
    // Must come before the new id is stored, since Unbind finds the old player by m_playerId.
    Unbind();
    m_playerId = player->instanceID;
    SubscribeToPlayerPresence(*this, player);
    EntityProperties::AddListener(player, kWatched, this, true);
}

void PropertyStateText::Unbind()
{
    if (m_playerId == kInvalidEntityInstanceID) return;
    // When the id no longer leads to an entity there is nothing to unregister from, and just the
    // id is cleared.
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) {
        EntityProperties::RemoveListener(player, kWatched, this);
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    }
    m_playerId = kInvalidEntityInstanceID;
}

void PropertyStateText::ShowValue(const PropertyValue& value)
{
    bool on = false;
    // A value of another type counts as off, so it gives 11 just like false.
    SetState(value.GetType() == PropertyType::Bool && value.GetBool(on) && on ? kOnState : kOffState);
}

void PropertyStateText::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kWatched) ShowValue(value);
}

void PropertyStateText::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == kWatched) ShowValue(newValue);
}

void PropertyStateText::OnPropertyRemoved(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kWatched) SetState(kOffState);
}
