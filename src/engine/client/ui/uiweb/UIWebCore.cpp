/*
 * Runs the embedded browser for the UI: one shared core starts the library, serves a few built-in
 * pages and creates the pixel surfaces that views draw into. The core registers itself with the
 * library as surface factory and request interceptor, so much of the code here is entered through
 * callbacks. Extra headers and POST bodies are queued beforehand under the ids of the requesting
 * process and route, then attached when the matching request comes through. A separate map ties
 * each view to its UI element and has to be filled before the view's surface is created.
 */
#include "engine/client/ui/uiweb/UIWebCore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/log/LogSystem.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Utf16.h"

namespace web = platform::web;

namespace {

UIWebServices g_defaultServices;
// Points at the default object from the start and is reset to it on null, so GetUIWebServices can
// dereference it without a test.
UIWebServices* g_services = &g_defaultServices;
UIWebCore* g_core = nullptr;

std::unordered_map<web::WebView*, UIElement*>& ViewElements()
{
    // Built on first use, so it does not depend on the initialisation order of other globals.
    // There is no lock around it, unlike the pending requests, so calls must not overlap between
    // threads.
    static std::unordered_map<web::WebView*, UIElement*> map;
    return map;
}

std::uint64_t PendingKey(std::int32_t processId, std::int32_t routingId)
{
    // Both ids go through an unsigned 32-bit type first. A routing id of -1 would otherwise
    // sign-extend and overwrite the process half. Process 2 and route 5 give 0x0000000200000005.
    return (std::uint64_t{static_cast<std::uint32_t>(processId)} << 32) | static_cast<std::uint32_t>(routingId);
}

// The two example buttons work only where the page has a script object with those callbacks.
constexpr char kDebugPage[] =
    "<html><head><title>Mrowser Debugging Page</title></head><body bgcolor='#FFFFFF'>"
    "<h1>Mrowser Debugging Page</h1>"
    "<h2>Colour verification</h2>"
    "<table border='1'><tr>"
    "<td bgcolor='#FF0000' width='64' height='32'>Red</td>"
    "<td bgcolor='#00FF00' width='64' height='32'>Green</td>"
    "<td bgcolor='#0000FF' width='64' height='32'>Blue</td>"
    "</tr></table>"
    "<h2>Links</h2><ul>"
    "<li><a href='http://www.example.com/'>example.com</a></li>"
    "<li><a href='https://www.example.org/'>example.org (https)</a></li>"
    "<li><a href='http://www.example.net/' target='_blank'>example.net in a new window</a></li>"
    "</ul>"
    "<h2>Game calls</h2>"
    "<button onclick='MorvaneGameClientCallbacks.OnExampleFired(\"A Horse!\", true, 7, 3.14, [1,2,3])'>"
    "Fire the example call</button>"
    "<button onclick='MorvaneGameClientCallbacks.OnPOSTExampleFired()'>Fire the POST example</button>"
    "<h2>Select box</h2>"
    "<select><option>First option</option><option selected>Second option</option><option>Third option</option>"
    "</select>"
    "<h2>Closing</h2>"
    "<button onclick='self.close()'>No JS Close</button>"
    "<button onclick=\"window.open('', '_parent', ''); window.close()\">JS Close</button>"
    "<h2>Cursors</h2>"
    "<table border='1'><tr>"
    "<td style='cursor:auto'>auto</td><td style='cursor:default'>default</td>"
    "<td style='cursor:text'>text</td><td style='cursor:pointer'>pointer</td>"
    "</tr></table>"
    "<h2>Scrolling</h2>"
    "<p>A</p><p>B</p><p>C</p><p>D</p><p>E</p><p>F</p><p>G</p><p>H</p><p>I</p><p>J</p><p>K</p><p>L</p>"
    "<p>M</p><p>N</p><p>O</p><p>P</p><p>Q</p><p>R</p><p>S</p><p>T</p><p>U</p><p>V</p><p>W</p><p>X</p>"
    "<p>Y</p><p>Z</p>"
    "</body></html>";

constexpr char kLoadingPage[] = "<body bgcolor='Black'><p>Loading ...</p></body>";
constexpr char kBlankPage[] = "<body></body>";
constexpr char kMimeType[] = "text/html";

} // namespace

