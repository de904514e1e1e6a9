/*
 * Drives the web view element and its core on the null back end, with fakes in place of the
 * services, the popup host and the network request. The fixture registers the element classes and
 * installs the fake services before a test body runs, and takes the core down afterwards, so a
 * test starts without one. A core comes from EnsureWebCore or from building an element whose
 * create flag is set. Tests then call into the element or the core as a page, a frame or a key
 * press would, and read the outcome from the fakes' recorded fields or the element's own getters.
 */
#include <gtest/gtest.h>

#include "../uicontrol/ControlTestSupport.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/ui/uiweb/UIWebCore.h"
#include "engine/client/ui/uiweb/UIWebPopupHost.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "engine/shared/property/PropertyPayload.h"

namespace web = platform::web;

namespace {

void AddWebProperties()
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return;
    // The ids 2669, 2662, 2664, 2663 and 2667 are the ones the page call test expects for a
    // string, a boolean, an integer, a double and an array, so their types here must agree with
    // that list.
    const std::pair<PropertyID, PropertyType> entries[] = {
        {2831, PropertyType::Bool}, {2719, PropertyType::Bool},  {2718, PropertyType::Int},
        {2735, PropertyType::Bool}, {2667, PropertyType::Array}, {2662, PropertyType::Bool},
        {2664, PropertyType::Int},  {2663, PropertyType::Float}, {2669, PropertyType::String},
    };
    // The fixture runs this for every test, so a definition that is already in the table is kept
    // and not added a second time.
    for (const auto& [id, type] : entries)
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

class FakeWebServices final : public UIWebServices {
public:
    bool BardoPageText(std::string& out) const override
    {
        // The asset page test compares bardo.html with exactly this text, so the two strings must
        // change together.
        out = "bardo text";
        return true;
    }
    void BardoPageServed() override { ++bardoNotices; }
    // The method names pile up but only the latest arguments are kept, so a test has to inspect
    // them before it makes the next call.
    void PageCalled(const std::u16string& method, const PropertyValue& arguments) override
    {
        calls.push_back(method);
        last = arguments;
    }
    bool WorldAllowsPopups() const override { return popups; }
    bool ShowCreatedWebView(web::WebView* view, const web::WebRect& rect, const std::u16string& target) override
    {
        // The host is looked up on each call, so the answer turns to false as soon as no host is
        // held.
        IWebPopupHost* host = GetWebPopupHost();
        return host != nullptr && host->ShowCreatedWebView(view, rect, target);
    }
    bool popups = true;
    std::vector<std::u16string> calls;
    PropertyValue last;
    int bardoNotices = 0;
};

// The game's popup host, made by its class factory; it keeps nothing and closes each window.
class FakePopupHost final : public IWebPopupHost {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // The out pointer is cleared before the interface id is checked, so a refused query leaves
        // the caller with null and not with an old value. A granted one raises the count, and the
        // caller owes a Release.
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_Base) return E_NOINTERFACE;
        *out = static_cast<IWebPopupHost*>(this);
        AddRef();
        return S_OK;
    }
    // The count starts at 0 and Release deletes nothing, because the object lives on the test's
    // stack. The test reads the final count to see that every reference was given back.
    std::uint32_t AddRef() override { return ++references; }
    std::uint32_t Release() override { return --references; }
    bool ShowCreatedWebView(web::WebView* view, const web::WebRect& rect, const std::u16string& target) override
    {
        targets.push_back(target);
        width = rect.width;
        // The fake takes over the view it is handed and destroys it at once, so the caller must
        // not use the view after a true result.
        view->Destroy();
        return true;
    }
    std::uint32_t references = 0;
    std::vector<std::u16string> targets;
    std::int32_t width = 0;
};

