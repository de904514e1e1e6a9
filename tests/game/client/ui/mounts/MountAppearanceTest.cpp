// The mount appearance panel and its pickers: the picker's groups (the ungrouped group with the
// value 0, hidden and empty groups, values offered for another slot) and grid columns, a value set
// twice; the panel's console variable, trait sections in their order with items by name, the
// search, the new-trait markers, the sets and their availability, the rotation, and the save and
// revert buttons' three states with the save and rename the scripts receive.
#include "../entities/EntityWindowFixture.h"

#include <map>
#include <vector>

#include "core/console/Console.h"
#include "core/container/List.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/ui/mounts/MountAppearancePanel.h"
#include "game/client/ui/mounts/MountAppearancePicker.h"
#include "game/client/ui/mounts/MountScripts.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/records/slots/StatTreeBindingSlotElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"

namespace entity_window_test {

// Turns values into the bits the panel and its pickers read: value v sits at bit v - 1, so
// Bits({2, 6}) sets bits 1 and 5 of 64. Only 1 to 64 can be given. The value 0 has no bit, since v
// - 1 would wrap around to the largest unsigned number, so it can never be marked as owned or
// offered.
BitSet Bits(std::initializer_list<std::uint32_t> values)
{
    BitSet bits(64);
    for (const std::uint32_t v : values) bits.SetBit(v - 1, true);
    return bits;
}

// Stands in for the scripts on both sides: the fields a test fills are the answers the panel gets,
// and the other fields note what the panel asked for. A test that changes an answer must do so
// before the step that makes the panel or picker ask for it.
class FakeMountScripts final : public MountScripts {
public:
    std::vector<MountTraitRecord> traits;
    // The same records as in traits, but found by id. An id that is absent makes TraitRecord
    // return false and leaves its out argument as it was; the traits announced by notice in the
    // marker test are such ids.
    std::map<DID, MountTraitRecord> records;
    bool availabilityOk = true;
    // One entry for each of the seven set buttons, where 1 is available and 0 is not. The length
    // matters as much as the values, because the panel ignores a list that does not match its
    // number of buttons.
    std::vector<std::uint32_t> availability = std::vector<std::uint32_t>(7, 1);
    // Leaves 6 out on purpose, although values below knows it. That makes 6 the value that exists
    // but is offered elsewhere, so it must not appear even when the player owns it or a group
    // lists it.
    BitSet offered = Bits({1, 2, 3, 4, 5});
    std::vector<std::pair<std::uint32_t, BitSet>> groups;
    std::vector<std::uint32_t> values = {1, 2, 3, 4, 5, 6};
    std::vector<std::pair<std::int32_t, std::int32_t>> selected;
    int setsShown = 0;
    std::vector<std::int32_t> renamedSets;
    std::vector<std::u16string> renamedTo;
    int saves = 0;
    // Both begin at -1, so that a save which never happened cannot be taken for a save of set 0.
    std::int32_t savedSet = -1, savedType = -1;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> savedValues;
    std::vector<float> turns;

