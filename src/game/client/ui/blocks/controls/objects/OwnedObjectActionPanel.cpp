/*
 * Keeps the id of one object, read from a property of the local player, and derives the panel's
 * visibility and its button's state from it. A property change and the game notice both run the
 * same two steps: the permission is asked of the script and stored, then the display is set from
 * what was stored. Attaching to the player can start from the constructor or from the login
 * notice, and the stored player id keeps the two from listening twice.
 */
#include "game/client/ui/blocks/controls/objects/OwnedObjectActionPanel.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

InstanceID OwnedObjectOf(const PropertyValue& value)
{
    std::uint64_t id = kInvalidEntityInstanceID;
    if (value.GetType() != PropertyType::InstanceID || !value.GetInstanceID(id)) return kInvalidEntityInstanceID;
    return id;
}

OwnedObjectActionPanel::OwnedObjectActionPanel(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // Made in the world, no login follows: it takes the player at once.
    if (GetLocalPlayerEntity() != nullptr) OnPlayerAttached();
}

OwnedObjectActionPanel::~OwnedObjectActionPanel()
{
    // The player is found again by id instead of through a kept pointer, so one that the lookup no
    // longer knows is skipped.
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) EntityProperties::RemoveAllListeners(player, this);
}

void OwnedObjectActionPanel::RecvNotice_LoginFinished()
{
    OnPlayerAttached();
}

void OwnedObjectActionPanel::OnPlayerAttached()
{
    // A repeated call for the same player adds no second listener; the subscription and refresh
    // below still run.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && player->instanceID != m_player) {
        m_player = player->instanceID;
        EntityProperties::AddListener(player, kOwnedObjectProperty, this, true);
        SubscribeToPlayerPresence(*this, player);
    }
    ECM_Game51::Subscribe(ECM_Game51::kId_1000027B, this);
    RefreshDisplay();
}

void OwnedObjectActionPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (WorldEntity* entity = FromNoticeEntity(source)) EntityProperties::RemoveAllListeners(entity, this);
}

void OwnedObjectActionPanel::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnOwnedObjectChanged(true, value);
}

void OwnedObjectActionPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnOwnedObjectChanged(true, newValue);
}

void OwnedObjectActionPanel::OnOwnedObjectChanged(bool changed, const PropertyValue& value)
{
    if (!changed || value.GetPropertyID() != kOwnedObjectProperty) return;
    // A value of another type yields the invalid id, which withdraws the permission and hides the
    // panel in the calls below. The permission must come first because RefreshDisplay reads the
    // stored flag and does not ask the script itself.
    m_objectId = OwnedObjectOf(value);
    RefreshPermission();
    RefreshDisplay();
}

void OwnedObjectActionPanel::RefreshPermission()
{
    // Without an object there is nothing to ask about, so the script is not called.
    if (m_objectId == kInvalidEntityInstanceID) {
        m_actionAllowed = false;
        return;
    }
    bool allowed = false, second = false, third = false;
    if (InvokeScript_07A6_0033(m_objectId, allowed, second, third)) m_actionAllowed = allowed;
}

void OwnedObjectActionPanel::RefreshDisplay()
{
    if (m_objectId == kInvalidEntityInstanceID) {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    if (UIElement* button = FindChildElement(this, kActionButton))
        button->SetState(m_actionAllowed ? kAllowedState : kRefusedState);
}

void OwnedObjectActionPanel::RecvNotice_1000027B(std::uint64_t, std::int32_t)
{
    LogNoticeHeard("OwnedObjectActionPanel", *this, "the roster's flags notice");
    RefreshPermission();
    RefreshDisplay();
}

int OwnedObjectActionPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kPressed && message.targetId == kActionButton && m_objectId != kInvalidEntityInstanceID)
        InvokeScript_07A6_0035();
    return UIElement_Type14::HandleMessage(message);
}
