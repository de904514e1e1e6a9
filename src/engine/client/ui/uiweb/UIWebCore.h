// UIWebCore: the client's one web core over the web-view library. It starts the library with
// the client's user agent, makes the one web session (the data path is the preferences folder)
// with the asset pages under "asset://Morvane/", turns queued navigations that carry a POST
// body or extra headers into such requests when the library asks, and makes the surfaces the
// library paints web views into.
//
// Created on demand by the first web view (EnsureWebCore) and destroyed with the element
// manager (DestroyWebCore). The library may ask OnRequest on a thread of its own: the
// pending-request table is the one thing both sides touch, under its mutex. POST bodies and
// headers can carry the session ticket; nothing of them is ever logged.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/web/WebLibrary.h"

class UIElement;
class PropertyValue;

// One navigation a web view queues: an empty body is a plain GET.
struct WebRequest {
    std::u16string url;
    std::u16string postBody;
    std::unordered_map<std::u16string, std::u16string> headers;
};

// What the web core and the web views need of the rest of the client. The default answers as a
// client without those services: no language, no string table text, no notices, popups allowed
// by the world, no popup host.
class UIWebServices {
public:
    virtual ~UIWebServices() = default;
    // The UI language's text (enumeration 74 of the manager's language value); empty when none.
    virtual std::string LanguageText() const { return std::string(); }
    // The folder of the user preferences file, the session's data path.
    virtual std::string DataPath() const { return std::string(); }
    // The page "bardo.html": token 0x00634465 of string table 25 as UTF-8; false when it does not resolve.
    virtual bool BardoPageText(std::string&) const { return false; }
    // Client notice 205, after the page "bardo.html" was served.
    virtual void BardoPageServed() {}
    // Client notice 193: a page called the game with a method and its converted arguments
    // (array property 2667).
    virtual void PageCalled(const std::u16string&, const PropertyValue&) {}
    // World property 2730 (absent = true): pages may open windows through the popup host.
    virtual bool WorldAllowsPopups() const { return true; }
    // The game's web popup host takes a window a page opened; false when there is none.
    virtual bool ShowCreatedWebView(platform::web::WebView*, const platform::web::WebRect&, const std::u16string&)
    {
        return false;
    }
    // Whether web views may exist in this process (the client's process kind 0x40000001).
    virtual bool IsClientProcess() const { return true; }
};
void SetUIWebServices(UIWebServices* services);
UIWebServices& GetUIWebServices();

// A surface the library paints one web view into: XRGB pixels of the view's size, 4 bytes
// each, and a dirty flag the element clears when it has drawn them.
class UIWebSurface final : public platform::web::Surface {
public:
    UIWebSurface(UIElement* element, std::int32_t width, std::int32_t height);
    void Paint(const std::uint8_t* source, std::int32_t rowSpan, const platform::web::WebRect& sourceRect,
               const platform::web::WebRect& destinationRect) override;
    void Scroll(std::int32_t dx, std::int32_t dy, const platform::web::WebRect& clip) override;

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    const std::vector<std::uint32_t>& GetPixels() const { return m_pixels; }
    bool IsDirty() const { return m_dirty; }
    void ClearDirty() { m_dirty = false; }
    UIElement* GetElement() const { return m_element; }
    std::uint32_t GetPaintCount() const { return m_paints; }

private:
    UIElement* m_element;
    std::int32_t m_width, m_height;
    std::vector<std::uint32_t> m_pixels;
    std::vector<std::uint32_t> m_scratch;
    bool m_dirty = false;
    std::uint32_t m_paints = 0;
};

// The built-in pages under "asset://Morvane/".
class UIAssetDataSource final : public platform::web::DataSource {
public:
    void OnRequest(std::int32_t requestId, const std::string& path) override;
    // The bytes of a page, false for a path without a page.
    static bool PageBytes(const std::string& path, std::string& bytes);
};

class UIWebCore final : public platform::web::ResourceInterceptor, public platform::web::SurfaceFactory {
public:
    static constexpr char kAssetHost[] = "Morvane";
    static constexpr char kAssetPrefix[] = "asset://Morvane/";

    UIWebCore();
    ~UIWebCore() override;
    UIWebCore(const UIWebCore&) = delete;
    UIWebCore& operator=(const UIWebCore&) = delete;

    bool IsStarted() const { return m_library != nullptr && m_session != nullptr; }
    platform::web::WebCore* GetLibrary() const { return m_library; }
    platform::web::WebSession* GetSession() const { return m_session; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    // The library's Update while active.
    void Update();
    std::string GetVersionText() const;
    const std::string& GetUserAgent() const { return m_userAgent; }

    // A web view is about to load a request with a body or headers.
    void AddPendingRequest(std::int32_t processId, std::int32_t routingId, const WebRequest& request);
    std::size_t GetPendingCount() const;

    // ResourceInterceptor
    void* OnRequest(platform::web::ResourceRequest& request) override;
    // SurfaceFactory
    platform::web::Surface* CreateSurface(platform::web::WebView* view, std::int32_t width,
                                          std::int32_t height) override;
    void DestroySurface(platform::web::Surface* surface) override;

private:
    platform::web::WebCore* m_library = nullptr;
    platform::web::WebSession* m_session = nullptr;
    std::unique_ptr<UIAssetDataSource> m_assets;
    bool m_active = true;
    std::string m_userAgent;
    mutable std::mutex m_lock;
    std::multimap<std::uint64_t, WebRequest> m_pending;
};

// The process-wide core; null before EnsureWebCore and after DestroyWebCore.
UIWebCore* GetWebCore();
UIWebCore* EnsureWebCore();
void DestroyWebCore();
void SetWebCoreActive(bool active);

// The web-view element that draws a view, for the surfaces the library asks for.
void RegisterWebViewElement(platform::web::WebView* view, UIElement* element);
void UnregisterWebViewElement(platform::web::WebView* view);
UIElement* FindWebViewElement(platform::web::WebView* view);

// The text of a wide string in the ANSI code page (Windows-1252; unmapped characters become '?').
std::string ToAnsiBytes(const std::u16string& text);
