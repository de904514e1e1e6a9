/*
 * Runs a popup window from binding its web view to its own destruction. UpdateChildren finds the
 * view and asks for unclaimed key presses; the close button, the unload message and the close key
 * all end in Close, which takes effect once.
 */
#include "game/client/ui/requests/web/WebPopupWindow.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"

WebPopupWindow::~WebPopupWindow()
{
    if (m_hearsKeys) RemoveUpdateRequest(UIElementManager::kRequestPressUnclaimed);
}

void WebPopupWindow::UpdateChildren()
{
    // Bound anew at each update, so the pointer becomes null when the child is no longer found.
    UIElement* view = FindChildElementOfClass(this, kWebView, WebViewElement::kClassNumber);
    m_webView = view != nullptr ? static_cast<WebViewElement*>(view) : nullptr;
    // An update can still arrive between Close and the delayed destruction; m_closed keeps it from
    // asking for keys again.
    if (!m_hearsKeys && !m_closed) {
        AddUpdateRequest(UIElementManager::kRequestPressUnclaimed);
        m_hearsKeys = true;
    }
    UIElement_Type14::UpdateChildren();
}

int WebPopupWindow::HandleMessage(UIMessage& message)
{
    if ((message.type == kClickedMessage && message.targetId == kCloseButton) || message.type == kUnloadMessage)
        Close();
    // Still valid after Close, because DestroyLater does not delete the window at once.
    return UIElement_Type14::HandleMessage(message);
}

void WebPopupWindow::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == UIElementManager::kRequestPressUnclaimed && argument == kCloseAction) {
        Close();
        return;
    }
    UIElement_Type14::OnUpdateRequest(kind, argument);
}

bool WebPopupWindow::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Type14::DescribeProperties(out);
    return DeclareElementProperties(out, {kWindowProperty}) && base;
}

void WebPopupWindow::Close()
{
    // A second trigger, such as an unload after the close button, must not request destruction
    // again.
    if (m_closed) return;
    m_closed = true;
    if (m_hearsKeys) {
        RemoveUpdateRequest(UIElementManager::kRequestPressUnclaimed);
        m_hearsKeys = false;
    }
    // Nothing else holds a popup window: hidden and detached it would live until exit, so it
    // goes once the message that closed it is delivered (which detaches it too).
    SetVisible(false);
    DestroyLater();
}
