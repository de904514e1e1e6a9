// The NPC prompt, the entity choice and the item tally windows: confirmations that block the
// buttons and answer only their own request, the choice window's one bound entity and its close
// report, the tally's scaled total, its confirm reasons and its slot set.
#include <gtest/gtest.h>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/icons/KeyedIconElement.h"
#include "game/client/ui/blocks/icons/KeyedIconSelection.h"
#include "game/client/ui/blocks/records/panels/KeyedIconPanel.h"
#include "game/client/ui/items/npc/EntityChoiceWindowController.h"
#include "game/client/ui/items/npc/ItemTallyWindowController.h"
#include "game/client/ui/blocks/records/lists/RecordListBox.h"
#include "game/client/ui/items/npc/NpcPromptWindowController.h"
#include "game/client/ui/items/npc/NpcWindowScripts.h"
#include "game/client/ui/items/npc/SlotRecordSet.h"
#include "StoreTestKit.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"

namespace npcwindows_test {

using P = ::NpcPromptWindowController;
using C = ::EntityChoiceWindowController;
using T = ::ItemTallyWindowController;

// The tally's stat icons are built only for the test that needs their property definitions.
bool g_statIcons = false;
// The tally window is made without its list.
bool g_noTallyList = false;
// The stat frame 0x1000023D as the record list it is in the game's data.
bool g_tallyRecordFrame = false;
constexpr PropertyID kStatIconRecord = 0x10006102;

// The tally's list: its one item template makes a record slot row (class 0x1000004F).
constexpr PropertyID kTallyTemplateEntry = 0x7A61;
// The template entry in TallyListDesc names this layout and this element, and the fixture
// registers the same pair in its layout table. If the two places disagree, the list finds no row
// to build and entries are not counted.
constexpr DID kTallyRowLayout = 0x21009102;
constexpr UIElementID kTallyRow = 0x9102;

// Describes the list element with its template array: one struct that holds the row's layout as an
// unsigned integer and the row's element id as an enum. The types match the definitions that the
// fixture registers.
ElementDesc TallyListDesc()
{
    ElementDesc list = uitest::MakeDesc(T::kList, UIElement_ListBox::kClassNumber, 0, 0, 100, 80);
    PropertyValue templates(listprop::kTemplates);
    PropertyValue entry(kTallyTemplateEntry);
    PropertyPayload* fields = entry.MakePayloadUnique();
    PropertyValue layoutValue(listprop::kTemplateLayout);
    layoutValue.SetUInt(kTallyRowLayout);
    PropertyValue keyValue(listprop::kTemplateId);
    keyValue.SetEnum(kTallyRow);
    fields->SetMember(listprop::kTemplateLayout, layoutValue);
    fields->SetMember(listprop::kTemplateId, keyValue);
    // Appended only after both members are set, so the array receives the finished entry.
    templates.Append(entry);
    list.properties.Set(templates);
    return list;
}

// Serves the three windows of this file, telling them apart by layout key and window id, and
// returns false for any other pair. The g_ flags are read while a window is being built, so a test
// has to set them before it constructs the window and can reset them right after.
bool DescribeNpcWindow(std::uint32_t layoutKey, UIElementID id, ElementDesc& root)
{
    if (layoutKey == P::kLayoutKey && id == P::kWindow) {
        for (UIElementID text : {P::kTitle, P::kBody}) root.AddChild(uitest::MakeDesc(text, 16, 0, 0, 100, 20));
    } else if (layoutKey == C::kLayoutKey && id == C::kWindow) {
        root.AddChild(uitest::MakeDesc(C::kOptional, 9, 0, 0, 60, 20));
    } else if (layoutKey == T::kLayoutKey && id == T::kWindow) {
        for (UIElementID button : {T::kConfirm, T::kClear}) root.AddChild(uitest::MakeDesc(button, 9, 0, 0, 60, 20));
        for (UIElementID panel : {T::kPanelMain, T::kPanelPlain, T::kPanelFlagged})
            root.AddChild(uitest::MakeDesc(panel, 14, 0, 0, 60, 20));
        ElementDesc gated = uitest::MakeDesc(T::kPanelGated, 14, 0, 0, 60, 20);
        // The note is a child of the gated panel and not a panel of its own; the sub-panel test
        // looks at it only when the gated panel is expected.
        ElementDesc note = uitest::MakeDesc(T::kPanelGatedNote, 16, 0, 0, 60, 20);
        gated.AddChild(note);
        root.AddChild(gated);
        for (UIElementID text : T::kStatTexts) root.AddChild(uitest::MakeDesc(text, 16, 0, 0, 60, 20));
        if (!g_noTallyList) root.AddChild(TallyListDesc());
        for (UIElementID frame : T::kStatFrames) {
            // Only the one record frame can change its class, and only on request. In the other
            // tests it is a plain element like its neighbours.
            const bool records = g_tallyRecordFrame && frame == T::kRecordFrame;
            ElementDesc desc = uitest::MakeDesc(frame, records ? RecordListBox::kClassId : 14u, 0, 0, 60, 20);
            // Every frame declares both looks, so that the window can switch it to either one and
            // the caption test can read the result back.
            uitest::AddStates(desc, {T::kNormalFrameState, T::kFlaggedFrameState});
            root.AddChild(desc);
        }
        if (g_statIcons) {
            // Each icon's table holds one record: key 3 for the first enumeration's icons, 5 for
            // the second's.
            const auto icon = [&root](UIElementID id, std::uint32_t classId, std::uint32_t key) {
                // Builds an icon whose table is an array with a single struct of key and image. An
                // enumeration value equal to that key finds the record, any other value finds
                // none, which gives the icon test both outcomes.
                ElementDesc desc = uitest::MakeDesc(id, classId, 0, 0, 10, 10);
                PropertyValue table(kNestedPropertyListIcons.table);
                PropertyValue record(kStatIconRecord);
                PropertyValue keyField(kNestedPropertyListIcons.key), image(kNestedPropertyListIcons.icon);
                keyField.SetEnum(key);
                image.SetUInt(0x06000077);
                record.MakePayloadUnique()->SetMember(keyField.GetPropertyID(), keyField);
                record.MakePayloadUnique()->SetMember(image.GetPropertyID(), image);
                table.Append(record);
                desc.properties.Set(table);
                root.AddChild(desc);
            };
            // The two groups differ in class as well as in key, so the test covers both kinds of
            // icon element.
            for (UIElementID id : T::kFirstStatIcons) icon(id, KeyedIconElement::kClassId, 3);
            for (UIElementID id : T::kSecondStatIcons) icon(id, KeyedIconPanel::kClassId, 5);
        }
    } else {
        return false;
    }
    return true;
}

// Replaces the game's scripts for all three windows and is the global instance while it lives.
// Calls are counted or stored, answers come from the fields or are fixed, and no real dialog
// opens: a test plays the user's part by calling OnDialogAnswered.
struct FakeNpcScripts final : NpcWindowScripts {
    FakeNpcScripts() { NpcWindowScripts::Set(this); }
    ~FakeNpcScripts() override { NpcWindowScripts::Set(nullptr); }
    bool PromptText(InstanceID, DID, StringInfo&) override { return true; }
    bool ConfirmText(DID, DID, StringInfo&) override { return true; }
    void Perform(InstanceID npc, DID data) override { performed.emplace_back(npc, data); }
    bool OptionalChoiceShown() override { return optional; }
    void ChoiceClosed() override { ++closedChoices; }
    // Stores the kind asked for and returns an empty target, so a click on a choice can be checked
    // without an entity to act on.
    EntityTarget ChoiceTarget(std::int32_t kind) override
    {
        kinds.push_back(kind);
        return {};
    }
    float TallyFactor() override { return factor; }
    void TallyCancel(WorldEntity*) override { ++cancels; }
    void TallyConfirm(WorldEntity*) override { ++confirms; }
    void TallyReset(WorldEntity*) override { ++resets; }
    // Always blocked. The confirm button can therefore be enabled in these tests only by something
    // that outweighs this answer, namely a selected slot.
    bool TallyBlocked(WorldEntity*, StringInfo&) override { return true; }
    // Puts the reason number itself in the text's token, so a test can compare GetToken() with the
    // reason the window chose.
    bool ReasonText(std::uint32_t reason, StringInfo& out) override
    {
        out.SetTokenAndTable(reason, 1);
        return true;
    }
    StringInfo AmountText(std::uint32_t) override { return {}; }
    bool PlayerWrapsConfirmation(WorldEntity*) override { return false; }
    bool GameWrapsConfirmation() override { return false; }
    void TallyOpenedForFlaggedPlayer() override {}
    DID TallyGateData() override { return gateData; }
    bool TallyGateOpen(DID) override { return gateOpen; }
    // The value is the low 16 bits of the id, so a test picks it by picking the id: 0x69000010 is
    // worth 16 and 0x69000005 is worth 5.
    std::uint32_t EntryValue(DID entry) override { return entry & 0xFFFF; }
    // Hands out request numbers 1, 2, 3 and so on. The first is 1 and not 0, because a pending
    // dialog of 0 means that none is open. The counter also tells how many questions were asked.
    std::uint32_t ShowDialog(UIMessageHandlerBase*, const PropertyCollection&) override { return ++dialogs; }
    void CloseDialog(std::uint32_t request) override { closedDialogs.push_back(request); }

