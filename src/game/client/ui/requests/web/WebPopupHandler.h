// WebPopupHandler: the game's web popup host. A page that opens a new window gets it in a
// WebPopupWindow of its own, sized as the page asked (800 by 600 where it gave no size, never
// larger than the screen) and centred on the screen. Its class factory is registered with the
// service registry by RegisterWebPopupHost, and the web core makes one when it starts.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uiweb/UIWebPopupHost.h"

class WebPopupWindow;

class WebPopupHandler final : public IWebPopupHost {
public:
    // The window's layout key and element id.
    static constexpr std::uint32_t kWindowLayoutKey = 0x100000ED;
    static constexpr UIElementID kWindowElement = 0x10003405;
    static constexpr std::int32_t kDefaultWidth = 800, kDefaultHeight = 600;

    WebPopupHandler() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    bool ShowCreatedWebView(platform::web::WebView* view, const platform::web::WebRect& rect,
                            const std::u16string& targetUrl) override;
    // Opens the window: the new view (or, without one, the address) in its web view, sized
    // from the record's width and height. Null when the window could not be made.
    WebPopupWindow* OpenPopup(platform::web::WebView* view, const platform::web::WebRect& size,
                              const std::u16string& address);

    // How the window is made: from the mapped layout by default; tests hand in their own.
    using WindowMaker = UIElement* (*)(std::uint32_t layoutKey, UIElementID id);
    // Answers the previous maker; null restores the default.
    static WindowMaker SetWindowMaker(WindowMaker maker);

private:
    ~WebPopupHandler() override = default;
    std::atomic<std::uint32_t> m_references{1};
};

// Registers the host's class factory under CLSID_WebPopupHost (a second call replaces the first).
void RegisterWebPopupHost();
