// The web-view library as the client uses it: one core, sessions with data sources, offscreen
// views that paint into surfaces made by the client's factory, a resource interceptor, and the
// listeners through which views report titles, loads, popups and page calls.
//
// Linux has no such library here, so the only back end is the null one: views exist, pages
// under a data source's host ("asset://Host/path") are served through the session's data
// sources, http and https loads fail, and painting gives a blank page. Page script never runs,
// so pages call nothing; tests drive the method handler directly. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform::web {

struct WebRect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// A script value handed across the page boundary.
class JSValue;
using JSArray = std::vector<JSValue>;
struct JSObject {
    std::map<std::string, std::string> properties;
};
class JSValue {
public:
    JSValue() = default;
    explicit JSValue(bool v) : m_value(v) {}
    explicit JSValue(std::int32_t v) : m_value(v) {}
    explicit JSValue(double v) : m_value(v) {}
    explicit JSValue(std::string v) : m_value(std::move(v)) {}
    explicit JSValue(const char* v) : m_value(std::string(v)) {}
    explicit JSValue(JSArray v) : m_value(std::make_shared<JSArray>(std::move(v))) {}
    explicit JSValue(JSObject v) : m_value(std::make_shared<JSObject>(std::move(v))) {}
    JSValue(const JSValue&) = default;
    JSValue(JSValue&&) noexcept = default;
    JSValue& operator=(const JSValue&) = default;
    JSValue& operator=(JSValue&&) noexcept = default;
    ~JSValue();
    static JSValue Undefined() { return JSValue(); }

    bool IsUndefined() const { return std::holds_alternative<std::monostate>(m_value); }
    bool IsBoolean() const { return std::holds_alternative<bool>(m_value); }
    bool IsInteger() const { return std::holds_alternative<std::int32_t>(m_value); }
    bool IsDouble() const { return std::holds_alternative<double>(m_value); }
    bool IsString() const { return std::holds_alternative<std::string>(m_value); }
    bool IsArray() const { return std::holds_alternative<std::shared_ptr<JSArray>>(m_value); }
    bool IsObject() const { return std::holds_alternative<std::shared_ptr<JSObject>>(m_value); }
    bool ToBoolean() const { return IsBoolean() && std::get<bool>(m_value); }
    std::int32_t ToInteger() const { return IsInteger() ? std::get<std::int32_t>(m_value) : 0; }
    double ToDouble() const { return IsDouble() ? std::get<double>(m_value) : IsInteger() ? ToInteger() : 0.0; }
    const std::string& ToString() const;
    const JSArray& ToArray() const;

private:
    std::variant<std::monostate, bool, std::int32_t, double, std::string, std::shared_ptr<JSArray>,
                 std::shared_ptr<JSObject>>
        m_value;
};

struct WebKeyboardEvent {
    enum Type { kKeyDown, kKeyUp, kChar };
    enum Modifiers : std::uint32_t { kShift = 1, kControl = 2, kAlt = 4 };
    Type type = kKeyDown;
    std::uint32_t modifiers = 0;
    std::int32_t virtualKeyCode = 0;
    std::int32_t nativeKeyCode = 0;
    std::u16string text;
    std::u16string unmodifiedText;
};

enum class MouseButton { kLeft, kMiddle, kRight };
enum class Cursor { kPointer, kHand, kIBeam, kWait, kOther };

struct WebPopupMenuInfo {
    WebRect bounds;
    std::vector<std::string> items;
    std::int32_t selectedItem = -1;
};

struct WebConfig {
    std::int32_t logLevel = 0;
    std::string packagePath, pluginPath, logPath, childProcessPath, userAgent;
    bool reduceMemoryUsageOnNavigation = false;
    std::vector<std::string> additionalOptions;
};

// The session preferences the client sets; the leading switches in the library's order.
struct WebPreferences {
    bool switches[12] = {true, true, true, true, false, true, true, true, true, true, true, true};
    std::string userStylesheet, acceptLanguage, acceptCharset;
};

class WebView;

// One resource request on its way to the network; the interceptor may change it.
class ResourceRequest {
public:
    virtual ~ResourceRequest() = default;
    virtual std::int32_t origin_process_id() const = 0;
    virtual std::int32_t origin_routing_id() const = 0;
    virtual std::string url() const = 0;
    virtual void set_method(const std::string& method) = 0;
    virtual void AppendExtraHeader(const std::string& name, const std::string& value) = 0;
    virtual void AppendUploadBytes(const char* bytes, std::uint32_t count) = 0;
};

class ResourceInterceptor {
public:
    virtual ~ResourceInterceptor() = default;
    // A replacement response, or null to let the request go on.
    virtual void* OnRequest(ResourceRequest& request) = 0;
};

// Serves the pages of one host; answers through SendResponse (or leaves the request unanswered).
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual void OnRequest(std::int32_t requestId, const std::string& path) = 0;
    void SendResponse(std::int32_t requestId, std::uint32_t count, const std::uint8_t* bytes,
                      const std::string& mimeType);
    // The back end that receives responses.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void OnResponse(std::int32_t requestId, std::string bytes, const std::string& mimeType) = 0;
    };
    void SetSink(Sink* sink) { m_sink = sink; }

private:
    Sink* m_sink = nullptr;
};

