// The web page and survey windows: the addresses they build (every outside value URL-encoded),
// what the null web view was asked to open, and when they close or refuse to open.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "engine/client/ui/uiweb/UIWebCore.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/base/GameUIModuleValues.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "game/client/ui/blocks/controls/web/SurveyWindow.h"
#include "game/client/ui/blocks/controls/web/WebPageWindow.h"
#include "support/gameui/GameUIClassProbe.h"
#include "support/gameui/GameUITestKit.h"

namespace web_windows_test {

// The fixture uses this DID twice and the two uses must agree: it maps the address table key to
// it, then adds the survey entry to the table under it.
constexpr DID kAddressTableDid = 0x25000065;
constexpr std::uint32_t kWebFrameUpdate = 7;

class WindowsGlobalSource final : public GlobalNoticeSource {};

// A window whose base address the test sets (the application object's setting stands behind the
// real ones).
class TestSurveyWindow final : public SurveyWindow {
public:
    using SurveyWindow::SurveyWindow;
    // The window sees a new value here the next time it calls ReadBaseAddress, which
    // UpdateChildren makes it do; setting the field alone does not change the address already
    // read.
    RefString base;

protected:
    RefString ReadBaseAddress() const override { return base; }
};

// Sets up what a survey window needs to build an address without the real application: registered
// element classes, a string table holding the address pattern, and an English grammar. The string
// table services and the grammar are installed process-wide, so the destructor has to take them
// out again before the next test.
struct WebWindowsFixture : ::testing::Test {
    WebWindowsFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        RegisterWebElementClasses(ui.World().Manager());
        // The master property table is shared by the whole process and outlives the fixture, so
        // the definition is added by the first test that needs it and found by the later ones.
        if (MasterProperty::Get()->FindDefinition(webprop::kCreateView) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(webprop::kCreateView, PropertyType::Bool));
        stringtable_test::FillEnglish(english);
        services.grammar = &english;
        services.mapped[webwindow::kAddressTable] = kAddressTableDid;
        SetStringTableServices(&services);
        LanguageGrammar::Install(&english);
        // "<base>?survey=<n>&a=..&e=..&char=<id>" and "<base>?p=..&v=..&id=..&name=..&acct=..&n=<n>"
        StringTableEntry& survey = services.Table(kAddressTableDid).AddEntry(webwindow::kSurveyToken);
        for (const char16_t* piece : {u"", u"?survey=", u"&a=", u"&b=", u"&c=", u"&d=", u"&e=", u"&char=", u""})
            survey.pieces.Add(RefWString(piece));
        for (std::uint32_t hash :
             {webwindow::kBaseVariable, GetGameUIIdHashes().surveyId, webwindow::kSurveyTextVariables[0],
              webwindow::kSurveyTextVariables[1], webwindow::kSurveyTextVariables[2],
              webwindow::kSurveyTextVariables[3], webwindow::kSurveyTextVariables[4], webwindow::kCharacterVariable})
            survey.variableHashes.Add(hash);
    }
    ~WebWindowsFixture() override
    {
        // The installed services and grammar point at members of this fixture, so they are
        // withdrawn in the destructor's body, which runs before the members are destroyed. The
        // survey window still exists at this point, because m_owned releases it afterwards.
        DestroyWebCore();
        LanguageGrammar::Uninstall();
        SetStringTableServices(nullptr);
    }
    // A survey window with its web view and close button, under the root.
    TestSurveyWindow* MakeSurvey(const char* base)
    {
        // The window is constructed directly instead of by class id, because the registered survey
        // class would not be the test subclass with the settable base.
        ElementDesc desc = uitest::MakeDesc(0x6F00, UIElement_Type14::kClassNumber, 0, 0, 200, 100);
        auto* window = new TestSurveyWindow(ui.World().Layout(), desc);
        window->base = RefString(base);
        window->SetParent(ui.World().Root());
        ElementDesc view = uitest::MakeDesc(SurveyWindow::kWebViewId, WebViewElement::kClassNumber, 0, 0, 64, 32);
        // The view's description carries the create property as true, so that the element gets a
        // null web view whose url Opened can read.
        PropertyValue create(webprop::kCreateView);
        create.SetBool(true);
        view.properties.Set(create);
        ui.World().Build(view, window);
        ui.World().Build(uitest::MakeDesc(SurveyWindow::kCloseButtonId, UIElement_Type14::kClassNumber, 0, 0, 8, 8),
                         window);
        // This comes last because the window reads its base address here: the base must be set and
        // both children attached before it, or the window would work with an empty base.
        window->UpdateChildren();
        m_owned.reset(window);
        return window;
    }
    // What the null web view was asked to open after the view's next frame.
    static std::string Opened(WebWindowBase* window)
    {
        WebViewElement* view = window->GetWebView();
        if (view == nullptr) return "no view";
        // A request to open a page waits in a queue until the view's frame update, so one frame is
        // run by hand before the url is read. The two marker texts returned for a missing view or
        // page make a failed comparison say which of them was absent.
        view->OnUpdateRequest(kWebFrameUpdate, 0);
        return view->GetView() != nullptr ? view->GetView()->url() : "no page";
    }
    // Takes exactly five texts, matching the five text fields of the address. An empty string
    // stands for a text that was sent empty.
    static webwindow::SurveyRequest Request(std::uint32_t number, std::array<const char*, 5> texts)
    {
        webwindow::SurveyRequest request;
        request.number = number;
        for (std::size_t i = 0; i < texts.size(); ++i) request.texts[i] = RefString(texts[i]);
        return request;
    }