    std::vector<std::pair<InstanceID, DID>> performed;
    bool optional = false;
    int closedChoices = 0, cancels = 0, confirms = 0, resets = 0;
    std::vector<std::int32_t> kinds;
    float factor = 1.0f;
    // Without gate data the tally treats the player as let through; the sub-panel test has a case
    // for it.
    DID gateData = InvalidDID;
    bool gateOpen = false;
    std::uint32_t dialogs = 0;
    std::vector<std::uint32_t> closedDialogs;
};

// The fixture creates an entity for kNpc only. kOther is just an id, used to show that windows
// ignore notices about someone else.
constexpr InstanceID kNpc = 0x0300000000000011ull, kOther = 0x0300000000000012ull;
constexpr PropertyID kPlayerDataProperty = 0x10001481;

class NpcWindowsFixture : public ::testing::Test {
protected:
    // Prepares what the windows need when a test constructs them: element factories, property
    // definitions, the local player, the NPC and the row layout of the tally's list.
    NpcWindowsFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        storetest::AddStoreProperties();
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kPlayerDataProperty, PropertyType::UInt32));
        player = entities.Make(0x0200000000000051ull);
        entities.SetLocalPlayer(player);
        entities.Make(kNpc);
        // These four ids make up the list's template property. Their types have to agree with the
        // setters used in TallyListDesc.
        for (auto [property, type] : {std::pair<PropertyID, PropertyType>{listprop::kTemplates, PropertyType::Array},
                                      {listprop::kTemplateLayout, PropertyType::UInt32},
                                      {listprop::kTemplateId, PropertyType::Enum},
                                      {kTallyTemplateEntry, PropertyType::Struct}})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(property, type));
        // Registers the row as an InfoBlockSlotElement, the class to which the row test casts each
        // list item.
        layouts.Add(kTallyRowLayout)->AddElement(uitest::MakeDesc(kTallyRow, InfoBlockSlotElement::kClassId, 0, 0, 60, 10));
    }
    // Sets the player property that makes the prompt ask before it performs. An ASSERT in this
    // helper leaves only the helper, so the calling test runs on after a failure.
    void GivePlayerData(std::uint32_t data)
    {
        PropertyValue value(kPlayerDataProperty);
        ASSERT_TRUE(value.SetInlineWord(data));
        ASSERT_TRUE(EntityProperties::Set(player, value));
    }
    // Sends a type 53 message directly to the window's handler, with the target given by id alone.
    // A template, because the windows are clicked through their own types.
    template <class W> void Click(W& window, UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        window.HandleMessage(message);
    }
    class Source final : public GlobalNoticeSource {};
    // Built first and destroyed last, so that notices can be sent and received for as long as the
    // other members live.
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakeNpcScripts scripts;
    uitest::LayoutTable layouts;
    storetest::LayoutHost host{ui.World(), &DescribeNpcWindow};
    // Points to an entity held by entities; it is filled in by the constructor body, once that
    // member exists.
    WorldEntity* player = nullptr;
};