void SetUIWebServices(UIWebServices* services)
{
    // The object is not owned: it has to outlive its use here or be replaced first. The core reads
    // the language and data path while it is being constructed, so a replacement must be set
    // before EnsureWebCore to affect them.
    g_services = services != nullptr ? services : &g_defaultServices;
}

UIWebServices& GetUIWebServices()
{
    return *g_services;
}

std::string ToAnsiBytes(const std::u16string& text)
{
    // Writes exactly one byte per UTF-16 unit, so the length is unchanged and a surrogate pair
    // takes two bytes.
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        char byte = '?';
        // Set again on failure so that the output does not depend on what the failed call left in
        // the variable.
        if (!platform::UnicodeToWindows1252(c, byte)) byte = '?';
        out.push_back(byte);
    }
    return out;
}

// --------------------------------------------------------------------------- surfaces

UIWebSurface::UIWebSurface(UIElement* element, std::int32_t width, std::int32_t height)
    : m_element(element), m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0u)
{
}

void UIWebSurface::Paint(const std::uint8_t* source, std::int32_t rowSpan, const web::WebRect& sourceRect,
                         const web::WebRect& destinationRect)
{
    if (source == nullptr || rowSpan <= 0) return;
    // Only the part of the rectangle inside both the source and this surface is copied.
    const std::int32_t width = std::min({sourceRect.width, destinationRect.width, m_width - destinationRect.x});
    // Clipping happens at the right and bottom: a rectangle 20 wide at x 90 on a surface 100 wide
    // copies 10 columns. A negative origin is not clipped but drops the whole copy. The source's
    // row count is not passed in, so the caller must supply every row that the rectangle covers.
    const std::int32_t height = std::min({sourceRect.height, destinationRect.height, m_height - destinationRect.y});
    if (width <= 0 || height <= 0 || destinationRect.x < 0 || destinationRect.y < 0 || sourceRect.x < 0 ||
        sourceRect.y < 0 || (sourceRect.x + width) * 4 > rowSpan)
        return;
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* from = source +
                                   static_cast<std::size_t>(sourceRect.y + row) * static_cast<std::size_t>(rowSpan) +
                                   static_cast<std::size_t>(sourceRect.x) * 4;
        std::uint32_t* to = m_pixels.data() +
                            static_cast<std::size_t>(destinationRect.y + row) * static_cast<std::size_t>(m_width) +
                            static_cast<std::size_t>(destinationRect.x);
        // Pixels are four bytes and are copied unconverted, so the surface keeps the source's
        // channel order.
        std::memcpy(to, from, static_cast<std::size_t>(width) * 4);
    }
    m_dirty = true;
    ++m_paints;
}

void UIWebSurface::Scroll(std::int32_t dx, std::int32_t dy, const web::WebRect& clip)
{
    const std::int32_t left = std::max(clip.x, 0), top = std::max(clip.y, 0);
    const std::int32_t right = std::min(clip.x + clip.width, m_width),
                       bottom = std::min(clip.y + clip.height, m_height);
    if (right <= left || bottom <= top) return;
    const std::int32_t w = right - left, h = bottom - top;
    // The old pixels are copied out first because source and target areas overlap; moving them in
    // place would read pixels already overwritten.
    m_scratch.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
    for (std::int32_t y = 0; y < h; ++y)
        std::memcpy(&m_scratch[static_cast<std::size_t>(y * w)],
                    &m_pixels[static_cast<std::size_t>((top + y) * m_width + left)], static_cast<std::size_t>(w) * 4);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            const std::int32_t tx = left + x + dx, ty = top + y + dy;
            // Pixels moved out of the clip are dropped. The strip they uncover keeps its old
            // content until it is painted: with dy -10, row 10 lands on row 0 and the bottom ten
            // rows stay as they were.
            if (tx < left || tx >= right || ty < top || ty >= bottom) continue;
            m_pixels[static_cast<std::size_t>(ty * m_width + tx)] = m_scratch[static_cast<std::size_t>(y * w + x)];
        }
    m_dirty = true;
}

