// The store view: its keep-alive (every 5 seconds while the scripts want it, ending when they do
// not or when the clock goes backwards), its buttons without a page, the address bar outside
// manual navigation, and page calls that are not its own page's.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiweb/UIWebCore.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "engine/shared/property/MasterProperty.h"
#include "platform/crt/Utf16.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/views/StoreWebViewElement.h"
#include "support/gameui/GameUITestKit.h"

namespace store_web_view_test {

using S = ::StoreWebViewElement;

// Serves as the installed services from construction to destruction. The clock and the scripts'
// answer are plain fields, so a test sets them before each tick.
struct FakeServices final : StoreWebViewServices {
    FakeServices() { StoreWebViewServices::Set(this); }
    ~FakeServices() override { StoreWebViewServices::Set(nullptr); }
    bool StoreMayShow() override { return true; }
    void NavigateHome() override { ++homes; }
    void DispatchCallback(const RefString& name, const PropertyValue&) override { dispatched.emplace_back(name.CStr()); }
    // Counts the question apart from the answer, so a test can tell a keep-alive that was refused
    // from one that never asked.
    bool KeepAliveWanted(const RefWString&) override
    {
        ++asked;
        return wanted;
    }
    void SendKeepAlive() override { ++sent; }
    double Now() override { return now; }
    // The time at which the fixtures' keep-alives start, and from which the tests' times are
    // reckoned.
    double now = 100.0;
    bool wanted = true;
    int asked = 0, sent = 0, homes = 0;
    std::vector<std::string> dispatched;
};

// A store view with its five buttons and address bar but no page element. Members are destroyed in
// reverse order, so the view goes first, while the services, the world and the notice source still
// exist.
class StoreWebView : public ::testing::Test {
protected:
    StoreWebView()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        ElementDesc desc = uitest::MakeDesc(0x6801, S::kClassId, 0, 0, 300, 200);
        for (UIElementID button : {S::kClose, S::kBack, S::kHome, S::kReload, S::kForward})
            desc.AddChild(uitest::MakeDesc(button, 9, 0, 0, 20, 20));
        desc.AddChild(uitest::MakeDesc(S::kAddressBar, 16, 0, 0, 200, 20));
        // A failed build or cast leaves view null, which the first test checks for.
        view.reset(dynamic_cast<S*>(ui.World().Build(desc)));
    }
    // Runs one keep-alive step. No real time passes: the view reads services.now.
    void Tick() { view->OnUpdateRequest(S::kKeepAliveKind, 0); }
    class Source final : public GlobalNoticeSource {};
    Source source;
    gameuitest::GameUIElementWorld ui;
    FakeServices services;
    std::unique_ptr<S> view;
};

TEST_F(StoreWebView, theKeepAliveGoesOutEveryFiveSecondsWhileTheScriptsWantIt)
{
    ASSERT_NE(view, nullptr);
    // Started by hand, because a view built without a page doesn't start it.
    view->StartKeepAlive();
    struct Step {
        double now;
        bool wanted;
        int sent;
        bool active;
    };
    // Not more often than every 5 seconds; the scripts' no ends it for good.
    const Step steps[] = {{103.0, true, 0, true}, {105.0, true, 0, true}, {105.5, true, 1, true},
                          {108.0, true, 1, true}, {111.0, true, 2, true}, {117.0, false, 2, false},
                          {130.0, true, 2, false}};
    // The start is at 100. 103 and 105 are too early, as more than 5 seconds must have passed.
    // 105.5 sends and becomes the new reference, so 108 is only 2.5 later and 111, at 5.5 later,
    // sends again. 117 is due but the scripts say no, which ends it, and the yes at 130 doesn't
    // bring it back.
    for (const Step& step : steps) {
        services.now = step.now;
        services.wanted = step.wanted;
        Tick();
        EXPECT_EQ(services.sent, step.sent) << step.now;
        EXPECT_EQ(view->IsKeepingAlive(), step.active) << step.now;
    }
    // -1 is the time an ended keep-alive reports, so it can't be taken for a real one.
    EXPECT_EQ(view->GetLastKeepAlive(), -1.0);
}