    // Members are destroyed in reverse order, so the notice source declared first outlasts both
    // worlds and the window. Keep m_owned the last member, or the window would be deleted after
    // the layout it was built in.
    WindowsGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    LanguageGrammar english;
    stringtable_test::FakeServices services;

private:
    struct Detach {
        void operator()(UIElement* element) const
        {
            // The window is a child of the root, so it is unlinked first; otherwise the root would
            // still refer to a deleted element when the world is torn down.
            element->SetParent(nullptr);
            delete element;
        }
    };
    std::unique_ptr<UIElement, Detach> m_owned;
};

} // namespace web_windows_test

using namespace web_windows_test;

// The notice sets are compared whole, so an extra registration fails as well as a missing one.
// Each class is created once before login and once in the world, and must listen to the same
// global notices both times. The two classes differ in their request notice alone: 0x10000119 for
// the page, 0x100001D6 for the survey.
TEST_F(WebWindowsFixture, bothWindowsStartHiddenAndHearTheirRequestAndTheCloseNotices)
{
    WorldEntity* player = entities.Make(0x0200000000000031ull);
    struct Case {
        std::uint32_t classId;
        std::set<std::uint32_t> global;
    };
    const Case cases[] = {
        {WebPageWindow::kClassId, {0x10000119, 0x1000004D, 0x10000285}},
        {SurveyWindow::kClassId, {0x100001D6, 0x1000004D, 0x10000285}},
    };
    UIElementID next = 0x6F10;
    for (const Case& c : cases) {
        const gameuitest::GameUICreateTwiceReport report =
            gameuitest::CreateRegisteredClassTwice(ui.World(), entities, player, c.classId);
        ASSERT_TRUE(report.beforeLogin.built) << std::hex << c.classId;
        EXPECT_EQ(report.beforeLogin.global, c.global) << std::hex << c.classId;
        EXPECT_EQ(report.inWorld.global, c.global) << std::hex << c.classId;
        UIElement* window = ui.World().Build(uitest::MakeDesc(next++, c.classId, 0, 0, 8, 8));
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->IsVisible()) << std::hex << c.classId;
    }
}

TEST_F(WebWindowsFixture, theSurveyAddressCarriesEveryServerStringEncodedAndTheNullViewRecordsIt)
{
    entities.SetLocalPlayer(entities.Make(0x0200000000000032ull));
    TestSurveyWindow* window = MakeSurvey("http://surveys.test/q");
    ASSERT_NE(window->GetWebView(), nullptr);
    EXPECT_EQ(std::string(window->GetBaseAddress().CStr()), "http://surveys.test/q");
    // The player's id ends up in the address in decimal: 0x0200000000000032 is 2^57 + 50, which
    // gives 144115188075855922. Spaces become %20, not a plus sign, and the hex digits are lower
    // case, as in %3d for "=".
    window->OpenSurvey(Request(77, {"first quest", "a&b=c", "", "#top", "x?y/z"}));
    EXPECT_TRUE(window->IsVisible());
    // No server string adds a field: "&", "=", "#", "?" and "/" arrive encoded; the empty one
    // still gives its field.
    EXPECT_EQ(Opened(window), "http://surveys.test/q?survey=77&a=first%20quest&b=a%26b%3dc&c=&d=%23top&e=x%3fy%2fz"
                              "&char=144115188075855922");
}

// The request notice comes from a game script, whose texts are its own wide strings: the window
// reads each as one (a missing text leaves its field empty), so the address carries what the
// script wrote, not the bytes of a wide string taken for an 8-bit one.
TEST_F(WebWindowsFixture, aScriptsSurveyRequestIsReadAsTheScriptsTexts)
{
    entities.SetLocalPlayer(entities.Make(0x0200000000000032ull));
    TestSurveyWindow* window = MakeSurvey("http://surveys.test/q");
    InterpString quest{RefWString(u"first quest")}, mark{RefWString(u"a&b")}, empty{RefWString()}, last{RefWString(u"z")};
    // The arguments are the survey number and then the five texts in field order. The empty string
    // in third place and the null in fourth must look alike in the address, as "&c=" and "&d="
    // with nothing behind them.
    window->RecvNotice_100001D6(5, &quest, &mark, &empty, nullptr, &last);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(Opened(window), "http://surveys.test/q?survey=5&a=first%20quest&b=a%26b&c=&d=&e=z&char=144115188075855922");
}

// With the hovered flag set, OpenSurvey has to give up before it does anything. The queue is
// checked as well as the visibility, since a request left waiting there would open the page on the
// next frame although the window stayed hidden.
TEST_F(WebWindowsFixture, aSurveyWhileTheFirstStateBitIsSetOpensNothing)
{
    TestSurveyWindow* window = MakeSurvey("http://surveys.test/q");
    window->SetFlags2(UIElement::kF2Hovered, true);
    window->OpenSurvey(Request(1, {"a", "b", "c", "d", "e"}));
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetWebView()->GetQueuedCount(), 0u);
}

