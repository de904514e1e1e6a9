/*
 * Stands in for a web engine: a load is either answered by a data source within the LoadURL call
 * or reported as failed. LoadURL finds the source through the view's session, takes the answer as
 * the view's page and marks the view for painting; a surface is made and filled only when the
 * core's Update runs, and only once a surface factory is set. The core owns sessions and views,
 * and callers get borrowed pointers. Sources, listeners, the factory and the interceptor are plain
 * pointers that nothing here deletes, so they must stay alive while in use.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/web/WebLibrary.h"

namespace platform::web {

// Arrays nested thousands deep (a page may send them; the callers stop converting at their own
// depth) would otherwise be freed by a recursion as deep as the nesting: the arrays this value
// alone holds are taken apart one level at a time instead.
JSValue::~JSValue()
{
    auto* array = std::get_if<std::shared_ptr<JSArray>>(&m_value);
    // A shared array only loses one reference when the member is destroyed, so it is left alone. A
    // moved-from value holds a null pointer with a use count of 0 and leaves here too.
    if (array == nullptr || array->use_count() != 1)
        return;
    std::vector<std::shared_ptr<JSArray>> pending;
    pending.push_back(std::move(*array));
    while (!pending.empty()) {
        // Holding the array here keeps its elements alive during the scan. It is freed at the end
        // of the pass, when the inner arrays it alone held are already in pending, so the element
        // destructors return early. For [[[]]] that is three passes and no deep recursion.
        const std::shared_ptr<JSArray> current = std::move(pending.back());
        pending.pop_back();
        for (JSValue& element : *current) {
            auto* inner = std::get_if<std::shared_ptr<JSArray>>(&element.m_value);
            if (inner != nullptr && inner->use_count() == 1)
                pending.push_back(std::move(*inner));
        }
    }
}

const std::string& JSValue::ToString() const
{
    // Being static, the fallback can be returned by reference for any value that is not a string.
    // Otherwise the reference points into this value and lasts only as long as its string does.
    static const std::string empty;
    return IsString() ? std::get<std::string>(m_value) : empty;
}

const JSArray& JSValue::ToArray() const
{
    static const JSArray empty;
    return IsArray() ? *std::get<std::shared_ptr<JSArray>>(m_value) : empty;
}

void DataSource::SendResponse(std::int32_t requestId, std::uint32_t count, const std::uint8_t* bytes,
                              const std::string& mimeType)
{
    // The bytes are copied, so the caller may free its buffer afterwards. Null bytes give an empty
    // body whatever the count. With no sink set, the answer is dropped.
    if (m_sink != nullptr)
        m_sink->OnResponse(requestId, std::string(reinterpret_cast<const char*>(bytes), bytes != nullptr ? count : 0),
                           mimeType);
}

namespace {

constexpr std::int32_t kProcessId = 1;
constexpr char kAssetScheme[] = "asset://";

class NullWebCore;

class NullSession final : public WebSession {
public:
    // Adding a host again replaces its earlier source.
    void AddDataSource(const std::string& host, DataSource* source) override { m_sources[host] = source; }
    void ClearCache() override {}
    void Release() override;
    DataSource* Find(const std::string& host) const
    {
        const auto found = m_sources.find(host);
        return found != m_sources.end() ? found->second : nullptr;
    }
    bool released = false;

private:
    std::map<std::string, DataSource*> m_sources;
};

// What the interceptor sees of a load. Its changes are discarded, and LoadURL goes on with its own
// url argument.
class NullRequest final : public ResourceRequest {
public:
    NullRequest(std::int32_t routing, std::string url) : m_routing(routing), m_url(std::move(url)) {}
    std::int32_t origin_process_id() const override { return kProcessId; }
    std::int32_t origin_routing_id() const override { return m_routing; }
    std::string url() const override { return m_url; }
    void set_method(const std::string&) override {}
    void AppendExtraHeader(const std::string&, const std::string&) override {}
    void AppendUploadBytes(const char*, std::uint32_t) override {}

private:
    std::int32_t m_routing;
    std::string m_url;
};

class NullView final : public WebView, public DataSource::Sink {
public:
    NullView(NullWebCore& core, std::int32_t routing, std::int32_t width, std::int32_t height, NullSession* session)
        : m_core(core), m_routing(routing), m_width(width), m_height(height), m_session(session)
    {
    }
    void Destroy() override;
    std::int32_t process_id() const override { return kProcessId; }
    std::int32_t routing_id() const override { return m_routing; }
    WebSession* session() const override { return m_session; }
    Surface* surface() override { return m_surface; }
    void LoadURL(const std::string& url) override;
    void Stop() override {}
    void Reload(bool) override {}
    bool CanGoBack() const override { return m_history > 0; }
    bool CanGoForward() const override { return false; }
    void GoToHistoryOffset(std::int32_t) override {}
    bool IsLoading() const override { return false; }
    std::string url() const override { return m_url; }
    void Resize(std::int32_t width, std::int32_t height) override
    {
        // An unchanged size keeps the surface and asks for no repaint. A surface is created for
        // one size, so a new size gives the old one back and the next Paint makes another.
        if (width == m_width && height == m_height) return;
        m_width = width;
        m_height = height;
        DropSurface();
        m_paintPending = true;
    }
    void SetTransparent(bool) override {}
    void PauseRendering() override { m_paused = true; }
    void ResumeRendering() override { m_paused = false; }
    bool IsRenderingPaused() const override { return m_paused; }
    void Focus() override { m_focused = true; }
    void Unfocus() override { m_focused = false; }
    bool HasFocus() const override { return m_focused; }
    std::int32_t GetZoom() const override { return m_zoom; }
    // Keeps zoom within 10 to 500 percent: 5 becomes 10, and 1000 becomes 500.
    void SetZoom(std::int32_t percent) override { m_zoom = std::clamp(percent, 10, 500); }
    void InjectMouseMove(std::int32_t, std::int32_t) override {}
    void InjectMouseDown(MouseButton) override {}
    void InjectMouseUp(MouseButton) override {}
    void InjectMouseWheel(std::int32_t, std::int32_t) override {}
    void InjectKeyboardEvent(const WebKeyboardEvent&) override {}
    void ExecuteJavascript(const std::string&) override {}
    // Counts up before returning, so the first id is 1 and 0 stays free to mean failure. The same
    // name asked for twice gets two ids.
    std::uint32_t CreateGlobalJavascriptObject(const std::string&) override { return ++m_objects; }
    void SetCustomMethod(std::uint32_t, const std::string&, bool) override {}
    void DidSelectPopupMenuItem(std::int32_t) override {}
    void DidCancelPopupMenu() override {}
    void set_view_listener(ViewListener* listener) override { m_view = listener; }
    void set_load_listener(LoadListener* listener) override { m_load = listener; }
    void set_menu_listener(MenuListener* listener) override { m_menu = listener; }
    void set_js_method_handler(JSMethodHandler* handler) override { m_handler = handler; }
    JSMethodHandler* js_method_handler() const override { return m_handler; }
    void OnResponse(std::int32_t, std::string bytes, const std::string&) override
    {
        // Runs inside LoadURL, called by the source. The separate flag lets an empty body count as
        // an answer; a second answer to the same request replaces the first.
        m_page = std::move(bytes);
        m_answered = true;
    }
    void Paint(SurfaceFactory* factory);
    void DropSurface();

private:
    NullWebCore& m_core;
    std::int32_t m_routing;
    std::int32_t m_width, m_height;
    NullSession* m_session;
    Surface* m_surface = nullptr;
    // The factory that made m_surface, remembered because the core's factory may be replaced
    // before the surface is given back.
    SurfaceFactory* m_surfaceOwner = nullptr;
    std::string m_url, m_page;
    // Starts at -1 so that the first load gives 0 and CanGoBack stays false; the second gives 1.
    // Failed loads count too.
    std::int32_t m_history = -1;
    bool m_answered = false;
    bool m_paused = false;
    bool m_focused = false;
    bool m_paintPending = true;
    std::int32_t m_zoom = 100;
    std::uint32_t m_objects = 0;
    ViewListener* m_view = nullptr;
    LoadListener* m_load = nullptr;
    MenuListener* m_menu = nullptr;
    JSMethodHandler* m_handler = nullptr;
};

class NullWebCore final : public WebCore {
public:
    explicit NullWebCore(const WebConfig& config) : m_config(config) {}
    ~NullWebCore() override
    {
        // Views do not give back their surfaces when deleted, so it happens here first. The
        // factories that made them must therefore still exist at Shutdown.
        for (auto& view : m_views)
            view->DropSurface();
    }
    WebSession* CreateWebSession(const std::string&, const WebPreferences&) override
    {
        m_sessions.push_back(std::make_unique<NullSession>());
        return m_sessions.back().get();
    }
    WebView* CreateWebView(std::int32_t width, std::int32_t height, WebSession* session, WebView::Type) override
    {
        // The session must be null or come from this back end, as the cast is unchecked.
        auto* own = static_cast<NullSession*>(session);
        m_views.push_back(std::make_unique<NullView>(*this, ++m_routing, width, height, own));
        return m_views.back().get();
    }
    void set_surface_factory(SurfaceFactory* factory) override { m_factory = factory; }
    void set_resource_interceptor(ResourceInterceptor* interceptor) override { m_interceptor = interceptor; }
    void Update() override
    {
        // Paint calls out to the factory and surface, which must not create or destroy views
        // meanwhile: that would change the vector being walked.
        for (auto& view : m_views)
            view->Paint(m_factory);
    }
    std::string version_string() const override { return "0.0.0 (null back end)"; }
    std::string backend_name() const override { return "null back end"; }
    const WebConfig& config() const override { return m_config; }

    ResourceInterceptor* interceptor() const { return m_interceptor; }
    void Remove(NullView* view)
    {
        m_views.erase(std::remove_if(m_views.begin(), m_views.end(), [&](const auto& v) { return v.get() == view; }),
                      m_views.end());
    }
    std::int32_t NextRequestId() { return ++m_requests; }

private:
    WebConfig m_config;
    std::vector<std::unique_ptr<NullSession>> m_sessions;
    std::vector<std::unique_ptr<NullView>> m_views;
    SurfaceFactory* m_factory = nullptr;
    ResourceInterceptor* m_interceptor = nullptr;
    std::int32_t m_routing = 0;
    std::int32_t m_requests = 0;
};

std::unique_ptr<NullWebCore>& Instance()
{
    static std::unique_ptr<NullWebCore> core;
    return core;
}

void NullSession::Release()
{
    // The session stays in the core's list until the core goes, so views that still point to it
    // can go on looking up sources.
    released = true;
}

void NullView::Destroy()
{
    // The surface goes back first because Remove deletes this view; no member may be touched after
    // it.
    DropSurface();
    m_core.Remove(this);
}

void NullView::DropSurface()
{
    // Clearing both pointers below makes a repeated call do nothing.
    if (m_surface != nullptr && m_surfaceOwner != nullptr) m_surfaceOwner->DestroySurface(m_surface);
    m_surface = nullptr;
    m_surfaceOwner = nullptr;
}

void NullView::LoadURL(const std::string& url)
{
    m_url = url;
    ++m_history;
    NullRequest request(m_routing, url);
    // Comes before the scheme check, so the interceptor also sees loads that then fail.
    if (ResourceInterceptor* interceptor = m_core.interceptor()) interceptor->OnRequest(request);
    // sizeof counts the terminating zero, hence 9 - 1 = 8 characters.
    const std::size_t scheme = sizeof kAssetScheme - 1;
    if (url.compare(0, scheme, kAssetScheme) != 0) {
        // No network here: http, https and every other scheme fail.
        if (m_load != nullptr) m_load->OnFailLoadingFrame(*this, 1, true, url, -2);
        return;
    }
    const std::size_t slash = url.find('/', scheme);
    const std::string host = url.substr(scheme, slash == std::string::npos ? std::string::npos : slash - scheme);
    const std::string path = slash == std::string::npos ? std::string() : url.substr(slash + 1);
    DataSource* source = m_session != nullptr ? m_session->Find(host) : nullptr;
    if (source == nullptr) {
        if (m_load != nullptr) m_load->OnFailLoadingFrame(*this, 1, true, url, -6);
        return;
    }
    // Cleared first, since an earlier load may have left it true.
    m_answered = false;
    source->SetSink(this);
    source->OnRequest(m_core.NextRequestId(), path);
    // Sources can serve several views, so the sink is set only for this call. An answer sent later
    // finds no sink and never reaches a view that may be gone.
    source->SetSink(nullptr);
    // An unanswered asset request never finishes.
    if (!m_answered) return;
    m_paintPending = true;
    if (m_load != nullptr) {
        m_load->OnFinishLoadingFrame(*this, 1, true, url);
        m_load->OnDocumentReady(*this, url);
    }
}

void NullView::Paint(SurfaceFactory* factory)
{
    // Each of these cases leaves m_paintPending set, so the paint is put off, for example until
    // rendering resumes, and not lost.
    if (!m_paintPending || m_paused || factory == nullptr || m_width <= 0 || m_height <= 0) return;
    if (m_surface == nullptr) {
        m_surface = factory->CreateSurface(this, m_width, m_height);
        m_surfaceOwner = factory;
    }
    // If the factory gave no surface, the paint stays pending and the next Update asks again.
    if (m_surface == nullptr) return;
    m_paintPending = false;
    // Nothing renders pages here: every paint is a blank white page.
    const std::vector<std::uint32_t> blank(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height),
                                           0xFFFFFFFFu);
    const WebRect all{0, 0, m_width, m_height};
    // A row is four bytes per pixel, so a width of 800 gives a span of 3200. The buffer lives only
    // for this call.
    m_surface->Paint(reinterpret_cast<const std::uint8_t*>(blank.data()), m_width * 4, all, all);
}

} // namespace

WebCore* WebCore::Initialize(const WebConfig& config)
{
    // A later call keeps the existing core, and its config argument is ignored until Shutdown.
    if (Instance() == nullptr) Instance() = std::make_unique<NullWebCore>(config);
    return Instance().get();
}

WebCore* WebCore::instance()
{
    return Instance().get();
}

void WebCore::Shutdown()
{
    // Deletes the core with its sessions and views, so pointers to them end here; Initialize can
    // then make a new core.
    Instance().reset();
}

} // namespace platform::web
