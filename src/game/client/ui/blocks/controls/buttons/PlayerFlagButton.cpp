/*
 * Mirrors a bool of the local player into the visibility of another element and sends a request
 * when pressed. ApplyProperty stores the two layout ids, UpdateChildren starts listening or waits
 * for the login, and property notifications pass through OnWatchedValue to SetShown. The ids must
 * be applied before UpdateChildren, since the listener is registered for the watched id of that
 * moment.
 */
#include "game/client/ui/blocks/controls/buttons/PlayerFlagButton.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

PlayerFlagButton::PlayerFlagButton(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}

PlayerFlagButton::~PlayerFlagButton()
{
    // Looked up by id, because the entity may have gone before the button.
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) EntityProperties::RemoveAllListeners(player, this);
}

void PlayerFlagButton::ApplyProperty(const PropertyValue& value)
{
    UIElement_Button::ApplyProperty(value);
    std::uint32_t word = 0;
    // Values that are not enumerations are left to the base class alone.
    if (value.GetType() != PropertyType::Enum || !value.GetEnum(word)) return;
    if (value.GetPropertyID() == kWatchedProperty) m_watched = word;
    if (value.GetPropertyID() == kControlledElement) m_controlled = word;
}

bool PlayerFlagButton::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Button::DescribeProperties(out);
    DeclareElementProperties(out, {kControlledElement, kWatchedProperty});
    return base;
}

void PlayerFlagButton::UpdateChildren()
{
    UIElement_Button::UpdateChildren();
    if (WorldEntity* player = GetLocalPlayerEntity())
        ListenToPlayer(player);
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void PlayerFlagButton::ListenToPlayer(WorldEntity* player)
{
    m_player = player->instanceID;
    EntityProperties::AddListener(player, m_watched, this, true);
    SubscribeToPlayerPresence(*this, player);
}

void PlayerFlagButton::RecvNotice_LoginFinished()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    if (WorldEntity* player = GetLocalPlayerEntity()) ListenToPlayer(player);
}

void PlayerFlagButton::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* entity = GetEntityByInstanceID(m_player);
    // Other entities' notices are ignored, as is one that arrives when the bound id no longer
    // resolves.
    if (entity == nullptr || AsNoticeEntity(entity) != source) return;
    EntityProperties::RemoveAllListeners(entity, this);
    m_player = kInvalidEntityInstanceID;
}

void PlayerFlagButton::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnWatchedValue(value);
}

void PlayerFlagButton::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnWatchedValue(newValue);
}

void PlayerFlagButton::OnWatchedValue(const PropertyValue& value)
{
    bool on = false;
    // A value of another property or type reaches neither the controlled element nor the callback.
    if (value.GetPropertyID() != m_watched || value.GetType() != PropertyType::Bool || !value.GetBool(on)) return;
    SetShown(on);
}

void PlayerFlagButton::SetShown(bool on)
{
    // An id of 0 means no controlled element, yet the callback is still told, as it is when no
    // ancestor matches.
    if (m_controlled != 0)
        if (UIElement* element = FindAncestorByID(m_controlled)) element->SetVisible(on);
    if (m_callback != nullptr) m_callback->OnPlayerFlagShown(on);
}

PropertyValue PlayerFlagButton::PressedValue(WorldEntity* player) const
{
    PropertyValue value(m_watched);
    EntityProperties::InqWithClassFallback(player, m_watched, value);
    if (value.GetType() == PropertyType::Bool) value.SetBool(false);
    return value;
}

int PlayerFlagButton::HandleMessage(UIMessage& message)
{
    // Presses aimed at another element send no request, and every message still goes on to the
    // base class.
    if (message.type == kPressed && message.target == this) {
        // This only asks for the change; the element is hidden when the new value is reported back
        // through OnPropertyChanged.
        if (WorldEntity* player = GetLocalPlayerEntity()) RequestEntityPropertyChange(player, PressedValue(player));
    }
    return UIElement_Button::HandleMessage(message);
}