    std::vector<MountTraitRecord> TraitRecords() override { return traits; }
    bool TraitRecord(DID trait, MountTraitRecord& out) override
    {
        const auto found = records.find(trait);
        if (found == records.end()) return false;
        out = found->second;
        return true;
    }
    bool SetAvailability(std::int32_t, std::vector<std::uint32_t>& out) override
    {
        // The list is handed over even when the call reports failure, so a test can pair a filled
        // list with a false result.
        out = availability;
        return availabilityOk;
    }
    void SelectSet(std::int32_t kind, std::int32_t index) override { selected.emplace_back(kind, index); }
    void SetsShown(std::int32_t) override { ++setsShown; }
    void RenameSet(std::int32_t, std::int32_t set, const StringInfo& name) override
    {
        renamedSets.push_back(set);
        // Copies the text into a string of its own, so the test can compare it after the call has
        // returned and its argument is gone.
        renamedTo.emplace_back(name.GetText(false).GetView());
    }
    void SaveAppearance(std::int32_t, std::int32_t set, std::int32_t type,
                        const std::vector<std::pair<std::uint32_t, MountChoiceRecord>>&,
                        const std::vector<std::pair<std::uint32_t, std::uint32_t>>& picked) override
    {
        ++saves;
        savedSet = set;
        savedType = type;
        savedValues = picked;
    }
    BitSet OfferedValues(std::int32_t) override { return offered; }
    std::vector<std::pair<std::uint32_t, BitSet>> ValueGroups() override { return groups; }
    // Returns the group's own number as its information, which lets a test recognise in a choice's
    // item which group the information was asked for: group 20 gives 20.
    std::uint32_t GroupInfo(std::uint32_t group) override { return group; }
    std::vector<std::uint32_t> AppearanceValues() override { return values; }
    void TurnPreview(UIElement*, float angle) override { turns.push_back(angle); }
    void DressPreview(UIElement*) override { ++dressed; }
    int dressed = 0;
};

// Supplies the display names of items. Every id resolves to a record; an id without a name, or
// with an empty one, yields a record whose name was never set, so an item can exist without a
// readable name.
class MountNames final : public InfoBlockServices {
public:
    std::map<DID, std::u16string> names;
    bool QueryRecord(DID id, std::uint32_t, std::uint32_t, std::int32_t, InfoBlockRecord& out) override
    {
        out.id = id;
        const auto found = names.find(id);
        if (found != names.end() && !found->second.empty()) out.name.SetLiteral(RefWString(found->second.c_str()), false);
        return true;
    }
};

// Builds a small layout with the parts the panel and its pickers copy, puts the fake services in
// place and makes a local player. Tests then set up the player and the scripts, build a panel or a
// lone picker, and drive it by notices, property changes and messages.
class MountAppearanceTest : public EntityWindowFixture {
protected:
    using P = MountAppearancePanel;
    using K = MountAppearancePicker;
    static constexpr DID kMountLayout = 0x21007F10;
    // The entries of the player's appearance list and of the panel's slot list.
    static constexpr PropertyID kAppearanceEntry = 0x7F50, kSlotIdEntry = 0x7F51;
    static constexpr DID kChoicePicture = 0x41007F60;

    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        // Gives each property its type before any value of it is set. One that already has a
        // definition is skipped, so definitions made by the base fixture or an earlier step stay
        // as they are.
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {K::kMode, PropertyType::Enum},
                 {K::kPlayerBits, PropertyType::BitSet},
                 {K::kHiddenGroups, PropertyType::Array},
                 {K::kHiddenGroupValue, PropertyType::Enum},
                 {K::kColumns, PropertyType::Int},
                 {P::kSlotIds, PropertyType::Array},
                 {P::kSetIndex, PropertyType::Int},
                 {P::kTraitId, PropertyType::UInt32},
                 {P::kSlotKey, PropertyType::Enum},
                 {P::kCurrentSet, PropertyType::Int},
                 {P::kWatchA, PropertyType::Int},
                 {P::kWatchB, PropertyType::Int},
                 {P::kChecked, PropertyType::Bool},
                 {P::kLabelText, PropertyType::StringInfo},
                 {gameuiprop::kSearchText, PropertyType::StringInfo},
                 {gameuiprop::kDisabled, PropertyType::Bool},
                 {186, PropertyType::StringInfo},
                 {P::kPlayerAppearance, PropertyType::Array},
                 {P::kAppearanceSlotKey, PropertyType::Enum},
                 {P::kAppearanceValue, PropertyType::Int},
                 {kAppearanceEntry, PropertyType::Struct},
                 {kSlotIdEntry, PropertyType::Enum},
                 {BindingSlotElement::kSlotKey, PropertyType::Struct},
                 {BindingSlotElement::kFilter, PropertyType::Enum},
                 {StatTreeBindingSlotElement::kLayoutFlag, PropertyType::Bool}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, type}});
        // Links the panel's layout key to the layout filled below. The sections, headers, items,
        // groups and choices in it are patterns; the panel and picker descriptions further down
        // hold only the fixed elements.
        MapLayoutKeys(entities, {{P::kLayoutKey, kMountLayout}});
        LayoutDesc* parts = layouts.Add(kMountLayout);
        parts->AddElement(MakeDesc(P::kSectionElement, UIElement_TreeView::kClassNumber, 0, 0, 100, 100));
        ElementDesc header = MakeDesc(P::kHeaderElement, 14, 0, 0, 100, 16);
        header.AddChild(MakeDesc(P::kHeaderText, 16, 0, 0, 100, 16));
        parts->AddElement(header);
        ElementDesc item = MakeDesc(P::kItemElement, 14, 0, 0, 20, 20);
        item.AddChild(MakeDesc(P::kItemIcon, 0x1000004F, 0, 0, 20, 20));
        item.AddChild(MakeDesc(P::kNewMarker, 14, 0, 0, 4, 4));
        parts->AddElement(item);
        ElementDesc group = MakeDesc(K::kGroup, 14, 0, 0, 100, 40);
        // The group needs both states declared, because the ungrouped group and the named ones
        // come from this one pattern and are told apart by state alone.
        AddStates(group, {K::kGroupState, K::kUngroupedState});
        group.AddChild(MakeDesc(K::kGroupGrid, UIElement_TreeView::kClassNumber, 0, 0, 100, 40));
        parts->AddElement(group);
        ElementDesc choice = MakeDesc(K::kChoice, 14, 0, 0, 10, 10);
        // The choice's picture comes from an image action in its layout rather than from the
        // scripts. Every choice therefore reports kChoicePicture, whatever its value.
        auto* picture = new SetImageAction();
        picture->image = kChoicePicture;
        choice.actions.push_back(picture);
        parts->AddElement(choice);
        // The services and the local player are set before any test builds an element, so that a
        // panel or picker finds them while it is being built. The test about a late player takes
        // the player away again first.
        SetMountScripts(&scripts);
        SetInfoBlockServices(&names);
        player = entities.Make(0x0200000000000091ull);
        entities.SetLocalPlayer(player);
    }
    void TearDown() override
    {
        // Both services are members of this fixture, and the global pointers would outlive them.
        // Clearing the pointers here keeps a later test from reaching objects that are gone.
        SetInfoBlockServices(nullptr);
        SetMountScripts(nullptr);
    }
    // Describes a picker with its value button, its picture and a popup that holds the list of
    // choices. A mode of 0 leaves the mode property off altogether, which is how a test gets a
    // picker that never builds its groups.
    static ElementDesc PickerDesc(UIElementID id, std::uint32_t mode)
    {
        ElementDesc desc = MakeDesc(id, K::kClassId, 0, 0, 40, 20);
        if (mode != 0) desc.properties.Set(Value(K::kMode, &PropertyValue::SetEnum, mode));
        desc.AddChild(MakeDesc(K::kValueButton, 14, 0, 0, 20, 20));
        desc.AddChild(MakeDesc(K::kValueImage, 14, 0, 0, 20, 20));
        ElementDesc popup = MakeDesc(K::kPopup, 14, 0, 20, 100, 60);
        popup.AddChild(MakeDesc(K::kChoiceList, UIElement_TreeView::kClassNumber, 0, 0, 100, 60));
        desc.AddChild(popup);
        return desc;
    }
    K* MakePicker(std::uint32_t mode)
    {
        // Gives null when the built element is not a picker, so each test checks the result before
        // using it.
        return dynamic_cast<K*>(world.Build(PickerDesc(0x7F20, mode)));
    }
    // A slot element of the appearance slot `key`, whose layout flag is `flagged`.
    static ElementDesc SlotDesc(UIElementID id, std::uint32_t key, bool flagged)
    {
        ElementDesc slot = MakeDesc(id, StatTreeBindingSlotElement::kStatClassId, 300, 200, 20, 20);
        PropertyValue slotKey(BindingSlotElement::kSlotKey);
        // The slot's key is nested: kSlotKey is a struct whose kFilter member carries the number.
        // The payload is made unique before the member is written, so that the write touches this
        // value alone.
        slotKey.MakePayloadUnique()->SetMember(BindingSlotElement::kFilter,
                                               Value(BindingSlotElement::kFilter, &PropertyValue::SetEnum, key));
        slot.properties.Set(slotKey);
        slot.properties.Set(Value(StatTreeBindingSlotElement::kLayoutFlag, &PropertyValue::SetBool, flagged));
        return slot;
    }
    // Builds a panel with one picker, all seven sets and the given slots. The slots take the ids
    // 0x7F40, 0x7F41 and so on in the order given, and the same ids go into the panel's slot list:
    // {{9, true}, {13, false}} makes slot 9 at 0x7F40 and slot 13 at 0x7F41.
    P* MakePanel(std::initializer_list<std::pair<std::uint32_t, bool>> slots = {})
    {
        ElementDesc desc = MakeDesc(0x7F30, P::kClassId, 0, 0, 400, 300);
        PropertyValue slotIds(P::kSlotIds);
        UIElementID slotId = 0x7F40;
        for (const auto& [key, flagged] : slots) {
            desc.AddChild(SlotDesc(slotId, key, flagged));
            slotIds.Append(Value(kSlotIdEntry, &PropertyValue::SetEnum, std::uint32_t{slotId}));
            ++slotId;
        }
        // Without slots the list property is left off entirely instead of being set to an empty
        // array.
        if (slots.size() != 0) desc.properties.Set(slotIds);
        desc.AddChild(MakeDesc(P::kSectionList, UIElement_TreeView::kClassNumber, 0, 0, 200, 200));
        desc.AddChild(MakeDesc(P::kSearchBox, 16, 0, 200, 100, 16));
        desc.AddChild(MakeDesc(P::kPreview, 14, 200, 0, 100, 100));
        ElementDesc box = MakeDesc(P::kRiderBox, 14, 0, 220, 16, 16);
        desc.AddChild(box);
        for (const UIElementID id : {P::kSaveButton, P::kRevertButton, P::kRenameButton, P::kRotateLeft, P::kRotateRight})
            desc.AddChild(MakeDesc(id, 14, 0, 240, 16, 16));
        for (std::uint32_t i = 0; i < P::kSetCount; ++i) {
            // The ids of a set go in steps of four: the button at 4 * i, its label one above and
            // the alternate shown in the button's place two above. For set 2 these are 8, 9 and 10
            // past kFirstSetButton. The last set breaks the pattern, as its alternate has the id
            // kLastAlternate.
            ElementDesc button = MakeDesc(P::kFirstSetButton + 4 * i, 14, 20 * i, 260, 16, 16);
            AddStates(button, {P::kNormal, P::kSelected});
            button.properties.Set(Value(P::kSetIndex, &PropertyValue::SetInt, static_cast<std::int32_t>(i)));
            desc.AddChild(button);
            desc.AddChild(MakeDesc(P::kFirstSetButton + 4 * i + 1, 16, 20 * i, 276, 16, 16));
            desc.AddChild(MakeDesc(i + 1 < P::kSetCount ? P::kFirstSetButton + 4 * i + 2 : P::kLastAlternate, 14,
                                   20 * i, 290, 16, 16));
        }
        // The one picker has the mode 9, and the tests reach it with FindPicker(9). Saved values
        // therefore hold a single pair whose first number is 9.
        desc.AddChild(PickerDesc(P::kPickers[0], 9));
        auto* panel = dynamic_cast<P*>(world.Build(desc));
        return panel;
    }
    // Enters a trait in all three places it is looked up: the list read in bulk, the records found
    // by id and the names shown by items. Leaving one out would give a trait that loads but has no
    // record or no name.
    void Trait(DID trait, std::uint32_t category, const char16_t* name, bool picker = false)
    {
        MountTraitRecord record;
        record.trait = trait;
        record.type = P::kTraitType;
        record.category = category;
        record.name.SetLiteral(RefWString(name), false);
        record.picker = picker;
        scripts.traits.push_back(record);
        scripts.records[trait] = record;
        names.names[trait] = name;
    }
    // Reads the names in the order the section holds its items. An item without an icon or a name
    // adds an empty string, so that positions still match and a missing name shows up in the
    // comparison.
    static std::vector<std::u16string> ItemNames(UIElement_TreeView* section)
    {
        std::vector<std::u16string> out;
        section->Layout();
        for (std::int32_t i = 0; i < section->GetItemCount(); ++i) {
            UIElement* icon = section->GetItem(i)->FindDescendant(P::kItemIcon);
            StringInfo name;
            if (icon != nullptr && dynamic_cast<InfoBlockSlotElement*>(icon->IsA(0x1000004F))->GetDisplayName(name))
                out.emplace_back(name.GetText(false).GetView());
            else
                out.emplace_back();
        }
        return out;
    }
    // Asks for the filter's mark on the row's node, not for the element's visibility. A row that
    // the list does not hold counts as not shown.
    static bool Shown(UIElement_TreeView* list, UIElement* row)
    {
        const UITreeNode* node = list->FindNode(row);
        return node != nullptr && !node->filteredOut;
    }
    // Gives the message straight to the panel, past the usual routing, so the caller alone decides
    // the target. The two parameters carry the pointer's place in the drag test, with the
    // horizontal one first.
    static int Send(P* panel, std::uint32_t type, UIElement* target, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0)
    {
        UIMessage message;
        message.type = type;
        message.target = target;
        message.param1 = p1;
        message.param2 = p2;
        return panel->HandleMessage(message);
    }
    // Puts the text in the box before sending message 63, so that the panel finds the new text
    // when it handles the message. An empty text goes the same way and lifts the filter.
    void Type(P* panel, const char16_t* text)
    {
        auto* box = static_cast<UIElement_Text*>(panel->FindDescendant(P::kSearchBox)->IsA(16));
        StringInfo literal;
        literal.SetLiteral(RefWString(text), false);
        box->SetTextContent(literal);
        Send(panel, 63, box);
    }

    uitest::LayoutTable layouts;
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = nullptr;
    FakeMountScripts scripts;
    MountNames names;
};

