/*
 * Keeps one request at a time, from the notice that brings it until it is declined, carried out or
 * out of range. Accepting either runs the script at once or first opens a confirmation, depending
 * on the player's setting. Close is the common end: it hides the panel, drops the dialog and the
 * range watch, and forgets the request.
 */
#include "game/client/ui/targeting/menu/TargetRequestPanelHandler.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/targeting/menu/TargetPanelServices.h"

namespace {

using Panel = TargetPanelServices::Panel;

constexpr std::uint32_t kRequestTexts = 0x10000044;

TargetPanelServices& RequestServices()
{
    return GetTargetPanelServices();
}

} // namespace

TargetRequestPanelHandler::TargetRequestPanelHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_hasPanel = RequestServices().HasPanel(Panel::Request);
    UIMessageHandler::SetState(false);
    RequestServices().ShowPanel(Panel::Request, false);
    // Without a panel no notice is subscribed, so no request or dialog answer reaches this handler
    // through them.
    if (!m_hasPanel)
        return;
    ECM_Game36::Subscribe(ECM_Game36::kId_100002C6, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
}

TargetRequestPanelHandler::~TargetRequestPanelHandler()
{
    // The class is final, so the virtual SetState reached through Close is still this class's own
    // version during destruction.
    Close();
    DetachAll();
}

void TargetRequestPanelHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    RequestServices().ShowPanel(Panel::Request, IsShown());
}

void TargetRequestPanelHandler::Close()
{
    SetState(false);
    if (m_dialog != 0) {
        RequestServices().CloseDialog(m_dialog);
        m_dialog = 0;
    }
    RequestServices().CancelRangeWatch(*this);
    // With both cleared, CarryOut returns early and a late range report no longer matches.
    m_target = kInvalidEntityInstanceID;
    m_request = 0;
}

void TargetRequestPanelHandler::OnRequest(InstanceID target, std::uint32_t request)
{
    // Stored first because FillTexts reads both members.
    m_target = target;
    m_request = request;
    SetState(true);
    FillTexts();
    RequestServices().WatchRange(*this, target);
}

void TargetRequestPanelHandler::FillTexts()
{
    TargetPanelServices& s = RequestServices();
    StringInfo name;
    if (!m_hasPanel || !s.TargetName(m_target, name))
        return;
    StringInfo title;
    title.SetTokenAndTable(0x8168815, kRequestTexts);
    title.SetVariableStringInfo(0x5343, name);
    StringInfo detail;
    const bool hasDetail = s.ScriptRequestText(m_target, m_request, detail);
    // Null tells the services that the script gave no detail text; the title is still set.
    s.SetRequestTexts(title, hasDetail ? &detail : nullptr);
}

void TargetRequestPanelHandler::OnOutOfRange(InstanceID entity)
{
    if (entity != kInvalidEntityInstanceID && entity == m_target)
        Close();
}

void TargetRequestPanelHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (elementId == 0 || static_cast<UIElementID>(elementId) == kPanel)
        Close();
}

int TargetRequestPanelHandler::HandleMessage(UIMessage& message)
{
    // While a confirmation is pending the panel's buttons are ignored, so Accept cannot open a
    // second one. Range reports and the close notice still close both.
    if (message.type == kClickMessage && m_dialog == 0) {
        if (message.targetId == kCloseButton || message.targetId == kDeclineButton)
            Close();
        else if (message.targetId == kAcceptButton)
            Accept();
    }
    return UIMessageHandler::HandleMessage(message);
}

void TargetRequestPanelHandler::Accept()
{
    TargetPanelServices& s = RequestServices();
    // Setting 0 carries the request out immediately; any other value, such as 1, asks first.
    if (s.PlayerConfirmSetting() == 0) {
        CarryOut();
        return;
    }
    StringInfo text;
    text.SetTokenAndTable(0x36B55E, kRequestTexts);
    PropertyCollection dialog;
    dialog.SetEnum(0x517, 2);
    dialog.SetBool(0x11C, true);
    dialog.SetStringInfo(0x472, text);
    m_dialog = s.ShowDialog(*this, dialog);
}

void TargetRequestPanelHandler::OnDialogAnswer(std::uint32_t dialog, bool yes)
{
    if (m_dialog == 0 || dialog != m_dialog)
        return;
    // Cleared first because CarryOut ends in Close, which would otherwise close the answered
    // dialog again. After a no, the panel stays open and its buttons work again.
    m_dialog = 0;
    if (yes)
        CarryOut();
}

void TargetRequestPanelHandler::CarryOut()
{
    if (m_target == kInvalidEntityInstanceID || m_request == 0)
        return;
    // The script must run before Close, which resets the target and request passed here.
    RequestServices().ScriptCarryOutRequest(m_target, m_request);
    Close();
}
