#include "game/client/ui/blocks/slots/ItemSlotToggleElement.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"

namespace {

constexpr UIElementID kToggleChild = 0x100000FC;
constexpr PropertyID kHolderProperty = 0x1000056D;
constexpr std::uint32_t kToggleMessage = 53;
constexpr StateID kHeldLook = 7, kFreeLook = 11;

} // namespace

void ItemSlotToggleElement::UpdateChildren()
{
    ItemSlotDetailElement::UpdateChildren();
    m_toggle = FindChildElementOfClass(this, kToggleChild, 9);
}

bool ItemSlotToggleElement::IsHeldByPlayer() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    WorldEntity* item = ItemEntity();
    if (player == nullptr || item == nullptr) return false;
    PropertyValue value;
    std::uint64_t holder = 0;
    return EntityProperties::Inq(item, kHolderProperty, value) && value.GetInstanceID(holder) &&
           holder == player->instanceID;
}

void ItemSlotToggleElement::SetHeld(bool on)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    if (on)
        InvokeScript_01CE_000A(player, GetItemId());
    else
        InvokeScript_01CE_000B(player, GetItemId());
}

void ItemSlotToggleElement::RefreshHeld()
{
    WorldEntity* player = GetLocalPlayerEntity();
    WorldEntity* item = ItemEntity();
    if (player == nullptr || item == nullptr) return;
    PropertyValue value;
    std::uint64_t holder = 0;
    if (EntityProperties::Inq(item, kHolderProperty, value) && value.GetInstanceID(holder))
        SetHeld(holder == player->instanceID);
    else
        InvokeScript_01CE_000B(player, GetItemId());
    WatchHolder();
}

void ItemSlotToggleElement::WatchHolder()
{
    WorldEntity* item = ItemEntity();
    if (item == nullptr) return;
    EntityProperties::RemoveAllListeners(item, this);
    EntityProperties::AddListener(item, kHolderProperty, this, false);
}

int ItemSlotToggleElement::HandleMessage(UIMessage& message)
{
    if (message.type == kToggleMessage && m_toggle != nullptr && message.target == m_toggle)
        SetHeld(!IsHeldByPlayer());
    return ItemSlotDetailElement::HandleMessage(message);
}

void ItemSlotToggleElement::OnHolderChanged()
{
    const bool held = IsHeldByPlayer();
    if (m_toggle != nullptr) m_toggle->SetState(held ? kHeldLook : kFreeLook);
    ECM_Game15::SendNotice_10000003(GetItemId(), held);
}

void ItemSlotToggleElement::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    ItemSlotDetailElement::OnPropertyAdded(owner, value);
    if (value.GetPropertyID() == kHolderProperty) OnHolderChanged();
}

void ItemSlotToggleElement::OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    ItemSlotDetailElement::OnPropertyChanged(owner, oldValue, newValue);
    if (newValue.GetPropertyID() == kHolderProperty) OnHolderChanged();
}

void ItemSlotToggleElement::OnPropertyRemoved(void* owner, const PropertyValue& value)
{
    ItemSlotDetailElement::OnPropertyRemoved(owner, value);
    if (value.GetPropertyID() == kHolderProperty) OnHolderChanged();
}
