/*
 * Builds small UI panels and slots from hand-made layout descriptions and checks what they then
 * show or store: child state, visibility, text, pictures, properties and menus. The fixture adds
 * the property definitions that several tests share on top of the entity UI world, and a test that
 * needs more defines them itself before using them. Elements are placed under the UI world's root,
 * each with its own id, so several can stand side by side in one test. Many tests first exercise
 * the element without its optional child, item or lookup, then with it, so that both the quiet
 * path and the working one are covered.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../entity/EntityUITestWorld.h"
#include "core/string/NameHash.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/lists/RecordViewOperations.h"
#include "game/client/ui/blocks/panels/ListHostPanel.h"
#include "game/client/ui/blocks/panels/RecordTooltipLink.h"
#include "game/client/ui/blocks/panels/SelectionPanel.h"
#include "game/client/ui/blocks/slots/ItemSlotDetailElement.h"
#include "game/client/ui/blocks/slots/ItemSlotRecordElement.h"
#include "game/client/ui/blocks/text/PlainTextHolder.h"
#include "game/client/ui/blocks/entity/watched/EntityStateElements.h"
#include "game/client/ui/blocks/controls/menus/MountDisplayMenu.h"
#include "game/client/ui/blocks/records/panels/SharedElementRoutines.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace panel_members_test {

using namespace entityuitest;

// A selection panel that keeps what it opened and refused.
class RecordingSelection final : public SelectionPanel {
public:
    // Filled in call order. The pointers are not owned; they refer to elements the test made, and
    // are compared by address.
    std::vector<UIElement*> opened;
    // A refusal with code 0 is still recorded, so an empty vector means no refusal was announced,
    // not a refusal without a code.
    std::vector<std::int32_t> refused;

protected:
    // Both hooks are reached through ActivateIndex: a successful activation ends here, a failed
    // one in NotifyRefused.
    void OpenChosen(UIElement& chosen) override { opened.push_back(&chosen); }
    void NotifyRefused(std::int32_t code) override { refused.push_back(code); }
};

constexpr InstanceID kItemId = 0x0300000000000E71ull;
// The property GetLimitProperty reads: storing 12 under it makes that function return 12.
constexpr PropertyID kLimit = 0x10004A26;

class PanelMembers : public EntityUIWorld {
protected:
    // The base goes first because the definitions are added to the world it prepares. The types
    // must fit what the tests store: bits for the marks, an integer for the limit, and an enum
    // where a property holds a child's id or a watched property's id.
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(ItemSlotRecordElement::kMarks, PropertyType::Bitfield32);
        DefineProperty(kLimit, PropertyType::Int);
        DefineProperty(InfoBlockSlotElement::kButtonChild, PropertyType::Enum);
        DefineProperty(EntityStateVisualElement::kWatched, PropertyType::Enum);
    }
    // Makes a detail slot under the root, either bare or with both children the slot looks for:
    // the extra child and the record view. A test that needs two slots passes a second id, so the
    // default is not used twice under the same root.
    ItemSlotDetailElement* Detail(bool withChildren, UIElementID id = 0xE70)
    {
        ElementDesc desc = Desc(id, ItemSlotDetailElement::kClassId, 40, 40);
        if (withChildren) {
            ElementDesc extra = Desc(0x10000F88, 14, 10, 10);
            // These are the four states the mode table below expects. The first three answer to
            // flags 0x100, 0x200 and 0x800 in that order, and the last is shown when none of them
            // is set.
            uitest::AddStates(extra, {0x1000023E, 0x1000023D, 0x1000023C, 0x1000012D});
            desc.AddChild(extra);
            desc.AddChild(Desc(0x100000FA, 0x10000063, 20, 20));
        }
        return Build<ItemSlotDetailElement>(desc, ui->World().Root());
    }
};

// Past count mode 1 the extra child shows the first of the flags 0x100, 0x200, 0x800 it finds.
TEST_F(PanelMembers, theDetailSlotsModeStateFollowsTheFirstFlagOnlyPastModeOne)
{
    ItemSlotDetailElement* slot = Detail(true);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->GetExtra(), nullptr);
    // The count mode has not been touched yet, so this also checks that a new slot starts in mode
    // 1. The flag would give a state in mode 2, yet the child stays at state 0.
    slot->ShowMode(0x100);
    EXPECT_EQ(slot->GetExtra()->GetState(), 0u) << "mode 1 shows nothing";
    slot->SetCountMode(2);
    struct Case {
        std::uint32_t flags;
        StateID state;
    };
    // The combined values prove the order. 0x300 holds 0x100 and 0x200 and shows the state of
    // 0x100; 0xA00 holds 0x200 and 0x800 and shows that of 0x200. 0x001 holds none of the three
    // and falls to 0x1000012D.
    for (const Case& c : {Case{0x100, 0x1000023E}, Case{0x300, 0x1000023E}, Case{0x200, 0x1000023D},
                          Case{0xA00, 0x1000023D}, Case{0x800, 0x1000023C}, Case{0x001, 0x1000012D}}) {
        slot->ShowMode(c.flags);
        EXPECT_EQ(slot->GetExtra()->GetState(), c.state) << std::hex << c.flags;
    }
}

TEST_F(PanelMembers, theHeldRecordIdIsTheViewsIdAndNoneWithoutAView)
{
    ItemSlotDetailElement* with = Detail(true);
    ASSERT_NE(with, nullptr);
    // The cast gives null if the layout's view child was built as another class, and the assertion
    // then stops the test before the pointer is used.
    auto* view = dynamic_cast<RecordViewElement*>(with->GetRecordView());
    ASSERT_NE(view, nullptr);
    view->SetRecordIdField(0x2A);
    EXPECT_EQ(GetHeldRecordId(with), 0x2Au);
    ItemSlotDetailElement* without = Detail(false, 0xE71);
    ASSERT_NE(without, nullptr);
    // Record id 0 stands for "no record" in all three remaining cases: a slot without the view, a
    // null element, and an element that is not a detail slot at all, here the root.
    EXPECT_EQ(GetHeldRecordId(without), 0u) << "a layout without the view gives no record";
    EXPECT_EQ(GetHeldRecordId(nullptr), 0u);
    EXPECT_EQ(GetHeldRecordId(ui->World().Root()), 0u);
}

// The counts are kept as given; the mark follows the item's live entity and shows on the extra
// child; without an item in the slot nothing changes.
TEST_F(PanelMembers, theRecordSlotKeepsItsCountsAndMarksALiveTargetItem)
{
    ElementDesc desc = Desc(0xE72, ItemSlotRecordElement::kClassId, 40, 40);
    // This child becomes the slot's extra, whose visibility carries the target mark.
    desc.AddChild(Desc(0x10001099, 14, 10, 10));
    auto* slot = Build<ItemSlotRecordElement>(desc, ui->World().Root());
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->GetExtra(), nullptr);
    slot->UpdateCurrent(3);
    slot->UpdateMaximum(5);
    EXPECT_EQ(slot->GetCountCurrent(), 3);
    EXPECT_EQ(slot->GetCountMaximum(), 5);
    // Shown by hand first, so that a call that wrongly hid the child without an item would be
    // noticed.
    slot->GetExtra()->SetVisible(true);
    slot->UpdateTargetMark();
    EXPECT_TRUE(slot->GetExtra()->IsVisible()) << "no item: nothing changes";
    // The entity has to exist under the id the slot is given, since the mark is read from the live
    // entity's bits and not from the slot.
    WorldEntity* item = entities->Make(kItemId);
    slot->SetItemId(kItemId);
    // Bit 0x1 is set both here and in the later value 0x1, so the changed result comes from bit
    // 0x20000000 alone: with it the item is marked, without it the mark goes and the extra child
    // is hidden.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBits(item, ItemSlotRecordElement::kMarks, 0x20000001));
    slot->UpdateTargetMark();
    EXPECT_TRUE(slot->IsTargetMarked());
    EXPECT_TRUE(slot->GetExtra()->IsVisible());
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBits(item, ItemSlotRecordElement::kMarks, 0x1));
    // The slot is asked again after the entity's bits change; the test does not rely on it
    // noticing by itself.
    slot->UpdateTargetMark();
    EXPECT_FALSE(slot->IsTargetMarked());
    EXPECT_FALSE(slot->GetExtra()->IsVisible());
}

TEST_F(PanelMembers, thePlainHolderShowsTheAmountWithItsMaximumOrAlone)
{
    // A text with n variables has n + 1 pieces, and the variables go between them. Here "" + 4 + "
    // of " + 9 + "" gives "4 of 9"; the next text has one variable and two pieces, so 7 gives "7
    // left".
    AddGeneralText(PlainTextHolder::kOfMaximumToken, {u"", u" of ", u""},
                   {PlainTextHolder::kAmountVariable, PlainTextHolder::kMaximumVariable});
    AddGeneralText(PlainTextHolder::kAmountToken, {u"", u" left"}, {PlainTextHolder::kAmountVariable});
    auto* holder = Build<PlainTextHolder>(Desc(0xE73, PlainTextHolder::kClassId, 100, 20), ui->World().Root());
    ASSERT_NE(holder, nullptr);
    holder->SetAmount(4, 9);
    EXPECT_EQ(Shown(holder), u"4 of 9");
    EXPECT_EQ(holder->GetWord(0), 4u);
    EXPECT_EQ(holder->GetWord(1), 9u);
    // A maximum of 0 means there is none, which selects the text with the amount alone. Word 0
    // holds the amount and word 1 the maximum, and the second call must overwrite the 9 left by
    // the first.
    holder->SetAmount(7, 0);
    EXPECT_EQ(Shown(holder), u"7 left");
    EXPECT_EQ(holder->GetWord(1), 0u);
}

// A mount display element owns the menu: opening it builds the titled menu with its two commands,
// both naming the target, and has the owner watched for the chosen command.
TEST_F(PanelMembers, theMountDisplayMenuOffersItsTwoCommandsForTheTarget)
{
    UIElement* owner = ui->Plain(0xE74, 0, 0, 50, 50);
    const StringInfo name = EntityText(u"Dapple");
    // Build returns the menu by value, so its content can be checked without opening anything. The
    // title is found by hashing its name, while the two item labels carry their tokens directly.
    const ContextMenu menu = MountDisplayMenu::Build(owner, name);
    EXPECT_EQ(menu.title.GetToken(), NameHash(MountDisplayMenu::kTitleName));
    EXPECT_EQ(menu.owner, owner);
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[0].commandId, TextPromptWatcher::kChoiceScript);
    EXPECT_EQ(menu.items[0].label.GetToken(), MountDisplayMenu::kFirstToken);
    EXPECT_EQ(menu.items[1].commandId, TextPromptWatcher::kChoicePrompt);
    EXPECT_EQ(menu.items[1].label.GetToken(), MountDisplayMenu::kSecondToken);
    MountDisplayMenu mount;
    // Open gives no menu back, so its effect is read from the watcher inside the mount object,
    // which must now watch the owner.
    mount.Open(owner, name);
    EXPECT_EQ(mount.GetWatcher().GetWatchedElement(), owner);
}

TEST_F(PanelMembers, clearingAHostWithoutItsListDoesNothingAndALimitIsZeroWithoutOne)
{
    auto* bare = Build<ListHostPanel>(Desc(0xE75, ListHostPanel::kClassId, 50, 50), ui->World().Root());
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->GetHostedList(), nullptr);
    // There is nothing to check afterwards; the call passes by returning although the host has no
    // list.
    bare->ClearList();
    ElementDesc hosted = Desc(0xE76, ListHostPanel::kClassId, 50, 50);
    // The host finds its list through this id, so a child with another id would leave
    // GetHostedList null.
    hosted.AddChild(Desc(ListHostPanel::kListId, 7, 50, 50));
    auto* host = Build<ListHostPanel>(hosted, ui->World().Root());
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->GetHostedList(), nullptr);
    // One item is added first, otherwise the count of 0 after clearing would prove nothing.
    host->GetHostedList()->AppendItem(ui->Plain(0xE77, 0, 0, 10, 10));
    ASSERT_EQ(host->GetHostedList()->GetItemCount(), 1);
    host->ClearList();
    EXPECT_EQ(host->GetHostedList()->GetItemCount(), 0);

    EXPECT_EQ(GetLimitProperty(nullptr), 0);
    // Any element can be asked, not just a slot. The definition exists from SetUp, but the host
    // has no value for it yet, so the answer is 0, the same as for null.
    EXPECT_EQ(GetLimitProperty(host), 0);
    ASSERT_TRUE(host->SetIntProperty(kLimit, 12));
    EXPECT_EQ(GetLimitProperty(host), 12);
}

TEST_F(PanelMembers, anInfoBlockSlotShowsItsButtonOnlyWhenItHasOne)
{
    auto* bare = Build<InfoBlockSlotElement>(Desc(0xE78, InfoBlockSlotElement::kClassId, 40, 40), ui->World().Root());
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->GetButton(), nullptr);
    // Asking a slot without a button to show it must simply return.
    bare->ShowButton(true);
    ElementDesc desc = Desc(0xE79, InfoBlockSlotElement::kClassId, 40, 40);
    desc.AddChild(Desc(0xE7A, 14, 10, 10));
    // The slot learns which child is its button from this property, whose value is the child's id.
    // It is part of the description, so it is there when the slot is built.
    DescEnum(desc, InfoBlockSlotElement::kButtonChild, 0xE7A);
    auto* slot = Build<InfoBlockSlotElement>(desc, ui->World().Root());
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->GetButton(), nullptr);
    // Hidden first, so that the later call has to change something and a child that is visible by
    // default cannot pass.
    slot->ShowButton(false);
    EXPECT_FALSE(slot->GetButton()->IsVisible());
    slot->ShowButton(true);
    EXPECT_TRUE(slot->GetButton()->IsVisible());
}

TEST_F(PanelMembers, settingTheWatchedPropertyRetargetsTheWatch)
{
    auto* element =
        Build<EntityStateVisualElement>(Desc(0xE7B, EntityStateVisualElement::kClassId, 40, 40), ui->World().Root());
    ASSERT_NE(element, nullptr);
    element->SetWatchedProperty(0x7E90);
    EXPECT_EQ(element->GetWatchedProperty(), 0x7E90u);
}

// The owner's words are kept as given; only while a wrap source is stored is the value wrapped.
TEST_F(PanelMembers, anEnumValueTextWithAWrapSourceWrapsItsValue)
{
    AddGeneralText(EnumValueIconText::kZeroToken, {u"NONE"}, {});
    UIElement* text = ui->World().Build(Desc(0xE7C, 16, 100, 20), ui->World().Root());
    ASSERT_NE(text, nullptr);
    EnumValueIconText item;
    item.SetTag(0x55);
    item.SetContext(7);
    item.SetValue(*text, 0);
    EXPECT_EQ(Shown(text), u"NONE");
    AddGeneralText(EnumValueIconText::kWrapToken, {u"(", u")"}, {EnumValueIconText::kWrapVariable});
    // A stored 0 counts as a source: what decides is whether the optional holds a value, not what
    // the value is. Value 0 gives "NONE", which the wrap text then encloses as "(NONE)".
    item.SetWrapSource(0u);
    item.SetValue(*text, 0);
    EXPECT_EQ(Shown(text), u"(NONE)") << "wrapped in the wrap token, even for group information 0";
    item.SetWrapSource(std::nullopt);
    // SetWrapSource is not given the element, so the value is set again after each change of the
    // source to rewrite the text.
    item.SetValue(*text, 0);
    EXPECT_EQ(Shown(text), u"NONE") << "no source, no wrap";
    EXPECT_EQ(item.tag, 0x55u);
    EXPECT_EQ(item.context, 7u);
}

// A value with a picture shows it with its text as the tip; a value without one shows only its
// text, and the picture query answers for the stored value only.
TEST_F(PanelMembers, anEnumValueTextShowsTheStoredValuesPictureAndTip)
{
    AddGeneralText(EnumValueIconText::kZeroToken, {u"NONE"}, {});
    UIElement* text = ui->World().Build(Desc(0xE7D, 16, 100, 20), ui->World().Root());
    ASSERT_NE(text, nullptr);
    constexpr DID kPicture = 0x41007E01;
    EnumValueIconText item;
    // The picture is tied to value 0 before any value is set. Value 4 has no entry, so after the
    // next call the query gives InvalidDID and the element stays without an image.
    item.SetValueDataID(0, kPicture);
    item.SetValue(*text, 4);
    EXPECT_EQ(item.GetValueDataID(), InvalidDID) << "value 4 has no picture";
    EXPECT_EQ(text->GetMainImage(), nullptr);
    item.SetValue(*text, 0);
    EXPECT_EQ(item.GetValueDataID(), kPicture);
    ASSERT_NE(text->GetMainImage(), nullptr);
    EXPECT_EQ(text->GetMainImage()->GetImageId(), kPicture);
    EXPECT_EQ(std::u16string(text->GetText().GetText(false).GetView()), u"NONE") << "the tip is the value's text";
    // Taking away the picture of the stored value changes the answer at once, with no further
    // SetValue.
    item.SetValueDataID(0, InvalidDID);
    EXPECT_EQ(item.GetValueDataID(), InvalidDID);
}

TEST_F(PanelMembers, aSelectionOpensOnlyOpenableIndicesAndRefusesByItsMode)
{
    DefineProperty(SelectionPanel::kEntryIndex, PropertyType::Int);
    RecordingSelection panel;
    // Index 2 is openable and 9 is explicitly not. Index 1, used below, is never mentioned and
    // must be refused just the same.
    panel.SetIndexOpenable(2, true);
    panel.SetIndexOpenable(9, false);
    UIElement* second = ui->Plain(0xE80, 0, 0, 10, 10);
    UIElement* first = ui->Plain(0xE81, 0, 0, 10, 10);
    UIElement* bare = ui->Plain(0xE82, 0, 0, 10, 10);
    second->SetIntProperty(SelectionPanel::kEntryIndex, 2);
    first->SetIntProperty(SelectionPanel::kEntryIndex, 1);
    // ActivateIndex reads the entry's index from the element's own property, finds 2 openable,
    // keeps the element as the choice and passes it to OpenChosen.
    EXPECT_TRUE(panel.ActivateIndex(second));
    EXPECT_EQ(panel.GetChosen(), second);
    EXPECT_EQ(panel.opened, (std::vector<UIElement*>{second}));
    // Mode 4 refuses with code 21 and mode 3 with 18. Modes 0 and 7 have no code of their own and
    // give 0, but the refusal is still announced.
    struct Case {
        std::int32_t mode;
        std::int32_t code;
    } cases[] = {{4, 21}, {3, 18}, {0, 0}, {7, 0}};
    for (const Case& c : cases) {
        panel.SetMode(c.mode);
        // Emptied for each mode, so the comparison demands exactly one notification with that
        // mode's code.
        panel.refused.clear();
        EXPECT_FALSE(panel.ActivateIndex(first)) << c.mode;
        EXPECT_EQ(panel.refused, (std::vector<std::int32_t>{c.code})) << c.mode;
    }
    panel.refused.clear();
    first->SetIntProperty(SelectionPanel::kEntryIndex, -3);
    EXPECT_FALSE(panel.ActivateIndex(first)) << "a negative index is never openable";
    EXPECT_FALSE(panel.ActivateIndex(bare)) << "an entry without an index";
    EXPECT_FALSE(panel.ActivateIndex(nullptr));
    // Each of the three calls announces its own refusal, even the one with a null element.
    EXPECT_EQ(panel.refused.size(), 3u);
    EXPECT_EQ(panel.GetChosen(), second) << "a refusal keeps the earlier choice";
    EXPECT_EQ(panel.opened.size(), 1u);
}

TEST_F(PanelMembers, aRecordTooltipLinkSetsTheRecordAndFrameOnlyWhenBothLookupsAnswer)
{
    DefineProperty(RecordTooltipLink::kRecordDataId, PropertyType::UInt32);
    DefineProperty(RecordTooltipLink::kFrameDataId, PropertyType::UInt32);
    DefineProperty(RecordTooltipLink::kLinkKind, PropertyType::Enum);
    DefineProperty(RecordTooltipLink::kLinkValue, PropertyType::Enum);
    UIElement* element = ui->Plain(0xE90, 0, 0, 10, 10);
    // Switched on beforehand, so that the check after Attach shows the flag really being cleared.
    element->SetFlags2(UIElement::kF2Tooltip, true);
    // Answers for record 0x44 alone. The return value says whether the lookup succeeded; the id
    // comes back through the reference.
    RecordTooltipLink link([](std::uint32_t record, DID& out) {
        out = record == 0x44 ? DID{0x0700AA01} : InvalidDID;
        return record == 0x44;
    });
    EXPECT_FALSE(link.Attach(element, 5)) << "no record held";
    link.SetRecord(0x44);
    EXPECT_FALSE(link.Attach(element, 5)) << "the frame table has no entry yet";
    // With the record already resolvable, this mapping is the one thing still missing, so the same
    // Attach call now succeeds.
    entities->MapLayoutKeys({{RecordTooltipLink::kFrameTable, 0x0600BB02}});
    ASSERT_TRUE(link.Attach(element, 5));
    DataID record, frame;
    std::uint32_t kind = 0, value = 0;
    EXPECT_TRUE(element->GetDataIDProperty(RecordTooltipLink::kRecordDataId, record));
    EXPECT_EQ(record.did, 0x0700AA01u);
    EXPECT_TRUE(element->GetDataIDProperty(RecordTooltipLink::kFrameDataId, frame));
    EXPECT_EQ(frame.did, 0x0600BB02u);
    // The link is a pair: the kind is a constant that marks it as a record link, and the value is
    // the second argument of Attach, here 5.
    EXPECT_TRUE(element->GetEnumProperty(RecordTooltipLink::kLinkKind, kind));
    EXPECT_EQ(kind, RecordTooltipLink::kRecordLinkKind);
    EXPECT_TRUE(element->GetEnumProperty(RecordTooltipLink::kLinkValue, value));
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(element->GetFlags2() & UIElement::kF2Tooltip, 0u) << "its own text tooltip is off";
    EXPECT_NE(element->GetFlags1() & UIElement::kF1RestMessages, 0u) << "the object tooltip is on";

    // A fresh element, because the first one still carries the properties of the successful Attach
    // and could not show that a failed one writes nothing.
    UIElement* other = ui->Plain(0xE91, 0, 0, 10, 10);
    // The frame table is still mapped, so this failure comes from the record lookup.
    link.SetRecord(0x45);
    EXPECT_FALSE(link.Attach(other, 6)) << "a record without a data object";
    EXPECT_FALSE(other->GetEnumProperty(RecordTooltipLink::kLinkKind, kind));
    EXPECT_FALSE(RecordTooltipLink().Attach(other, 6)) << "no lookup at all";
}

} // namespace panel_members_test