TEST_F(MountAppearanceTest, aGroupGridHasHalfItsChoicesAsColumnsRoundedAwayFromZero)
{
    // The count is halved and a half is rounded up: 3 gives 1.5 and so 2 columns, 9 gives 4.5 and
    // so 5. Plain integer division would give 1 and 4, and no column at all for a single choice.
    for (const auto& [count, columns] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {9, 5}})
        EXPECT_EQ(K::ColumnsFor(count), columns) << count;
}

TEST_F(MountAppearanceTest, thePickersGroupsFollowOfferedOwnedGroupedAndHiddenValues)
{
    gameuitest::GameUIEntityWorld::SetInt(player, P::kWatchA, 0);
    PropertyValue owned(K::kPlayerBits);
    owned.SetBitSet(Bits({2, 6}));
    EntityProperties::Set(player, owned);
    PropertyValue hidden(K::kHiddenGroups);
    hidden.Append(Value(K::kHiddenGroupValue, &PropertyValue::SetEnum, 30u));
    EntityProperties::Set(player, hidden);
    // Ownership counts only for values outside every group: 3 and 4 appear though the player owns
    // neither, while the ungrouped 2 appears because he does. Group 40 has no bits, so it must
    // leave no empty row behind.
    scripts.groups = {{20, Bits({3, 4, 6})}, {30, Bits({5})}, {40, BitSet(64)}};
    K* picker = MakePicker(9);
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->GetChoiceList(), nullptr);
    // Ungrouped: 0 and the owned offered 2 (6 is not offered); group 20: 3 and 4 (6 is not
    // offered); group 30 is hidden and group 40 is empty.
    EXPECT_EQ(picker->GetChoiceList()->GetItemCount(), 2);
    for (const std::uint32_t value : {0u, 2u, 3u, 4u}) EXPECT_NE(picker->FindChoice(value), nullptr) << value;
    // Each of the three is missing for its own reason: 1 is offered but neither owned nor grouped,
    // 5 is only in the hidden group 30, and 6 is owned and in group 20 but not offered.
    for (const std::uint32_t value : {1u, 5u, 6u}) EXPECT_EQ(picker->FindChoice(value), nullptr) << value;
    std::int32_t columns = 0;
    // The ungrouped group comes first in the list. It holds two choices here, 0 and 2, which makes
    // one column.
    UIElement* ungrouped = picker->GetChoiceList()->GetItem(0);
    ungrouped->FindDescendant(K::kGroupGrid)->GetIntProperty(K::kColumns, columns);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(ungrouped->GetState(), K::kUngroupedState);
    // The player's bits change: the picker is built again from them.
    owned.SetBitSet(Bits({1, 2}));
    // Nothing is called on the picker itself; setting the player's property is enough to rebuild
    // it. Choices found before this line must not be used after it. Value 1 now appears because it
    // is owned as well as offered.
    EntityProperties::Set(player, owned);
    EXPECT_NE(picker->FindChoice(1), nullptr);
}