// Hands out one existing host instead of making objects, so the test can inspect the very instance
// the engine code obtained. The host must outlive the factory, which holds it by reference.
class FakePopupFactory final : public IClassFactory {
public:
    explicit FakePopupFactory(FakePopupHost& host) : m_host(host) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_Base && iid != IID_ClassFactory) return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++references; }
    std::uint32_t Release() override { return --references; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        // Aggregation is refused. Otherwise the host's own QueryInterface decides on the interface
        // and adds the reference that the caller receives.
        return outer != nullptr ? CLASS_E_NOAGGREGATION : m_host.QueryInterface(iid, out);
    }
    std::uint32_t references = 0;

private:
    FakePopupHost& m_host;
};

// A load as the interceptor sees it, identified by process 1, a chosen routing id and a URL. The
// method starts as GET, so a test can tell a request that was left alone from one that was
// rewritten.
class FakeRequest final : public web::ResourceRequest {
public:
    FakeRequest(std::int32_t routing, std::string url) : m_routing(routing), m_url(std::move(url)) {}
    std::int32_t origin_process_id() const override { return 1; }
    std::int32_t origin_routing_id() const override { return m_routing; }
    std::string url() const override { return m_url; }
    void set_method(const std::string& m) override { method = m; }
    void AppendExtraHeader(const std::string& n, const std::string& v) override { headers.emplace_back(n, v); }
    // Bytes are appended by count, so a body delivered in several pieces ends up joined in order.
    void AppendUploadBytes(const char* bytes, std::uint32_t count) override { body.append(bytes, count); }
    std::string method = "GET", body;
    std::vector<std::pair<std::string, std::string>> headers;

private:
    std::int32_t m_routing;
    std::string m_url;
};

class WebTest : public controltest::ControlTest {
protected:
    WebTest()
    {
        // The property definitions go in first, since building a view sets a property on the
        // element's description.
        AddWebProperties();
        RegisterWebElementClasses(m_world.Manager());
        SetUIWebServices(&m_services);
    }
    ~WebTest() override
    {
        // The core goes first, while the services are still installed. The pointer to them must be
        // cleared here because m_services is destroyed as soon as this body ends.
        DestroyWebCore();
        SetUIWebServices(nullptr);
    }
    // Builds a 64 by 32 element. With create set to false the element exists but has no view,
    // which is how the test without a view gets its subject. The result is null if the build
    // fails.
    WebViewElement* MakeView(bool create = true)
    {
        ElementDesc desc = uitest::MakeDesc(0x700, WebViewElement::kClassNumber, 0, 0, 64, 32);
        PropertyValue flag(webprop::kCreateView);
        flag.SetBool(create);
        desc.properties.Set(flag);
        UIElement* element = m_world.Build(desc);
        return element != nullptr ? static_cast<WebViewElement*>(element->IsA(WebViewElement::kClassNumber)) : nullptr;
    }

    FakeWebServices m_services;
};

TEST_F(WebTest, eachAssetPageHasItsBytesAndUnknownPathsNone)
{
    struct Case {
        const char* path;
        bool found;
        std::string bytes;
    };
    // Names must match exactly: a change of case or a leading "../" finds nothing, even though
    // blank.html itself exists.
    const Case cases[] = {
        {"awesomium_loading.html", true, "<body bgcolor='Black'><p>Loading ...</p></body>"},
        {"blank.html", true, "<body></body>"},
        {"bardo.html", true, "bardo text"},
        {"BLANK.html", false, ""},
        {"../blank.html", false, ""},
    };
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_EQ(UIAssetDataSource::PageBytes(c.path, bytes), c.found) << c.path;
        if (c.found) {
            EXPECT_EQ(bytes, c.bytes) << c.path;
        }
    }
    std::string debug;
    // This page is long, so it is checked by a few fragments and a minimum size instead of byte
    // for byte.
    ASSERT_TRUE(UIAssetDataSource::PageBytes("Browser_Debugger.html", debug));
    EXPECT_NE(debug.find("<title>Mrowser Debugging Page</title>"), std::string::npos);
    EXPECT_NE(debug.find("OnExampleFired(\"A Horse!\", true, 7, 3.14, [1,2,3])"), std::string::npos);
    EXPECT_NE(debug.find("No JS Close"), std::string::npos);
    EXPECT_GT(debug.size(), 1500u);
}