TEST_F(WebWindowsFixture, theCloseButtonHidesTheWindowAndLeavesThePageAlone)
{
    TestSurveyWindow* window = MakeSurvey("http://surveys.test/q");
    window->OpenSurvey(Request(5, {"a", "b", "c", "d", "e"}));
    // Opened runs a frame and so empties the queue; without it the count of 0 below could not show
    // that closing queued nothing. The url is compared with itself before and after, so its text
    // does not matter here.
    const std::string page = Opened(window);
    UIMessage press;
    press.type = WebWindowBase::kActivated;
    press.targetId = SurveyWindow::kCloseButtonId;
    window->HandleMessage(press);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetWebView()->GetQueuedCount(), 0u);
    EXPECT_EQ(Opened(window), page);
}

// The two ways to close read the id in opposite senses. The notice names the window to close, with
// 0 meaning every window, so 0x7777 leaves this one open. CloseForOtherWindow names the window
// that is opening, so 0x7777 hides this one and its own id does not.
TEST_F(WebWindowsFixture, closeRequestsForThisWindowOrAllAndAnotherWindowOpeningHideIt)
{
    TestSurveyWindow* window = MakeSurvey("http://surveys.test/q");
    struct Case {
        bool otherWindowOpens;
        UIElementID id;
        bool staysOpen;
    };
    const Case cases[] = {
        {false, 0, false},                         // every window
        {false, window->GetElementID(), false},    // this one
        {false, 0x7777, true},                     // another one
        {true, 0x7777, false},                     // another one opens
        {true, window->GetElementID(), true},      // this one opens
    };
    for (const Case& c : cases) {
        // Most cases hide the window, so it is shown again before each one; otherwise a case could
        // pass on the state its predecessor left.
        window->SetVisible(true);
        if (c.otherWindowOpens)
            window->CloseForOtherWindow(c.id);
        else
            window->RecvNotice_1000004D(static_cast<std::int32_t>(c.id), 0);
        EXPECT_EQ(window->IsVisible(), c.staysOpen) << c.otherWindowOpens << " " << c.id;
    }
}

// The window keeps the address it read at its last child update. Between the change and the next
// UpdateChildren it still reports the old one, which the first expectation pins down.
TEST_F(WebWindowsFixture, theBaseAddressIsReadAgainAtEveryChildUpdate)
{
    TestSurveyWindow* window = MakeSurvey("http://old.test/");
    window->base = RefString("http://new.test/");
    EXPECT_EQ(std::string(window->GetBaseAddress().CStr()), "http://old.test/");
    window->UpdateChildren();
    EXPECT_EQ(std::string(window->GetBaseAddress().CStr()), "http://new.test/");
}

// Needs no fixture: MakePageAddress gets everything through its arguments, so no player, window or
// string table is involved. The result is inspected variable by variable instead of as finished
// text.
TEST(WebWindowAddress, thePageAddressEncodesEveryValueButTheBase)
{
    webwindow::PageRequest request;
    request.texts = {RefString("help&x=1"), RefString("b"), RefString(""), RefString("d d")};
    request.number = 9;
    webwindow::PageContext context;
    // The underscore is a deliberate part of the check: the encoder escapes it too, giving
    // INVALID%5fVERSION, although many encoders leave it alone. The base, by contrast, keeps its
    // ":", "/" and "?" as they are.
    context.version = RefString("INVALID_VERSION");
    context.playerId = 42;
    context.nameText = RefString("Ann=Lee");
    context.accountText = RefString("acc?1");
    const StringInfo address = webwindow::MakePageAddress(RefString("http://pages.test/?"), request, context);
    struct Expected {
        std::uint32_t variable;
        const char16_t* text;
    };
    const Expected expected[] = {
        {webwindow::kBaseVariable, u"http://pages.test/?"},   {webwindow::kPageTextVariables[0], u"help%26x%3d1"},
        {webwindow::kPageTextVariables[2], u""},               {webwindow::kPageTextVariables[3], u"d%20d"},
        {webwindow::kVersionVariable, u"INVALID%5fVERSION"},  {webwindow::kCharacterVariable, u"42"},
        {webwindow::kNameTextVariable, u"Ann%3dLee"},          {webwindow::kAccountVariable, u"acc%3f1"},
    };
    for (const Expected& e : expected) {
        const StringInfoVariable* variable = address.FindVariable(e.variable);
        ASSERT_NE(variable, nullptr) << std::hex << e.variable;
        EXPECT_EQ(std::u16string(variable->Format(0, 0).GetView()), std::u16string(e.text)) << std::hex << e.variable;
    }
    // The number is checked by kind and not by text, because formatting it as 9 would look the
    // same whether it was stored as an integer or as a string.
    const StringInfoVariable* number = address.FindVariable(webwindow::kNumberVariable);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetKind(), kVariableUInt) << "the number is a number, not a text";
}
