/*
 * Opens dialogs through the global request functions and checks which one is open, which ones wait
 * and what is reported when they close. At most one dialog is open; further requests queue until
 * it closes, unless one may interrupt it. A recording service object takes the notices, keeps the
 * properties of the last closed dialog and supplies the clock, so timeouts run without real
 * waiting. Clicks are handed straight to the open dialog by element id, and answers are then read
 * from the recorded properties because the dialog itself is gone. The dialog state is global and
 * is reset after each test.
 */
#include "engine/client/ui/uidialog/UIDialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "../uielement/UITestWorld.h"
#include "../uitext/TextTableLoads.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

// The fixture registers its windows under this id and Request asks for the same one, so both must
// agree.
constexpr DID kLayout = 0x40000100;

// Installs itself as the services on construction and removes itself on destruction, so just one
// instance should exist at a time. Each call is appended to a list, which lets tests check order
// and count.
class UIRecordingServices final : public UIDialogServices {
public:
    UIRecordingServices() { SetUIDialogServices(this); }
    ~UIRecordingServices() override { SetUIDialogServices(nullptr); }
    void DialogOpened(std::uint32_t request) override { opened.push_back(request); }
    void DialogClosed(std::uint32_t request, const PropertyCollection& properties) override
    {
        closed.push_back(request);
        // A copy is kept, so the answers can be read after the dialog has closed.
        last = properties;
    }
    void StartRangeCheck(std::uint64_t object, std::uint32_t request, float range) override
    {
        // Only the object and the request number are recorded; the distance is not checked by
        // these tests.
        checks.push_back({object, request});
        (void)range;
    }
    void ReportToScript(std::uint32_t script, const PropertyCollection&) override { scripts.push_back(script); }
    double Now() const override { return now; }

    std::vector<std::uint32_t> opened, closed, scripts;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> checks;
    PropertyCollection last;
    // Tests move the clock by writing to this field; it never advances by itself.
    double now = 1000.0;
};

class UIDialogTest : public ::testing::Test {
protected:
    UIDialogTest()
    {
        // Comes before any dialog opens, because building a window needs the text classes to be
        // known.
        RegisterTextElementClasses(m_world.Manager());
        MasterProperty* table = MasterProperty::Get();
        // The table is shared by all tests, so only definitions that are still missing are added.
        for (auto [id, type] :
             std::vector<std::pair<PropertyID, PropertyType>>{{dialogprop::kKind, PropertyType::Enum},
                                                              {dialogprop::kInterrupts, PropertyType::Bool},
                                                              {dialogprop::kNotInterruptible, PropertyType::Bool},
                                                              {dialogprop::kWindowId, PropertyType::Int},
                                                              {dialogprop::kLayout, PropertyType::UInt32},
                                                              {dialogprop::kModal, PropertyType::Bool},
                                                              {dialogprop::kQuestionTimeout, PropertyType::Float},
                                                              {dialogprop::kQuestionAnswer, PropertyType::Bool},
                                                              {dialogprop::kQuestionTimedOut, PropertyType::Bool},
                                                              {dialogprop::kNoticeAnswer, PropertyType::Bool},
                                                              {dialogprop::kNoticeTimeout, PropertyType::Float},
                                                              {dialogprop::kScript, PropertyType::UInt32},
                                                              {dialogprop::kObject, PropertyType::InstanceID},
                                                              {dialogprop::kRange, PropertyType::Float},
                                                              {dialogprop::kPromptAnswer, PropertyType::StringInfo},
                                                              {112, PropertyType::StringInfo},
                                                              {758, PropertyType::Int}})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        LayoutDesc* layout = m_layouts.Add(kLayout);
        // Every window gets the same nine children, so whichever window a kind of dialog asks for
        // has all the elements the tests click or read. Children 15, 33, 39, 4 and 14 are made
        // with class 9, the rest with class 16, which the prompt tests cast to a text element.
        for (UIElementID window : {12u, 23u, 6u, 37u}) {
            ElementDesc desc = uitest::MakeDesc(window, 14, 100, 100, 300, 200);
            for (UIElementID child : {10u, 20u, 15u, 33u, 40u, 39u, 4u, 14u, 28u})
                desc.AddChild(uitest::MakeDesc(
                    child, child == 15 || child == 33 || child == 39 || child == 4 || child == 14 ? 9 : 16, 0, 0, 50,
                    20));
            layout->AddElement(desc);
        }
    }
    // Runs before the members are destroyed, so dialogs are cleared while services, world and
    // layouts still exist. It also makes request numbers start at 1 again for the next test.
    ~UIDialogTest() override { ResetUIDialogs(); }

