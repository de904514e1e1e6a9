// The quantity dialog: how the two requests open it, the count buttons' bounds, what confirming
// answers (the count notice, or nothing with a hint), and the ways it closes without an answer.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/trade/QuantityDialogScripts.h"
#include "game/client/ui/items/trade/gmQuantityDialogHandler.h"
#include "support/gameui/GameUITestKit.h"
#include "support/gameui/ScopedDefinitions.h"

namespace quantitydialog_test {

using Q = ::gmQuantityDialogHandler;

// Takes the place of the UI framework: it builds the dialog's panel from descriptions in code, so
// every element the tests look up by id has to be listed here.
class Host final : public UIMainFramework {
public:
    explicit Host(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Any other key or id yields null, so a panel exists only if the dialog asks with its own
        // layout key and panel id.
        if (layoutKey != Q::kLayoutKey || id != Q::kPanel) return nullptr;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 300, 200);
        // The tests cast the prompt and the count field to UIElement_Text, which depends on class
        // 16 here.
        for (UIElementID text : {Q::kPrompt, Q::kLabel, Q::kCountField, Q::kHint})
            root.AddChild(uitest::MakeDesc(text, 16, 0, 0, 100, 20));
        for (UIElementID button : {Q::kConfirm, Q::kCancel, Q::kMaximum, Q::kHalf, Q::kOne, Q::kMinus, Q::kPlus})
            root.AddChild(uitest::MakeDesc(button, 9, 0, 0, 20, 20));
        return m_world.Build(root);
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Only the caller's pointer is cleared; the element is not deleted here.
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// Supplies the dialog's limits and prompts. It installs itself as the global scripts object for
// its own lifetime, and the limits are plain fields, so a test can change them between two
// requests.
struct Scripts final : QuantityDialogScripts {
    Scripts() { QuantityDialogScripts::Set(this); }
    ~Scripts() override { QuantityDialogScripts::Set(nullptr); }
    std::uint32_t FirstLimit(WorldEntity*) override { return first; }
    std::uint32_t SecondLimit(WorldEntity*) override { return second; }
    StringInfo ItemPrompt(WorldEntity*, std::uint32_t) override
    {
        StringInfo prompt;
        prompt.SetLiteral(RefWString::FromCString(u"Split how many?"), false);
        return prompt;
    }
    StringInfo DescriptionPrompt(DID, std::uint32_t) override { return StringInfo(); }
    std::int32_t DescriptionLimit(DID) override { return descriptionLimit; }
    // The limits differ so that a test can tell the smaller one was taken, and 7 is odd so that
    // halving shows its rounding.
    std::uint32_t first = 7, second = 9;
    // Caps a request made by description: a stack of 12 gives a maximum of 5, a stack of 4 stays
    // 4.
    std::int32_t descriptionLimit = 5;
};

// Hears the answers.
struct Answers final : ECM_Game15 {
    // Each kind of answer has its own notice and its own list, so a test can also check that the
    // other kind was not sent.
    Answers()
    {
        ECM_Game15::Subscribe(ECM_Game15::kId_100001F2, this);
        ECM_Game15::Subscribe(ECM_Game15::kId_100003D4, this);
    }
    void RecvNotice_100001F2(std::uint32_t request, std::uint64_t item, std::uint32_t count) override
    {
        plain.push_back({request, item, count});
    }
    void RecvNotice_100003D4(std::uint32_t request, std::uint64_t item, std::uint32_t count, NoticeObject* target,
                             std::uint64_t extra) override
    {
        targeted.push_back({request, item, count, extra});
        // Copies the target so it can be compared after the notice has returned. The cast is
        // unchecked and relies on the sender passing an EntityTarget.
        lastTarget = *static_cast<const EntityTarget*>(target);
    }
    std::vector<std::array<std::uint64_t, 3>> plain;
    std::vector<std::array<std::uint64_t, 4>> targeted;
    EntityTarget lastTarget;
};

// Members are destroyed in reverse order, so the dialog, declared last, goes first, while the
// host, scripts and notice sources it works with still exist. Keep it last when adding members.
class QuantityDialogFixture : public ::testing::Test {
protected:
    QuantityDialogFixture()
    {
        // The panel's elements are made by these factories, so they are registered before the
        // dialog is created.
        RegisterGameUIFactories(&ui.World().Manager());
        // Each type has to match the setter the tests use for that property: SetInt for the stack
        // count, SetInstanceID for the item, SetUInt for the description.
        definitions.Add({{Q::kStackCount, PropertyType::Int}, {Q::kRequestItem, PropertyType::InstanceID},
                         {Q::kRequestDescription, PropertyType::UInt32}});
        entities.SetLocalPlayer(entities.Make(kPlayer));
        item = entities.Make(kItem);
        dialog = std::make_unique<Q>(&host);
    }
    // Hands the message straight to the dialog without input routing, so its effect can be checked
    // as soon as this returns.
    void Click(UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        dialog->HandleMessage(message);
    }
    void Type(const char16_t* text)
    {
        // Setting the text alone does not clamp it; the message that follows does. Tests that need
        // an out-of-range count at confirm time therefore set the text directly and do not call
        // this.
        Field()->SetLiteralText(RefWString::FromCString(text));
        UIMessage message;
        message.type = 40;
        message.targetId = Q::kCountField;
        dialog->HandleMessage(message);
    }
    UIElement_Text* Field()
    {
        return dynamic_cast<UIElement_Text*>(dialog->GetPanel()->FindDescendant(Q::kCountField));
    }
    std::u16string Count() { return std::u16string(dialog->GetCountText().GetView()); }
    std::uint32_t OpenItem()
    {
        std::uint32_t request = 0;
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(Q::RequestItemQuantity(kItem, request));
        return request;
    }