TEST_F(WebTest, theCoreStartsOnTheNullBackEndAndServesAssetPagesToViews)
{
    // Holds only because the fixture's destructor takes down the core of the test before.
    ASSERT_EQ(GetWebCore(), nullptr);
    UIWebCore* core = EnsureWebCore();
    ASSERT_NE(core, nullptr);
    // A second call must return the running core, not start another.
    EXPECT_EQ(EnsureWebCore(), core);
    EXPECT_EQ(core->GetLibrary()->backend_name(), "null back end");
    EXPECT_NE(core->GetUserAgent().find("(Windows; ) MorvaneBrowser/3.0"), std::string::npos);
    WebViewElement* element = MakeView();
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->GetView(), nullptr);
    // A new view has already loaded the loading page before anyone navigates it.
    EXPECT_EQ(element->GetURL(), "asset://Morvane/awesomium_loading.html");
    element->LoadAsset("bardo.html");
    EXPECT_EQ(m_services.bardoNotices, 1);
    // Painting gives the element a blank page.
    core->Update();
    auto* surface = static_cast<UIWebSurface*>(element->GetView()->surface());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetElement(), element);
    EXPECT_TRUE(surface->IsDirty());
    // One 32-bit value per pixel of the 64 by 32 element, 2048 in all, and the blank page paints
    // them opaque white.
    EXPECT_EQ(surface->GetPixels().size(), 64u * 32u);
    EXPECT_EQ(surface->GetPixels().front(), 0xFFFFFFFFu);
    // The element's update takes up the painted page, which clears the dirty mark until the next
    // paint.
    element->OnUpdateRequest(7, 0);
    EXPECT_FALSE(surface->IsDirty());
    // Drawing copies the page into the draw target, only where a piece meets element and page.
    uitest::RecordingDrawContext recorder;
    // Edges are inclusive: 10 to 73 is 64 pixels and 5 to 36 is 32. The first piece is cut to
    // 60,30-73,36, the second ends at 9,4, one pixel short of the element, and draws nothing, and
    // the third covers the whole page. That leaves two areas.
    const IntRect origin{10, 5, 73, 36};
    element->DrawContent(origin, origin, {IntRect{60, 30, 100, 100}, IntRect{0, 0, 9, 4}, origin}, &recorder);
    const std::vector<std::string> expected = {"pixels 0x700 FFFFFFFF 60,30-73,36", "pixels 0x700 FFFFFFFF 10,5-73,36"};
    EXPECT_EQ(recorder.lines, expected);
    EXPECT_EQ(element->GetPageAreasDrawn(), 2u);
}

// A window a page opens goes to the game's popup host when the world and the element allow
// it; otherwise the element loads the target itself and the window is closed.
TEST_F(WebTest, windowsPagesOpenGoToThePopupHostOnlyWhenWorldAndElementAllowIt)
{
    FakePopupHost host;
    FakePopupFactory factory(host);
    // The factory has to be registered before the host is acquired, because acquiring goes through
    // this class id.
    ASSERT_EQ(ServiceRegistry::Get()->Register(CLSID_WebPopupHost, &factory), S_OK);
    ASSERT_TRUE(AcquireWebPopupHost());
    ASSERT_EQ(GetWebPopupHost(), static_cast<IWebPopupHost*>(&host));
    UIWebCore* core = EnsureWebCore();
    WebViewElement* element = MakeView();
    ASSERT_NE(element->GetView(), nullptr);
    ASSERT_TRUE(element->SetBoolProperty(webprop::kPopupsToHost, true));
    const web::WebRect rect{0, 0, 300, 200};
    // Plays the back end's part when a page opens a window: it creates a view in the same session
    // as the opener and then hands it to the element, which must pass it on or dispose of it.
    const auto open = [&](const std::string& target) {
        web::WebView* created =
            core->GetLibrary()->CreateWebView(300, 200, element->GetView()->session(), web::WebView::Type::kOffscreen);
        element->OnShowCreatedWebView(*element->GetView(), created, element->GetURL(), target, rect);
    };
    open("asset://Morvane/blank.html");
    ASSERT_EQ(host.targets.size(), 1u);
    EXPECT_EQ(host.targets[0], u"asset://Morvane/blank.html");
    EXPECT_EQ(host.width, 300);
    m_services.popups = false; // world property 2730 says no
    open("asset://Morvane/bardo.html");
    // The host's count stays at 1 and the element itself has moved to the target.
    EXPECT_EQ(host.targets.size(), 1u);
    EXPECT_EQ(element->GetURL(), "asset://Morvane/bardo.html");
    ReleaseWebPopupHost();
    EXPECT_EQ(GetWebPopupHost(), nullptr);
    ServiceRegistry::Get()->Unregister(CLSID_WebPopupHost);
    // Both counts return to 0 only after the host is released and the factory unregistered, so a
    // reference leaked on either path shows up here.
    EXPECT_EQ(host.references, 0u);
    EXPECT_EQ(factory.references, 0u);
}

