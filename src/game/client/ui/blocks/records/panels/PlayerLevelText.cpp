/*
 * Binds to the local player and shows that player's level as a number or as a record marker.
 * Attach is reached from the login notice and from UpdateChildren, whichever finds the player, and
 * may run repeatedly. After that, property callbacks lead to Refresh, which rereads the level from
 * the player. The player is held by id and looked up at each use, so no pointer to it is kept.
 */
#include "game/client/ui/blocks/records/panels/PlayerLevelText.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

// The level is the property of the game UI's single watch.
static_assert(PlayerLevelText::kLevel == gameui::kWatchSingle);

PlayerLevelText::PlayerLevelText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    SetVisible(false);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

PlayerLevelText::~PlayerLevelText()
{
    DetachAll();
    Unbind();
    StopListeningToAllEntities(this);
}

void PlayerLevelText::Unbind()
{
    // The listener is removed only while the player can still be found; the id is reset either
    // way, so a second call has nothing left to do.
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) EntityProperties::RemoveListener(player, kLevel, this);
    m_playerId = kInvalidEntityInstanceID;
}

void PlayerLevelText::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // Made after the login finished, the text would otherwise wait for a notice that came before it.
    if (GetLocalPlayerEntity() != nullptr) Attach();
}

void PlayerLevelText::RecvNotice_LoginFinished()
{
    Attach();
}

bool PlayerLevelText::Attach()
{
    // The children are looked up again on each call, before the player is tested, so a later
    // Attach picks up children that did not exist earlier.
    m_numberText = AsTextElement(FindDescendant(kNumberText));
    m_recordMarker = FindDescendant(kRecordMarker);
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    SetVisible(true);
    // Guards against watching the same player twice; a different player first loses the old
    // listener.
    if (player->instanceID != m_playerId) {
        Unbind();
        m_playerId = player->instanceID;
        gameui::WatchSingle(static_cast<ECM_Physics*>(this));
    }
    Refresh();
    return true;
}

void PlayerLevelText::Refresh()
{
    WorldEntity* player = GetEntityByInstanceID(m_playerId);
    PropertyValue value;
    std::uint32_t level = 0;
    // With no player or no readable level, the display stays as it is.
    if (player == nullptr || !EntityProperties::Inq(player, kLevel, value) || !value.GetEnum(level)) return;
    if (m_numberText != nullptr) m_numberText->SetTextContent(NumberText(level));
    if (m_recordMarker == nullptr) return;
    DID record = InvalidDID;
    const bool found = GetRecordPanelServices().FindLevelRecord(level, record) && record != InvalidDID;
    DataID held;
    // An invalid DataID replaces the old record when the level has none, so the hidden marker does
    // not keep a stale one.
    held.did = found ? record : InvalidDID;
    m_recordMarker->SetDataIDProperty(kMarkerRecord, held);
    if (m_numberText != nullptr) m_numberText->SetVisible(!found);
    m_recordMarker->SetVisible(found);
}

StringInfo PlayerLevelText::NumberText(std::uint32_t level)
{
    StringInfo text;
    text.SetTokenAndTable(kNumberToken, kNumberTable);
    // Widened before the addition: level 0 shows 1, and 4294967295 shows 4294967296 instead of
    // wrapping to 0.
    text.SetIntVariable(kNumberVariable, std::int64_t{level} + 1);
    return text;
}

void PlayerLevelText::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kLevel) Refresh();
}

void PlayerLevelText::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == kLevel) Refresh();
}

void PlayerLevelText::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetEntityByInstanceID(m_playerId);
    // Notices about other entities are ignored; the test has to come before Unbind, which resets
    // the id it relies on.
    if (player == nullptr || source != AsNoticeEntity(player)) return;
    Unbind();
    DetachAll();
}
