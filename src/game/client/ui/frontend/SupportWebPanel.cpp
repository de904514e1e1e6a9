/*
 * Shows a support page in a window borrowed from the host, with SetState as the single place where
 * it opens and closes. Opening runs EnsurePanelElement, which makes the window and subscribes
 * once, and then LoadSupportPage; closing runs ClosePanel, which undoes both. The close control
 * and most notices only decide whether to call SetState. A page's call takes its own path through
 * the callback reader to the platform's address opener.
 */
#include "game/client/ui/frontend/SupportWebPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/frontend/WebCallbackReader.h"
#include "platform/crt/Utf16.h"
#include "platform/shellopen/ShellOpen.h"

namespace {

SupportWebPorts* g_supportWebProgramPorts = nullptr;

} // namespace

void SupportWebPanel::SetProgramPorts(SupportWebPorts* ports)
{
    g_supportWebProgramPorts = ports;
}

SupportWebPorts* SupportWebPanel::GetProgramPorts()
{
    return g_supportWebProgramPorts;
}

SupportWebPanel::SupportWebPanel(UIMessageHandlerBase* host, SupportWebPorts& ports)
    : UIMessageHandler(host), m_ports(ports)
{
    // m_root is still null, so ClosePanel returns at once and no closing is logged.
    SetState(false);
}

SupportWebPanel::~SupportWebPanel()
{
    ClosePanel();
}

void SupportWebPanel::SetState(bool on)
{
    UIMessageHandler::SetState(on);
    // The base class's resulting state decides, not the argument. Switching on a panel that is
    // already shown keeps its window but requests the page again.
    if (IsShown()) {
        EnsurePanelElement();
        const bool requested = LoadSupportPage();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "SupportWebPanel: opened, %s, %s\n",
                         m_root == nullptr ? "no window" : FindWebView() != nullptr ? "web view found" : "no web view",
                         requested ? "page requested" : "no support address to request");
        return;
    }
    const bool wasOpen = m_root != nullptr;
    ClosePanel();
    if (wasOpen) LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "SupportWebPanel: closed\n");
}

void SupportWebPanel::ClosePanel()
{
    if (m_root == nullptr) return;
    // Updates and subscriptions end before the host gets the window back, and m_root is cleared
    // last because NotifyHost still needs it.
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateKind);
    DetachAll();
    NotifyHost(m_root);
    m_root = nullptr;
}

WebViewElement* SupportWebPanel::FindWebView() const
{
    UIElement* found = m_root != nullptr ? m_root->FindDescendant(kWebView) : nullptr;
    return found != nullptr ? static_cast<WebViewElement*>(found->IsA(WebViewElement::kClassNumber)) : nullptr;
}

void SupportWebPanel::EnsurePanelElement()
{
    // An existing window already has its subscriptions, so returning here keeps them from being
    // made twice.
    if (m_root != nullptr) return;
    m_root = QueryHost(kLayoutKey, kRoot);
    if (m_root == nullptr) return;
    // Page calls and updates are only of use with a web view; the other subscriptions are made
    // without one too.
    if (FindWebView() != nullptr) {
        ECM_Client::Subscribe(ECM_Client::kId_000000C1, this);
        if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kUpdateKind);
    }
    ECM_Game22::Subscribe(ECM_Game22::kId_100003B4, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000285, this);
    if (UIElement* close = m_root->FindDescendant(kCloseControl)) close->AddObserver(this);
    m_root->SetVisible(true);
}

bool SupportWebPanel::LoadSupportPage()
{
    SupportPageRequest request;
    if (!BuildSupportPageRequest(m_ports.GatherValues(), m_pageFlag, request)) return false;
    WebViewElement* view = FindWebView();
    if (view != nullptr) m_ports.LoadRequest(*view, request);
    // The page flag counts for one request. A refused address returns earlier and keeps it for the
    // next load.
    m_pageFlag = false;
    return view != nullptr;
}

int SupportWebPanel::HandleMessage(UIMessage& message)
{
    // A message without a target ends here and does not reach the base class.
    if (message.target == nullptr) return 0;
    if (message.type == kCloseMessage && message.target->GetElementID() == kCloseControl) SetState(false);
    return UIMessageHandler::HandleMessage(message);
}

void SupportWebPanel::RecvNotice_100003B4()
{
    if (m_root == nullptr) return;
    // The flag is set before SetState because the load inside it reads the flag and adds
    // "&PageId=3"; a panel already open reloads with it.
    m_pageFlag = true;
    SetState(true);
}

void SupportWebPanel::RecvNotice_1000004D(std::int32_t element, std::int32_t)
{
    if (m_root == nullptr || !IsShown()) return;
    // Element 0 closes the panel whatever its root is; any other number has to be the root's own.
    if (element != 0 && static_cast<UIElementID>(element) != m_root->GetElementID()) return;
    SetState(false);
}

void SupportWebPanel::RecvNotice_10000065(std::int32_t element, std::int32_t)
{
    // The window must exist before the comparison, which needs its root's id. A panel already
    // shown is not reloaded.
    EnsurePanelElement();
    if (m_root != nullptr && static_cast<UIElementID>(element) == m_root->GetElementID() && !IsShown()) SetState(true);
}

void SupportWebPanel::OnOtherPanelNotice(UIElementID element)
{
    // A notice that names this panel's own root leaves it open.
    if (m_root != nullptr && element != m_root->GetElementID() && IsShown()) SetState(false);
}

void SupportWebPanel::RecvNotice_LoginFinished()
{
    m_ports.RefreshTickets();
}

void SupportWebPanel::RecvNotice_000000C1(RefString name, PropertyValue* arguments)
{
    if (arguments == nullptr || arguments->GetPropertyID() != kArgumentsProperty) return;
    // Calls of other pages (another view's) are theirs to answer.
    const WebViewElement* view = FindWebView();
    if (view == nullptr || WebViewElement::GetCallingView() != view) return;
    const std::u16string wide = platform::Utf8ToUtf16Lossy(name.CStr());
    // Exactly one argument is required: a list of two gives no address, the call's kind stays None
    // and nothing opens.
    const std::optional<std::string> address = FirstTextArgument(*arguments, true);
    const WebCallbackCall call = ReadWebCallbackText(wide, address);
    // The kind differs from None only when an argument was present, so address holds a value
    // wherever it is dereferenced.
    if (call.kind == WebCallbackKind::OpenExternalUrl && call.addressAllowed) platform::OpenExternalUrl(*address);
}
