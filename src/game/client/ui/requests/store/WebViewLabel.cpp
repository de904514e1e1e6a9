/*
 * Follows one integer of the local player and turns it into the label's text. This attachment,
 * kept in m_entityId, is separate from the player watching of the base link, yet both deliver to
 * the same property callbacks, which therefore sort by property id. AttachToEntity shows the
 * current value and then listens; later changes pass through OnValue to ShowValue.
 */
#include "game/client/ui/requests/store/WebViewLabel.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

WebViewLabel::WebViewLabel(LayoutDesc* layout, const ElementDesc& desc) : StoreLinkElement(layout, desc)
{
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) AttachToEntity(player);
}

WebViewLabel::~WebViewLabel()
{
    DetachFromEntity();
}

void WebViewLabel::RecvNotice_LoginFinished()
{
    AttachToEntity(GetLocalPlayerEntity());
}

void WebViewLabel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // Looks the entity up again by id, since the notice may concern another entity or ours may
    // already be gone.
    WorldEntity* entity = GetEntityByInstanceID(m_entityId);
    if (entity != nullptr && source == AsNoticeEntity(entity)) DetachFromEntity();
}

void WebViewLabel::AttachToEntity(WorldEntity* entity)
{
    // A login notice for the player already attached changes nothing, which avoids a second
    // listener; a null entity leaves the present attachment alone.
    if (entity == nullptr || entity->instanceID == m_entityId) return;
    DetachFromEntity();
    m_entityId = entity->instanceID;
    PropertyValue value;
    std::int32_t shown = 0;
    // A missing value or one that is not an integer counts as 0, which hides the label.
    if (!EntityProperties::Inq(entity, kShownValue, value) || !value.GetInt(shown)) shown = 0;
    ShowValue(shown);
    EntityProperties::AddListener(entity, kShownValue, this, false);
    SubscribeToPlayerPresence(*this, entity);
}

void WebViewLabel::DetachFromEntity()
{
    if (m_entityId == kInvalidEntityInstanceID) return;
    if (WorldEntity* entity = GetEntityByInstanceID(m_entityId)) {
        EntityProperties::RemoveListener(entity, kShownValue, this);
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    }
    // Cleared even when the entity was not found, so that a later attach starts afresh.
    m_entityId = kInvalidEntityInstanceID;
}

// The link's own observed values (the store's player values, its world property) still refresh
// the link.
void WebViewLabel::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    if (value.GetPropertyID() == kShownValue)
        OnValue(owner, value);
    else
        StoreLinkElement::OnPropertyAdded(owner, value);
}

void WebViewLabel::OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == kShownValue)
        OnValue(owner, newValue);
    else
        StoreLinkElement::OnPropertyChanged(owner, oldValue, newValue);
}

void WebViewLabel::OnPropertyRemoved(void* owner, const PropertyValue& value)
{
    if (value.GetPropertyID() != kShownValue) StoreLinkElement::OnPropertyRemoved(owner, value);
}

void WebViewLabel::OnValue(void* owner, const PropertyValue& value)
{
    auto* entity = static_cast<WorldEntity*>(owner);
    std::int32_t shown = 0;
    // Values of other entities or of another type are ignored and leave the present text standing.
    if (entity == nullptr || !IsLocalPlayer(entity) || value.GetPropertyID() != kShownValue ||
        value.GetType() != PropertyType::Int || !value.GetInt(shown))
        return;
    ShowValue(shown);
}

void WebViewLabel::ShowValue(std::int32_t value)
{
    if (value == 0) {
        SetVisible(false);
        return;
    }
    // The base may turn this into a hide while the store is unavailable; the text is still set
    // below.
    SetVisible(true);
    StringInfo text;
    text.SetTokenAndTable(InvokeScript_09E7_000C() ? kOnToken : kOffToken, kTextTable);
    text.SetVariableStringInfo(kNameVariable, InvokeScript_0194_0005(value));
    SetTextContent(text);
}