    static constexpr InstanceID kPlayer = 0x0200000000000051ull, kItem = 0x0700000000000123ull;
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    gameuitest::ScopedDefinitions definitions;
    Host host{ui.World()};
    Scripts scripts;
    Answers answers;
    WorldEntity* item = nullptr;
    // Held by pointer so that a test can destroy the dialog early and look at what remains.
    std::unique_ptr<Q> dialog;
};

TEST_F(QuantityDialogFixture, anItemRequestOpensWithTheSmallerLimitAndEachRequestTakesTheNextValue)
{
    const std::uint32_t first = OpenItem();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->GetPanel()->IsVisible());
    // The smaller of 7 and 9, which is also the count the field starts with.
    EXPECT_EQ(dialog->GetMaximum(), 7u);
    EXPECT_EQ(Count(), u"7");
    EXPECT_EQ(dialog->GetRequest(), first);
    // The scripts' prompt is the prompt element's text, not its tooltip.
    auto* prompt = dynamic_cast<UIElement_Text*>(dialog->GetPanel()->FindDescendant(Q::kPrompt));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->GetText().GetView(), std::u16string_view(u"Split how many?"));
    // A second request replaces the first without answering it.
    const std::uint32_t second = OpenItem();
    // Request values are consecutive, so a requester can tell its own answer from one for a later
    // request.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(dialog->GetRequest(), second);
    EXPECT_TRUE(answers.plain.empty());
}

TEST_F(QuantityDialogFixture, anItemRequestNeedsALiveItemWithBothLimitsAboveOne)
{
    struct Case {
        std::uint32_t first, second;
        InstanceID id;
    };
    // The first two cases each have one limit too low and the third has both. The last has good
    // limits, but its id belongs to no entity the fixture made.
    for (const Case& c : {Case{1, 9, kItem}, Case{9, 1, kItem}, Case{0, 0, kItem}, Case{7, 9, 0x0700000000000999ull}}) {
        scripts.first = c.first;
        scripts.second = c.second;
        std::uint32_t request = 0;
        EXPECT_FALSE(Q::RequestItemQuantity(c.id, request)) << c.first << " " << c.second;
        EXPECT_FALSE(dialog->IsShown());
    }
}

// Each step starts from the count the previous one left: 7, 3, 1, 1, 2, 7, 7, 6. Reordering the
// steps changes the expected values.
TEST_F(QuantityDialogFixture, theCountButtonsStayBetweenOneAndTheMaximum)
{
    OpenItem();
    struct Step {
        UIElementID button;
        const char16_t* expected;
    };
    // Minus from 1 stays 1, plus at the maximum stays there, half of 7 is 3.
    for (const Step& step : {Step{Q::kHalf, u"3"}, Step{Q::kOne, u"1"}, Step{Q::kMinus, u"1"}, Step{Q::kPlus, u"2"},
                             Step{Q::kMaximum, u"7"}, Step{Q::kPlus, u"7"}, Step{Q::kMinus, u"6"}}) {
        Click(step.button);
        EXPECT_EQ(Count(), step.expected) << std::hex << step.button;
    }
}