TEST_F(NpcWindowsFixture, thePromptsButtonsWaitForItsQuestionAndOnlyItsYesPerforms)
{
    P prompt(&host);
    // This notice opens the prompt and binds it to the NPC and to the data 0x7A that Perform must
    // later receive.
    ECM_Game36::SendNotice_1000011A(kNpc, 0x7A);
    ASSERT_TRUE(prompt.IsShown());
    // The player now holds 0x55, which is not the prompt's 0x7A, and accepting leads to a question
    // instead of performing at once.
    GivePlayerData(0x55);
    Click(prompt, P::kAccept);
    ASSERT_EQ(prompt.GetPendingDialog(), 1u);
    // While request 1 is open neither button does anything: the window stays, and the second
    // accept asks no new question, so the dialog count remains 1.
    Click(prompt, P::kClose);
    Click(prompt, P::kAccept);
    EXPECT_TRUE(prompt.IsShown());
    EXPECT_EQ(scripts.dialogs, 1u);
    // A yes to request 2, which does not exist yet. The prompt compares the number with its
    // pending request and ignores the answer.
    prompt.OnDialogAnswered(2, true);
    EXPECT_TRUE(scripts.performed.empty());
    // A no to the right request performs nothing and keeps the prompt open, but it ends the wait,
    // so the next accept can ask again.
    prompt.OnDialogAnswered(1, false);
    EXPECT_TRUE(prompt.IsShown());
    EXPECT_TRUE(scripts.performed.empty());
    Click(prompt, P::kAccept);
    // The same number that was ignored above is now the pending one, as the second question
    // received request 2.
    prompt.OnDialogAnswered(2, true);
    ASSERT_EQ(scripts.performed.size(), 1u);
    EXPECT_EQ(scripts.performed[0], std::make_pair(kNpc, DID{0x7A}));
    EXPECT_FALSE(prompt.IsShown());
}