// Each choice's item carries the picker's mode, its group and, in a named group only, the
// group's information (which wraps its text); its picture is its layout's, which the value button
// takes when the value is picked.
TEST_F(MountAppearanceTest, eachChoiceShowsItsValueWithItsGroupAndPicture)
{
    PropertyValue owned(K::kPlayerBits);
    owned.SetBitSet(Bits({2}));
    EntityProperties::Set(player, owned);
    scripts.groups = {{20, Bits({3})}};
    K* picker = MakePicker(9);
    ASSERT_NE(picker, nullptr);
    struct Expected {
        std::uint32_t value, group;
        bool wrapped;
    };
    // Covers both kinds of group: 0 and 2 are ungrouped, with the group number 0 and no
    // information, and 3 belongs to group 20, whose information the item must carry.
    for (const Expected& e : {Expected{0, 0, false}, Expected{2, 0, false}, Expected{3, 20, true}}) {
        const EnumValueIconText* item = picker->ChoiceItem(picker->FindChoice(e.value));
        ASSERT_NE(item, nullptr) << e.value;
        EXPECT_EQ(item->value, e.value);
        EXPECT_EQ(item->tag, 9u) << "the picker's mode";
        EXPECT_EQ(item->context, e.group) << e.value;
        EXPECT_EQ(item->wrapSource.has_value(), e.wrapped) << e.value;
        if (e.wrapped) {
            EXPECT_EQ(*item->wrapSource, 20u) << "the scripts' information of group 20";
        }
        EXPECT_EQ(picker->ChoiceImageId(e.value), kChoicePicture) << e.value;
    }
    // An element that is no choice, here the picker itself, has no item, and a value without a
    // choice has no picture. Both lookups answer with an empty result.
    EXPECT_EQ(picker->ChoiceItem(picker), nullptr);
    EXPECT_EQ(picker->ChoiceImageId(5), InvalidDID) << "no choice of 5";
    picker->SetValue(3);
    const UIImage* face = picker->FindDescendant(K::kValueImage)->GetMainImage();
    ASSERT_NE(face, nullptr) << "the value button takes the picked choice's picture";
    EXPECT_EQ(face->GetImageId(), kChoicePicture);
}