TEST_F(WebTest, requestsLoadOnePerFrameAndHttpFails)
{
    WebViewElement* element = MakeView();
    ASSERT_NE(element->GetView(), nullptr);
    element->LoadURL(u"asset://Morvane/blank.html");
    element->LoadURL(u"asset://Morvane/Browser_Debugger.html");
    // LoadURL only queues. Each update request then starts one load, in the order queued, so two
    // pages need two updates.
    EXPECT_EQ(element->GetQueuedCount(), 2u);
    element->OnUpdateRequest(7, 0);
    EXPECT_EQ(element->GetURL(), "asset://Morvane/blank.html");
    element->OnUpdateRequest(7, 0);
    EXPECT_EQ(element->GetURL(), "asset://Morvane/Browser_Debugger.html");
    element->LoadURL(u"https://example.com/");
    element->OnUpdateRequest(7, 0);
    EXPECT_EQ(element->GetURL(), "asset://Morvane/Browser_Debugger.html") << "no network: the load fails";
}

TEST_F(WebTest, withoutTheViewPropertyNoViewExistsAndNavigationDoesNothing)
{
    WebViewElement* element = MakeView(false);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetView(), nullptr);
    // An element without a view must not start the core either.
    EXPECT_EQ(GetWebCore(), nullptr);
    // Both answers are true without a view, so they cannot be used to tell whether a view exists.
    EXPECT_TRUE(element->CanGoBack());
    EXPECT_TRUE(element->CanGoForward());
    element->LoadAsset("blank.html");
    element->GoBack();
    element->Zoom(true);
    EXPECT_TRUE(element->GetURL().empty());
}

TEST_F(WebTest, theInterceptorTurnsAQueuedBodyIntoAPostOnceAndKeepsOthersPlain)
{
    UIWebCore* core = EnsureWebCore();
    WebRequest request;
    request.url = u"https://shop.example/buy";
    request.postBody = u"ticket=secret&item=7";
    request.headers[u"X-Session"] = u"abc";
    // The entry is filed under process 1 and routing id 5, the same pair a FakeRequest with
    // routing id 5 reports.
    core->AddPendingRequest(1, 5, request);
    EXPECT_EQ(core->GetPendingCount(), 1u);
    // The URL is the same but the routing id is 6, so the entry must neither be applied nor used
    // up.
    FakeRequest other(6, "https://shop.example/buy");
    core->OnRequest(other);
    EXPECT_EQ(other.method, "GET") << "another view's load";
    FakeRequest mine(5, "https://shop.example/buy");
    // The result is null because the request is changed in place: method, body and headers are set
    // on the object passed in.
    EXPECT_EQ(core->OnRequest(mine), nullptr);
    EXPECT_EQ(mine.method, "POST");
    EXPECT_EQ(mine.body, "ticket=secret&item=7");
    ASSERT_EQ(mine.headers.size(), 1u);
    EXPECT_EQ(mine.headers[0].first, "X-Session");
    // The first match used up the entry, so an identical request finds nothing and the pending
    // count is 0.
    FakeRequest again(5, "https://shop.example/buy");
    core->OnRequest(again);
    EXPECT_EQ(again.method, "GET") << "the page loading the same URL later is a plain GET";
    EXPECT_EQ(core->GetPendingCount(), 0u);
}

