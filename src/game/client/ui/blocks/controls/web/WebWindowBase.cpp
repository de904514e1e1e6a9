/*
 * Keeps the web view pointer and the base address current at each child update, and gives derived
 * windows one way to open a page and shared rules for closing. ReadBaseAddress is pure virtual, so
 * it is called from UpdateChildren and not from the constructor, where the derived version could
 * not yet run.
 */
#include "game/client/ui/blocks/controls/web/WebWindowBase.h"

#include <string>

#include "engine/client/ui/uiweb/WebViewElement.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/controls/web/WebWindowAddress.h"

WebWindowBase::WebWindowBase(LayoutDesc* layout, const ElementDesc& desc, UIElementID webViewId,
                             UIElementID closeButtonId)
    : UIElement_Type14(layout, desc), m_webViewId(webViewId), m_closeButtonId(closeButtonId)
{
}

void WebWindowBase::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // Null when the child is missing or is not a WebViewElement; Navigate then skips the load but
    // still shows the window.
    m_webView = dynamic_cast<WebViewElement*>(FindChildElementOfClass(this, m_webViewId, WebViewElement::kClassNumber));
    const RefString address = ReadBaseAddress();
    if (!(address == m_baseAddress)) m_baseAddress = address;
}

int WebWindowBase::HandleMessage(UIMessage& message)
{
    if (message.type == kActivated && message.targetId == m_closeButtonId) SetVisible(false);
    // The press is passed on even after it has hidden the window, so the base class sees each
    // message.
    return UIElement_Type14::HandleMessage(message);
}

void WebWindowBase::CloseForRequest(UIElementID id)
{
    if (id == 0 || id == GetElementID()) CloseIfOnScreen();
}

void WebWindowBase::CloseForOtherWindow(UIElementID id)
{
    if (id != GetElementID()) CloseIfOnScreen();
}

void WebWindowBase::CloseIfOnScreen()
{
    if (IsVisibleOnScreen()) SetVisible(false);
}

void WebWindowBase::Navigate(const StringInfo& address)
{
    const RefString text = webwindow::RenderAddress(address);
    if (m_webView != nullptr) {
        const RefWString wide = RefWString::FromAnsi(text.CStr());
        m_webView->LoadURL(std::u16string(wide.CStr(), wide.Length()));
    }
    SetVisible(true);
}