    // The least a request needs here: a kind and the layout that holds its window. Tests add
    // further properties to the result.
    static PropertyCollection Request(std::uint32_t kind)
    {
        PropertyCollection p;
        p.SetEnum(dialogprop::kKind, kind);
        p.SetUInt(dialogprop::kLayout, kLayout);
        return p;
    }
    // Fills in only the target's id, not a target pointer, so the dialog must recognise its
    // buttons by id. The dialog may close during the call, so callers fetch the open dialog again
    // afterwards.
    static void Click(UIDialog* dialog, UIElementID id)
    {
        UIMessage m;
        m.type = 53;
        m.targetId = id;
        dialog->HandleMessage(m);
    }
    static bool Answer(const PropertyCollection& p, PropertyID id, bool& out) { return p.GetBool(id, out); }

    // Members are destroyed in reverse order: services first, then the world, and the layouts
    // last.
    uitest::LayoutTable m_layouts;
    uitest::UIWorld m_world;
    UIRecordingServices m_services;
};

TEST_F(UIDialogTest, twoRequestsInARowOpenOneAfterTheOther)
{
    // The first request opens at once and the second has to wait, although both return a number
    // straight away.
    const std::uint32_t first = ShowUIDialog(nullptr, Request(2));
    const std::uint32_t second = ShowUIDialog(nullptr, Request(2));
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_TRUE(IsCurrentUIDialog(first));
    EXPECT_EQ(GetWaitingUIDialogCount(), 1u);
    ASSERT_NE(GetOpenUIDialog()->GetWindow(), nullptr);
    EXPECT_EQ(GetOpenUIDialog()->GetWindow()->GetElementID(), 23u);
    // Element 15 answers yes. The same call closes the first dialog, reports it and opens the
    // second.
    Click(GetOpenUIDialog(), 15);
    EXPECT_EQ(m_services.closed, (std::vector<std::uint32_t>{1}));
    bool answer = false;
    ASSERT_TRUE(Answer(m_services.last, dialogprop::kQuestionAnswer, answer));
    EXPECT_TRUE(answer);
    EXPECT_TRUE(IsCurrentUIDialog(second));
    EXPECT_EQ(m_services.opened, (std::vector<std::uint32_t>{1, 2}));
    // Numbers start at 1, so 0 matches no request and the open dialog stays.
    CloseUIDialog(0);
    EXPECT_TRUE(IsUIDialogOpen());
}