// --------------------------------------------------------------------------- asset pages

bool UIAssetDataSource::PageBytes(const std::string& path, std::string& bytes)
{
    if (path == "Browser_Debugger.html") {
        bytes = kDebugPage;
    } else if (path == "awesomium_loading.html") {
        bytes = kLoadingPage;
    } else if (path == "blank.html") {
        bytes = kBlankPage;
    } else if (path == "bardo.html") {
        // A failed lookup still counts as a known page and is answered with an empty body, whereas
        // an unknown path returns false.
        if (!GetUIWebServices().BardoPageText(bytes)) bytes.clear();
    } else {
        return false;
    }
    return true;
}

void UIAssetDataSource::OnRequest(std::int32_t requestId, const std::string& path)
{
    std::string bytes;
    // An unknown path gets no response at all from here.
    if (!PageBytes(path, bytes)) return;
    SendResponse(requestId, static_cast<std::uint32_t>(bytes.size()),
                 reinterpret_cast<const std::uint8_t*>(bytes.data()), kMimeType);
    // Reported after the response has been handed over, and also when the page text was empty.
    if (path == "bardo.html") GetUIWebServices().BardoPageServed();
}

// --------------------------------------------------------------------------- the core

UIWebCore::UIWebCore()
{
    const std::string language = GetUIWebServices().LanguageText();
    char agent[512];
    // The output is cut to the buffer and still terminated if the language text is very long.
    std::snprintf(agent, sizeof agent,
                  "Mozilla/5.0 (%s; %s) MorvaneBrowser/3.0 AppleWebKit/535.19 (KHTML, like Gecko) "
                  "Chrome/18.0.1003.1 Safari/535.19 Awesomium/1.7.4.2",
                  "Windows", language.c_str());
    m_userAgent = agent;
    web::WebConfig config;
    config.logLevel = 1;
    config.userAgent = m_userAgent;
    config.reduceMemoryUsageOnNavigation = true;
    config.additionalOptions.push_back("disable-session-storage=false");
    m_library = web::WebCore::Initialize(config);
    // Leaves the object without library or session. The destructor and Update check for that, and
    // EnsureWebCore discards the object.
    if (m_library == nullptr) return;
    web::WebPreferences preferences;
    preferences.userStylesheet =
        ".checkout_main .dselect_container a.trigger { max-width: 95%; } body { bgcolor='#FFFFFF' } ";
    preferences.acceptLanguage = language;
    preferences.acceptCharset = "ISO-8859-1,utf-8;q=0.7,*;q=0.3";
    preferences.switches[4] = true;
    preferences.switches[6] = false;
    preferences.switches[8] = false;
    m_session = m_library->CreateWebSession(GetUIWebServices().DataPath(), preferences);
    if (m_session != nullptr) {
        // The session receives a raw pointer while this object keeps ownership, so the data source
        // must live longer than the session's use of it.
        m_assets = std::make_unique<UIAssetDataSource>();
        m_session->AddDataSource(kAssetHost, m_assets.get());
    }
    // From here on the library may call back into this object, which is why the destructor takes
    // both registrations back.
    m_library->set_surface_factory(this);
    m_library->set_resource_interceptor(this);
}

UIWebCore::~UIWebCore()
{
    if (m_session != nullptr) {
        // The session goes first, while the library is still running. The callbacks are then
        // unhooked before the shutdown, so it cannot call into an object being destroyed, and the
        // page source is freed after the shutdown because the session was given its address.
        m_session->ClearCache();
        m_session->Release();
    }
    if (m_library != nullptr) {
        m_library->set_surface_factory(nullptr);
        m_library->set_resource_interceptor(nullptr);
    }
    web::WebCore::Shutdown();
    m_assets.reset();
    std::lock_guard<std::mutex> lock(m_lock);
    m_pending.clear();
}

void UIWebCore::Update()
{
    // While inactive the library gets no update from here.
    if (m_active && m_library != nullptr) m_library->Update();
}

std::string UIWebCore::GetVersionText() const
{
    return m_library != nullptr ? m_library->version_string() : std::string();
}