TEST_F(MountAppearanceTest, theUngroupedGroupKeepsTheValueZeroWhenThePlayerOwnsNone)
{
    K* picker = MakePicker(9);
    ASSERT_NE(picker, nullptr);
    // The player has no bits at all here and the scripts name no groups, yet one group with one
    // choice remains, because 0 stands for no choice made and needs no ownership.
    EXPECT_EQ(picker->GetChoiceList()->GetItemCount(), 1);
    EXPECT_EQ(picker->GetChoiceCount(), 1u);
    EXPECT_NE(picker->FindChoice(0), nullptr);
}

TEST_F(MountAppearanceTest, aPickerWithoutModeNeverBuilds)
{
    K* picker = MakePicker(0);
    ASSERT_NE(picker, nullptr);
    // The description does contain a choice list, but without a mode the picker does not take it
    // up, so callers must expect a null list.
    EXPECT_EQ(picker->GetChoiceList(), nullptr);
    EXPECT_EQ(picker->GetChoiceCount(), 0u);
}

TEST_F(MountAppearanceTest, theConsoleVariableTakesTheSavedValueAndGoesWithThePanel)
{
    P* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    ConsoleEntry* entry = nullptr;
    EXPECT_TRUE(Console::FindVariable(RefString(P::kShowRiderVariable), entry));
    EXPECT_TRUE(panel->GetShowRider());
    bool ticked = false;
    panel->FindDescendant(P::kRiderBox)->GetBoolProperty(P::kChecked, ticked);
    EXPECT_TRUE(ticked);
    // Clearing the box sets the variable.
    UIElement* box = panel->FindDescendant(P::kRiderBox);
    // The box's own state is changed before the message goes out, the way a click would leave it
    // by the time the panel hears of it.
    box->SetBoolProperty(P::kChecked, false);
    Send(panel, 53, box);
    EXPECT_FALSE(panel->GetShowRider());
    // The panel goes: its variable leaves its value behind, which the next panel takes over.
    panel->SetParent(nullptr);
    // The panel is taken from its parent before it is deleted, so that the parent keeps no pointer
    // to it. It has to be gone before the next one is built, since both use a console variable of
    // the same name.
    delete static_cast<UIElement*>(panel);
    P* next = MakePanel();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->GetShowRider());
    next->FindDescendant(P::kRiderBox)->GetBoolProperty(P::kChecked, ticked);
    EXPECT_FALSE(ticked);
    next->SetParent(nullptr);
    delete static_cast<UIElement*>(next);
}

TEST_F(MountAppearanceTest, traitsFillTheSevenSectionsInTheirOrderWithItemsByNameWithoutCase)
{
    Trait(0x100, 13, u"zebra");
    Trait(0x101, 13, u"Apple");
    Trait(0x102, 13, u"banana");
    Trait(0x103, 9, u"crest");
    Trait(0x104, 0, u"nowhere");
    P* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    // This notice makes the panel load its traits and build its sections. The traits must be in
    // the scripts by then.
    ECM_Game02::SendNotice_10000169();
    ASSERT_TRUE(panel->AreTraitsLoaded());
    ASSERT_EQ(panel->GetSections().size(), 7u);
    // The sections follow the fixed order of kCategories, not the order in which the records came.
    // Here category 13 arrives before 9 and most sections get no item.
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(panel->GetSections()[i], panel->FindSection(P::kCategories[i]));
    EXPECT_EQ(ItemNames(panel->FindSection(13)), (std::vector<std::u16string>{u"Apple", u"banana", u"zebra"}));
    EXPECT_EQ(ItemNames(panel->FindSection(9)), (std::vector<std::u16string>{u"crest"}));
    std::size_t items = 0;
    for (UIElement_TreeView* section : panel->GetSections()) items += static_cast<std::size_t>(section->GetItemCount());
    // Three items in section 13 and one in section 9 make four. The fifth record has a category
    // without a section and is dropped.
    EXPECT_EQ(items, 4u) << "a record of category 0 makes no item";
    // Empty sections are hidden; a filtered-out section still shows.
    UIElement_TreeView* list = panel->GetSectionList();
    EXPECT_TRUE(Shown(list, panel->FindSection(13)));
    EXPECT_FALSE(Shown(list, panel->FindSection(8)));
    // The capitals match "zebra", so the search ignores case. It filters items within sections:
    // section 9 stays in the list although its only item, "crest", does not match.
    Type(panel, u"ZEB");
    EXPECT_TRUE(Shown(list, panel->FindSection(9)));
    UIElement_TreeView* section = panel->FindSection(13);
    int shown = 0;
    for (std::int32_t i = 0; i < section->GetItemCount(); ++i) shown += Shown(section, section->GetItem(i)) ? 1 : 0;
    EXPECT_EQ(shown, 1);
    Type(panel, u"");
    shown = 0;
    for (std::int32_t i = 0; i < section->GetItemCount(); ++i) shown += Shown(section, section->GetItem(i)) ? 1 : 0;
    EXPECT_EQ(shown, 3);
}

