// The store view: its keep-alive (every 5 seconds while the scripts want it, ending when they do
// not or when the clock goes backwards), its buttons without a page, the address bar outside
// manual navigation, and page calls that are not its own page's.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/component/StoreWebViewElement.h"
#include "support/gameui/GameUITestKit.h"

namespace store_web_view_test {

using S = ::StoreWebViewElement;

struct FakeServices final : StoreWebViewServices {
    FakeServices() { StoreWebViewServices::Set(this); }
    ~FakeServices() override { StoreWebViewServices::Set(nullptr); }
    bool StoreMayShow() override { return true; }
    void NavigateHome() override { ++homes; }
    void DispatchCallback(const RefString& name, const PropertyValue&) override { dispatched.emplace_back(name.CStr()); }
    bool KeepAliveWanted(const RefWString&) override
    {
        ++asked;
        return wanted;
    }
    void SendKeepAlive() override { ++sent; }
    double Now() override { return now; }
    double now = 100.0;
    bool wanted = true;
    int asked = 0, sent = 0, homes = 0;
    std::vector<std::string> dispatched;
};

class StoreWebView : public ::testing::Test {
protected:
    StoreWebView()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        ElementDesc desc = uitest::MakeDesc(0x6801, S::kClassId, 0, 0, 300, 200);
        for (UIElementID button : {S::kClose, S::kBack, S::kHome, S::kReload, S::kForward})
            desc.AddChild(uitest::MakeDesc(button, 9, 0, 0, 20, 20));
        desc.AddChild(uitest::MakeDesc(S::kAddressBar, 16, 0, 0, 200, 20));
        view.reset(dynamic_cast<S*>(ui.World().Build(desc)));
    }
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
    for (const Step& step : steps) {
        services.now = step.now;
        services.wanted = step.wanted;
        Tick();
        EXPECT_EQ(services.sent, step.sent) << step.now;
        EXPECT_EQ(view->IsKeepingAlive(), step.active) << step.now;
    }
    EXPECT_EQ(view->GetLastKeepAlive(), -1.0);
}

TEST_F(StoreWebView, theKeepAliveStopsWhenTheClockGoesBackwards)
{
    view->StartKeepAlive();
    services.now = 99.0;
    Tick();
    EXPECT_FALSE(view->IsKeepingAlive());
    EXPECT_EQ(services.asked, 0);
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
    EXPECT_EQ(services.homes, 1);
    // Back, reload and forward need a page: nothing happens without one.
    for (UIElementID button : {S::kBack, S::kReload, S::kForward}) {
        click.target = view->FindDescendant(button);
        view->HandleMessage(click);
    }
    // Enter in the address bar outside manual navigation navigates nowhere.
    UIMessage enter;
    enter.type = 63;
    enter.param1 = 162;
    enter.target = view->FindDescendant(S::kAddressBar);
    view->HandleMessage(enter);
    EXPECT_FALSE(view->IsManualNavigation());
}

TEST_F(StoreWebView, aPageCallThatIsNotItsOwnPagesIsNotForwarded)
{
    PropertyValue arguments(S::kArguments);
    for (const char* name : {"Examine", "SomethingElse"}) view->RecvNotice_000000C1(RefString(name), &arguments);
    EXPECT_TRUE(services.dispatched.empty());
}

} // namespace store_web_view_test
