/*
 * Keeps a set of toggle buttons in step with the local player and combines the checked ones into a
 * filter mask. The child update reads the button list and attaches to the player, or waits for the
 * login notice. Value changes, clicks and the allowed mask then lead to Refresh, which works out a
 * reason for each button and tells the enclosing panel when it is done.
 */
#include "game/client/ui/requests/mask/MaskFilterPanel.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/requests/mask/MaskChoicePanel.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// Buttons that need another button checked first: the masks a row applies to and the mask of the
// button that must be checked.
struct MaskRequirement {
    std::uint32_t appliesTo;
    std::uint32_t required;
};
// Rows that share a bit with a button's mask are alternatives, so one met requirement is enough.
// Mask 0x40 is in all four rows and needs one of 0x1, 0x2, 0x4 or 0x800; mask 0x400 is only in the
// first and needs 0x1.
constexpr MaskRequirement kMaskRequirements[] = {{0x7F0, 0x1}, {0x3C0, 0x2}, {0x3C0, 0x4}, {0x1F0, 0x800}};

} // namespace

MaskFilterPanel::~MaskFilterPanel()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    Detach();
}

void MaskFilterPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    PropertyValue list(kButtonList);
    // Without a button list the panel neither attaches to the player nor waits for the login.
    if (!GetProperty(kButtonList, list)) return;
    requestui::ReadMaskPairs(list, kButtonId, kButtonMask, m_buttons);
    if (WorldEntity* player = GetLocalPlayerEntity())
        Attach(player);
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void MaskFilterPanel::RecvNotice_LoginFinished()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    if (WorldEntity* player = GetLocalPlayerEntity()) Attach(player);
}

void MaskFilterPanel::Attach(WorldEntity* player)
{
    // A repeated call for the same player must not subscribe twice. Another player replaces the
    // old one, whose subscriptions are dropped first.
    if (player == nullptr || m_player == player->instanceID) return;
    Detach();
    m_player = player->instanceID;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    EntityProperties::AddListener(player, kCurrentSelection, this, false);
    EntityProperties::AddListener(player, kRefreshValue, this, false);
    ECM_Game45::SubscribeToSource(AsNoticeEntity(player), ECM_Game45::kId_10000448, this);
}

void MaskFilterPanel::Detach()
{
    if (m_player == 0) return;
    // The player is kept by id and looked up again, because the entity may be gone by now; then
    // only the id is cleared.
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) {
        if (Listener* self = dynamic_cast<Listener*>(this)) self->StopListening(AsNoticeEntity(player));
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
        EntityProperties::RemoveAllListeners(player, this);
    }
    m_player = 0;
}

void MaskFilterPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetEntityByInstanceID(m_player);
    if (player != nullptr && source == AsNoticeEntity(player)) Detach();
}

void MaskFilterPanel::RecvNotice_10000448(Entity*, std::int32_t allowed)
{
    // 0 means no limit to ButtonReason, not that every mask is barred.
    m_allowed = static_cast<std::uint32_t>(allowed);
    Refresh();
}

void MaskFilterPanel::OnValue(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kCurrentSelection)
        ResetToCurrent();
    else if (value.GetPropertyID() == kRefreshValue)
        Refresh();
}

int MaskFilterPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kClickedMessage)
        for (const auto& pair : m_buttons)
            if (pair.first == message.targetId) {
                // One click can change what the other buttons need, so all of them are refreshed.
                Refresh();
                break;
            }
    return UIElement::HandleMessage(message);
}

void MaskFilterPanel::ApplyMask(std::uint32_t flags)
{
    // All toggles are set before the refresh, because the reason for one button depends on which
    // others are checked.
    for (const auto& [id, mask] : m_buttons)
        if (UIElement* button = FindDescendant(id)) SetElementToggleState(button, (flags & mask) != 0);
    Refresh();
}

