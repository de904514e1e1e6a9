// The part the game's web page and survey windows share: a window around a web view child and a
// close button, with a base address taken from the application's settings at every child
// update (so a changed setting counts from the next update). A press on the close button hides
// the window and leaves the page alone; a close request for the window (or for every window,
// id 0) hides it while it is on screen, and so does the opening of another window. With the
// null web back end a navigation is only recorded. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/stringtable/StringInfo.h"

class WebViewElement;

class WebWindowBase : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kActivated = 53;

    WebWindowBase(LayoutDesc* layout, const ElementDesc& desc, UIElementID webViewId, UIElementID closeButtonId);
    ~WebWindowBase() override = default;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    // A close request naming a window: this one or, with 0, every one.
    void CloseForRequest(UIElementID id);
    // Another window named by the id opens.
    void CloseForOtherWindow(UIElementID id);

    WebViewElement* GetWebView() const { return m_webView; }
    const RefString& GetBaseAddress() const { return m_baseAddress; }

protected:
    // The application's setting the window's addresses start with; empty without one.
    virtual RefString ReadBaseAddress() const = 0;
    // Renders the address, hands it to the web view and shows the window.
    void Navigate(const StringInfo& address);

private:
    void CloseIfOnScreen();

    UIElementID m_webViewId;
    UIElementID m_closeButtonId;
    WebViewElement* m_webView = nullptr;
    RefString m_baseAddress;
};