TEST_F(WebTest, theHorseCallGivesFiveElementsAndDeepArraysStop)
{
    WebViewElement* element = MakeView();
    ASSERT_NE(element->GetView(), nullptr);
    const web::JSArray args{web::JSValue("A Horse!"), web::JSValue(true), web::JSValue(std::int32_t{7}),
                            web::JSValue(3.14),
                            web::JSValue(web::JSArray{web::JSValue(std::int32_t{1}), web::JSValue(std::int32_t{2}),
                                                      web::JSValue(std::int32_t{3})})};
    element->OnMethodCall(*element->GetView(), 1, "OnExampleFired", args);
    ASSERT_EQ(m_services.calls.size(), 1u);
    EXPECT_EQ(m_services.calls[0], u"OnExampleFired");
    std::uint32_t count = 0;
    ASSERT_TRUE(m_services.last.GetArraySize(count));
    ASSERT_EQ(count, 5u);
    // The ids follow the order of the arguments: string, boolean, integer, double, array.
    const PropertyID kinds[] = {2669, 2662, 2664, 2663, 2667};
    for (std::uint32_t i = 0; i < 5; ++i) {
        PropertyValue v;
        ASSERT_TRUE(m_services.last.GetArrayElement(i, v));
        EXPECT_EQ(v.GetPropertyID(), kinds[i]) << i;
    }
    PropertyValue inner;
    m_services.last.GetArrayElement(4, inner);
    inner.GetArraySize(count);
    EXPECT_EQ(count, 3u);

    // An object ends the conversion; what came before stays.
    element->OnMethodCall(*element->GetView(), 1, "Call",
                          {web::JSValue(true), web::JSValue(web::JSObject{}), web::JSValue(true)});
    m_services.last.GetArraySize(count);
    EXPECT_EQ(count, 1u);

    // Nesting deeper than the limit stops below it instead of exhausting the stack.
    web::JSValue deep(std::int32_t{1});
    // Wraps the integer in 5000 arrays of one element each.
    for (int i = 0; i < 5000; ++i)
        deep = web::JSValue(web::JSArray{deep});
    element->OnMethodCall(*element->GetView(), 1, "Deep", {deep});
    int depth = 0;
    PropertyValue level = m_services.last;
    // Walks down while a level is an array of exactly one element. The argument list is itself
    // such an array, so it counts as the first level within the limit.
    while (level.GetArraySize(count) && count == 1) {
        PropertyValue next;
        level.GetArrayElement(0, next);
        level = next;
        ++depth;
    }
    EXPECT_LE(depth, kMaxPageCallDepth);
    // The three calls so far are OnExampleFired, Call and Deep. The unload call below must leave
    // this number as it is.
    EXPECT_EQ(m_services.calls.size(), 3u);

    // The unload call is the element's own.
    controltest::MessageLog log;
    element->AddObserver(&log);
    element->OnMethodCall(*element->GetView(), 1, "morvaneonunloadpage", {});
    EXPECT_EQ(log.Count(webmsg::kUnloadPage), 1u);
    EXPECT_EQ(m_services.calls.size(), 3u);
    // The log is a local that dies before the element, so it has to be taken off the observer list
    // first.
    element->RemoveObserver(&log);
}

