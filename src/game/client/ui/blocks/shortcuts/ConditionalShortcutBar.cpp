/*
 * Runs a shortcut bar that is shown only while several conditions on the local player hold. Once
 * the player is available the bar subscribes to two of its notices: one starts watching a
 * companion's id and listens for changes of the player's mode, the other ends both for that same
 * id. These notices and the mode's property callbacks all lead to UpdateBarVisibility, which works
 * the answer out afresh.
 */
#include "game/client/ui/blocks/shortcuts/ConditionalShortcutBar.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

ConditionalShortcutBar::ConditionalShortcutBar(LayoutDesc* layout, const ElementDesc& desc) : ShortcutBar(layout, desc)
{
}

ConditionalShortcutBar::~ConditionalShortcutBar()
{
    // Both kinds of registration hold this object, so they are dropped before the base class is
    // torn down.
    ECM_Game09::DetachAll();
    StopListeningToAllEntities(this);
}

void ConditionalShortcutBar::OnPlayerAvailable(WorldEntity* player)
{
    // The remembered id keeps a repeated call for the same player from subscribing twice; the base
    // class is told every time.
    if (player != nullptr && m_player != player->instanceID) {
        m_player = player->instanceID;
        ECM_Game09::SubscribeToSource(AsNoticeEntity(player), ECM_Game09::kId_100000BF, this);
        ECM_Game09::SubscribeToSource(AsNoticeEntity(player), ECM_Game09::kId_10000086, this);
    }
    ShortcutBar::OnPlayerAvailable(player);
}

void ConditionalShortcutBar::RecvNotice_100000BF(Entity* source, std::uint64_t id)
{
    LogNoticeHeard("ConditionalShortcutBar", *this, "the player names an id");
    WorldEntity* entity = FromNoticeEntity(source);
    const ShortcutBarServices& services = CurrentShortcutBarServices();
    // The id counts only when the companion service confirms it for the entity that sent the
    // notice; otherwise the watched id stays as it is.
    if (entity == nullptr || id == kInvalidEntityInstanceID || services.companionOf == nullptr ||
        services.companionOf(entity) != id)
        return;
    m_watched = id;
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::AddListener(player, kPlayerMode, this, false);
    UpdateBarVisibility();
}

void ConditionalShortcutBar::RecvNotice_10000086(Entity*, std::uint64_t id)
{
    // Another companion's id is ignored. The first test keeps an invalid id from matching the
    // cleared m_watched.
    if (m_watched == kInvalidEntityInstanceID || id != m_watched) return;
    m_watched = kInvalidEntityInstanceID;
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveListener(player, kPlayerMode, this);
    UpdateBarVisibility();
}

void ConditionalShortcutBar::UpdateBarVisibility()
{
    if (!ApplyBaseVisibility()) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    bool shown = false;
    std::uint32_t named = 0;
    // Two steps: the bar's own property names a bool property, which is then read from the player.
    // If the bar names none, shown stays false and the bar is hidden.
    if (GetEnumProperty(kShowProperty, named)) EntityProperties::InqBoolWithClassFallback(player, named, shown);
    PropertyValue mode;
    std::uint32_t modeValue = 0;
    // A mode that is missing or is not an enumeration does not hide the bar.
    const bool hiddenMode = EntityProperties::Inq(player, kPlayerMode, mode) && mode.GetEnum(modeValue) &&
                            modeValue == kHiddenMode;
    // IsVisible() gives the state after ApplyBaseVisibility, so these conditions can hide the bar
    // but not show one that is hidden.
    const bool visible = IsVisible() && shown && !hiddenMode &&
                         CurrentShortcutBarServices().playerCheck(player);
    // Naming the class calls its version directly, without going through an override of
    // SetVisible.
    UIElement_Type14::SetVisible(visible);
}

// The three callbacks cover the mode appearing, changing and going away. They use the value only
// for its property id, since UpdateBarVisibility reads the mode from the player again.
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
