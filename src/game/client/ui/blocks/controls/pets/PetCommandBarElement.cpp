/*
 * Turns presses on the pet buttons into script calls on the local player and shows the pet's mode
 * and toggle as the script reports them. Layout properties fill m_children with element ids, which
 * both the press lookup and the state refresh use. Two paths stay separate: the pet property
 * decides whether the bar is visible, while the player's notice, subscribed in WatchPlayer, leads
 * to RefreshState.
 */
#include "game/client/ui/blocks/controls/pets/PetCommandBarElement.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

PetCommandBarElement::PetCommandBarElement(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) WatchPlayer(player);
    SetVisible(false);
}

void PetCommandBarElement::ApplyProperty(const PropertyValue& value)
{
    // The base class goes first because UpdateVisibility reads the pet back through
    // GetInstanceIDProperty, not from the value passed in.
    UIElement_Type14::ApplyProperty(value);
    const PropertyID id = value.GetPropertyID();
    for (int child = 0; child < kChildCount; ++child) {
        if (id != kChildProperties[child]) continue;
        std::uint32_t word = 0;
        std::int32_t number = 0;
        // A child id may come as an enum or, except for kTarget and kToggle, as an integer. For
        // those two an integer leaves the old id in place.
        if (value.GetType() == PropertyType::Enum && value.GetEnum(word))
            m_children[child] = word;
        else if (child != kTarget && child != kToggle && value.GetInt(number))
            m_children[child] = static_cast<UIElementID>(number);
    }
    if (id == kPet) UpdateVisibility();
}

void PetCommandBarElement::UpdateVisibility()
{
    std::uint64_t pet = kInvalidEntityInstanceID;
    if (!GetInstanceIDProperty(kPet, pet)) pet = kInvalidEntityInstanceID;
    SetVisible(pet != kInvalidEntityInstanceID);
}

PetCommandBarElement::Child PetCommandBarElement::CommandFor(UIElementID id) const
{
    // The loop stops before kIndicator, so the indicator is never taken for a button. An id of 0
    // means the child has not been named; without the check, a press with target id 0 would match
    // it.
    for (int child = 0; child < kIndicator; ++child)
        if (m_children[child] != 0 && m_children[child] == id) return static_cast<Child>(child);
    return kChildCount;
}

int PetCommandBarElement::HandleMessage(UIMessage& message)
{
    if (message.type == kPressed) {
        WorldEntity* player = GetLocalPlayerEntity();
        const Child child = CommandFor(message.targetId);
        if (player != nullptr && child != kChildCount) RunCommand(child, player, message.target);
    }
    return UIElement_Type14::HandleMessage(message);
}

void PetCommandBarElement::RunCommand(Child child, WorldEntity* player, UIElement* pressed)
{
    switch (child) {
    case kTarget: {
        InstanceID target = kInvalidEntityInstanceID;
        InvokeEntityScript_00FE_0001(player, GetEntityTargetId(target, player));
        break;
    }
    case kCommandA: InvokeEntityScript_00FE_0002(player); break;
    case kCommandB: InvokeEntityScript_00FE_0003(player); break;
    case kToggle:
        // A missing pressed element counts as a toggle that is off, so 000D runs.
        if (pressed != nullptr && pressed->GetState() == kToggleOnState)
            InvokeEntityScript_00FE_000E(player);
        else
            InvokeEntityScript_00FE_000D(player);
        break;
    case kMode3: InvokeEntityScript_00FE_000C(player); break;
    case kMode1: InvokeEntityScript_00FE_000B(player); break;
    case kMode2: InvokeEntityScript_00FE_0009(player); break;
    default: break;
    }
}

void PetCommandBarElement::RefreshState()
{
    std::uint64_t pet = kInvalidEntityInstanceID;
    if (!GetInstanceIDProperty(kPet, pet)) pet = kInvalidEntityInstanceID;
    std::uint32_t mode = 0;
    std::uint8_t toggle = 0;
    // When the script fails, the indicator and the toggle keep what they last showed.
    if (!InvokeScript_00FE_000F(pet, mode, toggle)) return;
    if (UIElement* indicator = FindDescendant(m_children[kIndicator])) {
        // Mode 2, for example, marks the id held in m_children[kMode2]. A mode outside 1 to 3
        // leaves 0, so no button is named.
        UIElementID shown = 0;
        if (mode == 1) shown = m_children[kMode1];
        if (mode == 2) shown = m_children[kMode2];
        if (mode == 3) shown = m_children[kMode3];
        indicator->SetEnumProperty(kIndicatedButton, shown);
    }
    if (UIElement* button = FindDescendant(m_children[kToggle])) button->SetBoolProperty(kToggleOn, toggle != 0);
}

void PetCommandBarElement::RecvNotice_LoginFinished()
{
    WatchPlayer(GetLocalPlayerEntity());
}

void PetCommandBarElement::WatchPlayer(WorldEntity* player)
{
    // The constructor and the login notice can both bring the same player; the id check keeps the
    // second call from subscribing again.
    if (player == nullptr || player->instanceID == m_player) return;
    m_player = player->instanceID;
    ECM_Game09::SubscribeToSource(AsNoticeEntity(player), ECM_Game09::kId_10000034, this);
    SubscribeToPlayerPresence(*this, player);
}

void PetCommandBarElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
}

void PetCommandBarElement::RecvNotice_10000034(Entity*, std::uint64_t, std::int32_t)
{
    RefreshState();
}