TEST_F(MountAppearanceTest, newTraitMarkersComeOnlyAfterTheFirstLoadAndGoWhenThePanelHides)
{
    P* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    // The notice's block carries the trait in dataId1, its type in dataId2 and its category in
    // words1[0]. This one arrives before the traits have been loaded, when every trait would look
    // new, so it must give no marker, not even once the load is done.
    GameInfoBlock early;
    early.dataId1 = 0x200;
    early.dataId2 = P::kTraitType;
    early.words1[0] = 9;
    names.names[0x200] = u"early";
    ECM_Game14::SendNoticeToSource_100001EF(AsNoticeEntity(player), &early);
    EXPECT_TRUE(panel->GetNewItems().empty());
    ECM_Game02::SendNotice_10000169();
    EXPECT_TRUE(panel->GetNewItems().empty());
    GameInfoBlock later = early;
    later.dataId1 = 0x201;
    ECM_Game14::SendNoticeToSource_100001EF(AsNoticeEntity(player), &later);
    ASSERT_EQ(panel->GetNewItems().size(), 1u);
    // The marker is fetched while its item is still listed as new. Hiding the panel empties that
    // list but leaves the item in its section, which is why the marker can still be asked
    // afterwards.
    UIElement* marker = panel->GetNewItems()[0]->FindDescendant(P::kNewMarker);
    EXPECT_TRUE(marker->IsVisible());
    // A trait of another type adds nothing.
    GameInfoBlock other = later;
    other.dataId1 = 0x202;
    other.dataId2 = 14;
    ECM_Game14::SendNoticeToSource_100001EF(AsNoticeEntity(player), &other);
    EXPECT_EQ(panel->GetNewItems().size(), 1u);
    // Set before hiding to show that hiding clears the markers only and leaves unsaved changes
    // pending.
    panel->SetChangesPending(true);
    panel->SetVisible(false);
    EXPECT_TRUE(panel->GetNewItems().empty());
    EXPECT_FALSE(marker->IsVisible());
    EXPECT_TRUE(panel->HasChangesPending());
}

TEST_F(MountAppearanceTest, setsAreCollectedOnceAndAnAvailabilityOfAnotherLengthChangesNothing)
{
    gameuitest::GameUIEntityWorld::SetInt(player, P::kCurrentSet, 2);
    // Set 2 is both the player's current set and unavailable. Its button gives way to the
    // alternate at 4 * 2 + 2 = 10, yet it still takes the selected state, so availability and
    // selection are kept apart.
    scripts.availability = {1, 1, 0, 1, 1, 1, 1};
    P* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    ECM_Game02::SendNotice_10000169();
    ASSERT_TRUE(panel->AreSetsBuilt());
    EXPECT_EQ(scripts.setsShown, 1);
    const std::vector<UIElement*>& buttons = panel->GetSetButtons();
    ASSERT_EQ(buttons.size(), 7u);
    EXPECT_FALSE(buttons[2]->IsVisible());
    EXPECT_TRUE(panel->FindDescendant(P::kFirstSetButton + 10)->IsVisible());
    EXPECT_EQ(buttons[2]->GetState(), P::kSelected);
    // Three entries for seven buttons. Applied as far as it goes, the list would hide button 0;
    // the button stays visible because a list of the wrong length is dropped whole. The watched
    // property changed on the next line is what makes the panel look again.
    scripts.availability = {0, 0, 0};
    gameuitest::GameUIEntityWorld::SetInt(player, P::kWatchA, 1);
    EXPECT_TRUE(buttons[0]->IsVisible());
    ECM_Game02::SendNotice_10000169();
    EXPECT_EQ(scripts.setsShown, 1) << "the set buttons are collected once";
    // The current set moves.
    gameuitest::GameUIEntityWorld::SetInt(player, P::kCurrentSet, 4);
    EXPECT_EQ(buttons[2]->GetState(), P::kNormal);
    EXPECT_EQ(buttons[4]->GetState(), P::kSelected);
    Send(panel, 53, buttons[5]);
    EXPECT_EQ(scripts.selected, (std::vector<std::pair<std::int32_t, std::int32_t>>{{P::kKind, 5}}));
}

TEST_F(MountAppearanceTest, setNamesOfThePanelsKindAndOfTheButtonsCountNameTheLabels)
{
    P* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    ECM_Game02::SendNotice_10000169();
    const auto send = [&](std::uint32_t kind, std::size_t count) {
        List<StringInfo> names;
        for (std::size_t i = 0; i < count; ++i) {
            StringInfo name;
            // The second name is left without text, to stand for a set the player has not named.
            if (i != 1) name.SetLiteral(RefWString(i == 0 ? u"first" : u"other"), false);
            names.PushBack(name);
        }
        // The list goes out as the notice's opaque list type and lives only inside this lambda.
        // The panel must copy the names while it handles the notice, since the labels are read
        // after the list is gone.
        ECM_Game98::SendNoticeToSource_10000466(AsNoticeEntity(player), kind,
                                                reinterpret_cast<NoticeObjectList*>(&names));
    };
    // Gives an empty string both when the label has no text property and when its text cannot be
    // read, so an untouched label compares equal to u"".
    const auto label = [&](std::uint32_t i) {
        StringInfo text;
        RefWString shown;
        if (!panel->FindDescendant(P::kFirstSetButton + 4 * i + 1)->GetStringInfoProperty(P::kLabelText, text) ||
            !text.GetText(shown, false))
            return std::u16string();
        return std::u16string(shown.GetView());
    };
    // The two lists that must be ignored are sent first, while the labels are still blank. After
    // the accepted list they would prove nothing, as label 0 would already read "first".
    send(P::kKind, 3);
    EXPECT_EQ(label(0), u"") << "a list of another length names nothing";
    send(1, P::kSetCount);
    EXPECT_EQ(label(0), u"") << "another kind's names are not this panel's";
    send(P::kKind, P::kSetCount);
    EXPECT_EQ(label(0), u"first");
    EXPECT_EQ(label(1), u"") << "an empty name keeps the label";
    EXPECT_EQ(label(2), u"other");
}