TEST_F(UIDialogTest, anInterruptedDialogComesBackFirstWithItsNumber)
{
    const std::uint32_t first = ShowUIDialog(nullptr, Request(1));
    ShowUIDialog(nullptr, Request(1));
    PropertyCollection urgent = Request(3);
    urgent.SetBool(dialogprop::kInterrupts, true);
    const std::uint32_t third = ShowUIDialog(nullptr, urgent);
    EXPECT_TRUE(IsCurrentUIDialog(third));
    // The interrupted dialog joins the request that was already waiting, which makes two.
    EXPECT_EQ(GetWaitingUIDialogCount(), 2u);
    CloseUIDialog(third);
    // The interrupted request is placed ahead of the older waiting one and keeps its first number;
    // its window is there again too.
    EXPECT_TRUE(IsCurrentUIDialog(first));
    ASSERT_NE(GetOpenUIDialog()->GetWindow(), nullptr);
    // An interrupting request waits behind a dialog that may not be interrupted.
    CloseAllUIDialogs();
    // This time the open dialog forbids interruption, so the same urgent request joins the queue
    // instead.
    PropertyCollection guarded = Request(1);
    guarded.SetBool(dialogprop::kNotInterruptible, true);
    const std::uint32_t open = ShowUIDialog(nullptr, guarded);
    ShowUIDialog(nullptr, urgent);
    EXPECT_TRUE(IsCurrentUIDialog(open));
    EXPECT_EQ(GetWaitingUIDialogCount(), 1u);
}

TEST_F(UIDialogTest, closingAWaitingRequestSendsNoNotice)
{
    ShowUIDialog(nullptr, Request(1));
    const std::uint32_t waiting = ShowUIDialog(nullptr, Request(1));
    CloseUIDialog(waiting);
    // The request never opened, so it leaves the queue without being reported as closed.
    EXPECT_TRUE(m_services.closed.empty());
    EXPECT_EQ(GetWaitingUIDialogCount(), 0u);
}

TEST_F(UIDialogTest, aCountdownIgnoresAPauseAndTimesOut)
{
    PropertyCollection request = Request(2);
    request.SetFloat(dialogprop::kQuestionTimeout, 5.0f);
    ShowUIDialog(nullptr, request);
    UIDialog* dialog = GetOpenUIDialog();
    // Regular frames a second apart, which use up at most two of the five seconds.
    for (double t : {1001.0, 1002.0}) {
        m_services.now = t;
        dialog->OnUpdateRequest(7, 0);
    }
    m_services.now = 1012.0; // ten seconds without frames
    dialog->OnUpdateRequest(7, 0);
    m_services.now = 1013.5;
    dialog->OnUpdateRequest(7, 0);
    // Without the ten-second gap at most 1 + 1 + 1.5 = 3.5 seconds have counted, so the question
    // must still be open. Counting the gap would have closed it.
    EXPECT_TRUE(IsUIDialogOpen()) << "the pause does not use up the time";
    // Adds up to four more seconds in half-second frames. The open dialog is fetched anew on each
    // pass and the loop stops as soon as it closes, so no frame goes to a dialog that no longer
    // exists.
    for (double t = 1014.0; t < 1018.0 && IsUIDialogOpen(); t += 0.5) {
        m_services.now = t;
        GetOpenUIDialog()->OnUpdateRequest(7, 0);
    }
    EXPECT_FALSE(IsUIDialogOpen());
    // Both start as the opposite of what is expected, so values that were never written would fail
    // the checks.
    bool answer = true, timedOut = false;
    ASSERT_TRUE(Answer(m_services.last, dialogprop::kQuestionAnswer, answer));
    ASSERT_TRUE(Answer(m_services.last, dialogprop::kQuestionTimedOut, timedOut));
    EXPECT_FALSE(answer);
    EXPECT_TRUE(timedOut);
}

TEST_F(UIDialogTest, aQuestionWithoutTimeBuildsNoWindowAndAnExistingAnswerIsKept)
{
    PropertyCollection request = Request(2);
    request.SetFloat(dialogprop::kQuestionTimeout, 0.0f);
    ShowUIDialog(nullptr, request);
    ASSERT_TRUE(IsUIDialogOpen());
    // A timeout of zero that is present differs from no timeout at all: the request counts as open
    // but gets no window.
    EXPECT_EQ(GetOpenUIDialog()->GetWindow(), nullptr);
    CloseAllUIDialogs();
    PropertyCollection answered = Request(2);
    // The request already carries an answer. The click on 33 ends the dialog, and the given yes
    // must be reported unchanged.
    answered.SetBool(dialogprop::kQuestionAnswer, true);
    ShowUIDialog(nullptr, answered);
    Click(GetOpenUIDialog(), 33);
    bool answer = false;
    ASSERT_TRUE(Answer(m_services.last, dialogprop::kQuestionAnswer, answer));
    EXPECT_TRUE(answer);
}