// Far deeper than a page call converts: freeing or overwriting it must not recurse per level.
TEST(JSValueTest, aValueNestedFarDeeperThanTheStackAllowsIsFreedAndOverwritten)
{
    constexpr int kLevels = 200000;
    const auto nest = [] {
        web::JSValue deep(std::int32_t{1});
        for (int i = 0; i < kLevels; ++i)
            deep = web::JSValue(web::JSArray{deep});
        return deep;
    };
    { web::JSValue freed = nest(); }

    web::JSValue moved = nest();
    // Here the new value is a temporary, further down it is a const object, so both ways of
    // assigning must get rid of the deep value.
    moved = web::JSValue(std::int32_t{7});
    EXPECT_EQ(moved.ToInteger(), 7);

    web::JSValue copied = nest();
    const web::JSValue small(std::int32_t{8});
    copied = small;
    EXPECT_EQ(copied.ToInteger(), 8);

    // Assigning a value from inside itself keeps the part assigned alive until it is taken.
    web::JSValue outer(web::JSArray{web::JSValue(web::JSArray{web::JSValue("inner")})});
    // The source lives inside the array that the assignment replaces. Afterwards outer is the
    // former inner array, holding just "inner".
    outer = outer.ToArray()[0];
    ASSERT_TRUE(outer.IsArray());
    EXPECT_EQ(outer.ToArray()[0].ToString(), "inner");
}

TEST_F(WebTest, keysReachThePageAsVirtualKeysButEscapeNever)
{
    struct Case {
        std::uint32_t dik;
        std::int32_t vk;
    };
    // Codes 0x0C and 0x4A both give 109, so the virtual key alone does not identify the key; the
    // native code keeps the difference. Code 0x99 has no virtual key, yet an event is still made,
    // with 0.
    for (const Case c : {Case{0x0C, 109}, Case{0x4A, 109}, Case{0x1E, 'A'}, Case{0x2C, 'Z'}, Case{0xC8, 38},
                         Case{0x9C, 13}, Case{0x58, 123}, Case{0x99, 0}}) {
        web::WebKeyboardEvent event;
        ASSERT_TRUE(MakePageKeyEvent(c.dik, true, 3, event)) << c.dik;
        EXPECT_EQ(event.virtualKeyCode, c.vk) << c.dik;
        EXPECT_EQ(event.nativeKeyCode, static_cast<std::int32_t>(c.dik));
        EXPECT_EQ(event.modifiers, 3u);
        EXPECT_EQ(event.type, web::WebKeyboardEvent::kKeyDown);
    }
    web::WebKeyboardEvent event;
    // Escape is refused for press and release alike. The plain mapping still gives 27, so the
    // refusal belongs to MakePageKeyEvent and not to the key table.
    EXPECT_FALSE(MakePageKeyEvent(0x01, true, 0, event));
    EXPECT_FALSE(MakePageKeyEvent(0x01, false, 0, event));
    EXPECT_EQ(DirectInputToVirtualKey(0x01), 27);
}

TEST_F(WebTest, theViewPausesWhileHiddenAndWhileItsParentCarriesThePauseFlag)
{
    UIElement* panel = Plain(100, 100, 0x701);
    ElementDesc desc = uitest::MakeDesc(0x702, WebViewElement::kClassNumber, 0, 0, 64, 32);
    auto* element = static_cast<WebViewElement*>(m_world.Build(desc, panel)->IsA(12));
    ASSERT_NE(element->GetView(), nullptr);
    // Hiding and showing reach the view at once, with no update in between.
    element->SetVisible(false);
    EXPECT_TRUE(element->GetView()->IsRenderingPaused());
    element->SetVisible(true);
    EXPECT_FALSE(element->GetView()->IsRenderingPaused());
    // The flag sits on the parent, so the test runs an update after each change to let the element
    // pick it up.
    panel->SetFlags1(WebViewElement::kPausedParentFlag, true);
    element->OnUpdateRequest(7, 0);
    EXPECT_TRUE(element->IsPaused());
    EXPECT_TRUE(element->GetView()->IsRenderingPaused());
    panel->SetFlags1(WebViewElement::kPausedParentFlag, false);
    element->OnUpdateRequest(7, 0);
    EXPECT_FALSE(element->IsPaused());
}

} // namespace