TEST_F(StoreWebView, theKeepAliveStopsWhenTheClockGoesBackwards)
{
    view->StartKeepAlive();
    // One second before the start at 100. The view stops at once, without asking the scripts, so
    // asked stays 0.
    services.now = 99.0;
    Tick();
    EXPECT_FALSE(view->IsKeepingAlive());
    EXPECT_EQ(services.asked, 0);
    // 100 seconds past the start, long since due, so sending nothing shows that the stop is
    // lasting.
    services.now = 200.0;
    Tick();
    EXPECT_EQ(services.sent, 0);
}

TEST_F(StoreWebView, withoutAPageTheButtonsStillWorkAndNothingIsRegistered)
{
    EXPECT_EQ(view->GetWebView(), nullptr);
    UIMessage click;
    click.type = 53;
    click.target = view->FindDescendant(S::kHome);
    view->HandleMessage(click);
    // Home goes through the services and not through a page, which is why it works here.
    EXPECT_EQ(services.homes, 1);
    // Back, reload and forward need a page: nothing happens without one.
    for (UIElementID button : {S::kBack, S::kReload, S::kForward}) {
        // No expectation follows: the view only has to take these messages with a null web view.
        click.target = view->FindDescendant(button);
        view->HandleMessage(click);
    }
    // Enter in the address bar outside manual navigation navigates nowhere.
    UIMessage enter;
    enter.type = 63;
    enter.param1 = 162;
    enter.target = view->FindDescendant(S::kAddressBar);
    view->HandleMessage(enter);
    // Shows that the Enter above was handled in the mode the test is about.
    EXPECT_FALSE(view->IsManualNavigation());
}

// Manual navigation follows the client's own account check: an account the check lets through
// gets the address bar's navigation, the world property aside.
TEST_F(StoreWebView, anAccountTheLocalCheckLetsThroughNavigatesByHand)
{
    gameuitest::GameUIEntityWorld entities;
    entities.SetLocalPlayer(entities.Make(0x0200000000000001ull));
    EXPECT_FALSE(view->IsManualNavigation());
    // The same view changes its answer with the local player, so the check is made at the time of
    // the call and not kept from the build.
    entities.SetLocalPlayer(entities.Make(0x0200020000000002ull));
    EXPECT_TRUE(view->IsManualNavigation());
}

TEST_F(StoreWebView, aPageCallThatIsNotItsOwnPagesIsNotForwarded)
{
    PropertyValue arguments(S::kArguments);
    // Examine is forwarded when the view's own page calls it. This view has no page, so even that
    // name must be dropped.
    for (const char* name : {"Examine", "SomethingElse"}) view->RecvNotice_000000C1(RefString(name), &arguments);
    EXPECT_TRUE(services.dispatched.empty());
}

} // namespace store_web_view_test