void UIWebCore::AddPendingRequest(std::int32_t processId, std::int32_t routingId, const WebRequest& request)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Putting new entries first means that, when two share the ids and the address, OnRequest uses
    // the latest one.
    const std::uint64_t key = PendingKey(processId, routingId);
    // A new entry goes before the first with the same key.
    m_pending.emplace_hint(m_pending.lower_bound(key), key, request);
}

std::size_t UIWebCore::GetPendingCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pending.size();
}

void* UIWebCore::OnRequest(web::ResourceRequest& request)
{
    WebRequest entry;
    {
        // The lock covers just the search and the removal. The entry is moved out, so the calls on
        // the request run without holding it.
        std::lock_guard<std::mutex> lock(m_lock);
        const std::uint64_t key = PendingKey(request.origin_process_id(), request.origin_routing_id());
        const std::string url = request.url();
        auto range = m_pending.equal_range(key);
        // One process and route can have several requests waiting, so the address must match too.
        // It is compared as exact UTF-8 text, and a difference as small as a trailing slash leaves
        // the entry queued.
        auto found = std::find_if(range.first, range.second,
                                  [&](const auto& e) { return platform::Utf16ToUtf8Lossy(e.second.url) == url; });
        if (found == range.second) return nullptr;
        entry = std::move(found->second);
        // Each entry is used once; a repeat of the same request needs a new one.
        m_pending.erase(found);
    }
    // Without a body the request keeps its method. The body is sent as Windows-1252 bytes, while
    // the headers below are converted to UTF-8.
    if (!entry.postBody.empty()) {
        request.set_method("POST");
        const std::string body = ToAnsiBytes(entry.postBody);
        request.AppendUploadBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    }
    for (const auto& [name, value] : entry.headers)
        request.AppendExtraHeader(platform::Utf16ToUtf8Lossy(name), platform::Utf16ToUtf8Lossy(value));
    // Matched or not, the result is null: this method adds to the request and does not supply a
    // response of its own.
    return nullptr;
}

web::Surface* UIWebCore::CreateSurface(web::WebView* view, std::int32_t width, std::int32_t height)
{
    // A view that is not registered yet gives a surface whose element is null. The surface is
    // handed to the library, which returns it through DestroySurface.
    return new UIWebSurface(FindWebViewElement(view), width, height);
}

void UIWebCore::DestroySurface(web::Surface* surface)
{
    delete surface;
}

UIWebCore* GetWebCore()
{
    // Does not create the core, so it is null before EnsureWebCore succeeds and after
    // DestroyWebCore.
    return g_core;
}

UIWebCore* EnsureWebCore()
{
    if (g_core != nullptr) return g_core;
    g_core = new UIWebCore();
    // A core that failed to start is deleted and the pointer cleared, so the next call tries the
    // whole start again.
    if (!g_core->IsStarted()) {
        delete g_core;
        g_core = nullptr;
        return nullptr;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "UIWebCore: the web core started on the %s (version %s); pages under \"%s\"\n",
                     g_core->GetLibrary()->backend_name().c_str(), g_core->GetVersionText().c_str(),
                     UIWebCore::kAssetPrefix);
    return g_core;
}

void DestroyWebCore()
{
    // The pointer is cleared after the destructor has run, so GetWebCore still returns the object
    // during its teardown.
    delete g_core;
    g_core = nullptr;
}

void SetWebCoreActive(bool active)
{
    // Without a core the request is dropped, not remembered, so it has to be repeated after the
    // core is created.
    if (g_core != nullptr) g_core->SetActive(active);
}

void RegisterWebViewElement(web::WebView* view, UIElement* element)
{
    // Registering a view again replaces its element. The map holds plain pointers and owns neither
    // side, so the entry must be removed before the view or the element goes away.
    if (view != nullptr) ViewElements()[view] = element;
}

void UnregisterWebViewElement(web::WebView* view)
{
    // Erasing a view that was not registered does nothing.
    ViewElements().erase(view);
}

UIElement* FindWebViewElement(web::WebView* view)
{
    const auto found = ViewElements().find(view);
    return found != ViewElements().end() ? found->second : nullptr;
}
