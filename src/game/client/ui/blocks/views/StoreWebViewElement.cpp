/*
 * Runs a window around an embedded web view: navigation buttons, an address bar, script callbacks
 * from the page and a periodic keep-alive. Initialize hooks the view up to notices, world property
 * changes and update requests, and the destructor undoes this. Decisions and outside effects go
 * through the replaceable StoreWebViewServices object, while the element itself checks who sent a
 * message or callback and when the next keep-alive is due. The update handler drives the
 * keep-alive and drops its own request once that has ended.
 */
#include "game/client/ui/blocks/views/StoreWebViewElement.h"

#include <string>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/LocalPlayerFacts.h"
#include "platform/crt/Utf16.h"

namespace {

StoreWebViewServices g_defaultStoreServices;
// The pointer is not owned: an object given to Set must stay alive until it is replaced. Passing
// null to Set brings the built-in object back.
StoreWebViewServices* g_storeServices = &g_defaultStoreServices;

bool IsRegisteredName(const RefString& name)
{
    for (const char* registered : StoreWebViewElement::kCallbackNames)
        if (std::string(name.CStr()) == registered) return true;
    return false;
}

} // namespace

bool StoreWebViewServices::StoreMayShow()
{
    return StoreAvailable();
}

// Manual navigation is open to the accounts the local account check lets through.
bool StoreWebViewServices::LocalAccount()
{
    return LocalPlayerGate195C();
}

void StoreWebViewServices::NavigateHome()
{
    InvokeScript_09E8_0007(static_cast<std::int32_t>(InvalidDID), RefWString(u""), true);
}

// Every page call is acted on once, by the game's web callback handler, before its notice reaches
// this view; acting on it here again would open a dressing room or a link twice.
void StoreWebViewServices::DispatchCallback(const RefString& name, const PropertyValue&)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Store view: page called %s\n", name.CStr());
}

bool StoreWebViewServices::KeepAliveWanted(const RefWString& text)
{
    return InvokeScript_07B9_000D(text);
}

void StoreWebViewServices::SendKeepAlive()
{
    SendMsg_3000001C();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Store view: keep-alive 0x3000001C sent\n");
}

double StoreWebViewServices::Now()
{
    return GetCurrentTimeSeconds();
}

// The text is written to the log channel, converted from UTF-16 to UTF-8 first because the log
// format takes narrow strings.
void StoreWebViewServices::PrintToPlayer(const RefWString& text)
{
    const std::u16string wide(text.CStr(), text.Length());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Store view:%s\n", platform::Utf16ToUtf8Lossy(wide).c_str());
}

StoreWebViewServices& StoreWebViewServices::Get()
{
    return *g_storeServices;
}

void StoreWebViewServices::Set(StoreWebViewServices* services)
{
    g_storeServices = services != nullptr ? services : &g_defaultStoreServices;
}

StoreWebViewElement::StoreWebViewElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

// Undoes what Initialize registered, so that no listener list or update queue keeps a pointer to a
// destroyed element. The two flags limit the removal to what was really set up.
StoreWebViewElement::~StoreWebViewElement()
{
    WorldProperties::RemoveListener(kHomeProperty, this);
    if (m_subscribed) ECM_Client::Unsubscribe(ECM_Client::kId_000000C1, this);
    if (m_keepAlive)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kKeepAliveKind);
}

UIElement* StoreWebViewElement::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement_Type14::IsA(id);
}

// Looks the child up anew on each call, so no pointer can go stale. Null when the child is missing
// or of another class; callers must test for it.
WebViewElement* StoreWebViewElement::GetWebView() const
{
    return dynamic_cast<WebViewElement*>(FindDescendant(kWebView));
}

void StoreWebViewElement::Initialize()
{
    // Without a web view there is no notice subscription and no keep-alive, but the home property
    // is still listened to.
    if (WebViewElement* view = GetWebView()) {
        m_subscribed = ECM_Client::Subscribe(ECM_Client::kId_000000C1, this);
        // RecvNotice_000000C1 accepts names from this same list, so a name added to it is both
        // registered and let through.
        for (const char* name : kCallbackNames) view->RegisterJavaScriptMethod(name);
        // The session belongs to the page: it is kept alive from now on, while the scripts want it.
        StartKeepAlive();
    }
    WorldProperties::AddListener(kHomeProperty, this);
    UIElement_Type14::Initialize();
}

void StoreWebViewElement::SetVisible(bool visible)
{
    if (!visible) {
        UIElement_Type14::SetVisible(false);
        return;
    }
    // A request to show turns into a hide when the store may not show, so an element already
    // visible disappears as well.
    if (!StoreWebViewServices::Get().StoreMayShow()) {
        UIElement_Type14::SetVisible(false);
        return;
    }
    // Sizing comes before centring because the centred position depends on the size, and both come
    // before the element is shown.
    SizeElementToChildren(this, true, true, true);
    CentreOnScreen(this);
    UIElement_Type14::SetVisible(true);
}

void StoreWebViewElement::RecvNotice_000000C1(RefString name, PropertyValue* arguments)
{
    // The notice reaches every listener: only this page's calls of the names it registered count.
    const WebViewElement* view = GetWebView();
    // Two open views can register the same names, so the calling view is compared by identity and
    // not by name.
    if (view == nullptr || WebViewElement::GetCallingView() != view) return;
    // The null test must stay first, as the property id is read through the pointer.
    if (arguments == nullptr || arguments->GetPropertyID() != kArguments || !IsRegisteredName(name)) return;
    StoreWebViewServices::Get().DispatchCallback(name, *arguments);
}

