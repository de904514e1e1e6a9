/*
 * Hosts windows that web pages open, as a reference-counted service object. The web core's
 * ShowCreatedWebView leads to OpenPopup, which makes a window through the replaceable maker, gives
 * its web view the page, then sizes and centres it. A failure on the way gives null, which tells
 * the opener to handle the page itself.
 */
#include "game/client/ui/requests/web/WebPopupHandler.h"

#include <algorithm>

#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "game/client/ui/requests/web/WebPopupWindow.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

namespace {

UIElement* MakeWindowFromMappedLayout(std::uint32_t layoutKey, UIElementID id)
{
    return CreateUIElementFromMappedLayout(nullptr, layoutKey, id);
}

WebPopupHandler::WindowMaker g_windowMaker = &MakeWindowFromMappedLayout;

} // namespace

WebPopupHandler::WindowMaker WebPopupHandler::SetWindowMaker(WindowMaker maker)
{
    WindowMaker previous = g_windowMaker;
    // The maker is never null, so OpenPopup calls it unchecked.
    g_windowMaker = maker != nullptr ? maker : &MakeWindowFromMappedLayout;
    return previous;
}

HRESULT WebPopupHandler::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != IWebPopupHost::InterfaceId) return E_NOINTERFACE;
    // The caller receives a counted reference and must release it.
    AddRef();
    *out = static_cast<IWebPopupHost*>(this);
    return S_OK;
}

std::uint32_t WebPopupHandler::AddRef()
{
    return m_references.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t WebPopupHandler::Release()
{
    // Acquire-release ordering makes the writes of other threads that released earlier visible
    // before the delete. The count starts at 1 for the creator.
    const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

bool WebPopupHandler::ShowCreatedWebView(platform::web::WebView* view, const platform::web::WebRect& rect,
                                         const std::u16string& targetUrl)
{
    // Without a window the opener loads the target itself and closes the new view.
    return OpenPopup(view, rect, targetUrl) != nullptr;
}

WebPopupWindow* WebPopupHandler::OpenPopup(platform::web::WebView* view, const platform::web::WebRect& size,
                                           const std::u16string& address)
{
    UIElement* made = g_windowMaker(kWindowLayoutKey, kWindowElement);
    if (made == nullptr) return nullptr;
    UIElement* asWindow = made->IsA(WebPopupWindow::kClassId);
    // The maker may return an element of another class; it is destroyed here because nobody else
    // would receive it.
    if (asWindow == nullptr) {
        made->DestroyLater();
        return nullptr;
    }
    auto* window = static_cast<WebPopupWindow*>(asWindow);
    WebViewElement* web = window->GetWebView();
    if (web == nullptr) {
        // A layout without the web view shows nothing: the opener keeps the page instead.
        made->DestroyLater();
        return nullptr;
    }
    if (view != nullptr)
        web->Attach(view);
    else
        web->LoadURL(address);
    std::int32_t width = size.width > 0 ? size.width : kDefaultWidth;
    std::int32_t height = size.height > 0 ? size.height : kDefaultHeight;
    // The page chooses the size: never a surface larger than the screen.
    const std::int32_t screenWidth = GetGameUIScreenWidth(), screenHeight = GetGameUIScreenHeight();
    // A screen size of 0 is skipped, as it would shrink the view to nothing. Asked for 0 by 2000
    // on a 1920 by 1080 screen, the view becomes 800 by 1080.
    if (screenWidth > 0) width = std::min(width, screenWidth);
    if (screenHeight > 0) height = std::min(height, screenHeight);
    web->SetSize(width, height);
    SizeElementToChildren(window, true, true, true);
    // Needs the final size, so it follows SizeElementToChildren: a window 820 wide on a 1920
    // screen starts at 960 - 410 = 550.
    window->SetPosition(GetGameUIScreenWidth() / 2 - window->GetWidth() / 2,
                        GetGameUIScreenHeight() / 2 - window->GetHeight() / 2);
    return window;
}

void RegisterWebPopupHost()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    auto* factory = new ClassFactoryFor<WebPopupHandler>();
    registry->Register(CLSID_WebPopupHost, factory);
    // Gives up the creator's reference once the registry has the factory.
    factory->Release();
}