TEST_F(UIDialogTest, noticesScriptsAndRangeChecksFollowTheRequest)
{
    PropertyCollection request = Request(3);
    request.SetUInt(dialogprop::kScript, 0x70000001);
    request.SetInstanceID(dialogprop::kObject, 0x1234);
    request.SetFloat(dialogprop::kRange, 5.0f);
    const std::uint32_t number = ShowUIDialog(nullptr, request);
    // The range check is started when the dialog opens and is tied to the request's number.
    EXPECT_EQ(m_services.checks.size(), 1u);
    EXPECT_EQ(m_services.checks[0].second, number);
    Click(GetOpenUIDialog(), 12); // not the button: not handled
    EXPECT_TRUE(IsUIDialogOpen());
    // Element 39 acknowledges the notice and closes it; by then the script must have been reported
    // exactly once.
    Click(GetOpenUIDialog(), 39);
    bool acknowledged = false;
    ASSERT_TRUE(Answer(m_services.last, dialogprop::kNoticeAnswer, acknowledged));
    EXPECT_TRUE(acknowledged);
    EXPECT_EQ(m_services.scripts, (std::vector<std::uint32_t>{0x70000001}));
}

TEST_F(UIDialogTest, aTextPromptAnswersWithTheEnteredText)
{
    ShowUIDialog(nullptr, Request(4));
    UIDialog* dialog = GetOpenUIDialog();
    ASSERT_NE(dialog->GetWindow(), nullptr);
    // Child 28 is the input field, and IsA supplies the pointer for its text class.
    auto* field = static_cast<UIElement_Text*>(dialog->GetWindow()->FindDescendant(28)->IsA(16));
    field->SetLiteralText(u"Bob");
    // Element 4 confirms the prompt, which puts the field's text into the closing properties.
    Click(dialog, 4);
    StringInfo answer;
    ASSERT_TRUE(m_services.last.GetStringInfo(dialogprop::kPromptAnswer, answer));
    RefWString text;
    answer.GetText(text, false);
    // Built with an explicit length, so the comparison covers every stored character.
    EXPECT_EQ(std::u16string(text.CStr(), text.Length()), u"Bob");
}

// The prompt's text selected while its string table still loads would select nothing: the whole
// text is selected once it lands, so typing replaces it.
TEST_F(UIDialogTest, aTextPromptSelectsItsInitialTextOnceTheTextHasLanded)
{
    texttest::LoadingTables tables;
    PropertyCollection request = Request(4);
    const StringInfo initial = tables.Text(u"Tab");
    request.SetStringInfo(dialogprop::kPromptAnswer, initial);
    ShowUIDialog(nullptr, request);
    UIDialog* dialog = GetOpenUIDialog();
    ASSERT_NE(dialog, nullptr);
    auto* field = static_cast<UIElement_Text*>(dialog->GetWindow()->FindDescendant(28)->IsA(16));
    ASSERT_NE(field, nullptr);
    field->SetSelectable(true);
    // The table is still being loaded, so the field has no characters that could be selected.
    EXPECT_EQ(field->GetStore().Count(), 0u);
    tables.Finish();
    // The update has to follow Finish, because it is the step in which the field picks up the
    // loaded text.
    field->OnUpdateRequest(7, 0);
    ASSERT_EQ(field->GetStore().Count(), 3u);
    // Starts outside the three characters, so the result shows that both bounds were really
    // written.
    std::uint32_t start = 9, end = 9;
    ASSERT_TRUE(field->GetSelection(start, end));
    EXPECT_EQ(start, 0u);
    // The end is exclusive: 0 to 3 covers all of "Tab".
    EXPECT_EQ(end, 3u);
}

