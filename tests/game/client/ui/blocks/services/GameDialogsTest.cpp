// The game's dialog classes through the framework's dialog queue: layouts from a test table,
// the local player's status from its script host, the clock from the dialog services.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/container/BitSet.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/services/GameUIHooks.h"
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"
#include "game/client/ui/blocks/services/dialog/GameDialogs.h"
#include "game/client/ui/blocks/services/dialog/gmChoiceDialog.h"
#include "game/client/ui/blocks/services/dialog/gmDataLinkDialog.h"
#include "game/client/ui/blocks/services/dialog/gmTipDialog.h"
#include "support/gameui/GameUITestKit.h"

namespace game_dialogs_test {

// One layout holds the windows of all three dialog classes; Request names it, and the class picks
// its own element from it.
constexpr DID kDialogLayouts = 0x40000200;
constexpr std::uint32_t kPlainClass = 14, kButtonClass = 9, kTextClass = 16;

// Installs itself as the dialog services while it lives and takes itself out again on destruction,
// so just one may exist at a time. It records closed requests in order and gives the tests a clock
// they move by hand.
class ClockedDialogServices final : public UIDialogServices {
public:
    ClockedDialogServices() { SetUIDialogServices(this); }
    ~ClockedDialogServices() override { SetUIDialogServices(nullptr); }
    void DialogClosed(std::uint32_t request, const PropertyCollection& properties) override
    {
        closed.push_back(request);
        // A copy is kept because the tests read the answer after the dialog has closed.
        last = properties;
    }
    double Now() const override { return now; }
    std::vector<std::uint32_t> closed;
    PropertyCollection last;
    // Tests change this directly. The start at 500 makes a release time of 510 distinguishable
    // from a bare delay of 10.
    double now = 500.0;
};

// The shown element of the data-link dialog: records the link it is given.
class LinkedShownElement final : public UIElement, public DataLinkTarget {
public:
    using UIElement::UIElement;
    // Answers to the dialog's class number with itself, so the dialog can find it by class; other
    // numbers keep the base's answer.
    UIElement* IsA(std::uint32_t classNumber) override
    {
        return classNumber == gmDataLinkDialog::kShownClass ? this : UIElement::IsA(classNumber);
    }
    // The two kinds of link go into separate lists, so a test can see which path was taken and
    // that the other was not.
    void ApplyStatTreeLink(std::uint32_t link) override { links.push_back(link); }
    void ApplyEnumerationLink(std::uint32_t value) override { enums.push_back(value); }
    std::vector<std::uint32_t> links, enums;
};

UIElement* MakeLinkedShownElement(LayoutDesc* layout, const ElementDesc& desc)
{
    return new LinkedShownElement(layout, desc);
}

// The constructor prepares what a dialog needs before it can open: property definitions, the
// element factory, the layouts, the dialog classes and the script answers. Each test then opens
// dialogs through the real queue, and the helpers act on whichever dialog is open.
class GameDialogs : public ::testing::Test {
protected:
    GameDialogs()
    {
        MasterProperty* table = MasterProperty::Get();
        // The table is reached through a global accessor and may already hold some of these ids,
        // so a definition is added when none is found.
        for (auto [id, type] : std::vector<std::pair<PropertyID, PropertyType>>{
                 {dialogprop::kKind, PropertyType::Enum},
                 {dialogprop::kModal, PropertyType::Bool},
                 {dialogprop::kWindowId, PropertyType::Int},
                 {dialogprop::kLayout, PropertyType::UInt32},
                 {dialogprop::kQuestionText, PropertyType::StringInfo},
                 {dialogprop::kQuestionAnswer, PropertyType::Bool},
                 {gmChoiceDialog::kAnsweredProperty, PropertyType::Bool},
                 {gmChoiceDialog::kClickedButtonProperty, PropertyType::Enum},
                 {gmChoiceDialog::kDelayProperty, PropertyType::TimeStamp},
                 {gmChoiceDialog::kDisabledProperty, PropertyType::Bool},
                 {gmTipDialog::kTipIndexProperty, PropertyType::Enum},
                 {gmTipDialog::kShownTipsProperty, PropertyType::BitSet},
                 {gmDataLinkDialog::kLinkProperty, PropertyType::UInt32},
                 {gmDataLinkDialog::kEnumLinkProperty, PropertyType::Enum},
                 {gmDataLinkDialog::kCaptionProperty, PropertyType::StringInfo}})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        // The factory has to be registered before the data-link dialog opens, since its shown
        // element is created by class number from the layout.
        ui.World().Manager().RegisterElementFactory(gmDataLinkDialog::kShownClass, &MakeLinkedShownElement);
        LayoutDesc* layout = layouts.Add(kDialogLayouts);
        ElementDesc choice = uitest::MakeDesc(gmChoiceDialog::kLayoutId, kPlainClass, 100, 100, 300, 200);
        choice.AddChild(uitest::MakeDesc(gmChoiceDialog::kMainButton, kButtonClass, 0, 0, 50, 20));
        choice.AddChild(uitest::MakeDesc(gmChoiceDialog::kAlternativePanel, kPlainClass, 0, 30, 50, 20));
        choice.AddChild(uitest::MakeDesc(gmChoiceDialog::kAlternativeButton, kButtonClass, 60, 30, 50, 20));
        layout->AddElement(choice);
        ElementDesc tip = uitest::MakeDesc(gmTipDialog::kLayoutId, kPlainClass, 100, 100, 300, 200);
        ElementDesc box = uitest::MakeDesc(gmTipDialog::kCheckBox, kPlainClass, 0, 0, 20, 20);
        // The box needs the checked state in its description; a later test sets that state and
        // asserts that it took.
        uitest::AddStates(box, {gmTipDialog::kCheckedState});
        tip.AddChild(box);
        // Button 15 is the one the tip tests click to close the dialog.
        tip.AddChild(uitest::MakeDesc(15, kButtonClass, 0, 30, 50, 20));
        layout->AddElement(tip);
        ElementDesc link = uitest::MakeDesc(gmDataLinkDialog::kLayoutId, kPlainClass, 100, 100, 300, 200);
        ElementDesc shown = uitest::MakeDesc(gmDataLinkDialog::kShownElement, gmDataLinkDialog::kShownClass, 0, 0, 60, 60);
        shown.AddChild(uitest::MakeDesc(gmDataLinkDialog::kCaption, kTextClass, 0, 0, 60, 10));
        link.AddChild(shown);
        link.AddChild(uitest::MakeDesc(gmDataLinkDialog::kCloseButton, kButtonClass, 0, 70, 50, 20));
        layout->AddElement(link);
        EXPECT_EQ(RegisterGameDialogClasses(true), 3u);
        // Runs during each script call and picks the result by the id being called. An id without
        // an entry in answers gives 0, so a test sets just the scripts it cares about.
        scripts.duringCall = [this] {
            const auto it = answers.find(scripts.calledId);
            scripts.results = {InterpValue::Make(it != answers.end() ? it->second : 0u, InterpTag::Int)};
        };
    }
    // The body runs before the members are destroyed, so open and waiting dialogs are dropped
    // while the elements, the entities and the services still exist. The tip opener is cleared so
    // that it does not stay installed for later tests.
    ~GameDialogs() override
    {
        ResetUIDialogs();
        SetTipDialogOpener(nullptr);
    }