TEST_F(MountAppearanceTest, rotateButtonsTurnByTwentyAndADragByMinusHalfAPixel)
{
    P* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    Send(panel, 53, panel->FindDescendant(P::kRotateLeft));
    Send(panel, 53, panel->FindDescendant(P::kRotateLeft));
    EXPECT_FLOAT_EQ(panel->GetRotation(), 40.0f);
    Send(panel, 53, panel->FindDescendant(P::kRotateRight));
    EXPECT_FLOAT_EQ(panel->GetRotation(), 20.0f);
    UIElement* preview = panel->FindDescendant(P::kPreview);
    // The first move only notes where the drag begins and turns nothing. The second is 10 pixels
    // to the right, which turns by -0.5 * 10 = -5, from 20 to 15.
    Send(panel, 37, preview, 100, 50);
    Send(panel, 37, preview, 110, 50);
    EXPECT_FLOAT_EQ(panel->GetRotation(), 15.0f);
    // Message 14 ends the drag. Without it the move from 110 to 300 would count as 190 pixels and
    // turn the preview by -95.
    Send(panel, 14, preview);
    Send(panel, 37, preview, 300, 50);
    EXPECT_FLOAT_EQ(panel->GetRotation(), 15.0f) << "a new drag starts from where it is";
    ASSERT_FALSE(scripts.turns.empty());
    EXPECT_FLOAT_EQ(scripts.turns.back(), 15.0f);
}

TEST_F(MountAppearanceTest, theSaveButtonsTakeThreeStatesAndSavingSendsThePickerValues)
{
    gameuitest::GameUIEntityWorld::SetInt(player, P::kCurrentSet, 3);
    P* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    ECM_Game02::SendNotice_10000169();
    UIElement* save = panel->FindDescendant(P::kSaveButton);
    UIElement* revert = panel->FindDescendant(P::kRevertButton);
    EXPECT_TRUE(IsElementDisabled(save));
    EXPECT_TRUE(IsElementDisabled(revert));
    // A picker value that changes marks a change.
    panel->SetPickerValue(4, 9);
    EXPECT_TRUE(panel->HasChangesPending());
    EXPECT_FALSE(IsElementDisabled(save));
    EXPECT_FALSE(IsElementDisabled(revert));
    // A slot's try-on keeps the save off until it is taken or cleared.
    panel->OnBindingChanged(9, 0x100);
    EXPECT_TRUE(IsElementDisabled(save));
    EXPECT_FALSE(IsElementDisabled(revert));
    panel->OnBindingCleared(9);
    EXPECT_FALSE(IsElementDisabled(save));
    // Without a dialog host nothing is asked; with one the answer saves.
    panel->AskSave();
    EXPECT_EQ(panel->GetSaveDialog(), 0u);
    panel->SaveAppearance();
    EXPECT_EQ(scripts.saves, 1);
    EXPECT_EQ(scripts.savedSet, 3);
    EXPECT_EQ(scripts.savedType, 16);
    // There is one pair because this panel has one picker: its key 9 and the value 0 it holds when
    // the save is made. The set number comes from the player's current set.
    EXPECT_EQ(scripts.savedValues, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{9, 0}}));
    EXPECT_FALSE(panel->HasChangesPending());
    EXPECT_TRUE(IsElementDisabled(save));
}

// The player's own appearance values reach the pickers of the flagged slots when the sets are
// reloaded: slot 9 is flagged, so its picker takes the player's value 4; the value of an
// unflagged slot's key goes nowhere.
TEST_F(MountAppearanceTest, reloadedSetsGiveTheFlaggedSlotsPickerThePlayersOwnValue)
{
    PropertyValue appearance(P::kPlayerAppearance);
    // The player's list gets one entry for each slot: key 9 with the value 4 and key 13 with the
    // value 2. Each entry is a struct with the key and the value as members.
    for (const auto& [key, value] : {std::pair{9u, 4}, std::pair{13u, 2}}) {
        PropertyValue entry(kAppearanceEntry);
        entry.MakePayloadUnique()->SetMember(P::kAppearanceSlotKey,
                                             Value(P::kAppearanceSlotKey, &PropertyValue::SetEnum, key));
        entry.MakePayloadUnique()->SetMember(P::kAppearanceValue, Value(P::kAppearanceValue, &PropertyValue::SetInt, value));
        ASSERT_TRUE(appearance.Append(entry));
    }
    ASSERT_TRUE(EntityProperties::Set(player, appearance));
    P* panel = MakePanel({{9, true}, {13, false}});
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetSlotCount(), 2u);
    MountAppearancePicker* picker = panel->FindPicker(9);
    ASSERT_NE(picker, nullptr);
    // Moves the picker away from 4 first, so that finding 4 afterwards can only come from the
    // reload.
    picker->SetValue(0);
    ECM_Game98::SendNoticeToSource_10000469(AsNoticeEntity(player), 1);
    EXPECT_EQ(picker->GetValue(), 4);
    EXPECT_FALSE(panel->HasChangesPending()) << "a reload is no change of the player's";
    // Without the flag the slot's picker keeps its value.
    P* unflagged = MakePanel({{9, false}});
    ASSERT_NE(unflagged, nullptr);
    MountAppearancePicker* kept = unflagged->FindPicker(9);
    ASSERT_NE(kept, nullptr);
    kept->SetValue(1);
    // Called directly instead of by notice. The slot has the same key and the player the same
    // value 4, so the missing flag alone explains why the picker stays at 1.
    unflagged->ApplyPlayerAppearance();
    EXPECT_EQ(kept->GetValue(), 1);
}

