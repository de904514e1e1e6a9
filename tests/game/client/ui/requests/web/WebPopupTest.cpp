// The web popup host: its class factory in the service registry, the window it opens for a
// page's new window (the page's size, the defaults, the screen's limit, centring) and the ways
// that window closes.
#include "game/client/ui/requests/web/WebPopupHandler.h"

#include <gtest/gtest.h>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiweb/UIWebCore.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/requests/web/WebPopupWindow.h"

namespace web_popup_test {

namespace web = platform::web;

// The world the window maker builds in, and the class its window element gets.
uitest::UIWorld* g_popupWorld = nullptr;
// Each fixture constructor sets this back to the real window class, so a test that changes it
// cannot affect the next one.
std::uint32_t g_popupWindowClass = WebPopupWindow::kClassId;
int g_popupWindowsMade = 0;

// The maker answers only for the popup layout key and only while a fixture has set the world. The
// counter goes up before the class is looked at, so a window built with the wrong class is counted
// too. The extra child 0x10003499 serves as the element that is not the close button.
UIElement* BuildPopupWindow(std::uint32_t layoutKey, UIElementID id)
{
    if (g_popupWorld == nullptr || layoutKey != WebPopupHandler::kWindowLayoutKey) return nullptr;
    ++g_popupWindowsMade;
    // The layout is tiny on purpose: no size case expects a view of 10 by 10, so a passing size
    // shows that opening the popup resized it.
    ElementDesc window = uitest::MakeDesc(id, g_popupWindowClass, 0, 0, 10, 10);
    window.AddChild(uitest::MakeDesc(WebPopupWindow::kWebView, WebViewElement::kClassNumber, 0, 20, 10, 10));
    window.AddChild(uitest::MakeDesc(WebPopupWindow::kCloseButton, 14, 0, 0, 10, 10));
    window.AddChild(uitest::MakeDesc(0x10003499, 14, 12, 0, 10, 10));
    return g_popupWorld->Build(window);
}

class WebPopup : public ::testing::Test {
protected:
    WebPopup()
    {
        MasterProperty* table = MasterProperty::Get();
        // The property table is shared and the fixture does not take definitions out again, so
        // each one is added only when it is missing.
        for (PropertyID id : {PropertyID{webprop::kCreateView}, PropertyID{webprop::kPopupsToHost}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
        // The manager has to know the web view and window classes before a test opens a popup,
        // because the layout names its elements by class number.
        RegisterWebElementClasses(kit.World().Manager());
        RegisterGameUIFactories(&kit.World().Manager());
        g_popupWorld = &kit.World();
        g_popupWindowClass = WebPopupWindow::kClassId;
        g_popupWindowsMade = 0;
        // The maker is shared by the whole process; the one it replaces is kept for the
        // destructor.
        m_previousMaker = WebPopupHandler::SetWindowMaker(&BuildPopupWindow);
    }
    // The maker goes back first, so nothing can reach BuildPopupWindow once the world pointer is
    // cleared. The host reference and its factory go next, and the web core last. The kit outlives
    // all of this, since members are destroyed after the destructor's body.
    ~WebPopup() override
    {
        WebPopupHandler::SetWindowMaker(m_previousMaker);
        g_popupWorld = nullptr;
        ReleaseWebPopupHost();
        if (ServiceRegistry* registry = ServiceRegistry::Get()) registry->Unregister(CLSID_WebPopupHost);
        DestroyWebCore();
    }
    // Registers and acquires on every call. Tests that open several windows come through here
    // repeatedly, so both steps have to bear being repeated. A failed acquire gives null.
    IWebPopupHost* Host()
    {
        RegisterWebPopupHost();
        return AcquireWebPopupHost() ? GetWebPopupHost() : nullptr;
    }
    // Goes to the concrete handler because OpenPopup hands back the window, while the interface's
    // ShowCreatedWebView answers only whether it worked. A null view means the address is to be
    // loaded instead.
    WebPopupWindow* Open(web::WebView* view, std::int32_t width, std::int32_t height, const std::u16string& address)
    {
        IWebPopupHost* host = Host();
        if (host == nullptr) return nullptr;
        return static_cast<WebPopupHandler*>(host)->OpenPopup(view, web::WebRect{0, 0, width, height}, address);
    }
    std::int32_t ScreenWidth() { return static_cast<std::int32_t>(kit.World().Manager().GetScreenWidth()); }
    std::int32_t ScreenHeight() { return static_cast<std::int32_t>(kit.World().Manager().GetScreenHeight()); }

    gameuitest::GameUIElementWorld kit;
    WebPopupHandler::WindowMaker m_previousMaker = nullptr;
};

TEST_F(WebPopup, theRegisteredFactoryAnswersItsInterfacesAndRefusesAggregationAndNullOut)
{
    RegisterWebPopupHost();
    IUnknown* object = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->Lookup(CLSID_WebPopupHost, &object), S_OK);
    void* asked = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_ClassFactory, &asked), S_OK);
    auto* factory = static_cast<IClassFactory*>(static_cast<IUnknown*>(asked));
    // QueryInterface gave the factory a reference of its own, so the one from Lookup can be
    // dropped here.
    object->Release();
    void* other = nullptr;
    EXPECT_EQ(factory->QueryInterface(IID_Base, &other), S_OK);
    static_cast<IUnknown*>(other)->Release();
    constexpr IID kUnknownId = MakeGuid(0x12345678, 0x1234, 0x1234, 0x1234, 0x123456789ABCull);
    EXPECT_EQ(factory->QueryInterface(kUnknownId, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    // A non-null start value makes the null check below meaningful: the factory itself must clear
    // the output when it refuses.
    void* made = reinterpret_cast<void*>(0x1);
    // Any non-null outer object asks for aggregation; the factory is simply the object at hand.
    EXPECT_EQ(factory->CreateInstance(factory, IID_Base, &made), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_Base, nullptr), E_POINTER);
    EXPECT_EQ(factory->CreateInstance(nullptr, kUnknownId, &made), E_NOINTERFACE);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_Base, &made), S_OK);
    auto* host = static_cast<IWebPopupHost*>(static_cast<IUnknown*>(made));
    // A count of zero shows that CreateInstance kept no reference of its own, and this call
    // therefore destroys the host.
    EXPECT_EQ(host->Release(), 0u) << "the caller holds the only reference";
    factory->Release();
}