    static PropertyCollection Request(std::uint32_t kind)
    {
        PropertyCollection p;
        p.SetEnum(dialogprop::kKind, kind);
        p.SetUInt(dialogprop::kLayout, kDialogLayouts);
        return p;
    }
    // Sends the click message straight to the open dialog without hit testing, so a hidden or
    // disabled button can be clicked too. A dialog must be open, as the pointer is not checked.
    static int Click(UIElementID id)
    {
        UIMessage m;
        m.type = 53;
        m.targetId = id;
        return GetOpenUIDialog()->HandleMessage(m);
    }
    // Gives null when no dialog is open, and also when the open dialog has no window, as with a
    // suppressed tip.
    static UIElement* Child(UIElementID id)
    {
        UIElement* window = GetOpenUIDialog() != nullptr ? GetOpenUIDialog()->GetWindow() : nullptr;
        return window != nullptr ? window->FindDescendant(id) : nullptr;
    }
    // A missing element and an unset property both read as not disabled, so a test expecting false
    // should first assert that the child exists.
    static bool Disabled(UIElement* e)
    {
        bool disabled = false;
        return e != nullptr && e->GetBoolProperty(gmChoiceDialog::kDisabledProperty, disabled) && disabled;
    }
    // A local player whose script host answers the recorder.
    WorldEntity* Player()
    {
        WorldEntity* player = entities.Make(0x0200000000000001ull);
        auto* host = new FakeScriptHost;
        host->runtime = scripts.Runtime();
        // The component of this type that the entity already has must go before the fake host can
        // take its place.
        player->DetachComponent(kGameComponentType);
        EXPECT_TRUE(player->AttachComponent(host));
        // Gives up the reference held since creation; from here the player's attachment keeps the
        // host alive.
        host->Release();
        entities.SetLocalPlayer(player);
        return player;
    }
    // Serves the update requests of number 7, the one under which the choice dialog's pending
    // release is counted.
    void Frame() { GetUIElementManager()->ServiceUpdateRequests(7, 0); }

