// WebPopupWindow (0x100001F3): the window a page's new window opens in. Its one web view child
// shows the page; the window closes itself on its close button, when the page unloads (message
// 80) or when the player's close key reaches no other element. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class WebViewElement;

class WebPopupWindow : public UIElement_Type14, public ECM_Client {
public:
    static constexpr std::uint32_t kClassId = 0x100001F3;
    static constexpr UIElementID kWebView = 0x10003402;
    static constexpr UIElementID kCloseButton = 0x10003404;
    static constexpr std::uint32_t kClickedMessage = 53;
    static constexpr std::uint32_t kUnloadMessage = 80;
    // The unclaimed key press that closes the window.
    static constexpr std::uintptr_t kCloseAction = 145;
    static constexpr PropertyID kWindowProperty = 0x1000502B;

    WebPopupWindow(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~WebPopupWindow() override;

    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void UpdateChildren() override;
    bool DescribeProperties(PropertyCollection& out) override;

    // The bound web view child; null before the children are bound or when the layout has none.
    WebViewElement* GetWebView() const { return m_webView; }
    bool IsClosed() const { return m_closed; }

private:
    void Close();

    WebViewElement* m_webView = nullptr;
    bool m_hearsKeys = false;
    bool m_closed = false;
};
