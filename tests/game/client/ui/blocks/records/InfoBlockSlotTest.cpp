/*
 * Builds info block slot elements in a small UI world, hands them records and checks what reaches
 * their children, states, properties and outside services. The fixture defines the properties and
 * registers the element factories first, because its Build method puts those properties on the
 * descriptions from which slots are made. A record then arrives directly, through a query answered
 * by `scripts`, or through a notice sent for the local player. Results are read back from the
 * elements, while calls that leave the slot are read from the shared `scripts` object. The last
 * test needs no UI and checks only how a block's fields become a record.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "InfoBlockTestServices.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockEntries.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotPlainElement.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotScriptElement.h"
#include "game/client/ui/blocks/services/element/GameTooltipManager.h"
#include "support/gameui/GameUITestKit.h"

namespace info_block_slot_test {

// Every slot from Build uses these same child ids, so a child must be looked up through its own
// slot, not across the whole world.
constexpr UIElementID kIconId = 0x7A01, kSecondId = 0x7A02, kSlotNameId = 0x7A03, kDescriptionId = 0x7A04,
                      kPips = 0x7A05, kOverlay = 0x7A06, kBadge = 0x7A07, kButton = 0x7A08, kStateChildId = 0x7A09;
// Id carried by the entries inside the kStateChildren and kStateTargets arrays. Each entry is an
// enum value holding an element id, so this id has to be defined as an enum as well.
constexpr PropertyID kStateChildEntry = 0x10006220;

// Adds a definition only if the master table exists and lacks the id. The fixture constructor runs
// again for each test, so repeated calls must be harmless; for an id that is already defined, the
// existing type stays and `type` is ignored.
void DefineSlotProperty(PropertyID id, PropertyType type)
{
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// Wraps a number as an enum property. Build uses it to store child element ids, which is how a
// slot is told which element plays which part.
PropertyValue EnumValue(PropertyID id, std::uint32_t value)
{
    PropertyValue out(id);
    out.SetEnum(value);
    return out;
}

StringInfo SlotLiteral(const char16_t* text)
{
    StringInfo out;
    out.SetLiteral(RefWString(text), false);
    return out;
}

std::u16string SlotShownText(const StringInfo& text)
{
    RefWString literal;
    text.GetLiteralText(literal, false);
    // Copies the characters out, because the view refers to `literal`, which ends with this
    // function.
    return std::u16string(literal.GetView());
}

// New rank pips as plain elements with the three pip states.
class PipServices final : public RecordPanelServices {
public:
    // Installs itself as the current panel services for as long as it lives. The destructor sets
    // null instead of putting back an earlier object, so two of these should not overlap.
    explicit PipServices(uitest::UIWorld& ui) : m_ui(ui) { SetRecordPanelServices(this); }
    ~PipServices() override { SetRecordPanelServices(nullptr); }
    UIElement* AddTemplateItem(UIElement_ListBox& list) override
    {
        ElementDesc desc = uitest::MakeDesc(0, 14, 0, 0, 6, 6);
        // The pip is given all three states because the rank tests tell taken, open and locked
        // pips apart by reading the state back.
        uitest::AddStates(desc, {InfoBlockSlotElement::kPipTaken, InfoBlockSlotElement::kPipOpen,
                                 InfoBlockSlotElement::kPipLocked});
        UIElement* pip = m_ui.Build(desc, nullptr);
        // Returns null both when the build fails and when the list refuses the pip. The null check
        // comes first, so the list is not handed a missing element.
        return pip != nullptr && list.AppendItem(pip) ? pip : nullptr;
    }

private:
    // Held by reference, so the world must outlive this object.
    uitest::UIWorld& m_ui;
};

// Makes a ranked record whose other fields are fixed. Kind 3 with number 4 is a combination that
// gets the highlight on a drag enabled slot, and number 4, second number 9 and flag 2 differ so
// that each can be recognised among the drag values. Overlay and badge are left at their defaults,
// which the tests expect to show nothing.
InfoBlockRecord Record(DID id, std::int32_t current, std::int32_t minimum, std::int32_t maximum)
{
    InfoBlockRecord record;
    record.id = id;
    record.kind = 3;
    record.number = 4;
    record.secondNumber = 9;
    record.flag = 2;
    record.name = SlotLiteral(u"Keen Eye");
    record.description = SlotLiteral(u"Sees further");
    record.icon = 0x06001234;
    record.currentRank = current;
    record.minimumRank = minimum;
    record.maximumRank = maximum;
    return record;
}

// Holds the world, the scripted services and the local player for one test. Each test gets a fresh
// instance, so ids, recorded calls and the slot counter start over.
struct InfoBlockSlotFixture : ::testing::Test {
    // The body runs after all members are constructed, so the UI and entity worlds can be used
    // here. Property definitions come before any Build call, which sets values under these ids.
    InfoBlockSlotFixture()
    {
        // Child properties are enums because their value is an element id. The drag key type and
        // drag filter are read back as enums too.
        for (PropertyID id : {InfoBlockSlotElement::kIconChild, InfoBlockSlotElement::kSecondChild,
                              InfoBlockSlotElement::kNameChild, InfoBlockSlotElement::kDescriptionChild,
                              InfoBlockSlotElement::kRecordViewChild, InfoBlockSlotElement::kRankListChild,
                              InfoBlockSlotElement::kOverlayChild, InfoBlockSlotElement::kBadgeChild,
                              InfoBlockSlotElement::kButtonChild, InfoBlockSlotElement::kDragKeyType,
                              InfoBlockSlotElement::kDragFilter, kStateChildEntry})
            DefineSlotProperty(id, PropertyType::Enum);
        for (PropertyID id : {InfoBlockSlotElement::kRecordId, InfoBlockSlotElement::kDragId})
            DefineSlotProperty(id, PropertyType::UInt32);
        for (PropertyID id : {InfoBlockSlotElement::kMaximumRank, InfoBlockSlotElement::kCurrentRank,
                              InfoBlockSlotElement::kDragFlag, InfoBlockSlotElement::kQueryValue,
                              InfoBlockSlotElement::kSortOrder})
            DefineSlotProperty(id, PropertyType::Int);
        for (PropertyID id : {InfoBlockSlotElement::kHighlight, InfoBlockSlotElement::kDragEnabled})
            DefineSlotProperty(id, PropertyType::Bool);
        // Both arrays hold enum entries with the id kStateChildEntry.
        for (PropertyID id : {InfoBlockSlotElement::kStateTargets, InfoBlockSlotElement::kStateChildren})
            DefineSlotProperty(id, PropertyType::Array);
        controltest::AddControlProperties();
        // Must precede the first Build, which asks the world for the slot classes by number.
        RegisterGameUIFactories(&ui.World().Manager());
        player = entities.Make(0x0100000000000031ull);
        // The slots take their notices from this player, and the action test expects no use call
        // once the local player is null.
        entities.SetLocalPlayer(player);
    }

    // A slot of the class with every child; `withSecond` false leaves the second child out.
    InfoBlockSlotElement* Build(std::uint32_t classId = InfoBlockSlotElement::kClassId, bool withSecond = true,
                                bool withStateChildren = false)
    {
        // Slots get ids 0x20 apart: the first is 0x7B00, the second 0x7B20, the third 0x7B40. The
        // entry test gives its list the id 0x7C80, which a thirteenth slot in one test would also
        // receive.
        const UIElementID base = 0x7B00 + 0x20 * m_built++;
        ElementDesc desc = uitest::MakeDesc(base, classId, 0, 0, 60, 40);
        // The slot needs both states, since records and UpdateInfoBlockEntryStates are checked by
        // which of the two it is in.
        uitest::AddStates(desc, {InfoBlockSlotElement::kSelectedState, InfoBlockSlotElement::kUnselectedState});
        // Pairs each child property with the id of the element added further down. A new child
        // needs an entry here as well as a description, or the slot has no id to find it by.
        const std::pair<PropertyID, UIElementID> children[] = {
            {InfoBlockSlotElement::kIconChild, kIconId},     {InfoBlockSlotElement::kSecondChild, kSecondId},
            {InfoBlockSlotElement::kNameChild, kSlotNameId}, {InfoBlockSlotElement::kDescriptionChild, kDescriptionId},
            {InfoBlockSlotElement::kRankListChild, kPips},   {InfoBlockSlotElement::kOverlayChild, kOverlay},
            {InfoBlockSlotElement::kBadgeChild, kBadge},     {InfoBlockSlotElement::kButtonChild, kButton}};
        for (const auto& [property, id] : children) {
            // Leaves out the property as well as the element, so the slot does not name a child
            // that is absent.
            if (id == kSecondId && !withSecond) continue;
            desc.properties.Set(EnumValue(property, id));
        }
        desc.AddChild(uitest::MakeDesc(kIconId, 14, 0, 0, 16, 16));
        if (withSecond) {
            ElementDesc second = uitest::MakeDesc(kSecondId, 14, 0, 0, 4, 4);
            // Record notices put the second child into one of these states, started or ended.
            uitest::AddStates(second, {InfoBlockSlotElement::kRecordStarted, InfoBlockSlotElement::kRecordEnded});
            desc.AddChild(second);
        }
        desc.AddChild(uitest::MakeDesc(kSlotNameId, 16, 20, 0, 40, 8));
        desc.AddChild(uitest::MakeDesc(kDescriptionId, 16, 20, 10, 40, 8));
        // Has to be a list box, since GetRankList returns that type and the pips are appended to
        // it as items.
        desc.AddChild(uitest::MakeDesc(kPips, UIElement_ListBox::kClassNumber, 0, 20, 60, 8));
        desc.AddChild(uitest::MakeDesc(kOverlay, 16, 0, 30, 10, 8));
        desc.AddChild(uitest::MakeDesc(kBadge, 14, 50, 0, 8, 8));
        ElementDesc button = uitest::MakeDesc(kButton, 9, 40, 30, 20, 8);
        // The button test reads state 11 as enabled and 18 as disabled.
        uitest::AddStates(button, {11, 18});
        desc.AddChild(button);
        if (withStateChildren) {
            // The first entry names the child built below. The second names an id that no element
            // has, so the slot must pass over an entry it cannot find.
            PropertyValue list(InfoBlockSlotElement::kStateChildren);
            list.Append(EnumValue(kStateChildEntry, kStateChildId));
            list.Append(EnumValue(kStateChildEntry, 0x7AFF)); // names nothing
            desc.properties.Set(list);
            ElementDesc child = uitest::MakeDesc(kStateChildId, 14, 0, 0, 4, 4);
            uitest::AddStates(child, {InfoBlockSlotElement::kChildMet, InfoBlockSlotElement::kChildUnmet});
            desc.AddChild(child);
        }
        // Yields null if the build failed or made some other class. `parent` is null in these
        // tests, yet the slot still ends up with a parent element, from which the entry test
        // detaches it.
        return dynamic_cast<InfoBlockSlotElement*>(ui.World().Build(desc, parent));
    }

    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    // Both the answers the slot asks for and the calls it makes go through this object. Its
    // settings stay in force between the cases of one test, so loops must reset what they changed.
    infoblocktest::ProgrammedInfoBlockServices scripts;
    // Declared after `ui` because it takes a reference to that world: members are constructed in
    // this order and destroyed in reverse, so the world outlives the pip services.
    PipServices pips{ui.World()};
    WorldEntity* player = nullptr;
    UIElement* parent = nullptr;
    int m_built = 0;
};

} // namespace info_block_slot_test

using namespace info_block_slot_test;

TEST_F(InfoBlockSlotFixture, theSlotClassesAreBuiltAndAnswerTheInfoBlockIdBesidesTheirOwn)
{
    // Each class is listed with every number it must accept: its own, the base slot's for the two
    // derived classes, and 9, 16 and 3.
    const std::pair<std::uint32_t, std::set<std::uint32_t>> cases[] = {
        {InfoBlockSlotElement::kClassId, {InfoBlockSlotElement::kClassId, 9, 16, 3}},
        {InfoBlockSlotPlainElement::kPlainClassId, {InfoBlockSlotPlainElement::kPlainClassId, InfoBlockSlotElement::kClassId, 9, 16, 3}},
        {InfoBlockSlotScriptElement::kScriptClassId, {InfoBlockSlotScriptElement::kScriptClassId, InfoBlockSlotElement::kClassId, 9, 16, 3}}};
    // Adds every registered class number to a few fixed ones, so a slot class that wrongly accepts
    // an unrelated class is caught too. For the plain slot, probe 9 must be accepted and probe 14
    // refused.
    std::vector<std::uint32_t> probes = {0, 3, 7, 9, 14, 16};
    for (const GameUIClassRow& row : kGameUIClassRows) probes.push_back(row.id);
    UIElementID next = 0x7E00;
    for (const auto& [id, accepted] : cases) {
        const GameUIClassRow* row = FindGameUIClassRow(id);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->standIn) << std::hex << id;
        UIElement* element = ui.World().Build(uitest::MakeDesc(next++, id, 0, 0, 8, 8));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetClassNumber(), id);
        EXPECT_NE(dynamic_cast<InfoBlockSlotElement*>(element->IsA(InfoBlockSlotElement::kClassId)), nullptr);
        for (std::uint32_t probe : probes)
            EXPECT_EQ(element->IsA(probe) == element, accepted.count(probe) != 0) << std::hex << id << " " << probe;
    }
}

TEST_F(InfoBlockSlotFixture, aRecordFillsTheChildrenThePipsAndTheDragValues)
{
    InfoBlockSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    // Set before the record, because the draggable flag and the highlight are checked after
    // SetRecord with no further call in between.
    slot->SetBoolProperty(InfoBlockSlotElement::kDragEnabled, true);
    // Current 1, minimum 2 and maximum 4 produce all three pip states in a single list.
    slot->SetRecord(Record(0x70000010, 1, 2, 4));

    EXPECT_EQ(slot->GetRecordId(), 0x70000010u);
    // The labels show the texts; their tooltips stay their own.
    for (const auto& [label, text] :
         {std::pair{kSlotNameId, u"Keen Eye"}, std::pair{kDescriptionId, u"Sees further"}}) {
        auto* shown = dynamic_cast<UIElement_Text*>(slot->FindDescendant(label));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(std::u16string(shown->GetText().GetView()), text);
        EXPECT_TRUE(shown->GetTooltipText().IsEmpty()) << "the label's text went to its tooltip";
    }
    StringInfo name;
    ASSERT_TRUE(slot->GetDisplayName(name));
    EXPECT_EQ(SlotShownText(name), u"Keen Eye");
    DataID id;
    ASSERT_TRUE(slot->GetDataIDProperty(InfoBlockSlotElement::kRecordId, id));
    EXPECT_EQ(id.did, 0x70000010u);
    EXPECT_NE(slot->GetFlags1() & UIElement::kF1Draggable, 0u);
    EXPECT_EQ(slot->GetState(), InfoBlockSlotElement::kSelectedState) << "a minimum rank selects";

    // Pips: rank 1 taken, rank 2 locked below the minimum, ranks 3 and 4 open; each knows its
    // distance from the minimum.
    UIElement_ListBox* list = slot->GetRankList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 4);
    const StateID states[] = {InfoBlockSlotElement::kPipTaken, InfoBlockSlotElement::kPipLocked,
                              InfoBlockSlotElement::kPipOpen, InfoBlockSlotElement::kPipOpen};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->GetItem(i)->GetState(), states[i]) << i;
        std::int32_t offset = 0;
        EXPECT_TRUE(list->GetItem(i)->GetIntProperty(InfoBlockSlotElement::kQueryValue, offset));
        // The query value is the rank minus the minimum. With a minimum of 2, ranks 1 to 4 carry
        // -1, 0, 1 and 2.
        EXPECT_EQ(offset, i + 1 - 2);
    }
    std::int32_t maximum = 0, current = 0;
    EXPECT_TRUE(slot->GetIntProperty(InfoBlockSlotElement::kMaximumRank, maximum));
    EXPECT_TRUE(slot->GetIcon()->GetIntProperty(InfoBlockSlotElement::kMaximumRank, maximum));
    EXPECT_EQ(maximum, 4);
    EXPECT_TRUE(slot->GetIntProperty(InfoBlockSlotElement::kCurrentRank, current));
    EXPECT_EQ(current, 1);

    // The slot and its icon must both carry the same drag values: key type 4 comes from the
    // record's number, filter 9 from its second number and flag 2 from its flag.
    for (UIElement* carrier : {static_cast<UIElement*>(slot), slot->GetIcon()}) {
        // Declared inside the loop so that numbers read from the slot cannot be mistaken for the
        // icon's.
        std::uint32_t keyType = 0, filter = 0;
        std::int32_t flag = 0;
        EXPECT_TRUE(carrier->GetDataIDProperty(InfoBlockSlotElement::kDragId, id));
        EXPECT_EQ(id.did, 0x70000010u);
        EXPECT_TRUE(carrier->GetEnumProperty(InfoBlockSlotElement::kDragKeyType, keyType));
        EXPECT_EQ(keyType, 4u);
        EXPECT_TRUE(carrier->GetEnumProperty(InfoBlockSlotElement::kDragFilter, filter));
        EXPECT_EQ(filter, 9u);
        EXPECT_TRUE(carrier->GetIntProperty(InfoBlockSlotElement::kDragFlag, flag));
        EXPECT_EQ(flag, 2);
    }
    EXPECT_FALSE(slot->GetBadgeImage()->IsVisible()) << "no badge";
    EXPECT_FALSE(slot->GetOverlayImage()->IsVisible()) << "no overlay";
    EXPECT_TRUE(slot->IsPropertyTrue(InfoBlockSlotElement::kHighlight));
}

TEST_F(InfoBlockSlotFixture, theHighlightNeedsADragEnabledSlotAndARecordOfAnotherNumberAndKind)
{
    struct Case {
        std::uint32_t number, kind;
        bool dragEnabled, highlight;
    };
    // The first case meets every condition, and each later one breaks exactly one: the number
    // becomes 1, the kind becomes kTreeKind, or dragging is off.
    const Case cases[] = {{4, 3, true, true},
                          {1, 3, true, false},
                          {4, InfoBlockSlotElement::kTreeKind, true, false},
                          {4, 3, false, false}};
    for (const Case& c : cases) {
        // A new slot for each case keeps a highlight set by an earlier case from carrying over.
        InfoBlockSlotElement* slot = Build();
        ASSERT_NE(slot, nullptr);
        slot->SetBoolProperty(InfoBlockSlotElement::kDragEnabled, c.dragEnabled);
        InfoBlockRecord record = Record(0x70000011, 0, 0, 0);
        record.number = c.number;
        record.kind = c.kind;
        slot->SetRecord(record);
        EXPECT_EQ(slot->IsPropertyTrue(InfoBlockSlotElement::kHighlight), c.highlight) << c.number << " " << c.kind;
    }
}

TEST_F(InfoBlockSlotFixture, anInvalidRecordChangesNothingAndNoMaximumRankLeavesPipsSelectionAndOverlay)
{
    InfoBlockSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    slot->SetRecord(Record(0x70000012, 2, 0, 3));
    // Put into the unselected state by hand, so that a later record which selects the slot would
    // be noticed.
    slot->SetState(InfoBlockSlotElement::kUnselectedState);
    // Its maximum of 5 would give five pips if the record were taken. The slot has to keep the
    // earlier id and its three pips.
    slot->SetRecord(Record(InvalidDID, 0, 0, 5));
    EXPECT_EQ(slot->GetRecordId(), 0x70000012u);
    EXPECT_EQ(slot->GetRankList()->GetItemCount(), 3);

    // Minimum 1 would normally select the slot, but with maximum 0 the record has no ranks. The id
    // and the badge are still taken, while pips, selection and overlay stay as they were.
    InfoBlockRecord flat = Record(0x70000013, 0, 1, 0);
    flat.overlay = 0x06000077;
    flat.badge = 0x06000078;
    // Hidden beforehand, so that the overlay id in the flat record would show if it were applied.
    slot->GetOverlayImage()->SetVisible(false);
    slot->SetRecord(flat);
    EXPECT_EQ(slot->GetRecordId(), 0x70000013u);
    EXPECT_EQ(slot->GetRankList()->GetItemCount(), 3) << "the old pips stay";
    EXPECT_EQ(slot->GetState(), InfoBlockSlotElement::kUnselectedState);
    EXPECT_FALSE(slot->GetOverlayImage()->IsVisible());
    EXPECT_TRUE(slot->GetBadgeImage()->IsVisible());

    // With ranks present the overlay follows the record both ways: a given id shows the image, and
    // InvalidDID hides it again.
    InfoBlockRecord ranked = Record(0x70000014, 0, 0, 2);
    ranked.overlay = 0x06000077;
    slot->SetRecord(ranked);
    EXPECT_TRUE(slot->GetOverlayImage()->IsVisible());
    ranked.overlay = InvalidDID;
    slot->SetRecord(ranked);
    EXPECT_FALSE(slot->GetOverlayImage()->IsVisible());
}

// The tooltip manager as the slot sees it: which elements it was asked to show again.
class RefreshRecordingTooltips final : public GameTooltipManager {
public:
    void AddPendingLoad(UIElement*) override {}
    bool HasPendingLoads(UIElement*) override { return false; }
    void RemovePendingLoad(UIElement*) override {}
    UIElement* FindTooltip(UIElement*) override { return nullptr; }
    UIElement* FindLoadRoot(UIElement*) override { return nullptr; }
    void LayoutTooltip(UIElement*) override {}
    bool IsCurrentTooltip(UIElement*) override { return false; }
    void PlaceTooltip(UIElement*) override {}
    bool IsAnyChildLoading(UIElement*) override { return false; }
    void WrapInFrame(UIElement*) override {}
    // Keeps each request in order, repeats included, so the test sees a doubled refresh as well as
    // a missing one. The other overrides only give empty answers.
    void RefreshElementTooltip(UIElement* element) override { refreshed.push_back(element); }
    std::vector<UIElement*> refreshed;
};

TEST_F(InfoBlockSlotFixture, aNewRecordHasTheTooltipManagerShowTheSlotsTooltipAgainAndAnInvalidOneDoesNot)
{
    InfoBlockSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    // Gives the slot a record before the recorder is installed, so the next one replaces an
    // existing record and this first one is not counted.
    slot->SetRecord(Record(0x70000015, 1, 0, 2));
    RefreshRecordingTooltips tooltips;
    // The recorder is a local object, so the previous manager is kept and put back before the test
    // ends. Otherwise the global instance would point at a destroyed object.
    GameTooltipManager* before = GameTooltipManager::Instance();
    GameTooltipManager::SetInstance(&tooltips);
    slot->SetRecord(Record(0x70000016, 1, 0, 2));
    slot->SetRecord(Record(InvalidDID, 1, 0, 2));
    GameTooltipManager::SetInstance(before);
    // Arrives after the recorder was taken out. Of the four records only 0x70000016 may be
    // counted: it is valid and came while the recorder was installed.
    slot->SetRecord(Record(0x70000017, 1, 0, 2));
    ASSERT_EQ(tooltips.refreshed.size(), 1u);
    EXPECT_EQ(tooltips.refreshed[0], slot);
}

TEST_F(InfoBlockSlotFixture, theButtonIsEnabledOnlyWithActionsAllowedARankLeftAndAValidTarget)
{
    struct Case {
        bool allowed;
        std::int32_t current, maximum;
        bool target, enabled;
    };
    // The first case satisfies all three conditions. The others fail one each: actions not
    // allowed, rank 3 of 3 already reached, and no target for the record.
    const Case cases[] = {{true, 1, 3, true, true},
                          {false, 1, 3, true, false},
                          {true, 3, 3, true, false},
                          {true, 1, 3, false, false}};
    for (const Case& c : cases) {
        InfoBlockSlotElement* slot = Build();
        ASSERT_NE(slot, nullptr);
        scripts.actionsAllowed = c.allowed;
        // `scripts` lives through the whole loop, so a target from the previous case would
        // otherwise still be there in the case without one.
        scripts.actionTargets.clear();
        if (c.target) scripts.actionTargets[0x70000015] = 0x0A000001;
        // The answers are set up before this call because the button state is read straight after
        // it.
        slot->SetRecord(Record(0x70000015, c.current, 0, c.maximum));
        EXPECT_EQ(slot->GetButton()->GetState(), c.enabled ? 11u : 18u) << c.allowed << c.current << c.target;
    }
}

TEST_F(InfoBlockSlotFixture, actionMessagesActivateUseOrPassOnWhileDisabled)
{
    InfoBlockSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    slot->SetBoolProperty(InfoBlockSlotElement::kDragEnabled, true);
    slot->SetRecord(Record(0x70000016, 0, 0, 0));
    // Sends the action through HandleMessage, with the code in param1, so the test covers the
    // slot's dispatch and not just the methods behind it.
    const auto send = [&](std::uintptr_t code) {
        UIMessage message;
        message.type = InfoBlockSlotElement::kActionMessage;
        message.target = slot;
        message.param1 = code;
        slot->HandleMessage(message);
    };
    // Code 3 asks for activation, which does nothing until SetActivatable has been called.
    send(3);
    EXPECT_TRUE(scripts.calls.empty()) << "not activatable";
    slot->SetActivatable(true);
    send(3);
    send(InfoBlockSlotElement::kActionUse);
    send(InfoBlockSlotElement::kActionSecondary);
    // 1879048214 is 0x70000016 in decimal. On the base slot the secondary action ends in the same
    // use call as kActionUse, hence the repeated entry.
    const std::vector<std::string> expected = {"activate 1879048214", "use 1879048214", "use 1879048214"};
    EXPECT_EQ(scripts.calls, expected);
    slot->SetActionsDisabled(true);
    send(3);
    EXPECT_EQ(scripts.calls.size(), 3u);
    // Actions are switched back on first, so that the missing player is the only thing left to
    // stop the use.
    slot->SetActionsDisabled(false);
    entities.SetLocalPlayer(nullptr);
    send(InfoBlockSlotElement::kActionUse);
    EXPECT_EQ(scripts.calls.size(), 3u) << "no use without a player";
}

TEST_F(InfoBlockSlotFixture, theScriptSlotHandsTheScriptsObjectOnOnlyWithAVisibleButton)
{
    auto* slot = dynamic_cast<InfoBlockSlotScriptElement*>(
        Build(InfoBlockSlotScriptElement::kScriptClassId)->IsA(InfoBlockSlotScriptElement::kScriptClassId));
    ASSERT_NE(slot, nullptr);
    // Rank 1 of 3 leaves ranks to gain, and the slot is made activatable next, so neither of these
    // holds back the activations below.
    slot->SetRecord(Record(0x70000017, 1, 0, 3));
    slot->SetActivatable(true);
    slot->Activate();
    EXPECT_TRUE(scripts.calls.empty()) << "the scripts name no object";
    // From here an activation has an object to pass on. Only the next Activate call finds both
    // that object and a visible button, and it produces the single "run 44".
    scripts.activationObject = 44;
    slot->Activate();
    slot->GetButton()->SetVisible(false);
    slot->Activate();
    // The button is made visible again, so what now blocks activation is that actions are not
    // allowed. Use and ActivateSecondary must add no call in this setting either.
    scripts.actionsAllowed = false;
    slot->GetButton()->SetVisible(true);
    slot->Activate();
    slot->Use();
    slot->ActivateSecondary();
    const std::vector<std::string> expected = {"run 44"};
    EXPECT_EQ(scripts.calls, expected);
}

TEST_F(InfoBlockSlotFixture, recordNoticesSetTheSecondChildOrTheNamedTargetsAndRefreshStateChildren)
{
    InfoBlockSlotElement* slot = Build(InfoBlockSlotElement::kClassId, true, true);
    ASSERT_NE(slot, nullptr);
    InfoBlockRecord record = Record(0x70000018, 0, 0, 0);
    // Ids of other records this one depends on. A notice about 0x70000019 therefore concerns the
    // slot even though its own record is 0x70000018.
    record.extraEntries = {0x70000019};
    slot->SetRecord(record);
    UIElement* stateChild = slot->FindDescendant(kStateChildId);
    EXPECT_EQ(stateChild->GetState(), InfoBlockSlotElement::kChildUnmet);
    slot->OnRecordNotice(0x70000018, InfoBlockSlotElement::kRecordStarted);
    EXPECT_EQ(slot->GetSecondChild()->GetState(), InfoBlockSlotElement::kRecordStarted);
    slot->OnRecordNotice(0x70000020, InfoBlockSlotElement::kRecordEnded);
    EXPECT_EQ(slot->GetSecondChild()->GetState(), InfoBlockSlotElement::kRecordStarted) << "another record";
    // The condition is looked up under the slot's own record id, not under the id of the
    // dependency that the notice names.
    scripts.met.insert(0x70000018);
    slot->OnRecordNotice(0x70000019, InfoBlockSlotElement::kRecordEnded);
    EXPECT_EQ(stateChild->GetState(), InfoBlockSlotElement::kChildMet) << "a record it depends on";

    // Without a second child, the elements the state targets name take the state.
    const UIElementID base = 0x7D00;
    ElementDesc desc = uitest::MakeDesc(base, InfoBlockSlotElement::kClassId, 0, 0, 20, 20);
    PropertyValue targets(InfoBlockSlotElement::kStateTargets);
    // Of the two targets, base + 1 exists and base + 9 does not, so the missing one must be
    // skipped. The child base + 2 exists but is not named and has to keep its state.
    targets.Append(EnumValue(kStateChildEntry, base + 1));
    targets.Append(EnumValue(kStateChildEntry, base + 9));
    desc.properties.Set(targets);
    for (UIElementID id : {base + 1, base + 2}) {
        ElementDesc child = uitest::MakeDesc(id, 14, 0, 0, 4, 4);
        // Both children have this state, so base + 2 staying out of it shows that it was not
        // addressed, not that it lacked the state.
        uitest::AddStates(child, {InfoBlockSlotElement::kRecordEnded});
        desc.AddChild(child);
    }
    auto* plain = dynamic_cast<InfoBlockSlotElement*>(ui.World().Build(desc));
    ASSERT_NE(plain, nullptr);
    plain->SetRecord(Record(0x70000021, 0, 0, 0));
    plain->OnRecordNotice(0x70000021, InfoBlockSlotElement::kRecordEnded);
    EXPECT_EQ(plain->FindDescendant(base + 1)->GetState(), InfoBlockSlotElement::kRecordEnded);
    EXPECT_NE(plain->FindDescendant(base + 2)->GetState(), InfoBlockSlotElement::kRecordEnded);
}

TEST_F(InfoBlockSlotFixture, theRecordByIdAndThePlayersBlockNoticeReadTheRecordThroughTheQuery)
{
    InfoBlockSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    // The query answers from this map by record id. An id that is not in it makes the query fail.
    scripts.records[0x70000022] = Record(0x70000022, 1, 0, 2);
    // The 5 is the query value. It goes into the query, is stored on the second child, and is used
    // again when a notice makes the slot read its record anew.
    slot->BindRecordRow(0x70000022, 5, 0);
    ASSERT_EQ(scripts.queries.size(), 1u);
    EXPECT_EQ(std::get<3>(scripts.queries[0]), 5);
    EXPECT_EQ(slot->GetRecordId(), 0x70000022u);
    std::int32_t value = 0;
    EXPECT_TRUE(slot->GetSecondChild()->GetIntProperty(InfoBlockSlotElement::kQueryValue, value));
    EXPECT_EQ(value, 5);

    // Only a block notice about the slot's own record reads it again.
    scripts.records[0x70000022].currentRank = 2;
    GameInfoBlock block;
    block.dataId1 = 0x70000023;
    ECM_Game14::SendNoticeToSource_1000020B(AsNoticeEntity(player), nullptr);
    ECM_Game14::SendNoticeToSource_1000020B(AsNoticeEntity(player), &block);
    EXPECT_EQ(scripts.queries.size(), 1u) << "no block, or another record's";
    block.dataId1 = 0x70000022;
    ECM_Game14::SendNoticeToSource_1000020B(AsNoticeEntity(player), &block);
    ASSERT_EQ(scripts.queries.size(), 2u);
    EXPECT_EQ(std::get<3>(scripts.queries[1]), 5) << "read again with the query value";
    EXPECT_EQ(slot->GetRankList()->GetItem(1)->GetState(), InfoBlockSlotElement::kPipTaken);

    // No record is stored under this id, so the slot keeps the one it has.
    slot->SetRecordById(0x70000099, 1); // the query fails
    EXPECT_EQ(slot->GetRecordId(), 0x70000022u);

    // A slot shown without a query value takes the notice's block as it is.
    InfoBlockSlotElement* plain = Build();
    ASSERT_NE(plain, nullptr);
    // Set directly and not through a query, so this slot has no query value to read again with.
    plain->SetRecord(Record(0x70000024, 0, 0, 2));
    block = GameInfoBlock();
    block.dataId1 = 0x70000024;
    // words2 holds the current rank at index 0 and the maximum at index 2, so the block says rank
    // 2 of 2 and the second pip must become taken.
    block.words2[0] = 2;
    block.words2[2] = 2;
    // The first slot still receives notices, but the block names another record, so neither slot
    // may add a query.
    const std::size_t queried = scripts.queries.size();
    ECM_Game14::SendNoticeToSource_1000020B(AsNoticeEntity(player), &block);
    EXPECT_EQ(scripts.queries.size(), queried);
    EXPECT_EQ(plain->GetRankList()->GetItem(1)->GetState(), InfoBlockSlotElement::kPipTaken);
}

TEST_F(InfoBlockSlotFixture, thePlayersRecordNoticesMarkTheSlotWhoseRecordTheirBlockNames)
{
    InfoBlockSlotElement* slot = Build(InfoBlockSlotElement::kClassId, true, true);
    ASSERT_NE(slot, nullptr);
    InfoBlockRecord record = Record(0x70000030, 0, 0, 0);
    record.extraEntries = {0x70000031};
    slot->SetRecord(record);
    UIElement* stateChild = slot->FindDescendant(kStateChildId);
    ASSERT_EQ(stateChild->GetState(), InfoBlockSlotElement::kChildUnmet);
    Entity* source = AsNoticeEntity(player);
    GameInfoBlock block;
    ScriptRecord459 key;
    // Without a block the notice names no record, so the slot must leave its second child alone.
    ECM_Game14::SendNoticeToSource_1000009D(source, nullptr, &key);
    EXPECT_NE(slot->GetSecondChild()->GetState(), InfoBlockSlotElement::kRecordStarted) << "no block";

    struct Case { DID id; bool added; StateID second; bool dependencyMet; StateID child; };
    // The rows run in order on one slot, and each expected state builds on the rows before. The
    // second child is started, then ended, and stays ended through the last two rows, since those
    // name other records.
    const Case cases[] = {
        {0x70000030, true, InfoBlockSlotElement::kRecordStarted, false, InfoBlockSlotElement::kChildUnmet},
        {0x70000030, false, InfoBlockSlotElement::kRecordEnded, false, InfoBlockSlotElement::kChildUnmet},
        // Another record leaves the second child; one the record depends on refreshes the children.
        {0x70000032, true, InfoBlockSlotElement::kRecordEnded, true, InfoBlockSlotElement::kChildUnmet},
        {0x70000031, true, InfoBlockSlotElement::kRecordEnded, true, InfoBlockSlotElement::kChildMet},
    };
    for (const Case& c : cases) {
        // Meeting the condition does not change the child by itself. The third row has it met but
        // names an unrelated record, so the child stays unmet until the fourth row names the
        // dependency.
        if (c.dependencyMet) scripts.met.insert(0x70000030);
        block.dataId1 = c.id;
        // The first notice marks the record as started, the other as ended.
        if (c.added)
            ECM_Game14::SendNoticeToSource_1000009D(source, &block, &key);
        else
            ECM_Game14::SendNoticeToSource_1000019C(source, &block, &key);
        EXPECT_EQ(slot->GetSecondChild()->GetState(), c.second) << std::hex << c.id;
        EXPECT_EQ(stateChild->GetState(), c.child) << std::hex << c.id;
    }
}

TEST_F(InfoBlockSlotFixture, entriesSortByOrderValueThenByNameIgnoringCaseAndAreFoundById)
{
    std::vector<InfoBlockSlotElement*> slots;
    // A negative number means the slot gets no sort order property at all, which differs from
    // having a low one.
    const std::pair<const char16_t*, std::int32_t> entries[] = {{u"beta", -1}, {u"Alpha", -1}, {u"zed", 2}, {u"", -1}, {u"yak", 1}};
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        InfoBlockSlotElement* slot = Build(InfoBlockSlotElement::kClassId, false);
        ASSERT_NE(slot, nullptr);
        InfoBlockRecord record = Record(0x70000030 + static_cast<DID>(i), 0, 0, 0);
        record.name = SlotLiteral(entries[i].first);
        slot->SetRecord(record);
        // Clears the label as well, so that this entry has no name text left to be sorted by.
        if (entries[i].first[0] == 0) slot->FindDescendant(kSlotNameId)->ClearText();
        if (entries[i].second >= 0) slot->SetIntProperty(InfoBlockSlotElement::kSortOrder, entries[i].second);
        slots.push_back(slot);
    }
    // Taken together, the checks give the order yak (1), zed (2), Alpha, beta and then the
    // nameless entry, with a null pointer before them all.
    EXPECT_EQ(CompareInfoBlockEntries(slots[0], slots[0]), 0);
    EXPECT_LT(CompareInfoBlockEntries(nullptr, slots[0]), 0);
    EXPECT_GT(CompareInfoBlockEntries(slots[0], nullptr), 0);
    EXPECT_LT(CompareInfoBlockEntries(slots[4], slots[2]), 0) << "order values ascending";
    EXPECT_LT(CompareInfoBlockEntries(slots[2], slots[1]), 0) << "an order value first";
    EXPECT_LT(CompareInfoBlockEntries(slots[1], slots[0]), 0) << "Alpha before beta";
    EXPECT_LT(CompareInfoBlockEntries(slots[0], slots[3]), 0) << "a named entry before a nameless one";

    InfoBlockSlotElement* const array[] = {slots[0], slots[1], nullptr, slots[2]};
    EXPECT_EQ(FindInfoBlockEntryInArray(array, 0x70000031), slots[1]);
    EXPECT_EQ(FindInfoBlockEntryInArray(array, 0x70000032), nullptr) << "the array ends at its first null";

    ElementDesc listDesc = uitest::MakeDesc(0x7C80, UIElement_ListBox::kClassNumber, 0, 0, 100, 100);
    auto* list = dynamic_cast<UIElement_ListBox*>(ui.World().Build(listDesc));
    ASSERT_NE(list, nullptr);
    for (InfoBlockSlotElement* slot : slots) {
        // Build has already placed the slot under a parent, so it is detached before the list
        // takes it as an item.
        slot->GetParent()->RemoveChild(slot);
        ASSERT_TRUE(list->AppendItem(slot));
    }
    EXPECT_EQ(FindInfoBlockEntry(*list, 0x70000033), slots[3]);
    EXPECT_EQ(FindInfoBlockEntry(*list, 0x70000099), nullptr);
    // Only the first slot's record counts as taken. Being taken leads to the unselected state,
    // while an entry that is not taken becomes selected.
    scripts.taken = {0x70000030};
    UpdateInfoBlockEntryStates(*list);
    EXPECT_EQ(slots[0]->GetState(), InfoBlockSlotElement::kUnselectedState);
    EXPECT_EQ(slots[1]->GetState(), InfoBlockSlotElement::kSelectedState);
}

TEST(InfoBlockRecordReading, theRecordsFieldsComeFromTheBlocksNamedFields)
{
    // words1 supplies number, second number and flag, and words2 supplies current, minimum and
    // maximum rank, in index order. The values within each array differ, so a mixed up index
    // shows.
    GameInfoBlock block;
    block.dataId1 = 0x70000040;
    block.dataId2 = 0x100001D6;
    block.words1[0] = 1;
    block.words1[1] = 7;
    block.words1[2] = 3;
    block.dataId3 = 0x06000001;
    // This flag becomes the record's `exists`.
    block.flag1 = true;
    block.words2[0] = 2;
    block.words2[1] = 1;
    block.words2[2] = 5;
    block.dataId4 = 0x06000002;
    block.dataId5 = 0x06000003;
    // The keys of this set become the record's extra entries, the ids whose notices also refresh a
    // slot's state children.
    block.idSet.InsertKey(0x70000041);
    block.word4 = 9;
    block.dataId6 = 0x70000042;
    const InfoBlockRecord record = ReadInfoBlock(block);
    EXPECT_EQ(record.id, 0x70000040u);
    EXPECT_EQ(record.kind, 0x100001D6u);
    EXPECT_EQ(record.number, 1u);
    EXPECT_EQ(record.secondNumber, 7u);
    EXPECT_EQ(record.flag, 3);
    EXPECT_EQ(record.icon, 0x06000001u);
    EXPECT_TRUE(record.exists);
    EXPECT_EQ(record.currentRank, 2);
    EXPECT_EQ(record.minimumRank, 1);
    EXPECT_EQ(record.maximumRank, 5);
    EXPECT_EQ(record.overlay, 0x06000002u);
    EXPECT_EQ(record.badge, 0x06000003u);
    EXPECT_EQ(record.extraEntries, (std::set<std::uint32_t>{0x70000041}));
    EXPECT_EQ(record.groupNumber, 9u);
    EXPECT_EQ(record.queryKey, 0x70000042u);
    // A block that was not filled in gives an invalid id, and SetRecord ignores such a record, so
    // it cannot overwrite what a slot shows.
    EXPECT_EQ(ReadInfoBlock(GameInfoBlock()).id, InvalidDID);
}
