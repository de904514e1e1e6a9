/*
 * Shows an integer property of one entity as a badge, with a second integer feeding its tooltip.
 * Bind attaches listeners to the entity, their callbacks pass through StoreValue, and
 * UpdateTooltip and UpdateState then rebuild the display from the stored numbers. The entity is
 * kept by id and looked up again when needed, so its pointer is not held after it goes. Unbind
 * returns the badge to its empty, hidden state.
 */
#include "game/client/ui/blocks/entity/badges/EntityBadgeElement.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

EntityBadgeElement::EntityBadgeElement(LayoutDesc* layout, const ElementDesc& desc)
    : EntityBadgeElement(layout, desc, kStateTable, kFlaggedStateTable)
{
}

// Lets a derived badge read its states from other layout properties while sharing the rest of the
// set-up.
EntityBadgeElement::EntityBadgeElement(LayoutDesc* layout, const ElementDesc& desc, PropertyID stateTable,
                                       PropertyID flaggedTable)
    : UIElement_Type14(layout, desc)
{
    // A badge always wants its tooltip.
    SetFlags2(kF2Tooltip, true);
    // Subscribed for every badge; whether the badge follows the player is decided when the notice
    // arrives.
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    LoadStateTable(stateTable, m_stateTable);
    LoadStateTable(flaggedTable, m_flaggedStateTable);
}

EntityBadgeElement::~EntityBadgeElement()
{
    // The listeners go with the element, whether or not its entity is still live.
    RemovePropertyListeners();
    StopListeningToAllEntities(this);
}

void EntityBadgeElement::LoadStateTable(PropertyID id, std::map<std::int32_t, std::uint32_t>& table)
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (!GetProperty(id, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue record, key, state;
        if (!list.GetArrayElement(i, record) || record.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* fields = record.GetSubCollection();
        std::int32_t k = 0;
        std::uint32_t s = 0;
        if (fields == nullptr || !fields->Get(kKey, key) || key.GetType() != PropertyType::Int || !key.GetInt(k) ||
            !fields->Get(kState, state) || !ReadEnumeratedWord(state, s))
            continue;
        // A repeated key keeps the state of its last record. Records with a wrong type or a
        // missing field were skipped above and do not end the loading.
        table[k] = s;
    }
}

void EntityBadgeElement::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // Run once the element is whole, so that a twin's own tooltip wording is the one asked for.
    if (m_entityId != kInvalidEntityInstanceID || !IsPropertyTrue(kBindPlayer)) return;
    // Serves an element made when the player already exists; otherwise the login notice does the
    // binding. A badge that already has an entity keeps it.
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        Bind(player);
        UpdateTooltip();
        UpdateState();
    }
}

void EntityBadgeElement::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (IsPropertyTrue(kBindPlayer) && player != nullptr) Bind(player);
    UpdateTooltip();
    UpdateState();
}

void EntityBadgeElement::Bind(WorldEntity* entity)
{
    // Comes before the null test, so the listeners never sit on two entities at once and
    // Bind(nullptr) amounts to a plain unbind.
    Unbind();
    if (entity == nullptr) return;
    // Set before the listeners are added, so a callback that arrives during AddListener already
    // picks the tooltip and state table by the right entity.
    m_entityId = entity->instanceID;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    EntityProperties::AddListener(entity, kTooltipValue, this, true);
    EntityProperties::AddListener(entity, kBadgeValue, this, true);
}

void EntityBadgeElement::RemovePropertyListeners()
{
    if (m_entityId == kInvalidEntityInstanceID) return;
    if (WorldEntity* entity = GetEntityByInstanceID(m_entityId)) {
        EntityProperties::RemoveListener(entity, kBadgeValue, this);
        EntityProperties::RemoveListener(entity, kTooltipValue, this);
    }
}

void EntityBadgeElement::Unbind()
{
    if (m_entityId != kInvalidEntityInstanceID && GetLiveEntityByInstanceID(m_entityId) != nullptr) DetachAll();
    // An entity on its way out is no longer live but still holds the listeners: they go too.
    RemovePropertyListeners();
    // Cleared only after the removal above, which needs the id to find the entity.
    m_entityId = kInvalidEntityInstanceID;
    m_tooltipValue = 0;
    UpdateTooltip();
    UpdateState();
    // At 0 the refresh below clears the text and hides the element, so an unbound badge is not
    // seen.
    m_badgeValue = 0;
    UpdateTooltip();
    UpdateState();
}

void EntityBadgeElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* bound = GetEntityByInstanceID(m_entityId);
    // Notices from other entities are ignored; only the bound one leads to an unbind.
    if (bound != nullptr && source == AsNoticeEntity(bound)) Unbind();
}

void EntityBadgeElement::StoreValue(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id != kTooltipValue && id != kBadgeValue) return;
    std::int32_t number = 0;
    // A value that is not an integer counts as 0; for the badge value that hides the element
    // instead of leaving an outdated number on show.
    if (value.GetType() != PropertyType::Int || !value.GetInt(number)) number = 0;
    (id == kTooltipValue ? m_tooltipValue : m_badgeValue) = number;
    UpdateTooltip();
    UpdateState();
}

void EntityBadgeElement::OnPropertyAdded(void*, const PropertyValue& value)
{
    StoreValue(value);
}

void EntityBadgeElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    StoreValue(newValue);
}

void EntityBadgeElement::OnPropertyRemoved(void*, const PropertyValue& value)
{
    StoreValue(value);
}

void EntityBadgeElement::UpdateTooltip()
{
    if (m_badgeValue <= 0) {
        ClearText();
        return;
    }
    StringInfo text;
    // The wording comes from the game script, which gets both numbers and the flag of the entity's
    // id.
    InvokeScript_010E_0001(m_tooltipValue, m_badgeValue, InstanceIDHasFlag0(m_entityId), text);
    SetText(text);
}

void EntityBadgeElement::UpdateState()
{
    // The flag in the entity's id picks the table, so the same value can look different on flagged
    // and unflagged entities.
    const auto& table = InstanceIDHasFlag0(m_entityId) ? m_flaggedStateTable : m_stateTable;
    const auto it = table.find(m_badgeValue);
    // Keys match exactly, with no nearest value: if a table holds 1 and 3, a badge value of 2 gets
    // state 0 but is still visible, since visibility depends only on being above 0.
    SetState(it != table.end() ? it->second : 0);
    SetVisible(m_badgeValue > 0);
}