    NoticeTestSources notices;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    uitest::LayoutTable layouts;
    ClockedDialogServices services;
    ScriptCallRecorder scripts;
    // Script id to result, read by the hook during each call; changing it has no effect on a
    // dialog until its next script call.
    std::map<std::uint32_t, std::uint32_t> answers;
};

TEST_F(GameDialogs, theReasonIsChosenByTheFirstMatchingBit)
{
    const struct {
        // 0x12 gives the token of 0x02 and not that of 0x10, so the order of the checks matters
        // and not the size of the bit. In the same way 0x04 goes before 0x20 in 0x24. 0x12 and
        // 0x20 end at the same token, and no bits give 0.
        std::uint32_t flags, token;
    } cases[] = {{0, 0},           {0x12, 0x0DAA9B24}, {0x10, 0x0C6143B4}, {0x05, 0x00D275A4},
                 {0x24, 0x0750AD34}, {0x20, 0x0DAA9B24}, {0x40, 0x0DAD8D44}};
    for (const auto& c : cases)
        EXPECT_EQ(gmChoiceDialog::ReasonTokenFor(c.flags), c.token) << std::hex << c.flags;
}

TEST_F(GameDialogs, theMainButtonFollowsThePlayersStatus)
{
    // Without a player the status is 0: the main button is enabled without a reason.
    ShowUIDialog(nullptr, Request(gmChoiceDialog::kKind));
    ASSERT_NE(Child(gmChoiceDialog::kMainButton), nullptr);
    EXPECT_FALSE(Disabled(Child(gmChoiceDialog::kMainButton)));
    // The tooltip flag goes with the reason: without one there is nothing to show, so it must be
    // clear.
    EXPECT_FALSE(Child(gmChoiceDialog::kMainButton)->GetFlags2() & UIElement::kF2Tooltip);
    EXPECT_FALSE(Child(gmChoiceDialog::kAlternativeButton)->IsVisible());

    Player();
    // This script supplies the status. 5 is 0x01 and 0x04 together: it disables the main button
    // with a reason, and although it contains 4 it does not bring up the alternative, which needs
    // exactly 4.
    answers[0x040A0007] = 5;
    // Notice 0x100003C2 re-checks the buttons.
    ECM_Game08::SendNotice_100003C2(0, 0, 0);
    EXPECT_TRUE(Disabled(Child(gmChoiceDialog::kMainButton)));
    EXPECT_TRUE(Child(gmChoiceDialog::kMainButton)->GetFlags2() & UIElement::kF2Tooltip);

    // Status 4 exactly offers the alternative instead, shown when its script allows it.
    answers[0x040A0007] = 4;
    answers[0x0C0C000C] = 1;
    answers[0x0C0C000A] = 1;
    // The same check as the notice starts, called directly.
    static_cast<gmChoiceDialog*>(GetOpenUIDialog())->UpdateButtons();
    EXPECT_FALSE(Child(gmChoiceDialog::kMainButton)->IsVisible());
    EXPECT_TRUE(Child(gmChoiceDialog::kAlternativeButton)->IsVisible());
    EXPECT_FALSE(Disabled(Child(gmChoiceDialog::kAlternativeButton)));
    // The status is still 4, so the main button stays replaced; this script alone now hides and
    // disables the alternative.
    answers[0x0C0C000C] = 0;
    static_cast<gmChoiceDialog*>(GetOpenUIDialog())->UpdateButtons();
    EXPECT_FALSE(Child(gmChoiceDialog::kAlternativeButton)->IsVisible());
    EXPECT_TRUE(Disabled(Child(gmChoiceDialog::kAlternativeButton)));
}

TEST_F(GameDialogs, aClickWritesTheButtonIntoTheRequestAndCloses)
{
    const std::uint32_t request = ShowUIDialog(nullptr, Request(gmChoiceDialog::kKind));
    // An id the dialog does not know returns 0 and leaves it open, so the next click still finds a
    // dialog.
    EXPECT_EQ(Click(0x12345), 0) << "other elements go to the base";
    // Without a player this button is hidden. The click still counts because the message goes to
    // the dialog itself.
    EXPECT_EQ(Click(gmChoiceDialog::kAlternativeButton), 2);
    EXPECT_EQ(services.closed, (std::vector<std::uint32_t>{request}));
    bool answered = false;
    std::uint32_t button = 0;
    // The answer is read from the copy made at closing; a present but false value would fail as
    // well.
    EXPECT_TRUE(services.last.GetBool(gmChoiceDialog::kAnsweredProperty, answered) && answered);
    EXPECT_TRUE(services.last.GetEnum(gmChoiceDialog::kClickedButtonProperty, button));
    EXPECT_EQ(button, gmChoiceDialog::kAlternativeButton);
    EXPECT_FALSE(IsUIDialogOpen());
}

TEST_F(GameDialogs, aDelayedMainButtonIsReleasedByTheFirstFrameAfterItsTime)
{
    PropertyCollection request = Request(gmChoiceDialog::kKind);
    request.SetDouble(gmChoiceDialog::kDelayProperty, 10.0);
    ShowUIDialog(nullptr, request);
    auto* dialog = static_cast<gmChoiceDialog*>(GetOpenUIDialog());
    // The release time is absolute: the clock at opening plus the delay, 500 + 10 = 510.
    EXPECT_DOUBLE_EQ(dialog->GetReleaseTime(), 510.0);
    EXPECT_TRUE(Disabled(Child(gmChoiceDialog::kMainButton))) << "held until the delay ends";
    services.now = 509.0;
    // The frame at 509 is before the release time, so the button stays disabled and the request
    // for updates stays in place.
    Frame();
    EXPECT_TRUE(Disabled(Child(gmChoiceDialog::kMainButton)));
    // The status is 0 and would enable the button by itself, so a pending release has to take
    // precedence over the status.
    dialog->UpdateButtons();
    EXPECT_TRUE(Disabled(Child(gmChoiceDialog::kMainButton))) << "a status notice does not release it early";
    services.now = 510.5;
    Frame();
    EXPECT_FALSE(Disabled(Child(gmChoiceDialog::kMainButton)));
    EXPECT_FALSE(Child(gmChoiceDialog::kMainButton)->GetFlags2() & UIElement::kF2Tooltip);
    // -1 marks that no release is pending. The update request is withdrawn with it, otherwise the
    // dialog would go on being serviced at each frame.
    EXPECT_DOUBLE_EQ(dialog->GetReleaseTime(), -1.0);
    EXPECT_EQ(GetUIElementManager()->GetUpdateRequestCount(dialog, 7), 0u);
}

TEST_F(GameDialogs, theDataLinkDialogAppliesItsLinkAndCaptionAndClosesOnEitherClick)
{
    PropertyCollection request = Request(gmDataLinkDialog::kKind);
    // The link is set as an unsigned integer here and as an enumeration further down; each
    // property leads to its own call on the shown element.
    request.SetUInt(gmDataLinkDialog::kLinkProperty, 0x77);
    StringInfo caption;
    caption.SetLiteral(RefWString(u"Caption"), true);
    request.SetStringInfo(gmDataLinkDialog::kCaptionProperty, caption);
    const std::uint32_t first = ShowUIDialog(nullptr, request);
    // The cast succeeds only for an element made by the registered factory, so a null here also
    // points to a missing registration.
    auto* shown = dynamic_cast<LinkedShownElement*>(Child(gmDataLinkDialog::kShownElement));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->links, (std::vector<std::uint32_t>{0x77}));
    EXPECT_TRUE(shown->enums.empty());
    auto* text = static_cast<UIElement_Text*>(Child(gmDataLinkDialog::kCaption)->IsA(UIElement_Text::kClassNumber));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), RefWString(u"Caption"));
    // The shown element closes the dialog just as the close button does.
    Click(gmDataLinkDialog::kShownElement);
    EXPECT_EQ(services.closed, (std::vector<std::uint32_t>{first}));

    PropertyCollection byEnum = Request(gmDataLinkDialog::kKind);
    byEnum.SetEnum(gmDataLinkDialog::kEnumLinkProperty, 9);
    const std::uint32_t second = ShowUIDialog(nullptr, byEnum);
    // The second dialog has its own window, so the element is looked up again; the earlier pointer
    // belongs to the closed one.
    shown = dynamic_cast<LinkedShownElement*>(Child(gmDataLinkDialog::kShownElement));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->enums, (std::vector<std::uint32_t>{9}));
    EXPECT_EQ(Click(gmDataLinkDialog::kCloseButton), 2);
    EXPECT_EQ(services.closed.back(), second);
}

