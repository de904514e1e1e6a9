/*
 * Keeps one display element bound to the entity in m_entity and clears both when the panel closes.
 * Role notices enter through RecvRoleNotice and end in Open or CloseInfo, while the close button
 * and the close-window notice go through SetState(false) and leave m_entity alone. The alignment
 * line runs apart from this: it is filled at construction if a local player exists, otherwise at
 * login.
 */
#include "game/client/ui/controlled/panels/gmEntityInfoPanel.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/records/panels/EntityBoundPanel.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

gmEntityInfoPanel::gmEntityInfoPanel(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmEntityInfoPanel", kLayoutKey, kRoot, 0)
{
    SubscribeRole(ControlledRole::InfoOpen);
    SubscribeRole(ControlledRole::InfoClose);
    if (GetRoot() == nullptr) return;
    // Without a local player there is no alignment to read yet, so the fill waits for the login
    // notice. That handler unsubscribes before filling, so it runs once.
    if (GetLocalPlayerEntity() != nullptr)
        SetAlignmentLine();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void gmEntityInfoPanel::RecvNotice_LoginFinished()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    SetAlignmentLine();
}

void gmEntityInfoPanel::SetAlignmentLine()
{
    UIElement* line = Child(kAlignment);
    if (line == nullptr) return;
    const std::int64_t code = alignmentCode != nullptr ? alignmentCode() : GetEntityAlignmentCode(GetLocalPlayerEntity());
    StringInfo text;
    // Code 1 writes a default-constructed StringInfo to the line; another code, such as 0 or 2,
    // writes the token's text.
    if (code != 1) text.SetTokenAndTable(kAlignmentToken, kAlignmentTable);
    SetElementText(line, text);
}

void gmEntityInfoPanel::Open(InstanceID entity)
{
    if (GetRoot() == nullptr) return;
    m_entity = entity;
    if (UIElement* display = Child(kDisplay))
        if (auto* bound = dynamic_cast<EntityBoundPanel*>(display)) bound->SetBoundId(entity);
    WatchRange(entity);
    ShowFor(entity);
}

void gmEntityInfoPanel::OnClose()
{
    if (UIElement* display = Child(kDisplay))
        if (auto* bound = dynamic_cast<EntityBoundPanel*>(display)) bound->SetBoundId(kInvalidEntityInstanceID);
    m_entity = kInvalidEntityInstanceID;
}

void gmEntityInfoPanel::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // Element id 0 passes as well as kRoot, so a notice that names no element also hides this
    // panel.
    if (GetRoot() == nullptr || (elementId != 0 && static_cast<UIElementID>(elementId) != kRoot)) return;
    if (IsShown()) SetState(false);
}

int gmEntityInfoPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kClick && message.targetId == kCloseButton) {
        if (IsShown()) SetState(false);
        return 2;
    }
    return ScriptPanelHandler::HandleMessage(message);
}

void gmEntityInfoPanel::RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments)
{
    if (role == ControlledRole::InfoOpen)
        Open(arguments.entity);
    else if (role == ControlledRole::InfoClose)
        CloseInfo();
}
