/*
 * Opens an external link in the browser once two things have arrived: the player's confirmation
 * and an access token. They may come in either order; m_dialog, m_confirmed and m_token remember
 * which half is there, and Answer or OnTokenReceived calls OpenInBrowser when the second one
 * arrives. Separately, m_mode tracks whether the controller's window is open, closed or suspended
 * by one of a pair of notices.
 */
#include "game/client/ui/frontend/ExternalLinkWindowController.h"

#include "core/log/LogSystem.h"
#include "core/util/TextEscapes.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyCollection.h"
#include "platform/shellopen/ShellOpen.h"

ExternalLinkWindowController::ExternalLinkWindowController(UIMessageHandlerBase* host, ExternalLinkPorts& ports)
    : UIMessageHandler(host), m_ports(ports)
{
    SetState(false);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    ECM_Game104::Subscribe(ECM_Game104::kId_100004F3, this);
    ECM_Game104::Subscribe(ECM_Game104::kId_100004ED, this);
    ECM_Game104::Subscribe(ECM_Game104::kId_10000390, this);
    ECM_Game104::Subscribe(ECM_Game104::kId_100004DE, this);
    ECM_Client::Subscribe(ECM_Client::kId_000000CD, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}

ExternalLinkWindowController::~ExternalLinkWindowController()
{
    DetachAll();
    ReleaseWindow();
    m_token = RefString();
}

void ExternalLinkWindowController::ReleaseWindow()
{
    if (m_window != nullptr) NotifyHost(m_window);
    m_window = nullptr;
}

void ExternalLinkWindowController::SetState(bool on)
{
    UIMessageHandler::SetState(on);
    if (m_window != nullptr) m_window->SetVisible(IsShown());
    // Any call overwrites a suspended mode, so a notice that would have resumed the window no
    // longer does.
    m_mode = on ? kOpen : kClosed;
}

void ExternalLinkWindowController::RecvNotice_10000065(std::int32_t element, std::int32_t)
{
    if (static_cast<UIElementID>(element) == kWindow) m_ports.CallWindowScript(false);
}

void ExternalLinkWindowController::RecvNotice_1000004D(std::int32_t element, std::int32_t)
{
    // Element 0 stands for every window, so it closes this one too.
    if (element != 0 && static_cast<UIElementID>(element) != kWindow) return;
    if (!IsShown()) return;
    ReleaseWindow();
    SetState(false);
}

void ExternalLinkWindowController::RecvNotice_000000CD()
{
    // This notice and RecvNotice_100004F3 undo each other: whichever comes first suspends, and the
    // other one reopens. Open, then this notice gives kSuspendedA, and 100004F3 returns to kOpen.
    // A repeat of the same notice changes nothing.
    if (m_mode == kOpen) {
        m_mode = kSuspendedA;
    } else if (m_mode == kSuspendedB) {
        m_mode = kOpen;
        m_ports.CallWindowScript(true);
    }
}

void ExternalLinkWindowController::RecvNotice_100004F3()
{
    if (m_mode == kOpen) {
        m_mode = kSuspendedB;
    } else if (m_mode == kSuspendedA) {
        m_mode = kOpen;
        m_ports.CallWindowScript(true);
    }
}

void ExternalLinkWindowController::RecvNotice_100004DE()
{
    if (IsShown()) m_ports.CallWindowScript(true);
}

void ExternalLinkWindowController::RecvNotice_10000390(NoticeObject*)
{
    if (!m_ports.IsWebLinkAvailable()) return;
    if (m_ports.ShowsInformationInstead()) {
        m_dialog = m_ports.ShowDialog(kInformationType, kInformationText, kInformationToken);
        return;
    }
    // While a dialog is still waiting for its answer, no second confirmation is shown.
    if (m_dialog != 0) return;
    m_dialog = m_ports.ShowDialog(kConfirmationType, kConfirmationText, kConfirmationToken);
}

void ExternalLinkWindowController::OnDialogResult(std::uint32_t request, const PropertyCollection& result)
{
    bool confirmed = false;
    // An answer without the property counts as a refusal.
    if (!result.GetBool(kConfirmedProperty, confirmed)) confirmed = false;
    Answer(request, confirmed);
}

void ExternalLinkWindowController::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    Answer(request, confirmed != 0);
}

void ExternalLinkWindowController::Answer(std::uint32_t request, bool confirmed)
{
    // Answers to other dialogs are ignored, and 0 means that none is open. Clearing m_dialog below
    // makes a second report of the same answer fail this test.
    if (request == 0 || request != m_dialog) return;
    m_dialog = 0;
    m_confirmed = confirmed;
    if (!confirmed) {
        m_confirmed = false;
        m_token = RefString();
        return;
    }
    // If the token has not come yet, m_confirmed stays set and OnTokenReceived opens the link
    // later.
    if (!m_token.IsEmpty()) OpenInBrowser(m_token);
}

void ExternalLinkWindowController::RecvNotice_100004ED(NoticeObject* text)
{
    // The cast is unchecked: whoever sends this notice must pass a RefString.
    if (text != nullptr) OnTokenReceived(*static_cast<const RefString*>(text));
}

void ExternalLinkWindowController::OnTokenReceived(const RefString& token)
{
    // A token that arrives with no dialog open and no confirmation given is dropped.
    if (m_dialog != 0) m_token = token;
    if (m_confirmed) OpenInBrowser(token);
}

void ExternalLinkWindowController::OpenInBrowser(const RefString& token)
{
    // The query is appended with "?", so the link base must not contain a query of its own.
    std::string address = m_ports.GetLinkBase().CStr();
    address += "?access_token=";
    address += UrlEscape(token).CStr();
    m_confirmed = false;
    // When called from Answer, token refers to m_token itself, so the address must be complete
    // before this line empties it.
    m_token = RefString();
    // The token is a secret: it goes out only over an encrypted link, never to a file or a program.
    if (!platform::IsSecureWebAddress(address)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ExternalLinkWindowController: the link address is not an https address; not opened\n");
        m_ports.ShowDialog(kInformationType, kInformationText, kInformationToken);
        return;
    }
    // A full-screen client is minimised first so that it does not cover the browser.
    if (m_ports.IsFullScreen()) m_ports.MinimizeWindow();
    platform::OpenExternalUrl(address);
}