TEST_F(GameDialogs, aTipAlreadyShownClosesAtItsFirstFrameWithoutAWindow)
{
    WorldEntity* player = Player();
    BitSet bits;
    // Tip numbers start at 1 and bits at 0, so tip 1 is recorded in bit 0 and tip 2 in bit 1.
    bits.SetBit(0, true);
    PropertyValue shown(gmTipDialog::kShownTipsProperty);
    ASSERT_TRUE(shown.SetBitSet(bits));
    ASSERT_TRUE(EntityProperties::Set(player, shown));
    PropertyCollection request;
    request.SetUInt(dialogprop::kLayout, kDialogLayouts);
    const std::uint32_t number = ShowTipDialog(StringInfo(), 1, request);
    ASSERT_TRUE(IsCurrentUIDialog(number));
    // A suppressed tip still becomes the current dialog and holds its place in the queue until the
    // next frame, so its caller gets a request number before the closing is reported.
    EXPECT_EQ(GetOpenUIDialog()->GetWindow(), nullptr);
    Frame();
    ASSERT_EQ(services.closed, (std::vector<std::uint32_t>{number}));
    bool accepted = false;
    // The suppressed tip answers as accepted, so a caller waiting for the answer goes on as if the
    // player had confirmed it.
    EXPECT_TRUE(services.last.GetBool(dialogprop::kQuestionAnswer, accepted) && accepted);

    // Tip 2 has no bit: it is shown, and index 0 never looks for its box.
    const std::uint32_t second = ShowTipDialog(StringInfo(), 2, request);
    EXPECT_NE(GetOpenUIDialog()->GetWindow(), nullptr);
    EXPECT_NE(static_cast<gmTipDialog*>(GetOpenUIDialog())->GetTipCheckBox(), nullptr);
    // Has to be closed first, as the next tip would otherwise wait in the queue and the checks
    // would look at this one.
    CloseUIDialog(second);
    // Index 0 has no bit, since 0 - 1 would be out of range. It is never suppressed and offers no
    // box to tick.
    ShowTipDialog(StringInfo(), 0, request);
    EXPECT_FALSE(static_cast<gmTipDialog*>(GetOpenUIDialog())->IsTipSuppressed());
    EXPECT_EQ(static_cast<gmTipDialog*>(GetOpenUIDialog())->GetTipCheckBox(), nullptr);
}