TEST_F(NpcWindowsFixture, leavingTheNpcsReachClosesThePromptAndItsQuestion)
{
    P prompt(&host);
    ECM_Game36::SendNotice_1000011A(kNpc, 0x7A);
    GivePlayerData(0x55);
    Click(prompt, P::kAccept);
    // A notice about another entity must not close the prompt, even though a question is open.
    ECM_Game15::SendNotice_100001A0(kOther);
    EXPECT_TRUE(prompt.IsShown());
    ECM_Game15::SendNotice_100001A0(kNpc);
    EXPECT_FALSE(prompt.IsShown());
    // The open question is withdrawn together with the window, and the pending number falls back
    // to 0, so a late answer to request 1 has nothing to match.
    EXPECT_EQ(scripts.closedDialogs, std::vector<std::uint32_t>{1});
    EXPECT_EQ(prompt.GetPendingDialog(), 0u);
}

TEST_F(NpcWindowsFixture, theChoiceWindowKeepsItsFirstEntityAndReportsEachClose)
{
    C choice(&host);
    scripts.optional = true;
    ECM_Game103::SendNotice_10000396(kNpc);
    EXPECT_TRUE(choice.IsShown());
    EXPECT_TRUE(choice.IsOptionalShown());
    // The window is already bound to kNpc; a second opening notice neither rebinds it nor closes
    // it.
    ECM_Game103::SendNotice_10000396(kOther);
    EXPECT_EQ(choice.GetEntity(), kNpc);
    Click(choice, C::kFirstChoice);
    Click(choice, C::kSecondChoice);
    // The kinds run against the button order: the first choice asks for kind 2 and the second for
    // kind 1.
    EXPECT_EQ(scripts.kinds, (std::vector<std::int32_t>{2, 1}));
    // A close notice for window 0x10001107 leaves the choice window open, while the one with id 0
    // below closes it.
    ECM_Game06::SendNotice_1000004D(0x10001107, 0);
    EXPECT_TRUE(choice.IsShown());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(choice.IsShown());
    EXPECT_EQ(scripts.closedChoices, 1);
    // Repeating the notice on a closed window must not report a second close, so the count stays
    // at 1.
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_EQ(scripts.closedChoices, 1);
}

