/*
 * Turns a click on one particular button into a script call on the player's selected target. The
 * constructor, or failing that UpdateChildren, finds the table row for the element's class, and
 * HandleMessage works from that row. A class without a row behaves like the plain base element.
 */
#include "game/client/ui/character/sheet/TargetActionButton.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/character/sheet/PanelActionScripts.h"

namespace {

constexpr std::uint32_t kTargetPanels = 0x10035;

// Values follow the field order of TargetAction. Only 0x10000183 may act without a selected
// target, and only 0x10000182 has a panel kind of its own.
constexpr TargetAction kActions[] = {
    {0x10000182, 0x100022B4, 0x00FD0062, false, false, 0x10000008},
    {0x10000183, 0x100022B2, 0x00FD0061, true, false, kTargetPanels},
    {0x100000C5, 0x10000FC7, 0x00FD0029, false, false, kTargetPanels},
    {0x100000C7, 0x10000FEC, 0x00FD002D, false, false, kTargetPanels},
    {0x100000C8, 0x10000FE8, 0x00FD002A, false, false, kTargetPanels},
    {0x100000C9, 0x10000FE4, 0x00FD002B, false, false, kTargetPanels},
    {0x100000CA, 0x10000FEA, 0x00FD002F, false, false, kTargetPanels},
    {0x100000CB, 0x10000FE6, 0x00FD002C, false, false, kTargetPanels},
    {0x100000CC, 0x10000FEE, 0x00FD002E, false, false, kTargetPanels},
    {0x100000DD, 0x100010DF, 0x00FD003A, false, true, kTargetPanels},
    {0x100000DE, 0x100010FB, 0x00FD003B, false, false, kTargetPanels},
    {0x100000E3, 0x10001151, 0x00FD003D, false, false, kTargetPanels},
    {0x100000FE, 0x100013B1, 0x00FD0045, false, false, kTargetPanels},
    {0x1000011C, 0x10001893, 0x00FD004C, false, false, kTargetPanels},
    {0x1000017E, 0x100021DD, 0x00FD005E, false, false, kTargetPanels},
    {0x10000199, 0x100025C0, 0x00FD006B, false, false, kTargetPanels},
};

} // namespace

std::span<const TargetAction> TargetActionButton::Actions()
{
    return kActions;
}

const TargetAction* TargetActionButton::FindAction(std::uint32_t classId)
{
    for (const TargetAction& action : kActions)
        if (action.classId == classId) return &action;
    return nullptr;
}

TargetActionButton::TargetActionButton(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc), m_action(FindAction(desc.type))
{
    // If the described type has no row, the panel kind stays unset here and UpdateChildren tries
    // again with the class number.
    if (m_action != nullptr) SetEnumProperty(GetKindPropertyID(), m_action->panelKind);
}

void TargetActionButton::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // A layout that names the class through a fallback type is known by its class number only.
    if (m_action == nullptr && (m_action = FindAction(GetClassNumber())) != nullptr)
        SetEnumProperty(GetKindPropertyID(), m_action->panelKind);
}

int TargetActionButton::HandleMessage(UIMessage& message)
{
    // The message must name the row's button, so clicks with another target id just pass through
    // to the base.
    if (m_action != nullptr && message.type == kClickMessage && message.targetId == m_action->button) {
        if (WorldEntity* player = GetLocalPlayerEntity()) {
            InstanceID target = GetSelectedTargetOf(player);
            // With nothing selected, 0x10000183 puts the player's own id here. The other classes
            // keep the invalid id, and the next check drops the call.
            if (target == kInvalidEntityInstanceID && m_action->selfWithoutTarget) target = player->instanceID;
            if (target != kInvalidEntityInstanceID)
                GetPanelActionScripts().RunTargetAction(m_action->script, player, target, 0);
        }
    }
    // The base gets the message in every case, whether or not a script ran.
    return UIElement_Type14::HandleMessage(message);
}