TEST_F(GameDialogs, aCheckedTipClosesWithOrWithoutAPlayer)
{
    PropertyCollection request;
    request.SetUInt(dialogprop::kLayout, kDialogLayouts);
    // No local player: nothing can be recorded, and the dialog closes all the same.
    const std::uint32_t first = ShowTipDialog(StringInfo(), 3, request);
    ASSERT_NE(Child(gmTipDialog::kCheckBox), nullptr);
    // The box is ticked by setting its state directly; the dialog looks at it when button 15
    // closes it.
    Child(gmTipDialog::kCheckBox)->SetState(gmTipDialog::kCheckedState);
    EXPECT_EQ(Click(15), 2);
    EXPECT_EQ(services.closed, (std::vector<std::uint32_t>{first}));
    EXPECT_FALSE(IsUIDialogOpen());

    // With a player the change of its tip bits goes to its script host.
    Player();
    // Taken after the player exists, so that the comparison at the end covers this tip alone.
    const std::uint32_t calls = scripts.calls;
    const std::uint32_t second = ShowTipDialog(StringInfo(), 3, request);
    Child(gmTipDialog::kCheckBox)->SetState(gmTipDialog::kCheckedState);
    // Shows that the state was accepted; if it were not, the missing script call would seem to be
    // the dialog's fault.
    ASSERT_EQ(Child(gmTipDialog::kCheckBox)->GetState(), gmTipDialog::kCheckedState);
    Click(15);
    EXPECT_EQ(services.closed.back(), second);
    EXPECT_GT(scripts.calls, calls);
}