TEST_F(MountAppearanceTest, aRenameAnswerRenamesThePlayersCurrentSetOnlyWithAText)
{
    gameuitest::GameUIEntityWorld::SetInt(player, P::kCurrentSet, 1);
    P* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    panel->AskRename();
    const std::uint32_t request = panel->GetRenameDialog();
    PropertyCollection empty;
    // An answer without a text is ignored. This part holds with or without a dialog, so it is
    // checked before the test may be skipped.
    panel->OnDialogClosed(request, empty);
    EXPECT_TRUE(scripts.renamedSets.empty());
    if (request == 0) GTEST_SKIP() << "no dialog layer in this world";
    // The first answer has used up its request, so a new one is opened and its number is read
    // again for the answer below.
    panel->AskRename();
    PropertyCollection answer;
    StringInfo name;
    name.SetLiteral(RefWString(u"Swift"), false);
    // Property 186 carries the typed name in the dialog's answer. The set renamed is the player's
    // current one, 1, which the answer itself does not contain.
    answer.SetStringInfo(186, name);
    panel->OnDialogClosed(panel->GetRenameDialog(), answer);
    EXPECT_EQ(scripts.renamedSets, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(scripts.renamedTo, (std::vector<std::u16string>{u"Swift"}));
}

TEST_F(MountAppearanceTest, settingThePickersValueAgainHidesItsPopupAndMarksNothing)
{
    P* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    MountAppearancePicker* picker = panel->FindPicker(9);
    ASSERT_NE(picker, nullptr);
    UIElement* popup = picker->FindDescendant(K::kPopup);
    panel->SetChangesPending(false);
    // Setting the same value is not a change, but it still closes the popup, as when the player
    // picks the choice already shown.
    picker->SetValue(picker->GetValue());
    EXPECT_FALSE(panel->HasChangesPending());
    EXPECT_FALSE(popup->IsVisible());
    // The player owns nothing here, so the list offers only 0. SetValue does not ask for a
    // matching choice: 3 is taken as a change all the same.
    picker->SetValue(3);
    EXPECT_TRUE(panel->HasChangesPending());
}

// A press on a choice, or on anything inside it, picks the choice's value: the panel hears of
// the change and saving sends the picked value; a press elsewhere picks nothing.
TEST_F(MountAppearanceTest, pressingAChoicePicksItsValueAndSavingSendsIt)
{
    PropertyValue owned(K::kPlayerBits);
    owned.SetBitSet(Bits({2}));
    EntityProperties::Set(player, owned);
    P* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    MountAppearancePicker* picker = panel->FindPicker(9);
    ASSERT_NE(picker, nullptr);
    UIElement* choice = picker->FindChoice(2);
    ASSERT_NE(choice, nullptr);
    panel->SetChangesPending(false);
    // Sends to the picker itself, with the target's id filled in beside the target. The panel
    // learns of a pick only through the picker.
    const auto press = [&](UIElement* target, std::uint32_t type) {
        UIMessage message;
        message.type = type;
        message.target = target;
        message.targetId = target != nullptr ? target->GetElementID() : 0;
        picker->HandleMessage(message);
    };
    // The two presses that must fail each get one half right: the first has the right message on
    // the wrong element, the second the right element with the wrong message.
    press(picker->FindDescendant(K::kValueButton), K::kPressMessages[1]);
    press(choice, 37);
    EXPECT_EQ(picker->GetValue(), 0) << "a press outside the choices, or another message, picks nothing";
    EXPECT_FALSE(panel->HasChangesPending());
    press(choice, K::kPressMessages[1]);
    EXPECT_EQ(picker->GetValue(), 2);
    EXPECT_TRUE(panel->HasChangesPending());
    // Starts at 99 so that the 0 read below must have been written by the call. For the choice of
    // 0, success and the value have to be told apart.
    std::uint32_t value = 99;
    EXPECT_TRUE(picker->ValueOfChoice(picker->FindChoice(0), value));
    EXPECT_EQ(value, 0u);
    panel->SaveAppearance();
    EXPECT_EQ(scripts.savedValues, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{9, 2}}));
}

// The panel shows for a moment when its window is made, before the player comes: the preview it
// dresses then shows nothing, so it is dressed again when the panel next shows with the player,
// and only then once for good.
TEST_F(MountAppearanceTest, aPreviewDressedBeforeThePlayerCameIsDressedAgainWhenThePanelShowsWithHim)
{
    // SetUp has already made the player local, so he is taken away before the panel is built. He
    // returns below while the panel is hidden, followed by the login notice, and only the next
    // showing may dress the preview.
    entities.SetLocalPlayer(nullptr);
    P* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    panel->SetVisible(false);
    panel->SetVisible(true);
    // Keeps the count reached so far instead of expecting a fixed number, since only the dressings
    // after the player's arrival matter: exactly one more, however often the panel is hidden and
    // shown.
    const int withoutPlayer = scripts.dressed;
    panel->SetVisible(false);
    entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    panel->SetVisible(true);
    EXPECT_EQ(scripts.dressed, withoutPlayer + 1) << "the player's preview is dressed when the panel shows";
    panel->SetVisible(false);
    panel->SetVisible(true);
    EXPECT_EQ(scripts.dressed, withoutPlayer + 1) << "and not again";
}

} // namespace entity_window_test