TEST_F(UIDialogTest, anUnknownKindWithoutFactoryOpensNothing)
{
    ShowUIDialog(nullptr, Request(99));
    EXPECT_FALSE(IsUIDialogOpen());
    // The first request found no factory for kind 99 and was dropped without a dialog. The cast
    // gives the lambda the base pointer as its return type.
    RegisterUIDialogFactory(99, [](UIMessageHandlerBase* host, std::uint32_t number, const PropertyCollection& p) {
        return static_cast<UIDialog*>(new UIDialogMessage(host, number, p));
    });
    ShowUIDialog(nullptr, Request(99));
    EXPECT_TRUE(IsUIDialogOpen());
}

TEST_F(UIDialogTest, aDialogWithTextCarriesItsKindAndItsTextUnderTheGivenProperty)
{
    // Being static, this can be written by the factory without a capture. It keeps the properties
    // the request was opened with.
    static PropertyCollection seen;
    RegisterUIDialogFactory(98, [](UIMessageHandlerBase* host, std::uint32_t number, const PropertyCollection& p) {
        seen = p;
        return static_cast<UIDialog*>(new UIDialogMessage(host, number, p));
    });
    StringInfo text(0x0CC4E934);
    text.SetTable(0x10000065);
    // No request is built here: the function has to put the kind and the text into the properties
    // itself, as the checks on seen confirm.
    const std::uint32_t request = ShowUIDialogWithText(98, dialogprop::kPromptAnswer, text);
    EXPECT_NE(request, 0u);
    std::uint32_t kind = 0;
    EXPECT_TRUE(seen.GetEnum(dialogprop::kKind, kind));
    EXPECT_EQ(kind, 98u);
    StringInfo shown;
    ASSERT_TRUE(seen.GetStringInfo(dialogprop::kPromptAnswer, shown));
    EXPECT_EQ(shown.GetToken(), 0x0CC4E934u);
    EXPECT_EQ(shown.GetTable(), text.GetTable());
    CloseUIDialog(request);
}


// Closing by a property's value takes every request that holds it, the waiting ones and the open
// one (the next then opens); a request holding another value of it, or none, stays.
TEST_F(UIDialogTest, closingByAPropertyTakesTheOpenAndTheWaitingRequestsThatHoldItsValue)
{
    // Builds a message request that also carries the integer property 758, the one used for
    // closing.
    const auto holding = [](std::int32_t value) {
        PropertyCollection p = Request(1);
        p.SetInt(758, value);
        return p;
    };
    // One request with 5 opens; the other 5, the 6 and the plain one wait, which makes three in
    // the queue.
    ShowUIDialog(nullptr, holding(5));
    ShowUIDialog(nullptr, holding(5));
    const std::uint32_t other = ShowUIDialog(nullptr, holding(6));
    const std::uint32_t plain = ShowUIDialog(nullptr, Request(1));
    PropertyValue five(758), seven(758);
    ASSERT_TRUE(five.SetInt(5));
    ASSERT_TRUE(seven.SetInt(7));
    // No request holds 7, so nothing closes and the result is false.
    EXPECT_FALSE(CloseUIDialogsWithProperty(seven));
    EXPECT_EQ(GetWaitingUIDialogCount(), 3u);
    // Takes the open dialog and one waiting request. The 6 then opens and only the plain request
    // still waits.
    EXPECT_TRUE(CloseUIDialogsWithProperty(five));
    EXPECT_TRUE(IsCurrentUIDialog(other)) << "the next request that stayed opens";
    EXPECT_EQ(GetWaitingUIDialogCount(), 1u);
    CloseUIDialog(other);
    EXPECT_TRUE(IsCurrentUIDialog(plain));
    // The remaining request lacks the property, which does not count as a match.
    EXPECT_FALSE(CloseUIDialogsWithProperty(five));
}

} // namespace