TEST_F(GameDialogs, aSlotClosesItsOlderDialogAndTakesOnlyItsCurrentAnswer)
{
    GameDialogSlot slot;
    const std::uint32_t older = slot.Show(nullptr, Request(gmChoiceDialog::kKind));
    // Showing again through the same slot closes the older request first, so the newer one opens
    // at once and is not queued.
    const std::uint32_t newer = slot.Show(nullptr, Request(gmChoiceDialog::kKind));
    EXPECT_EQ(services.closed, (std::vector<std::uint32_t>{older}));
    EXPECT_TRUE(IsCurrentUIDialog(newer)) << "the second does not wait behind the first";
    EXPECT_EQ(GetWaitingUIDialogCount(), 0u);
    // The older request has been replaced, so a late answer to it is refused. 0 stands for no
    // request and is refused too.
    EXPECT_FALSE(slot.TakeAnswer(older));
    EXPECT_FALSE(slot.TakeAnswer(0));
    // Taking the answer makes the slot forget the number, but it does not close the dialog, which
    // stays open below.
    EXPECT_TRUE(slot.TakeAnswer(newer));
    EXPECT_FALSE(slot.TakeAnswer(newer)) << "once";
    {
        GameDialogSlot gone;
        // The dialog open now came from another slot, so this one leaves it alone and its own
        // request waits behind it.
        gone.Show(nullptr, Request(gmChoiceDialog::kKind));
        EXPECT_EQ(GetWaitingUIDialogCount(), 1u);
    }
    EXPECT_EQ(GetWaitingUIDialogCount(), 0u) << "a slot that goes takes its request with it";
    // The first slot no longer knows this number, so the dialog is closed by hand.
    CloseUIDialog(newer);
    EXPECT_FALSE(IsUIDialogOpen());
}

TEST_F(GameDialogs, theMessageAndTipRequestsCarryTheirProperties)
{
    StringInfo text;
    text.SetLiteral(RefWString(u"Hello"), true);
    const std::uint32_t message = ShowMessageDialog(text);
    EXPECT_TRUE(IsCurrentUIDialog(message));
    std::uint32_t kind = 0;
    EXPECT_TRUE(GetOpenUIDialog()->Properties().GetEnum(dialogprop::kKind, kind));
    // The message helper fills in kind 2 itself; the caller gives just the text.
    EXPECT_EQ(kind, 2u);
    PropertyCollection request;
    const std::uint32_t tip = ShowTipDialogWithoutProperties(text, 4);
    // Request numbers go up by one, so the next number proves that the tip was queued once,
    // although the message dialog is still open in front of it.
    EXPECT_EQ(tip, message + 1) << "the installed opener queues the tip";
    // The fixture's call with true reported 3 classes; with false the count is 1.
    EXPECT_EQ(RegisterGameDialogClasses(false), 1u);
}

} // namespace game_dialogs_test