TEST(TallyScale, roundsTheScaledValueHalfAwayFromZero)
{
    EXPECT_EQ(T::Scale(1.0f, 7), 7u);
    // 0.5 times 5 is 2.5 and becomes 3. Rounding halves to the even neighbour would give 2, so
    // this case pins the rule.
    EXPECT_EQ(T::Scale(0.5f, 5), 3u);
    EXPECT_EQ(T::Scale(0.5f, 3), 2u);
    // Below one half the result drops to 0, so a small value with a small factor costs nothing.
    EXPECT_EQ(T::Scale(0.25f, 1), 0u);
    EXPECT_EQ(T::Scale(0.0f, 100), 0u);
    // A negative factor gives 0 and does not wrap round to a huge unsigned number.
    EXPECT_EQ(T::Scale(-1.0f, 100), 0u);
    // Twice 0xFFFFFFF0 does not fit in 32 bits; the result stops at the largest value.
    EXPECT_EQ(T::Scale(2.0f, 0xFFFFFFF0u), 0xFFFFFFFFu);
}

TEST(SlotRecords, equalRecordsAreOneAndTheSetGrowsOnPrimes)
{
    SlotRecordSet set;
    EXPECT_EQ(set.BucketCount(), 23u);
    EXPECT_TRUE(set.Insert({1, 2, 3, 4, 5}));
    EXPECT_FALSE(set.Insert({1, 2, 3, 4, 5}));
    // Differs from the first record in the last field only, which is enough to make it a record of
    // its own.
    EXPECT_TRUE(set.Insert({1, 2, 3, 4, 6}));
    EXPECT_EQ(set.Count(), 2u);
    // The bucket comes from the first three fields packed into one number, of which the second and
    // third give only their low byte: 0x102 counts as 2 and 0x203 as 3. That makes 66051, and the
    // remainder by 23 is 18.
    EXPECT_EQ(SlotRecordSet::BucketOf({1, 0x102, 0x203, 0, 0}, 23), ((1u << 16) | (2u << 8) | 3u) % 23);
    // Sixty further records, none equal to the two already there because their last fields are 9
    // and 9. The set reaches 62 records and has grown once, from 23 buckets to 47.
    for (std::uint32_t i = 0; i < 60; ++i) set.Insert({i, i, i, 9, 9});
    EXPECT_EQ(set.BucketCount(), 47u);
    EXPECT_EQ(set.Count(), 62u);
    // Looks up each record after the growth, when its bucket may have changed, so a record lost
    // while moving would show.
    for (std::uint32_t i = 0; i < 60; ++i) EXPECT_TRUE(set.Contains({i, i, i, 9, 9})) << i;
    EXPECT_TRUE(set.Remove({1, 2, 3, 4, 5}));
    // Removing a record that is no longer there reports false and changes nothing.
    EXPECT_FALSE(set.Remove({1, 2, 3, 4, 5}));
    set.Clear();
    EXPECT_TRUE(set.IsEmpty());
}

// Answers every record query with the record asked for.
struct TallyRecords final : InfoBlockServices {
    // The services are global, so they are set for the life of this object and cleared afterwards.
    // The test declares it before its windows, and it outlives them.
    TallyRecords() { SetInfoBlockServices(this); }
    ~TallyRecords() override { SetInfoBlockServices(nullptr); }
    bool QueryRecord(DID id, std::uint32_t, std::uint32_t, std::int32_t, InfoBlockRecord& out) override
    {
        asked.push_back(id);
        out.id = id;
        return true;
    }
    std::vector<DID> asked;
};