TEST_F(QuantityDialogFixture, typingClampsTheFieldToTheRange)
{
    OpenItem();
    // Zero is raised to the minimum of 1.
    Type(u"0");
    EXPECT_EQ(Count(), u"1");
    // The field is rewritten from the parsed number, so leading zeros go even when the value is in
    // range.
    Type(u"0005");
    EXPECT_EQ(Count(), u"5");
    Type(u"40");
    EXPECT_EQ(Count(), u"7");
    // An empty field is left empty and is not raised to 1.
    Type(u"");
    EXPECT_EQ(Count(), u"");
}

TEST_F(QuantityDialogFixture, confirmingAnswersTheRequestWithTheCount)
{
    const std::uint32_t request = OpenItem();
    // No typing message is sent, so the field still holds "004" and confirming itself has to parse
    // it to 4.
    Field()->SetLiteralText(RefWString::FromCString(u"004"));
    Click(Q::kConfirm);
    ASSERT_EQ(answers.plain.size(), 1u);
    EXPECT_EQ(answers.plain[0], (std::array<std::uint64_t, 3>{request, kItem, 4}));
    EXPECT_FALSE(dialog->IsShown());
    // Zero means no request is pending.
    EXPECT_EQ(dialog->GetRequest(), 0u);
}

// A receiver of the count notice must expect 0: typing "0" is clamped to 1, but an empty field
// passes through confirm as zero.
TEST_F(QuantityDialogFixture, anEmptyFieldConfirmsZero)
{
    const std::uint32_t request = OpenItem();
    Field()->SetLiteralText(RefWString());
    Click(Q::kConfirm);
    ASSERT_EQ(answers.plain.size(), 1u);
    EXPECT_EQ(answers.plain[0], (std::array<std::uint64_t, 3>{request, kItem, 0}));
}

TEST_F(QuantityDialogFixture, aCountItCannotTakeLeavesTheDialogOpenWithAHint)
{
    struct Case {
        const char16_t* typed;
        std::uint32_t hint;
        const char16_t* after;
    };
    OpenItem();
    // With a maximum of 7, "8" is one too many and is replaced by 7. 4294967295 is the largest
    // 32-bit value, so it still parses and is treated the same way. 4294967296 no longer fits,
    // counts as not a number, and the text stays as typed.
    for (const Case& c : {Case{u"8", Q::kTooManyToken, u"7"}, Case{u"4294967296", Q::kNotANumberToken, u"4294967296"},
                          Case{u"4294967295", Q::kTooManyToken, u"7"}}) {
        Field()->SetLiteralText(RefWString::FromCString(c.typed));
        Click(Q::kConfirm);
        // A refused confirm keeps the request open, which is why one request can serve all the
        // cases.
        EXPECT_TRUE(dialog->IsShown()) << c.hint;
        EXPECT_EQ(dialog->GetHintToken(), c.hint);
        EXPECT_EQ(Count(), c.after);
    }
    EXPECT_TRUE(answers.plain.empty());
    // A button clears the hint.
    Click(Q::kOne);
    EXPECT_EQ(dialog->GetHintToken(), 0u);
}

TEST_F(QuantityDialogFixture, itClosesWithoutAnAnswerWhenTheItemGoesTheRequesterWithdrawsOrThePlayerCancels)
{
    OpenItem();
    // The notice has the item as its source; the dialog closes although nobody touched it.
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(item), 0);
    EXPECT_FALSE(dialog->IsShown());

    std::uint32_t request = OpenItem();
    // A value that is not the current request, to show that withdrawing someone else's request
    // leaves this dialog open.
    std::uint32_t other = request + 100;
    ECM_Game15::SendNotice_100000B3(&other);
    EXPECT_TRUE(dialog->IsShown());
    ECM_Game15::SendNotice_100000B3(&request);
    EXPECT_FALSE(dialog->IsShown());

    OpenItem();
    Click(Q::kCancel);
    EXPECT_FALSE(dialog->IsShown());
    // Checked once at the end, so it covers all three ways of closing.
    EXPECT_TRUE(answers.plain.empty());
}

TEST_F(QuantityDialogFixture, theWatchedStackCountBecomesTheMaximum)
{
    OpenItem();
    // Changes the property on the live entity while the dialog is open; the maximum drops from 7
    // to 3 without a new request.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(item, Q::kStackCount, 3));
    EXPECT_EQ(dialog->GetMaximum(), 3u);
    // The field was filled with 7 when the dialog opened, so the press has to bring the count down
    // to the new maximum instead of raising it.
    Click(Q::kPlus);
    EXPECT_EQ(Count(), u"3");
}