class Surface {
public:
    virtual ~Surface() = default;
    virtual void Paint(const std::uint8_t* source, std::int32_t rowSpan, const WebRect& sourceRect,
                       const WebRect& destinationRect) = 0;
    virtual void Scroll(std::int32_t dx, std::int32_t dy, const WebRect& clip) = 0;
};

class SurfaceFactory {
public:
    virtual ~SurfaceFactory() = default;
    virtual Surface* CreateSurface(WebView* view, std::int32_t width, std::int32_t height) = 0;
    virtual void DestroySurface(Surface* surface) = 0;
};

class WebSession {
public:
    virtual ~WebSession() = default;
    virtual void AddDataSource(const std::string& host, DataSource* source) = 0;
    virtual void ClearCache() = 0;
    virtual void Release() = 0;
};

class ViewListener {
public:
    virtual ~ViewListener() = default;
    virtual void OnChangeTitle(WebView&, const std::string&) {}
    virtual void OnChangeTargetURL(WebView&, const std::string&) {}
    virtual void OnChangeTooltip(WebView&, const std::string&) {}
    virtual void OnChangeCursor(WebView&, Cursor) {}
    virtual void OnShowCreatedWebView(WebView&, WebView*, const std::string&, const std::string&, const WebRect&) {}
};

class LoadListener {
public:
    virtual ~LoadListener() = default;
    virtual void OnFinishLoadingFrame(WebView&, std::int64_t, bool, const std::string&) {}
    virtual void OnFailLoadingFrame(WebView&, std::int64_t, bool, const std::string&, std::int32_t) {}
    virtual void OnDocumentReady(WebView&, const std::string&) {}
};

class MenuListener {
public:
    virtual ~MenuListener() = default;
    virtual void OnShowPopupMenu(WebView&, const WebPopupMenuInfo&) {}
    virtual void OnShowContextMenu(WebView&) {}
};

class JSMethodHandler {
public:
    virtual ~JSMethodHandler() = default;
    virtual void OnMethodCall(WebView&, std::uint32_t objectId, const std::string& method, const JSArray& args) = 0;
    virtual JSValue OnMethodCallWithReturnValue(WebView&, std::uint32_t objectId, const std::string& method,
                                                const JSArray& args) = 0;
};

class WebView {
public:
    enum class Type { kOffscreen, kWindow };
    virtual ~WebView() = default;
    virtual void Destroy() = 0;
    virtual std::int32_t process_id() const = 0;
    virtual std::int32_t routing_id() const = 0;
    virtual WebSession* session() const = 0;
    virtual Surface* surface() = 0;
    virtual void LoadURL(const std::string& url) = 0;
    virtual void Stop() = 0;
    virtual void Reload(bool ignoreCache) = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual void GoToHistoryOffset(std::int32_t offset) = 0;
    virtual bool IsLoading() const = 0;
    virtual std::string url() const = 0;
    virtual void Resize(std::int32_t width, std::int32_t height) = 0;
    virtual void SetTransparent(bool on) = 0;
    virtual void PauseRendering() = 0;
    virtual void ResumeRendering() = 0;
    virtual bool IsRenderingPaused() const = 0;
    virtual void Focus() = 0;
    virtual void Unfocus() = 0;
    virtual bool HasFocus() const = 0;
    virtual std::int32_t GetZoom() const = 0;
    virtual void SetZoom(std::int32_t percent) = 0;
    virtual void InjectMouseMove(std::int32_t x, std::int32_t y) = 0;
    virtual void InjectMouseDown(MouseButton button) = 0;
    virtual void InjectMouseUp(MouseButton button) = 0;
    virtual void InjectMouseWheel(std::int32_t vertical, std::int32_t horizontal) = 0;
    virtual void InjectKeyboardEvent(const WebKeyboardEvent& event) = 0;
    virtual void ExecuteJavascript(const std::string& script) = 0;
    // The id of the object; 0 on failure.
    virtual std::uint32_t CreateGlobalJavascriptObject(const std::string& name) = 0;
    virtual void SetCustomMethod(std::uint32_t objectId, const std::string& method, bool hasReturnValue) = 0;
    virtual void DidSelectPopupMenuItem(std::int32_t index) = 0;
    virtual void DidCancelPopupMenu() = 0;
    virtual void set_view_listener(ViewListener* listener) = 0;
    virtual void set_load_listener(LoadListener* listener) = 0;
    virtual void set_menu_listener(MenuListener* listener) = 0;
    virtual void set_js_method_handler(JSMethodHandler* handler) = 0;
    virtual JSMethodHandler* js_method_handler() const = 0;
};

class WebCore {
public:
    virtual ~WebCore() = default;
    // The one core; Initialize makes it (again answering it when it exists).
    static WebCore* Initialize(const WebConfig& config);
    static WebCore* instance();
    static void Shutdown();

    virtual WebSession* CreateWebSession(const std::string& dataPath, const WebPreferences& preferences) = 0;
    virtual WebView* CreateWebView(std::int32_t width, std::int32_t height, WebSession* session,
                                   WebView::Type type) = 0;
    virtual void set_surface_factory(SurfaceFactory* factory) = 0;
    virtual void set_resource_interceptor(ResourceInterceptor* interceptor) = 0;
    virtual void Update() = 0;
    virtual std::string version_string() const = 0;
    // The back end's name, for the start-up line ("null back end").
    virtual std::string backend_name() const = 0;
    virtual const WebConfig& config() const = 0;
};

} // namespace platform::web