TEST_F(NpcWindowsFixture, eachTallyRowShowsItsEntrysItemAndAnEntryWithoutARowCountsForNothing)
{
    TallyRecords records;
    {
        // The inner block ends this window's life before the bare one is made, so the two never
        // share the world.
        T tally(&host);
        tally.Open(kNpc);
        tally.AddEntry(0x69000010);
        tally.AddEntry(0x69000005);
        ASSERT_EQ(tally.GetEntryCount(), 2u);
        // IsA returns the element only if it is of the class asked for, which is what allows the
        // static_cast. The null check after it covers a wrong class.
        auto* list = static_cast<UIElement_ListBox*>(ui.World().Root()->FindDescendant(T::kList)->IsA(UIElement_ListBox::kClassNumber));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 2);
        std::vector<DID> shown;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
            auto* row = static_cast<InfoBlockSlotElement*>(list->GetItem(i)->IsA(InfoBlockSlotElement::kClassId));
            ASSERT_NE(row, nullptr);
            shown.push_back(row->GetRecordId());
        }
        // Sorted so that the test asks which records are shown and does not depend on the order of
        // the rows.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, (std::vector<DID>{0x69000005, 0x69000010}));
    }
    // A window whose list has no row template makes no rows: the entries add nothing.
    g_noTallyList = true;
    // Built while the flag is set, so its layout has no list at all. After the flag is set the
    // test uses only EXPECT, so a failure cannot skip the reset at the end and disturb later
    // tests.
    T bare(&host);
    bare.Open(kNpc);
    bare.AddEntry(0x69000010);
    EXPECT_EQ(bare.GetEntryCount(), 0u);
    EXPECT_EQ(bare.GetTotal(), 0u);
    g_noTallyList = false;
}

// Each opening has the record list among the stat frames sort its rows again.
TEST_F(NpcWindowsFixture, openingTheTallySortsItsRecordListAgain)
{
    g_tallyRecordFrame = true;
    // The flag is needed only while the window is constructed, hence the reset on the next line.
    T tally(&host);
    g_tallyRecordFrame = false;
    UIElement* frame = ui.World().Root()->FindDescendant(T::kRecordFrame);
    ASSERT_NE(frame, nullptr);
    auto* records = static_cast<RecordListBox*>(frame->IsA(RecordListBox::kClassId));
    ASSERT_NE(records, nullptr);
    // The comparison calls all rows equal, because only the request to sort matters here and not
    // the resulting order.
    records->SetSortFunction([](const UIElement*, const UIElement*) { return 0; }, 0);
    records->Layout();
    // Layout must have cleared the dirty bits first; otherwise the check after Open could pass on
    // bits left over from SetSortFunction.
    ASSERT_EQ(records->GetDirty(), 0u);
    tally.Open(kNpc);
    ASSERT_TRUE(tally.IsShown());
    EXPECT_NE(records->GetDirty(), 0u) << "the opening left the record list's order as it was";
}

TEST_F(NpcWindowsFixture, theTallyTotalsItsEntriesOnceAndNeedsMoneyForIt)
{
    T tally(&host);
    tally.Open(kNpc);
    ASSERT_TRUE(tally.IsShown());
    // Set after the window is open: the factor is asked for when the total is worked out, not kept
    // from the opening.
    scripts.factor = 0.5f;
    tally.AddEntry(0x69000010);
    // The same entry again. It is not added twice, so the count is 2 and the total is built from
    // 16 and 5.
    tally.AddEntry(0x69000010);
    tally.AddEntry(0x69000005);
    EXPECT_EQ(tally.GetEntryCount(), 2u);
    EXPECT_EQ(tally.GetTotal(), 11u); // (16 + 5) / 2, rounded up
    // No amount of money has been reported yet, so the total of 11 is not covered and the shortage
    // is the reason given.
    EXPECT_TRUE(tally.IsConfirmDisabled());
    EXPECT_EQ(tally.GetConfirmReason().GetToken(), T::kShortReason);
    // Exactly 11 is enough for a total of 11. The button stays disabled all the same, now for the
    // other reason.
    tally.RecvNotice_100000F7(nullptr, 11);
    EXPECT_TRUE(tally.IsConfirmDisabled()); // blocked by the scripts with no slot selected
    tally.SelectSlot({0, 1, 2, 3, 0}, true);
    EXPECT_FALSE(tally.IsConfirmDisabled());
    // Leaves the entry worth 5: half of it is 2.5, rounded up to 3. The total is worked out anew
    // when an entry goes.
    tally.RemoveEntry(0x69000010);
    EXPECT_EQ(tally.GetTotal(), 3u);
}

