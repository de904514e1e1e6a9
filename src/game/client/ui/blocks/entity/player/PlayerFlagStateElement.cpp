/*
 * Mirrors one bool of the local player in the element's state and tooltip. UpdateChildren reads
 * the watched id and both state and text pairs from the element's own properties, then subscribes
 * at once or waits for the login notice. The property callbacks pass matching values to
 * OnFlagChanged, which stores the flag and has Refresh apply the pair for it.
 */
#include "game/client/ui/blocks/entity/player/PlayerFlagStateElement.h"

#include "core/log/LogSystem.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

PlayerFlagStateElement::~PlayerFlagStateElement()
{
    DetachAll();
    // The player is looked up afresh because no pointer to it is kept, and it may already be gone.
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveListener(player, m_watchedPropertyId, this);
}

void PlayerFlagStateElement::Subscribe(WorldEntity* player)
{
    if (player == nullptr) return;
    SubscribeToPlayerPresence(*this, player);
    // An id of 0 means the layout named no property, so only the presence subscription is made.
    if (m_watchedPropertyId != 0) EntityProperties::AddListener(player, m_watchedPropertyId, this, true);
}

void PlayerFlagStateElement::RecvNotice_LoginFinished()
{
    Subscribe(GetLocalPlayerEntity());
}

void PlayerFlagStateElement::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    std::uint32_t word = 0;
    // A missing property resets its member, so a second run keeps nothing from the first. The id
    // must be read before Subscribe, which registers the listener under it.
    m_watchedPropertyId = GetEnumProperty(kWatched, word) ? word : 0;
    m_stateWhenSet = GetEnumProperty(kStateWhenSet, word) ? word : 0;
    m_stateWhenClear = GetEnumProperty(kStateWhenClear, word) ? word : 0;
    if (!GetStringInfoProperty(kTextWhenSet, m_textWhenSet)) m_textWhenSet = StringInfo();
    if (!GetStringInfoProperty(kTextWhenClear, m_textWhenClear)) m_textWhenClear = StringInfo();
    if (WorldEntity* player = GetLocalPlayerEntity())
        Subscribe(player);
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void PlayerFlagStateElement::Refresh()
{
    SetState(m_flag ? m_stateWhenSet : m_stateWhenClear);
    const StringInfo& text = m_flag ? m_textWhenSet : m_textWhenClear;
    // Text that does not resolve leaves the previous tooltip in place, although the state has
    // already switched.
    if (text.Resolve(true, false)) SetText(text);
}

void PlayerFlagStateElement::OnFlagChanged(bool changed, const PropertyValue& value)
{
    if (!changed) return;
    bool on = false;
    // Only a bool can move the flag, but the refresh and the log line below run for a value of
    // another type too.
    if (value.GetType() == PropertyType::Bool && value.GetBool(on)) m_flag = on;
    Refresh();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlayerFlagStateElement 0x%08X: the player's flag 0x%08X is %s, its state 0x%08X\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_watchedPropertyId),
                     m_flag ? "on" : "off", static_cast<unsigned>(m_flag ? m_stateWhenSet : m_stateWhenClear));
}

void PlayerFlagStateElement::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == m_watchedPropertyId) OnFlagChanged(true, value);
}

void PlayerFlagStateElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == m_watchedPropertyId) OnFlagChanged(true, newValue);
}

void PlayerFlagStateElement::OnPropertyRemoved(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == m_watchedPropertyId) OnFlagChanged(true, value);
}
