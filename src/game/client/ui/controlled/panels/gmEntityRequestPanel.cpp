/*
 * Shows the texts that scripts supply for a request value and reports an accepted request back to
 * them. RecvRoleNotice leads to Open, which stores the entity and value, fills the texts, watches
 * the range and shows the panel. The accept and decline clicks both end in Reset, whose close
 * clears the stored pair through OnClose. The current Scripts object is a file-level global shared
 * by all request panels.
 */
#include "game/client/ui/controlled/panels/gmEntityRequestPanel.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

gmEntityRequestPanel::Scripts g_defaultRequestScripts;
gmEntityRequestPanel::Scripts* g_requestScripts = &g_defaultRequestScripts;

std::int32_t RequestWord(std::uint32_t value)
{
    // The scripts take a signed word; the 32 bits are kept, so 0xFFFFFFFF is passed as -1.
    return static_cast<std::int32_t>(value);
}

} // namespace

StringInfo gmEntityRequestPanel::Scripts::Title(std::uint32_t value)
{
    return InvokeScript_08CC_0004(RequestWord(value));
}

StringInfo gmEntityRequestPanel::Scripts::Body(std::uint32_t value)
{
    return InvokeScript_08CC_0005(RequestWord(value));
}

StringInfo gmEntityRequestPanel::Scripts::Note(std::uint32_t value)
{
    return InvokeScript_08CC_0003(RequestWord(value));
}

StringInfo gmEntityRequestPanel::Scripts::Accept(std::uint32_t value)
{
    return InvokeScript_08CC_0007(RequestWord(value));
}

void gmEntityRequestPanel::Scripts::Accepted(std::uint32_t value, InstanceID entity)
{
    // The script takes the entity first, the reverse of this method's parameter order.
    InvokeScript_08CC_0008(entity, RequestWord(value));
}

bool gmEntityRequestPanel::HasBuiltInScripts() { return g_requestScripts == &g_defaultRequestScripts; }

void gmEntityRequestPanel::SetScripts(Scripts* scripts)
{
    g_requestScripts = scripts != nullptr ? scripts : &g_defaultRequestScripts;
}

gmEntityRequestPanel::gmEntityRequestPanel(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmEntityRequestPanel", kLayoutKey, kRoot, 0)
{
    SubscribeRole(ControlledRole::RequestOpen);
    const UIElementID ids[3] = {kTitle, kBody, kNote};
    for (int i = 0; i < 3; ++i) {
        m_texts[i] = Child(ids[i]);
        // Stops at the first missing text, leaving later pointers null. If kBody is missing,
        // m_texts[1], m_texts[2] and m_accept all stay null, so FillTexts can test the last text
        // alone to cover all three.
        if (m_texts[i] == nullptr) return;
    }
    m_accept = Child(kAccept, 9);
}

void gmEntityRequestPanel::Open(InstanceID entity, std::uint32_t value)
{
    // Resetting after the assignments below would wipe the new request, since OnClose clears
    // m_entity and m_value. An invalid entity skips the reset.
    if (entity != kInvalidEntityInstanceID) Reset();
    m_entity = entity;
    m_value = value;
    FillTexts(value);
    WatchRange(entity);
    ShowFor(entity);
}

void gmEntityRequestPanel::FillTexts(std::uint32_t value)
{
    if (GetRoot() == nullptr || m_texts[2] == nullptr || m_accept == nullptr) return;
    // Counts only fills that found their elements, not calls to Open.
    ++m_fills;
    SetElementText(m_texts[0], g_requestScripts->Title(value));
    SetElementText(m_texts[1], g_requestScripts->Body(value));
    SetElementText(m_texts[2], g_requestScripts->Note(value));
    SetElementText(m_accept, g_requestScripts->Accept(value));
}

void gmEntityRequestPanel::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (GetRoot() == nullptr || (elementId != 0 && static_cast<UIElementID>(elementId) != kRoot)) return;
    if (IsShown()) SetState(false);
}

void gmEntityRequestPanel::OnClose()
{
    m_entity = kInvalidEntityInstanceID;
    m_value = 0;
}

int gmEntityRequestPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kClick && message.targetId == kAccept) {
        // The scripts must be told before Reset, which clears both arguments.
        g_requestScripts->Accepted(m_value, m_entity);
        Reset();
        return 2;
    }
    if (message.type == kClick && message.targetId == kDecline) {
        Reset();
        return 2;
    }
    return ScriptPanelHandler::HandleMessage(message);
}

void gmEntityRequestPanel::RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments)
{
    if (role == ControlledRole::RequestOpen) Open(arguments.entity, arguments.value);
}
