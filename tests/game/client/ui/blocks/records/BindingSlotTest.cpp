/*
 * Checks the slots that bind an entry to a key, from the layout that describes them to the script
 * calls they make. The fixture builds slots under one panel with a local player, and programmed
 * scripts answer the slots' questions and log each call as a string. The tests then drive a slot
 * by drops, notices, entry updates and direct selections, and compare the log, the states and the
 * bound id. The player and the scripts' answers have to be set before the step that reads them,
 * and the log is cleared where earlier calls would blur the result.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "InfoBlockTestServices.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/blocks/records/slots/BindingSlotElement.h"
#include "game/client/ui/blocks/records/slots/BindingSlotNotices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/records/slots/PlayerStateBindingSlotElement.h"
#include "game/client/ui/blocks/records/slots/StatTreeBindingSlotElement.h"
#include "support/gameui/GameUITestKit.h"

namespace binding_slot_test {

constexpr UIElementID kBoundEntryId = 0x7F01, kStateList = 0x7F02, kLinkedFirst = 0x7F10;
constexpr PropertyID kArrayEntry = 0x10006230;
// The key type reappears as "type 5" in the logged unassign calls, so a change here has to be made
// in those strings too.
constexpr std::uint32_t kKeyType = 5, kSlotFilter = 3;
constexpr DID kDragged = 0x70000100, kOtherEntry = 0x70000101;

// Leaves an existing definition alone and does nothing when there is no master table.
void DefineBindingProperty(PropertyID id, PropertyType type)
{
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

PropertyValue EnumOf(PropertyID id, std::uint32_t value)
{
    PropertyValue out(id);
    out.SetEnum(value);
    return out;
}

// Holds the worlds, the player and the scripts that a slot needs. The properties are defined and
// the classes registered before anything is built, because building a layout relies on both.
struct BindingSlotFixture : ::testing::Test {
    BindingSlotFixture()
    {
        for (PropertyID id : {BindingSlotElement::kKeyType, BindingSlotElement::kFilter, BindingSlotElement::kBoundEntry,
                              BindingSlotElement::kStateList, BindingSlotElement::kLinkChild, kArrayEntry,
                              InfoBlockSlotElement::kIconChild})
            DefineBindingProperty(id, PropertyType::Enum);
        for (PropertyID id : {BindingSlotElement::kIndexA, BindingSlotElement::kIndexB, BindingSlotElement::kRangeOffset,
                              InfoBlockSlotElement::kMaximumRank, InfoBlockSlotElement::kCurrentRank,
                              PlayerStateBindingSlotElement::kWatchedA})
            DefineBindingProperty(id, PropertyType::Int);
        for (PropertyID id : {BindingSlotElement::kAlternate, BindingSlotElement::kAcceptsDrops,
                              BindingSlotElement::kDragEnabled, BindingSlotElement::kOpensLink,
                              InfoBlockSlotElement::kHighlight, StatTreeBindingSlotElement::kLayoutFlag})
            DefineBindingProperty(id, PropertyType::Bool);
        for (PropertyID id : {BindingSlotElement::kDragId, BindingSlotElement::kRangeId})
            DefineBindingProperty(id, PropertyType::UInt32);
        DefineBindingProperty(BindingSlotElement::kSlotKey, PropertyType::Struct);
        for (PropertyID id : {BindingSlotElement::kStateIds, BindingSlotElement::kLinkedElements})
            DefineBindingProperty(id, PropertyType::Array);
        controltest::AddControlProperties();
        RegisterGameUIFactories(&ui.World().Manager());
        // The player exists before any slot does, so a slot is attached to it and refreshes as
        // soon as it is built.
        player = entities.Make(0x0100000000000041ull);
        entities.SetLocalPlayer(player);
        ElementDesc panelDesc = uitest::MakeDesc(0x7F80, 14, 0, 0, 300, 200);
        panel = ui.World().Build(panelDesc);
        panel->SetFlags1(UIElement::kF1TopLevel, true);
        // Permission to drag is set on this top-level panel and not on the slot. Turning it off
        // here makes the slots below refuse drops.
        panel->SetBoolProperty(BindingSlotElement::kDragEnabled, true);
    }

    // A slot of the class: its key, its bound entry, a state list of `states`, three linked
    // elements and one id that names nothing.
    template <class Slot = BindingSlotElement>
    Slot* Build(std::uint32_t classId = BindingSlotElement::kClassId, bool alternate = false,
                std::vector<StateID> states = {0x10000301, 0x10000302, 0x10000303})
    {
        // Several slots can live under the panel in one test, so each gets an id of its own.
        const UIElementID id = 0x7E80 + m_built++;
        ElementDesc desc = uitest::MakeDesc(id, classId, 0, 0, 40, 40);
        // The third state is neither active nor inactive. Entry updates and the scripts' visual
        // state use it, so reaching it shows where the state came from.
        uitest::AddStates(desc, {BindingSlotElement::kInactiveState, BindingSlotElement::kActiveState, 0x10000310});
        PropertyValue key(BindingSlotElement::kSlotKey);
        key.MakePayloadUnique()->SetMember(BindingSlotElement::kKeyType, EnumOf(BindingSlotElement::kKeyType, kKeyType));
        key.MakePayloadUnique()->SetMember(BindingSlotElement::kFilter, EnumOf(BindingSlotElement::kFilter, kSlotFilter));
        PropertyValue indexA(BindingSlotElement::kIndexA), indexB(BindingSlotElement::kIndexB);
        // Layout indices count from one. These become 1 and 0 in the slot's key.
        indexA.SetInt(2);
        indexB.SetInt(1);
        key.MakePayloadUnique()->SetMember(BindingSlotElement::kIndexA, indexA);
        key.MakePayloadUnique()->SetMember(BindingSlotElement::kIndexB, indexB);
        PropertyValue alt(BindingSlotElement::kAlternate);
        alt.SetBool(alternate);
        key.MakePayloadUnique()->SetMember(BindingSlotElement::kAlternate, alt);
        desc.properties.Set(key);
        desc.properties.Set(EnumOf(BindingSlotElement::kBoundEntry, kBoundEntryId));
        desc.properties.Set(EnumOf(BindingSlotElement::kStateList, kStateList));
        PropertyValue stateIds(BindingSlotElement::kStateIds);
        // An empty list of states leaves an array property with no elements, which is the case the
        // entry update test needs.
        for (StateID state : states) stateIds.Append(EnumOf(kArrayEntry, state));
        desc.properties.Set(stateIds);
        PropertyValue linked(BindingSlotElement::kLinkedElements);
        // The id that names nothing stands in the middle on purpose. Skipping it must close the
        // gap, so the third linked element found is kLinkedFirst + 2.
        for (UIElementID element : {kLinkedFirst, kLinkedFirst + 1u, 0x7FFFu, kLinkedFirst + 2u})
            linked.Append(EnumOf(kArrayEntry, element));
        desc.properties.Set(linked);
        // The class matters: a child with this id but of another class is not accepted as the
        // bound entry.
        desc.AddChild(uitest::MakeDesc(kBoundEntryId, InfoBlockSlotElement::kClassId, 0, 0, 20, 20));
        ElementDesc list = uitest::MakeDesc(kStateList, 14, 0, 20, 20, 4);
        // The list element knows all three states even when the slot is given fewer, so a test can
        // set one of them by hand.
        uitest::AddStates(list, {0x10000301, 0x10000302, 0x10000303});
        desc.AddChild(list);
        for (UIElementID element : {kLinkedFirst, kLinkedFirst + 1u, kLinkedFirst + 2u})
            desc.AddChild(uitest::MakeDesc(element, 14, 0, 30, 4, 4));
        return dynamic_cast<Slot*>(ui.World().Build(desc, panel));
    }

    // The dragged element: it carries an entry of a key type, a filter and maybe an index.
    UIElement* Dragged(DID id, std::uint32_t keyType, std::uint32_t filter, bool withIndex)
    {
        // No parent is given, so the dragged element is not inside the slot or its panel.
        UIElement* element = ui.World().Build(uitest::MakeDesc(0x7FA0 + m_dragged++, 14, 0, 0, 4, 4));
        element->SetDataIDProperty(BindingSlotElement::kDragId, DataID(id));
        element->SetEnumProperty(InfoBlockSlotElement::kDragKeyType, keyType);
        // A filter of 0 leaves the property out altogether. A drag without a filter is accepted,
        // unlike one with a filter that differs.
        if (filter != 0) element->SetEnumProperty(InfoBlockSlotElement::kDragFilter, filter);
        // Stands for the index of the drag. A slot does not take an element that lacks it, even if
        // key type and filter fit.
        if (withIndex) element->SetIntProperty(InfoBlockSlotElement::kDragFlag, 1);
        return element;
    }

    // A drop as the input router delivers it: its drop record in the drop message's first
    // parameter. A completed drop has the slot as its target; otherwise the slot is the source
    // of a drag that ended on another element.
    static int Drop(BindingSlotElement& slot, const UIElement* dragged, bool flagged, UIElementID target)
    {
        auto* proxy = const_cast<UIElement*>(dragged);
        // For a flagged drop the slot appears in both places, as on a drop back onto itself.
        // Otherwise the third field is the dragged element, so the slot is not where the drag
        // ended.
        UIDropRecord record{proxy, &slot, flagged ? &slot : proxy, false};
        UIMessage message;
        message.type = uimsg::kDrop;
        message.target = &slot;
        message.targetId = target;
        // The message carries just the address of a local record, so the slot may read it during
        // this call and must not keep it.
        message.param1 = reinterpret_cast<std::uintptr_t>(&record);
        return slot.HandleMessage(message);
    }

    InfoBlockRecord Shown(DID id)
    {
        InfoBlockRecord record;
        record.id = id;
        record.exists = true;
        return record;
    }

    // Members are destroyed in reverse order, so the elements in the ui world go before the
    // entities and notice sources they may still be listening to. Keep these two declared ahead of
    // it.
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    infoblocktest::ProgrammedInfoBlockServices scripts;
    WorldEntity* player = nullptr;
    UIElement* panel = nullptr;
    // Running numbers for the ids of slots and dragged elements.
    int m_built = 0, m_dragged = 0;
};

} // namespace binding_slot_test

using namespace binding_slot_test;

TEST_F(BindingSlotFixture, theThreeSlotClassesAreBuiltAndAnswerOnlyTheirOwnId)
{
    std::vector<std::uint32_t> probes = {0, 3, 9, 14, 16};
    // Adds every id in the registry to the few basic ones, so a slot class that also answered to a
    // sibling's id would be caught.
    for (const GameUIClassRow& row : kGameUIClassRows) probes.push_back(row.id);
    UIElementID next = 0x7E60;
    for (std::uint32_t id : {BindingSlotElement::kClassId, StatTreeBindingSlotElement::kStatClassId,
                             PlayerStateBindingSlotElement::kPlayerStateClassId}) {
        const GameUIClassRow* row = FindGameUIClassRow(id);
        ASSERT_NE(row, nullptr);
        // The row must lead to a real class and not to a placeholder for one.
        EXPECT_FALSE(row->standIn) << std::hex << id;
        UIElement* element = ui.World().Build(uitest::MakeDesc(next++, id, 0, 0, 8, 8));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetClassNumber(), id);
        // Compares two truths: the slot returns itself exactly when the probe is its own id. That
        // also means one slot class does not pass for another.
        for (std::uint32_t probe : probes) EXPECT_EQ(element->IsA(probe) == element, probe == id) << std::hex << id << " " << probe;
    }
}

TEST(BindingSlotNoticeTable, theOperationsFollowTheFamilysNoticeOrder)
{
    ASSERT_EQ(kBindingSlotNotices.size(), 14u);
    for (std::size_t i = 0; i < kBindingSlotNotices.size(); ++i) {
        EXPECT_EQ(kBindingSlotNotices[i].notice, ECM_Game14::kTable[i].id) << i;
        // Operations are numbered from 1 in table order, so row 0 holds operation 1. Inserting or
        // moving a notice in one table without the other breaks the match.
        EXPECT_EQ(kBindingSlotNotices[i].operation, i + 1);
    }
    EXPECT_EQ(BindingSlotEffectOf(0x100002E5), BindingSlotOperation::Lock);
    EXPECT_EQ(BindingSlotEffectOf(0x1000020B), BindingSlotOperation::EntryUpdate);
    // An id outside the table gives no operation instead of a neighbouring one.
    EXPECT_EQ(BindingSlotEffectOf(0x12345678), BindingSlotOperation::None);
}

TEST_F(BindingSlotFixture, theLayoutGivesTheKeyTheBoundEntryTheStatesAndTheLinkedElements)
{
    BindingSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    // The layout's indices 2 and 1 are read as 1 and 0. The last field is the alternate flag,
    // which Build leaves off by default.
    const BindingSlotKey expected{kKeyType, kSlotFilter, 1, 0, false};
    EXPECT_EQ(slot->GetSlotKey(), expected);
    EXPECT_NE(slot->GetBoundEntry(), nullptr);
    EXPECT_EQ(slot->GetStateIds(), (std::vector<StateID>{0x10000301, 0x10000302, 0x10000303}));
    EXPECT_EQ(slot->GetLinkedElements().size(), 3u) << "the id that names nothing is skipped";
    // The entry element is there, but the scripts have not given it a record, so nothing is bound
    // yet.
    EXPECT_EQ(slot->GetBoundId(), InvalidDID);

    // A bound entry of another class is no bound entry.
    ElementDesc desc = uitest::MakeDesc(0x7E70, BindingSlotElement::kClassId, 0, 0, 10, 10);
    desc.properties.Set(EnumOf(BindingSlotElement::kBoundEntry, kBoundEntryId));
    desc.AddChild(uitest::MakeDesc(kBoundEntryId, 14, 0, 0, 4, 4));
    auto* other = dynamic_cast<BindingSlotElement*>(ui.World().Build(desc, panel));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetBoundEntry(), nullptr);
    // Without a bound entry there is nothing to report, so the commit must return without calling
    // a script.
    other->CommitChange();
    EXPECT_TRUE(scripts.calls.empty());
}

// A drop is decided in steps: the drag must fit by key type, filter and index, and then the place
// where it ended tells whether the slot binds or unbinds the entry.
TEST_F(BindingSlotFixture, dropsBindOnlyEntriesOfTheSlotsKeyTypeAndFilter)
{
    struct Case {
        const char* what;
        std::uint32_t keyType, filter;
        bool withIndex, flagged, toSelf, taken;
        int result;
        std::vector<std::string> calls;
    };
    // The form in which the scripts log an unassign: the entry, then the key type of the slot.
    const std::string unassign = "unassign " + std::to_string(kDragged) + " type 5";
    // Key type 4 against 5, or filter 7 against 3, stops the drop before any call. A taken entry
    // is the odd case: it is unassigned, yet the drop counts as not handled. The last two rows end
    // the drag away from the slot, one by the record and one by the target id, and both unbind.
    const Case cases[] = {
        {"another key type", 4, 0, true, true, true, false, kUINotHandled, {}},
        {"another filter", kKeyType, 7, true, true, true, false, kUINotHandled, {}},
        {"no filter on the drag", kKeyType, 0, true, true, true, false, kUIHandledStop, {"assign " + std::to_string(kDragged)}},
        {"a taken entry", kKeyType, kSlotFilter, true, true, true, true, kUINotHandled, {unassign}},
        {"a drop onto this slot selects", kKeyType, kSlotFilter, true, true, true, false, kUIHandledStop,
         {"assign " + std::to_string(kDragged)}},
        {"without an index", kKeyType, kSlotFilter, false, true, true, false, kUINotHandled, {}},
        {"from elsewhere unbinds", kKeyType, kSlotFilter, true, false, true, false, kUIHandledStop, {unassign}},
        {"aimed at another element", kKeyType, kSlotFilter, true, true, false, false, kUIHandledStop, {unassign}}};
    for (const Case& c : cases) {
        // A new slot for every row, so a binding or state left by one drop cannot colour the next.
        BindingSlotElement* slot = Build();
        ASSERT_NE(slot, nullptr);
        scripts.calls.clear();
        scripts.taken.clear();
        // Marks the entry as taken in the scripts' answer, which the slot asks for during the
        // drop.
        if (c.taken) scripts.taken.insert(kDragged);
        UIElement* dragged = Dragged(kDragged, c.keyType, c.filter, c.withIndex);
        EXPECT_EQ(Drop(*slot, dragged, c.flagged, c.toSelf ? slot->GetElementID() : 0x1234), c.result) << c.what;
        EXPECT_EQ(scripts.calls, c.calls) << c.what;
    }
    {
        // Out of the slot and back onto it, as the router delivers it: the target's message, then
        // the source's copy of the same record. The entry stays bound.
        BindingSlotElement* self = Build();
        scripts.calls.clear();
        scripts.taken.clear();
        UIDropRecord record{Dragged(kDragged, kKeyType, kSlotFilter, true), self, self, false};
        UIMessage message;
        message.type = uimsg::kDrop;
        message.target = self;
        message.targetId = self->GetElementID();
        message.param1 = reinterpret_cast<std::uintptr_t>(&record);
        EXPECT_EQ(self->HandleMessage(message), kUIHandledStop);
        // Tells the slot that the target has already dealt with this record, so the second message
        // is the source's copy. It is handled, but adds neither a second assign nor an unassign,
        // and the log keeps its single line.
        record.targetDone = true;
        EXPECT_EQ(self->HandleMessage(message), kUIHandledStop);
        EXPECT_EQ(scripts.calls, std::vector<std::string>{"assign " + std::to_string(kDragged)});
    }
    BindingSlotElement* slot = Build();
    scripts.calls.clear();
    // A record without a dragged element is turned down before anything is read from it.
    EXPECT_EQ(Drop(*slot, nullptr, true, slot->GetElementID()), kUINotHandled);
    // The same drag with no filter was accepted in the table above, so the refusal here comes from
    // the panel's permission alone.
    panel->SetBoolProperty(BindingSlotElement::kDragEnabled, false);
    EXPECT_EQ(Drop(*slot, Dragged(kDragged, kKeyType, 0, true), true, slot->GetElementID()), kUINotHandled);
    panel->SetBoolProperty(BindingSlotElement::kDragEnabled, true);
    // The permission is back on by now, which leaves the missing player as the reason for the
    // refusal.
    entities.SetLocalPlayer(nullptr);
    EXPECT_EQ(Drop(*slot, Dragged(kDragged, kKeyType, 0, true), true, slot->GetElementID()), kUINotHandled);
    EXPECT_TRUE(scripts.calls.empty()) << "no script without a player";
}

// While locked, a slot refuses drops but still remembers a direct selection. It is sent later,
// with the key it was made under.
TEST_F(BindingSlotFixture, aSelectionWhileLockedIsSentOnceWithTheKeyOfItsTimeAfterTheUnlock)
{
    BindingSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    // The lock notice also takes away the property by which the slot shows that it accepts drops.
    ECM_Game14::SendNotice_100002E5();
    EXPECT_TRUE(slot->IsLocked());
    EXPECT_FALSE(slot->IsPropertyTrue(BindingSlotElement::kAcceptsDrops));
    EXPECT_EQ(Drop(*slot, Dragged(kDragged, kKeyType, 0, true), true, slot->GetElementID()), kUINotHandled);
    // Select does not call the scripts now. It stores the id as pending and leaves the sending to
    // a later update request.
    slot->Select(kDragged);
    EXPECT_EQ(slot->GetPendingId(), kDragged);
    EXPECT_TRUE(scripts.calls.empty());

    // The key changes after the selection; the queued binding keeps the old one.
    PropertyCollection newer;
    // Changes the key type from 5 to 9 between selection and sending. If the key were read at
    // sending time, the script would get 9.
    newer.Set(EnumOf(BindingSlotElement::kKeyType, 9));
    slot->ReadSlotKey(newer);
    ECM_Game14::SendNotice_100002E6();
    EXPECT_FALSE(slot->IsLocked());
    EXPECT_TRUE(slot->IsPropertyTrue(BindingSlotElement::kAcceptsDrops));
    slot->OnUpdateRequest(BindingSlotElement::kPendingUpdate, 0);
    // The second request finds nothing pending, because sending clears the id. Without that the
    // entry would be assigned twice.
    slot->OnUpdateRequest(BindingSlotElement::kPendingUpdate, 0);
    ASSERT_EQ(scripts.calls, (std::vector<std::string>{"assign " + std::to_string(kDragged)}));
    // The scripts keep the key of each assign, so this compares the key that was really sent and
    // not the slot's present one.
    EXPECT_EQ(scripts.assignedKeys[0].keyType, kKeyType);
    EXPECT_EQ(slot->GetPendingId(), InvalidDID);
}

// The player going and coming back drops only the player's notices: the slot still hears the
// game's lock and unlock, which it subscribed to once, when it was made.
TEST_F(BindingSlotFixture, aSlotWhosePlayerLeftAndCameBackStillHearsTheLockAndTheUnlock)
{
    BindingSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    // The two calls are made directly, so the same player leaves and returns while the slot itself
    // lives on.
    slot->OnEntityDetached(player);
    slot->OnEntityAttached(player);
    ECM_Game14::SendNotice_100002E5();
    EXPECT_TRUE(slot->IsLocked());
    ECM_Game14::SendNotice_100002E6();
    EXPECT_FALSE(slot->IsLocked());
    EXPECT_TRUE(slot->IsPropertyTrue(BindingSlotElement::kAcceptsDrops));
}

TEST_F(BindingSlotFixture, anEntryUpdatePastTheStatesUsesTheLastAndAnEmptyStateListKeepsItsState)
{
    BindingSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    // Gives the entry a record by hand, because an update applies only when its id equals the
    // bound one.
    slot->GetBoundEntry()->SetRecord(Shown(kDragged));
    UIElement* list = slot->FindDescendant(kStateList);
    // Index 0 would put the list into its first state if the update were taken by mistake.
    slot->EntryUpdate({kOtherEntry, 0x10000310, 0, 3, 0});
    EXPECT_NE(list->GetState(), 0x10000301u) << "another entry";
    // Index 5 lies past the three states, so the last one, 0x10000303, is used. The slot itself
    // takes the state carried in the update.
    slot->EntryUpdate({kDragged, 0x10000310, 5, 2, 1});
    EXPECT_EQ(list->GetState(), 0x10000303u);
    EXPECT_EQ(slot->GetState(), 0x10000310u);
    // Index 1 is within the list and picks the second state, so the clamp does not stick after an
    // index that was too large.
    slot->EntryUpdate({kDragged, 0x10000310, 1, 2, 1});
    EXPECT_EQ(list->GetState(), 0x10000302u);
    // The range: the first two linked elements show the entry, offset from the first index.
    const auto& linked = slot->GetLinkedElements();
    DataID id;
    std::int32_t offset = -1;
    ASSERT_TRUE(linked[1]->GetDataIDProperty(BindingSlotElement::kRangeId, id));
    EXPECT_EQ(id.did, kDragged);
    ASSERT_TRUE(linked[1]->GetIntProperty(BindingSlotElement::kRangeOffset, offset));
    EXPECT_EQ(offset, 1);
    // The third element lies outside the range of two. Its id can still be read, but it holds the
    // invalid value, so an element left over from a longer range shows no entry.
    ASSERT_TRUE(linked[2]->GetDataIDProperty(BindingSlotElement::kRangeId, id));
    EXPECT_EQ(id.did, InvalidDID);

    BindingSlotElement* bare = Build(BindingSlotElement::kClassId, false, {});
    bare->GetBoundEntry()->SetRecord(Shown(kDragged));
    UIElement* bareList = bare->FindDescendant(kStateList);
    // A state set by hand, to be found unchanged. With no states to choose from, even index 0 has
    // no last element to fall back on, so the list must be left alone.
    bareList->SetState(0x10000302);
    bare->EntryUpdate({kDragged, 0x10000310, 0, 0, 0});
    EXPECT_EQ(bareList->GetState(), 0x10000302u);
}

// Follows one slot through refresh, selection, commit and hiding. The steps build on each other,
// so their order matters.
TEST_F(BindingSlotFixture, aRefreshShowsTheScriptsBlockOnTheBoundEntryAndActivatesTheSlot)
{
    BindingSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    EXPECT_GE(scripts.slotQueries, 1) << "the player's attach refreshes";
    // Put back to inactive so that the active state seen below can only be the work of the
    // refresh.
    slot->SetState(BindingSlotElement::kInactiveState);
    scripts.answerSlot = true;
    scripts.slotRecord = Shown(kDragged);
    scripts.slotWord = 77;
    slot->Refresh();
    EXPECT_EQ(slot->GetBoundId(), kDragged);
    EXPECT_TRUE(slot->IsActive());
    EXPECT_EQ(slot->GetState(), BindingSlotElement::kActiveState);
    EXPECT_EQ(slot->GetScriptWord(), 77u);
    EXPECT_EQ(slot->GetText().GetToken(), BindingSlotElement::kSlotToken);

    // A selection of another entry first unbinds the bound one.
    scripts.calls.clear();
    // The bound entry is released before the new one is assigned. The logged order is part of what
    // is checked.
    slot->Select(kOtherEntry);
    EXPECT_EQ(scripts.calls, (std::vector<std::string>{"unassign " + std::to_string(kDragged) + " type 5",
                                                         "assign " + std::to_string(kOtherEntry)}));
    // The commit says whether the bound entry changed since the last notice.
    scripts.calls.clear();
    // Stores the currently bound id as the last one. The selection above reached just the scripts,
    // whose answer is still the old entry, so that is what gets stored.
    ECM_Game14::SendNotice_10000207();
    EXPECT_EQ(slot->GetLastId(), kDragged);
    // Bound and last id are equal here, so this commit reports no change. After the next refresh
    // the bound id is the other entry while the last one stays, and the commit reports a change.
    slot->CommitChange();
    scripts.slotRecord = Shown(kOtherEntry);
    slot->Refresh();
    slot->CommitChange();
    EXPECT_EQ(scripts.calls, (std::vector<std::string>{"commit same", "commit changed"}));

    // A block without the slot hides it.
    scripts.slotRecord.exists = false;
    // The scripts still answer, but the record says it does not exist. The slot then hides itself
    // instead of staying active with an empty entry.
    slot->Refresh();
    EXPECT_FALSE(slot->IsShown());
    EXPECT_FALSE(slot->IsVisible());
}

TEST_F(BindingSlotFixture, theAlternateSlotAsksTheStateOfItsEntryOnTheRefreshNotices)
{
    BindingSlotElement* slot = Build(BindingSlotElement::kClassId, true);
    ASSERT_NE(slot, nullptr);
    slot->GetBoundEntry()->SetRecord(Shown(kDragged));
    // An alternate slot takes its state from the scripts by entry id, so the answer is stored
    // under the bound entry.
    scripts.visualStates[kDragged] = 0x10000310;
    ECM_Game14::SendNotice_10000196();
    EXPECT_EQ(slot->GetState(), 0x10000310u);
    // Moves the slot off the state the scripts give, otherwise the next two notices could not be
    // told apart.
    slot->SetState(BindingSlotElement::kActiveState);
    // The notice carries the entry id as a signed number, hence the cast. It concerns another
    // entry, so the slot must not ask for its state.
    ECM_Game14::SendNoticeToSource_100002C0(AsNoticeEntity(player), static_cast<std::int32_t>(kOtherEntry), true);
    EXPECT_EQ(slot->GetState(), BindingSlotElement::kActiveState) << "another entry";
    ECM_Game14::SendNoticeToSource_100002C0(AsNoticeEntity(player), static_cast<std::int32_t>(kDragged), true);
    EXPECT_EQ(slot->GetState(), 0x10000310u);
    // An alternate slot's selection only unbinds.
    scripts.calls.clear();
    // The unassign names the id passed to Select, although another entry is the bound one.
    slot->Select(kOtherEntry);
    EXPECT_EQ(scripts.calls, (std::vector<std::string>{"unassign " + std::to_string(kOtherEntry) + " type 5"}));
}

// Both classes take the same layout as the basic slot but answer a selection with script calls of
// their own kind.
TEST_F(BindingSlotFixture, theStatTreeAndPlayerStateSlotsBindThroughTheirOwnScripts)
{
    auto* stat = Build<StatTreeBindingSlotElement>(StatTreeBindingSlotElement::kStatClassId);
    ASSERT_NE(stat, nullptr);
    ASSERT_NE(stat->GetBoundEntry(), nullptr);
    // The slot marks its bound entry as belonging to a stat, which the shared entry class does not
    // learn from the layout used here.
    EXPECT_TRUE(stat->GetBoundEntry()->IsStatLinked());
    // The second id is kept as an override on the slot and is not sent. Unassigning must drop it
    // again, or it would outlive the entry it came with.
    stat->SelectWithLink(kDragged, kOtherEntry);
    EXPECT_EQ(stat->GetOverrideId(), kOtherEntry);
    stat->Unassign(kDragged);
    EXPECT_EQ(stat->GetOverrideId(), InvalidDID);
    // Each line gives the new entry and the one before it, with 0 for none. Unassigning is
    // therefore a change to 0, and it has to remember what was bound.
    EXPECT_EQ(scripts.calls, (std::vector<std::string>{"stat " + std::to_string(kDragged) + " was 0",
                                                         "stat 0 was " + std::to_string(kDragged)}));

    scripts.calls.clear();
    auto* state = Build<PlayerStateBindingSlotElement>(PlayerStateBindingSlotElement::kPlayerStateClassId);
    ASSERT_NE(state, nullptr);
    // Taken before anything else happens to the slot, and compared by "greater", since other steps
    // may refresh its properties too.
    const std::uint32_t before = state->GetPropertyRefreshCount();
    state->Select(kDragged);
    state->Unassign(kDragged);
    EXPECT_EQ(scripts.calls, (std::vector<std::string>{"state assign " + std::to_string(kDragged),
                                                         "state unassign " + std::to_string(kDragged)}));
    const int queries = scripts.slotQueries;
    // One refresh for the player asks the scripts exactly once.
    state->RefreshForPlayer(player);
    EXPECT_EQ(scripts.slotQueries, queries + 1);
    // The slot watches this property on the player, so setting it must lead to a property refresh
    // without any call on the slot.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, PlayerStateBindingSlotElement::kWatchedA, 3));
    EXPECT_GT(state->GetPropertyRefreshCount(), before);
}