// The page's width and height; a side that is not positive takes its default, and no side
// grows past the screen.
TEST_F(WebPopup, theWebViewTakesThePagesSizeTheDefaultsOrTheScreenAndTheWindowIsCentred)
{
    struct Case {
        std::int32_t width, height;
        std::int32_t expectedWidth, expectedHeight;
    };
    // The screen must be larger than the defaults, or the 800 by 600 expectations would be cut
    // down to the screen.
    const std::int32_t sw = ScreenWidth(), sh = ScreenHeight();
    ASSERT_GT(sw, 800);
    ASSERT_GT(sh, 600);
    // Each side is decided alone: -5 by 250 becomes 800 by 250, and a width one past the screen is
    // cut to the screen while its height of 10 stays.
    const Case cases[] = {
        {0, 0, 800, 600},       {300, 200, 300, 200}, {-5, 250, 800, 250},
        {320, -1, 320, 600},    {100000, 100000, sw, sh}, {sw + 1, 10, sw, 10},
    };
    for (const Case& c : cases) {
        WebPopupWindow* window = Open(nullptr, c.width, c.height, u"asset://Morvane/blank.html");
        ASSERT_NE(window, nullptr) << c.width << "x" << c.height;
        ASSERT_NE(window->GetWebView(), nullptr);
        EXPECT_EQ(window->GetWebView()->GetWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(window->GetWebView()->GetHeight(), c.expectedHeight) << c.width << "x" << c.height;
        // The window encloses the view below its close button.
        EXPECT_GE(window->GetWidth(), c.expectedWidth);
        EXPECT_GE(window->GetHeight(), c.expectedHeight);
        // Both halves are rounded down before the subtraction. A screen 1024 wide and a window 801
        // wide give 512 - 400 = 112, where halving the difference of 223 would give 111.
        EXPECT_EQ(window->GetLayoutRect().left, sw / 2 - window->GetWidth() / 2);
        EXPECT_EQ(window->GetLayoutRect().top, sh / 2 - window->GetHeight() / 2);
        window->DestroyLater();
    }
}

TEST_F(WebPopup, aNewViewGoesIntoTheWindowAndWithoutOneTheAddressLoads)
{
    UIWebCore* core = EnsureWebCore();
    ASSERT_NE(core, nullptr);
    // The view is made from the core's own library and session, so the core has to exist first.
    web::WebView* created =
        core->GetLibrary()->CreateWebView(300, 200, core->GetSession(), web::WebView::Type::kOffscreen);
    ASSERT_NE(created, nullptr);
    WebPopupWindow* withView = Open(created, 300, 200, u"asset://Morvane/bardo.html");
    ASSERT_NE(withView, nullptr);
    EXPECT_EQ(withView->GetWebView()->GetView(), created);
    // A view handed over already has its page, so the address must not be queued as well; without
    // a view the same address makes one queued entry.
    EXPECT_EQ(withView->GetWebView()->GetQueuedCount(), 0u);

    WebPopupWindow* withAddress = Open(nullptr, 300, 200, u"asset://Morvane/blank.html");
    ASSERT_NE(withAddress, nullptr);
    EXPECT_EQ(withAddress->GetWebView()->GetQueuedCount(), 1u);
}

// A layout whose element is not the window class makes no window, and the host says so, so
// the opener keeps the page.
TEST_F(WebPopup, anElementOfAnotherClassOpensNothingAndTheHostRefusesTheView)
{
    // The maker still builds an element, as the count of one below shows, so the refusal comes
    // from the check of the element's class.
    g_popupWindowClass = 14;
    IWebPopupHost* host = Host();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->ShowCreatedWebView(nullptr, web::WebRect{0, 0, 300, 200}, u"asset://Morvane/blank.html"));
    EXPECT_EQ(g_popupWindowsMade, 1);
    // The second way to fail: the maker gives no element at all. The fixture's destructor puts
    // back the maker from before the test, whatever is set here.
    WebPopupHandler::SetWindowMaker([](std::uint32_t, UIElementID) -> UIElement* { return nullptr; });
    EXPECT_FALSE(host->ShowCreatedWebView(nullptr, web::WebRect{0, 0, 300, 200}, u"asset://Morvane/blank.html"));
}