namespace store_web_view_test {

// The program's page-call path: a page's call of the game raises client notice 0xC1 with the
// method's name and its argument array, for every listener.
class PageCallServices final : public UIWebServices {
public:
    PageCallServices() { SetUIWebServices(this); }
    ~PageCallServices() override { SetUIWebServices(nullptr); }
    void PageCalled(const std::u16string& method, const PropertyValue& arguments) override
    {
        // The notice takes a pointer to a value it may change, and the arguments come in as const.
        PropertyValue copy = arguments;
        ECM_Client::SendNotice_000000C1(RefString(platform::Utf16ToUtf8Lossy(method).c_str()), &copy);
    }
};

// Two windows with live pages under the same element id: a store view and a plain window. Both
// pages raise the same notice, so the store must go by the page that made the call as well as by
// the name.
class StoreWebViewWithPage : public ::testing::Test {
protected:
    StoreWebViewWithPage()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        RegisterWebElementClasses(ui.World().Manager());
        // The property definitions are shared by the whole program, so one is added only if an
        // earlier test hasn't done it. They must exist before the windows are built.
        for (const auto& [id, type] : {std::pair{PropertyID{webprop::kCreateView}, PropertyType::Bool},
                                       std::pair{PropertyID{S::kArguments}, PropertyType::Array},
                                       std::pair{PropertyID{2669}, PropertyType::String},
                                       std::pair{PropertyID{2664}, PropertyType::Int}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // The services' clock stands at 100 here, and the keep-alive starts during this build.
        store.reset(dynamic_cast<S*>(ui.World().Build(WithPage(0x6802, S::kClassId))));
        // Another window's live page, calling the same names.
        other.reset(ui.World().Build(WithPage(0x6803, 14)));
    }
    // The windows and their pages go before the web core. This is done in the body because members
    // are destroyed only after it, which would be too late.
    ~StoreWebViewWithPage() override
    {
        store.reset();
        other.reset();
        DestroyWebCore();
    }
    static ElementDesc WithPage(UIElementID id, std::uint32_t type)
    {
        ElementDesc desc = uitest::MakeDesc(id, type, 0, 0, 300, 200);
        ElementDesc page = uitest::MakeDesc(S::kWebView, WebViewElement::kClassNumber, 0, 0, 300, 180);
        // Set on the page's description before the build, so that the page element has its view
        // when the window is ready.
        PropertyValue create(webprop::kCreateView);
        create.SetBool(true);
        page.properties.Set(create);
        desc.AddChild(page);
        return desc;
    }
    // Plays a method call by the window's page, with a string and a number as arguments. The
    // window must come from WithPage. A failed ASSERT leaves only this helper, not the test that
    // called it.
    static void Call(UIElement* window, const char* method)
    {
        auto* page = static_cast<WebViewElement*>(window->FindDescendant(S::kWebView)->IsA(WebViewElement::kClassNumber));
        ASSERT_NE(page->GetView(), nullptr) << "a live page";
        page->OnMethodCall(*page->GetView(), 1, method,
                           {platform::web::JSValue("item"), platform::web::JSValue(std::int32_t{7})});
    }
    class Source final : public GlobalNoticeSource {};
    Source source;
    gameuitest::GameUIElementWorld ui;
    PageCallServices web;
    FakeServices services;
    std::unique_ptr<S> store;
    std::unique_ptr<UIElement> other;
};

TEST_F(StoreWebViewWithPage, aBoundPageKeepsTheSessionAliveAndAViewWithoutOneDoesNot)
{
    // Built at 100 seconds with its page.
    ASSERT_TRUE(store->IsKeepingAlive());
    EXPECT_EQ(store->GetLastKeepAlive(), 100.0);
    // 5.5 seconds after the build, so the first keep-alive is due without any call of
    // StartKeepAlive.
    services.now = 105.5;
    store->OnUpdateRequest(S::kKeepAliveKind, 0);
    EXPECT_EQ(services.sent, 1);
    // Same class, services and clock, but no page child: the page alone makes the difference.
    std::unique_ptr<S> bare(dynamic_cast<S*>(ui.World().Build(uitest::MakeDesc(0x6804, S::kClassId, 0, 0, 300, 200))));
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->IsKeepingAlive());
}

TEST_F(StoreWebViewWithPage, itsOwnPagesCallsOfItsNamesAreForwardedAndNothingElse)
{
    ASSERT_NE(store->GetWebView(), nullptr);
    for (const char* name : S::kCallbackNames) Call(store.get(), name);
    // The calls and the expected list come from the same array, so a new callback name is covered
    // without a change here.
    const std::vector<std::string> all(std::begin(S::kCallbackNames), std::end(S::kCallbackNames));
    EXPECT_EQ(services.dispatched, all) << "each of the eight names, in the order called";
    services.dispatched.clear();
    // A name it never registered, and another page's call of a registered name, stay unforwarded.
    Call(store.get(), "OpenConsole");
    // Same name, same page id and same notice as a call that is forwarded; only the page that
    // calls is another.
    Call(other.get(), "Examine");
    EXPECT_TRUE(services.dispatched.empty());
}

} // namespace store_web_view_test