// Under manual navigation a changed home property does not pull the user away from the page they
// chose, and a view that is not visible on screen is left alone too.
void StoreWebViewElement::OnHomeProperty()
{
    if (!IsManualNavigation() && IsVisibleOnScreen()) StoreWebViewServices::Get().NavigateHome();
}

void StoreWebViewElement::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kHomeProperty) OnHomeProperty();
}

// Only the new value is looked at, so any change of the home property counts, whatever it held
// before.
void StoreWebViewElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == kHomeProperty) OnHomeProperty();
}

bool StoreWebViewElement::IsManualNavigation() const
{
    // The account check alone is enough. Otherwise the world property must exist, read as a bool
    // and be true; a missing property means no.
    if (StoreWebViewServices::Get().LocalAccount()) return true;
    PropertyValue manual;
    bool on = false;
    return WorldProperties::Inq(kManualProperty, manual) && manual.GetBool(on) && on;
}

void StoreWebViewElement::NavigateTo(const RefWString& address)
{
    WebViewElement* view = GetWebView();
    if (view == nullptr) return;
    // The page loads whatever the navigation mode; only the printed line below depends on manual
    // navigation and on a player being present.
    view->LoadURL(std::u16string(address.CStr(), address.Length()));
    if (IsManualNavigation() && GetLocalPlayerEntity() != nullptr)
        StoreWebViewServices::Get().PrintToPlayer(RefWString((u"\nNavigating to: " + std::u16string(address.CStr(), address.Length())).c_str()));
}

int StoreWebViewElement::HandleMessage(UIMessage& message)
{
    // A message may carry an element or only an id, so the id serves when the pointer is null.
    const UIElementID sender = message.target != nullptr ? message.target->GetElementID() : message.targetId;
    WebViewElement* view = GetWebView();
    if (message.type == 53) {
        switch (sender) {
        case kClose: ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(GetElementID()), 0); break;
        case kBack:
            // History is checked before the step, so pressing back on the first page does nothing.
            if (view != nullptr && view->CanGoBack()) view->GoBack();
            break;
        case kHome: StoreWebViewServices::Get().NavigateHome(); break;
        case kReload:
            if (view != nullptr) view->Reload(false);
            break;
        case kForward:
            if (view != nullptr && view->CanGoForward()) view->GoForward();
            break;
        default: break;
        }
    } else if (sender == kAddressBar && message.type == 63 && message.param1 == 162 && IsManualNavigation()) {
        // The cast yields null for a missing target or one that is not a text element, and then
        // nothing is loaded.
        if (const auto* bar = dynamic_cast<const UIElement_Text*>(message.target)) NavigateTo(bar->GetText());
    }
    // This test stands apart from the chain above and ignores the sender. It copies the view's
    // current URL into the address bar, so the bar also follows navigation that did not start
    // there.
    if (message.type == 81 && view != nullptr)
        if (auto* bar = dynamic_cast<UIElement_Text*>(FindDescendant(kAddressBar))) {
            const std::u16string url = platform::Utf8ToUtf16Lossy(view->GetURL());
            bar->SetLiteralText(RefWString(url.c_str()));
        }
    return UIElement_Type14::HandleMessage(message);
}

// Starts the interval now, so the first message goes out only after a full period. Calling it
// while already running just restarts that interval.
void StoreWebViewElement::StartKeepAlive()
{
    StoreWebViewServices& services = StoreWebViewServices::Get();
    m_lastKeepAlive = services.Now();
    // The request is added only when the flag is off, which keeps a repeated start from
    // registering a second one.
    if (!m_keepAlive)
        if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kKeepAliveKind);
    m_keepAlive = true;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Store view: keeping the store session alive\n");
}

void StoreWebViewElement::StopKeepAlive()
{
    m_keepAlive = false;
    m_lastKeepAlive = -1.0;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Store view: the store session's keep-alive ended\n");
}

void StoreWebViewElement::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    // Update requests of other kinds belong to the base class and must be passed on.
    if (kind != kKeepAliveKind) {
        UIElement_Type14::OnUpdateRequest(kind, argument);
        return;
    }
    if (m_keepAlive) {
        StoreWebViewServices& services = StoreWebViewServices::Get();
        const double now = services.Now();
        // A clock that went backwards (or no start) ends the session's keep-alive.
        if (m_lastKeepAlive < 0.0 || now < m_lastKeepAlive) StopKeepAlive();
        else if (now - m_lastKeepAlive > kKeepAliveEvery) {
            // The scripts are asked once per elapsed period, not on every update.
            if (services.KeepAliveWanted(services.SharedWebText())) {
                services.SendKeepAlive();
                // Counting from the current time means a long pause leads to one message, not one
                // for each period missed.
                m_lastKeepAlive = now;
            } else {
                // A refusal ends the keep-alive instead of skipping one period; only another
                // StartKeepAlive resumes it.
                StopKeepAlive();
            }
        }
    }
    // Tested after the block above, so the update that stops the keep-alive also removes the
    // request. A stop made elsewhere is cleaned up here on the next update.
    if (!m_keepAlive)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kKeepAliveKind);
}