TEST_F(WebPopup, theWindowClosesOnItsCloseButtonTheUnloadMessageAndTheCloseKeyOnly)
{
    struct Case {
        const char* what;
        std::uint32_t message;      // 0: an update request instead
        UIElementID from;
        std::uintptr_t key;
        bool closes;
    };
    // Message 53 closes only when it comes from the close button, while 80 closes although it
    // comes from another element. The rows with message 0 go through the update request and differ
    // only in the key, 145 against 144.
    const Case cases[] = {
        {"the close button's click", 53, WebPopupWindow::kCloseButton, 0, true},
        {"another element's click", 53, 0x10003499, 0, false},
        {"the page unloading", 80, 0x10003499, 0, true},
        {"another message", 54, WebPopupWindow::kCloseButton, 0, false},
        {"the close key", 0, 0, 145, true},
        {"another key", 0, 0, 144, false},
    };
    for (const Case& c : cases) {
        WebPopupWindow* window = Open(nullptr, 0, 0, u"asset://Morvane/blank.html");
        ASSERT_NE(window, nullptr);
        UIElementManager& manager = kit.World().Manager();
        // An open window holds exactly one request for unclaimed presses; that request is how the
        // close key reaches it.
        EXPECT_EQ(manager.GetUpdateRequestCount(window, UIElementManager::kRequestPressUnclaimed), 1u) << c.what;
        if (c.message != 0) {
            UIMessage message;
            message.type = c.message;
            message.targetId = c.from;
            message.target = window->FindDescendant(c.from);
            window->HandleMessage(message);
        } else {
            // The request is delivered by hand, so the test depends on the window's own answer to
            // the key and not on input dispatch.
            window->OnUpdateRequest(UIElementManager::kRequestPressUnclaimed, c.key);
        }
        EXPECT_EQ(window->IsClosed(), c.closes) << c.what;
        EXPECT_EQ(window->IsVisible(), !c.closes) << c.what;
        // Closing must also withdraw the request, or later key presses would still be sent to a
        // closed window.
        EXPECT_EQ(manager.GetUpdateRequestCount(window, UIElementManager::kRequestPressUnclaimed), c.closes ? 0u : 1u)
            << c.what;
        if (!c.closes) window->DestroyLater();
    }
}

} // namespace web_popup_test