// The NPC's flags choose the tally's sub-panels; a closed gate swaps the main panel for the gated
// one unless the NPC's own gate flag lets the player through.
TEST_F(NpcWindowsFixture, theNpcsFlagsChooseTheTallysSubPanels)
{
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(T::kNpcPanelFlag, PropertyType::Bool));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(T::kNpcGateFlag, PropertyType::Bool));
    // The first four fields are the conditions and the last three the panels expected to show. The
    // flagged panel has no field, as it is expected exactly when the plain one is not.
    struct Case {
        bool flagged;
        DID gate;
        bool gateOpen, gateFlag;
        bool main, gated, plain;
    };
    // The first case has a closed gate but an NPC without the panel flag, and the main panel
    // stays. Of the flagged cases, missing gate data, an open gate and the gate flag each keep the
    // main panel; only the last case, with none of them, swaps in the gated one.
    const Case cases[] = {
        {false, 0x3300, false, false, true, false, true}, {true, InvalidDID, false, false, true, false, false},
        {true, 0x3300, true, false, true, false, false},  {true, 0x3300, false, true, true, false, false},
        {true, 0x3300, false, false, false, true, false},
    };
    WorldEntity* npc = GetEntityByInstanceID(kNpc);
    ASSERT_NE(npc, nullptr);
    UIElement* root = ui.World().Root();
    // One window is opened again for every case, so each opening must also undo what the previous
    // case showed.
    T tally(&host);
    for (const Case& c : cases) {
        // Writes both flags in each round, false as well as true, so that no value is carried over
        // from the case before.
        for (const auto& [id, on] : {std::pair{T::kNpcPanelFlag, c.flagged}, std::pair{T::kNpcGateFlag, c.gateFlag}}) {
            PropertyValue value(id);
            ASSERT_TRUE(value.SetBool(on));
            ASSERT_TRUE(EntityProperties::Set(npc, value));
            // The fallback is the opposite of the value just written, so a flag that was not
            // stored fails here and not later as a puzzling panel.
            ASSERT_EQ(ReadEntityBool(npc, id, !on), on) << id;
        }
        scripts.gateData = c.gate;
        scripts.gateOpen = c.gateOpen;
        tally.Open(kNpc);
        const auto shown = [root](UIElementID id) { return root->FindDescendant(id)->IsVisible(); };
        EXPECT_EQ(shown(T::kPanelMain), c.main) << c.flagged << c.gateOpen << c.gateFlag;
        EXPECT_EQ(shown(T::kPanelGated), c.gated) << c.flagged << c.gateOpen << c.gateFlag;
        if (c.gated) {
            EXPECT_TRUE(shown(T::kPanelGatedNote));
        }
        EXPECT_EQ(shown(T::kPanelPlain), c.plain);
        EXPECT_EQ(shown(T::kPanelFlagged), !c.plain);
    }
}

// On the session's start the tally captions the player's stats unless the player's caption mode is
// 1, and gives the stat frames the ordinary look for an ordinary player.
TEST_F(NpcWindowsFixture, theTallyCaptionsThePlayersStatsWhenTheSessionStarts)
{
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(T::kCaptionMode, PropertyType::Int));
    T tally(&host);
    auto* caption = dynamic_cast<UIElement_Text*>(ui.World().Root()->FindDescendant(T::kStatTexts[0]));
    ASSERT_NE(caption, nullptr);
    // Mode 1 goes first, while the caption is still empty. After a round with mode 0 the text
    // would already be there, and its absence could no longer be tested.
    for (const auto& [mode, captioned] : {std::pair{1, false}, std::pair{0, true}}) {
        gameuitest::GameUIEntityWorld::SetInt(player, T::kCaptionMode, mode);
        tally.RecvNotice_LoginFinished();
        // A caption may be set directly or still wait to be resolved, so either a text or a
        // pending count is taken as captioned.
        EXPECT_EQ(!caption->GetText().IsEmpty() || caption->GetPendingCount() != 0, captioned) << mode;
    }
    EXPECT_EQ(ui.World().Root()->FindDescendant(T::kStatFrames[3])->GetState(), T::kNormalFrameState);
}

