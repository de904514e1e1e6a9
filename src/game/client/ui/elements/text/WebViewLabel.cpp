/*
 * Shows a label for one integer property of the local player and hides it while that value is 0.
 * Attaching happens in the constructor when the player exists, otherwise at the login notice.
 * After that, property notices pass through OnValue to ShowValue. Only the entity's id is stored,
 * so the entity is looked up again at each use.
 */
#include "game/client/ui/elements/text/WebViewLabel.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/elements/base/GameElementConstruction.h"

WebViewLabel::WebViewLabel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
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
    WorldEntity* entity = GetEntityByInstanceID(m_entityId);
    if (entity != nullptr && source == AsNoticeEntity(entity)) DetachFromEntity();
}

void WebViewLabel::AttachToEntity(WorldEntity* entity)
{
    // Attaching again to the same entity does nothing, so its listener is not registered twice.
    if (entity == nullptr || entity->instanceID == m_entityId) return;
    DetachFromEntity();
    m_entityId = entity->instanceID;
    PropertyValue value;
    std::int32_t shown = 0;
    // The present value is shown at once; a missing or non-integer one counts as 0 and hides the
    // label.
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
    // The id is cleared even when the entity can no longer be found, so a later attach starts from
    // a clean state.
    m_entityId = kInvalidEntityInstanceID;
}

void WebViewLabel::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    OnValue(owner, value);
}

void WebViewLabel::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    OnValue(owner, newValue);
}

void WebViewLabel::OnValue(void* owner, const PropertyValue& value)
{
    auto* entity = static_cast<WorldEntity*>(owner);
    std::int32_t shown = 0;
    // Notices about other entities, other properties or other value types leave the label as it
    // is.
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
    SetVisible(true);
    StringInfo text;
    // A script's yes or no picks the sentence, and the text another script returns for the value
    // fills its name variable.
    text.SetTokenAndTable(InvokeScript_09E7_000C() ? kOnToken : kOffToken, kTextTable);
    text.SetVariableStringInfo(kNameVariable, InvokeScript_0194_0005(value));
    SetTextContent(text);
}
