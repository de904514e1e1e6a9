/*
 * Shows the bar only while a property of the local player, picked by the layout, is true and the
 * player's mode is not the hidden one. OnPlayerAvailable moves the mode listener to the player it
 * is given and keeps that player's id in m_watched. Adding, changing or removing the mode then
 * runs UpdateBarVisibility again.
 */
#include "game/client/ui/elements/shortcuts/ConditionalShortcutBar.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"

ConditionalShortcutBar::ConditionalShortcutBar(LayoutDesc* layout, const ElementDesc& desc) : ShortcutBar(layout, desc)
{
}

ConditionalShortcutBar::~ConditionalShortcutBar()
{
    // By id, so a player that went is never touched.
    if (WorldEntity* player = GetEntityByInstanceID(m_watched)) EntityProperties::RemoveAllListeners(player, this);
}

void ConditionalShortcutBar::OnPlayerAvailable(WorldEntity* player)
{
    if (player != nullptr && m_watched != player->instanceID) {
        // The old listener has to go before m_watched is overwritten, since that id is the only
        // way back to the old entity.
        if (WorldEntity* old = GetEntityByInstanceID(m_watched)) EntityProperties::RemoveAllListeners(old, this);
        m_watched = player->instanceID;
        EntityProperties::AddListener(player, kPlayerMode, this, false);
    }
    ShortcutBar::OnPlayerAvailable(player);
}

void ConditionalShortcutBar::UpdateBarVisibility()
{
    if (!ApplyBaseVisibility()) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    bool shown = false;
    std::uint32_t named = 0;
    // The bar's own property holds the id of the player property to read. If the layout names
    // none, shown stays false and the bar is hidden.
    if (GetEnumProperty(kShowProperty, named)) EntityProperties::InqBoolWithClassFallback(player, named, shown);
    PropertyValue mode;
    std::uint32_t modeValue = 0;
    // A player with no mode, or with one that is not an enum, counts as not hidden.
    const bool hiddenMode = EntityProperties::Inq(player, kPlayerMode, mode) && mode.GetEnum(modeValue) &&
                            modeValue == kHiddenMode;
    const bool visible = IsVisible() && shown && !hiddenMode &&
                         CurrentShortcutBarServices().playerCheck(player);
    UIElement_Type14::SetVisible(visible);
}

void ConditionalShortcutBar::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kPlayerMode) UpdateBarVisibility();
}

void ConditionalShortcutBar::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == kPlayerMode) UpdateBarVisibility();
}

void ConditionalShortcutBar::OnPropertyRemoved(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kPlayerMode) UpdateBarVisibility();
}