// The player's two enumerations choose the icons of the stat panels: each icon element shows the
// record of its table whose key the enumeration holds, and a key its table lacks shows nothing.
TEST_F(NpcWindowsFixture, theTallyHandsThePlayersEnumerationsToTheStatIcons)
{
    MasterProperty* master = MasterProperty::Get();
    for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
             {kNestedPropertyListIcons.table, PropertyType::Array},
             {kNestedPropertyListIcons.key, PropertyType::Enum},
             {kNestedPropertyListIcons.icon, PropertyType::UInt32},
             {kStatIconRecord, PropertyType::Struct},
             {T::kFirstStatEnum, PropertyType::Enum},
             {T::kSecondStatEnum, PropertyType::Enum}})
        master->AddDefinition(proptest::MakeDefinition(id, type));
    g_statIcons = true;
    T tally(&host);
    g_statIcons = false;
    // Reads whether an icon is shown from the number of actions running on its element. A missing
    // element gives 99, which matches neither 0 nor 1 and therefore fails both checks.
    const auto shown = [this](UIElementID id) {
        UIElement* icon = ui.World().Root()->FindDescendant(id);
        return icon != nullptr ? icon->GetActionRunner().Count() : 99u;
    };
    // The first icons know only key 3 and the second ones only key 5, so 4 finds nothing and 5
    // finds its record. Both results come from one notice, which shows that the two enumerations
    // are handed out separately.
    gameuitest::GameUIEntityWorld::SetEnum(player, T::kFirstStatEnum, 4);
    gameuitest::GameUIEntityWorld::SetEnum(player, T::kSecondStatEnum, 5);
    tally.RecvNotice_LoginFinished();
    for (UIElementID id : T::kFirstStatIcons) EXPECT_EQ(shown(id), 0u) << std::hex << id << ": key 4 is not in its table";
    for (UIElementID id : T::kSecondStatIcons) EXPECT_EQ(shown(id), 1u) << std::hex << id;
    // Setting the property to a known key is followed by another notice, and the icons that were
    // empty must now show their record.
    gameuitest::GameUIEntityWorld::SetEnum(player, T::kFirstStatEnum, 3);
    tally.RecvNotice_LoginFinished();
    for (UIElementID id : T::kFirstStatIcons) EXPECT_EQ(shown(id), 1u) << std::hex << id;
}

TEST_F(NpcWindowsFixture, confirmingWithoutSlotsCallsAtOnceAndWithSlotsAsksOnce)
{
    T tally(&host);
    tally.Open(kNpc);
    // With no slot selected there is nothing to ask about: the script is called within the click
    // and the window closes.
    Click(tally, T::kConfirm);
    EXPECT_EQ(scripts.confirms, 1);
    EXPECT_FALSE(tally.IsShown());
    tally.Open(kNpc);
    // A selected slot makes the confirmation go through a dialog instead.
    tally.SelectSlot({0, 7, 7, 1, 0}, true);
    Click(tally, T::kConfirm);
    // The second click comes while the question is open and must not ask again or confirm; the
    // count of 1 is still the one from the first opening.
    Click(tally, T::kConfirm);
    EXPECT_EQ(scripts.dialogs, 1u);
    EXPECT_EQ(scripts.confirms, 1);
    // Answers with the window's own request number. Only this yes makes the second confirmation
    // and closes the window.
    tally.OnDialogAnswered(tally.GetConfirmDialog(), true);
    EXPECT_EQ(scripts.confirms, 2);
    EXPECT_FALSE(tally.IsShown());
}

} // namespace npcwindows_test