void MaskFilterPanel::ResetToCurrent()
{
    std::int32_t current = 0;
    InvokeScript_0C3D_000F(current);
    std::uint32_t flags = static_cast<std::uint32_t>(current);
    // The two defaults differ in 0x1 and 0x20: 0x9E5 has both and 0x9C4 neither. ButtonReason bars
    // 0x1 when this same script answers false.
    if (flags == 0) flags = InvokeScript_0A52_000D() ? kDefaultMaskWithOption : kDefaultMask;
    ApplyMask(flags);
}

std::uint32_t MaskFilterPanel::GetCheckedMask() const
{
    return CheckedMaskOf(this, m_buttons);
}

std::uint32_t MaskFilterPanel::GetAllMasks() const
{
    std::uint32_t all = 0;
    for (const auto& pair : m_buttons) all |= pair.second;
    return all;
}

bool MaskFilterPanel::IsMaskChecked(std::uint32_t mask) const
{
    // Looks for a button with exactly this mask. A disabled button still counts here if it is
    // checked, unlike in GetCheckedMask.
    for (const auto& [id, bits] : m_buttons)
        if (bits == mask) {
            UIElement* button = FindDescendant(id);
            return button != nullptr && GetElementToggleState(button);
        }
    return false;
}

// The checks run in a fixed order and the first that fails gives the reason: rank or flag, then
// the requirement table, the option and last the allowed mask.
std::uint32_t MaskFilterPanel::ButtonReason(std::uint32_t mask, bool flagByte) const
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return 0;
    if ((mask & requestui::kGroup2) != 0) {
        const std::uint32_t rank = InvokeScript_019D_0010(player);
        // A higher rank bars more of the low bits: rank 3 bars 0x10 and 0x20 but still leaves 0x40
        // and 0x80.
        if ((rank > 1 && (mask & 0x10) != 0) || (rank > 2 && (mask & 0x20) != 0) || (rank > 3 && (mask & 0x40) != 0) ||
            (rank > 6 && (mask & 0x80) != 0))
            return kRankReason;
    } else if ((mask & 0xF) != 0 && !flagByte) {
        return kNoFlagReason;
    }
    bool applies = false, passes = false;
    for (const MaskRequirement& row : kMaskRequirements) {
        if ((row.appliesTo & mask) == 0) continue;
        applies = true;
        if (IsMaskChecked(row.required)) {
            passes = true;
            break;
        }
    }
    if (applies && !passes) return (mask & requestui::kGroup3) != 0 ? kGroup3Reason : kRequirementReason;
    if ((mask & 0x1) != 0 && !InvokeScript_0A52_000D()) return kOptionReason;
    if (m_allowed != 0 && (m_allowed & mask) == 0) return kNotAllowedReason;
    return 0;
}

void MaskFilterPanel::Refresh()
{
    StringInfo general;
    bool flagByte = true;
    // When the script answers false, its one general text goes to every button; otherwise each
    // button gets a reason of its own, or an empty one.
    const bool perButton = InvokeScript_0C3D_000D(general, flagByte);
    for (const auto& [id, mask] : m_buttons) {
        UIElement* button = FindDescendant(id);
        if (button == nullptr) continue;
        StringInfo reason = general;
        if (perButton) {
            const std::uint32_t token = ButtonReason(mask, flagByte);
            reason = token != 0 ? requestui::ReasonText(token) : StringInfo();
        }
        SetElementDisabledReason(button, reason);
        // A button with a reason to show is left as it is; for the others the tooltip of the face
        // child is set again.
        if (reason.Resolve(true, false) && !reason.GetText(false).IsEmpty()) continue;
        if (UIElement* face = requestui::FirstChildOfClass(button, 9)) {
            StringInfo own;
            if (face->GetStringInfoProperty(kOwnTooltip, own))
                SetElementTooltip(face, own);
            else if (!face->GetTooltipText().IsEmpty())
                SetElementTooltip(face, face->GetTooltipText());
        }
    }
    // Sent after the loop, so that a panel which answers by reading the mask finds all buttons up
    // to date.
    SendMessage(kRefreshedMessage, 0, 0);
}