TEST_F(QuantityDialogFixture, aTargetRequestAnswersWithTheTargetAndTheExtraId)
{
    PropertyCollection request;
    ASSERT_TRUE(request.SetInstanceID(Q::kRequestItem, kItem));
    ASSERT_TRUE(request.SetUInt(Q::kRequestDescription, 0x70000042));
    ASSERT_TRUE(request.SetInt(Q::kStackCount, 12));
    const EntityTarget vault(2, 0x0610000000000001ull);
    std::uint32_t value = 0;
    ASSERT_TRUE(Q::RequestTargetQuantity(request, vault, 0x0900000000000001ull, value));
    // The smaller of the stack count 12 and the scripts' description limit 5.
    EXPECT_EQ(dialog->GetMaximum(), 5u);
    Click(Q::kConfirm);
    ASSERT_EQ(answers.targeted.size(), 1u);
    // The item comes from the collection, and the extra id passes through unchanged.
    EXPECT_EQ(answers.targeted[0], (std::array<std::uint64_t, 4>{value, kItem, 5, 0x0900000000000001ull}));
    EXPECT_EQ(answers.lastTarget, vault);
    EXPECT_TRUE(answers.plain.empty());

    // A withdrawn target kind closes it unanswered; a collection without a description opens nothing.
    ASSERT_TRUE(Q::RequestTargetQuantity(request, vault, 0, value));
    // The 2 is the first argument vault was built with; the notice closes the dialog by that kind
    // alone, without naming the request.
    ECM_Game15::SendNotice_100003D5(2);
    EXPECT_FALSE(dialog->IsShown());
    PropertyCollection partial;
    ASSERT_TRUE(partial.SetInstanceID(Q::kRequestItem, kItem));
    EXPECT_FALSE(Q::RequestTargetQuantity(partial, vault, 0, value));
}

TEST_F(QuantityDialogFixture, itAnswersTheItemViewsSplitPrompts)
{
    // The dialog makes itself available through GetQuantityDialogs when it is constructed.
    ASSERT_EQ(GetQuantityDialogs(), dialog.get());
    std::uint32_t request = 0;
    ASSERT_TRUE(GetQuantityDialogs()->PromptStackSplit(kItem, request));
    // This route uses the same item limits, so the maximum is 7 and half of it is 3.
    Click(Q::kHalf);
    Click(Q::kConfirm);
    ASSERT_EQ(answers.plain.size(), 1u);
    EXPECT_EQ(answers.plain[0], (std::array<std::uint64_t, 3>{request, kItem, 3}));
    // A stored item's prompt reads the shortcut's data and answers with its storage and container.
    PropertyCollection shortcut;
    ASSERT_TRUE(shortcut.SetInstanceID(Q::kRequestItem, kItem));
    ASSERT_TRUE(shortcut.SetUInt(Q::kRequestDescription, 0x70000042));
    ASSERT_TRUE(shortcut.SetInt(Q::kStackCount, 4));
    const EntityTarget storage(1, 0x0610000000000002ull);
    ASSERT_TRUE(GetQuantityDialogs()->PromptBankItemSplit(shortcut, storage, 0x0900000000000002ull, request));
    // Here the stack of 4 is below the description limit of 5, so the stack decides.
    EXPECT_EQ(dialog->GetMaximum(), 4u);
    Click(Q::kConfirm);
    ASSERT_EQ(answers.targeted.size(), 1u);
    EXPECT_EQ(answers.targeted[0], (std::array<std::uint64_t, 4>{request, kItem, 4, 0x0900000000000002ull}));
    EXPECT_EQ(answers.lastTarget, storage);
    // A single stored item opens nothing: it moves whole.
    ASSERT_TRUE(shortcut.SetInt(Q::kStackCount, 1));
    // The earlier confirm already closed the dialog, so the check that follows shows that this
    // refused prompt did not open it again.
    EXPECT_FALSE(GetQuantityDialogs()->PromptBankItemSplit(shortcut, storage, 0, request));
    EXPECT_FALSE(dialog->IsShown());
    // Destroying the dialog must also withdraw it from GetQuantityDialogs, or callers would be
    // left with a dangling pointer.
    dialog.reset();
    EXPECT_EQ(GetQuantityDialogs(), nullptr);
}

} // namespace quantitydialog_test
