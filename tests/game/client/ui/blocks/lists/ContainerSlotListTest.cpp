/*
 * Exercises a list of item slots that shows part of a container, and a second list that finds
 * values and slots by key. The ContainerSlots fixture defines the properties, builds the slot list
 * in a test UI world and makes a local player in a test entity world. Fill gives the list its
 * range and slots, which must exist before items are added or a container is bound. An item's
 * place value joins kind bits with a slot number, and both decide where it shows. Drops end in
 * script calls, which the tests count by giving the player a script host that answers to a
 * ScriptCallRecorder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/lists/ContainerSlotList.h"
#include "game/client/ui/blocks/lists/ItemSourceList.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace container_slot_list_test {

// The kind part of a place value. Joined with a slot number it gives a full place: kKind | 2 is
// slot 2 of this kind.
constexpr std::uint32_t kKind = 0x10000000u;
constexpr InstanceID kPlayerId = 0x0200000000000001ull;

class ContainerSlots : public ::testing::Test {
protected:
    ContainerSlots()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {ItemContainerList::kItemPlace, PropertyType::Bitfield32},
            {ItemContainerList::kItemBelow, PropertyType::InstanceID},
            {ItemContainerList::kShortcutType, PropertyType::Enum},
            {ItemContainerList::kOwnDragValue, PropertyType::Int},
            {ItemContainerList::kDraggedItem, PropertyType::InstanceID},
            {ItemContainerList::kAllowedPlaces, PropertyType::Bitfield32},
            {ContainerSlotList::kFirstSlot, PropertyType::Int},
            {ContainerSlotList::kLastSlot, PropertyType::Int},
            {ItemContainerList::kItemOwner, PropertyType::InstanceID},
            {ItemContainerList::kNewItemFlag, PropertyType::Bool},
            {ContainerSlotList::kPlacedObject, PropertyType::InstanceID},
            {ContainerSlotList::kPlacedKind, PropertyType::Enum},
            {ContainerSlotList::kPlacedOwner, PropertyType::InstanceID},
            {ContainerSlotList::kPlacedContainer, PropertyType::InstanceID}};
        // The definitions come before the list is built, since the list and the dragged elements
        // store their state under these property ids.
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        // Entities keep real hierarchies, so a container has children.
        entities.Factory().types.push_back(9);
        entities.Factory().realHierarchy = true;
        list = dynamic_cast<ContainerSlotList*>(
            ui.World().Build(uitest::MakeDesc(0x6000, ContainerSlotList::kClassId, 0, 0, 200, 40)));
        player = entities.Make(kPlayerId);
        // Drops ask the local player's script to move an item, so the drop tests need a player
        // whose script host they can replace.
        entities.SetLocalPlayer(player);
    }

    // A list showing slots first + 1 .. first + count, one plain item slot each.
    void Fill(std::int32_t first, std::int32_t count, std::uint32_t mode)
    {
        // The range properties lie one below the slot numbers, and both ends count: Fill(4, 3, 0)
        // stores 4 and 6 and gives slots 5, 6 and 7.
        list->SetIntProperty(ContainerSlotList::kFirstSlot, first);
        list->SetIntProperty(ContainerSlotList::kLastSlot, first + count - 1);
        // Takes the range from the two properties, so they have to be set before this call. The
        // invalid container id means that the list is not bound to anything yet.
        list->UpdateRange(kInvalidEntityInstanceID, kKind, false, mode);
        for (std::int32_t i = 0; i < count; ++i) {
            UIElement* slot = ui.World().Build(uitest::MakeDesc(0x6100 + static_cast<UIElementID>(i),
                                                                ItemSlotElement::kClassId, 0, 0, 32, 32));
            // A fatal assertion ends Fill alone; the calling test goes on with the slots made so
            // far.
            ASSERT_NE(slot, nullptr);
            list->AppendItem(slot);
        }
    }
    // Takes a slot number, not an index: after Fill(0, 3, 0), Slot(1) is the list's item 0. The
    // result is null for a number outside the range.
    ItemSlotElement* Slot(std::uint32_t number) { return dynamic_cast<ItemSlotElement*>(list->GetSlotElement(number)); }
    // place is the full value, kind bits and slot number together. The item belongs to no
    // container until a test attaches it.
    WorldEntity* Item(InstanceID id, std::uint32_t place)
    {
        WorldEntity* item = entities.Make(id);
        gameuitest::GameUIEntityWorld::SetBits(item, ItemContainerList::kItemPlace, place);
        return item;
    }
    UIElement* Dragged(std::uint32_t type, InstanceID item)
    {
        // The counter gives each proxy an element id of its own, starting at 0x6201.
        UIElement* dragged = ui.Plain(0x6200 + ++draggedCount, 0, 0, 4, 4);
        dragged->SetEnumProperty(ItemContainerList::kShortcutType, type);
        // An invalid id leaves the property out, so the list meets a drag that names no item at
        // all.
        if (item != kInvalidEntityInstanceID) dragged->SetInstanceIDProperty(ItemContainerList::kDraggedItem, item);
        return dragged;
    }

    // A drop as the input router delivers it: the drop record (the dragged proxy, the element the
    // drag came from) in a drop message to the element under the pointer.
    void DropOn(UIElement* target, UIElement* dragged, UIElement* source = nullptr)
    {
        // The record lives on this stack frame and travels as an integer, so the drop has to be
        // handled before SendMessage returns.
        UIDropRecord record{dragged, source, target, false};
        target->SendMessage(uimsg::kDrop, reinterpret_cast<std::uintptr_t>(&record), 0);
    }

    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    ContainerSlotList* list = nullptr;
    WorldEntity* player = nullptr;
    UIElementID draggedCount = 0;
};

TEST_F(ContainerSlots, theRangeNamesItsSlotsFromOnePastTheFirstAndSlotZeroIsNone)
{
    ASSERT_NE(list, nullptr);
    Fill(4, 3, 0);
    EXPECT_EQ(list->GetFirstSlot(), 4);
    EXPECT_EQ(list->GetLastSlot(), 6);
    EXPECT_EQ(list->GetSlotElement(0), nullptr);
    EXPECT_EQ(list->GetSlotElement(5), list->GetItem(0));
    // Without the kind bits the number is 7; taking off the lower bound 4 and one more gives index
    // 2.
    EXPECT_EQ(list->GetSlotElement(kKind | 7), list->GetItem(2)) << "the kind bits do not count";
    EXPECT_EQ(list->GetSlotElement(8), nullptr);
    EXPECT_FALSE(list->HasSlot(4));
    EXPECT_TRUE(list->HasSlot(5));
    EXPECT_TRUE(list->HasSlot(7));
    EXPECT_FALSE(list->HasSlot(8));
    EXPECT_EQ(list->SlotIdOfElement(list->GetItem(1)), 6u);
    // The 4 returned here is the range's lower bound, for which HasSlot answers false, so it
    // cannot be mistaken for a slot of the list.
    EXPECT_EQ(list->SlotIdOfElement(nullptr), 4u) << "no slot under the pointer gives the first slot number";
}

TEST_F(ContainerSlots, itemsOfAnotherKindAreNeverShownAndAKeptItemReturnsWhenTheTopOneLeaves)
{
    ASSERT_NE(list, nullptr);
    Fill(0, 3, 0);
    // Both items name slot 1, which exists and is empty, so the kind alone is the reason for
    // turning them away: one has a different kind, the other no kind bits.
    WorldEntity* stranger = Item(0x0300000000000010ull, 0x20000000u | 1);
    WorldEntity* noKind = Item(0x0300000000000011ull, 1);
    EXPECT_FALSE(list->AddItem(stranger));
    EXPECT_FALSE(list->AddItem(noKind));
    EXPECT_TRUE(Slot(1)->IsEmpty());

    WorldEntity* under = Item(0x0300000000000020ull, kKind | 2);
    WorldEntity* top = Item(0x0300000000000021ull, kKind | 2);
    ASSERT_TRUE(list->AddItem(under));
    // Two items share slot 2. The later one shows, and the slot remembers the earlier one as the
    // item below.
    ASSERT_TRUE(list->AddItem(top));
    EXPECT_EQ(Slot(2)->GetItemId(), top->instanceID);
    EXPECT_TRUE(list->RemoveItem(top));
    EXPECT_EQ(Slot(2)->GetItemId(), under->instanceID) << "the item underneath shows again";
    std::uint64_t below = 0;
    // Now that the lower item shows, the property has to be reset. A leftover id would name the
    // shown item as lying beneath itself.
    ASSERT_TRUE(Slot(2)->GetInstanceIDProperty(ItemContainerList::kItemBelow, below));
    EXPECT_EQ(below, kInvalidEntityInstanceID);
    EXPECT_TRUE(list->RemoveItem(under));
    EXPECT_TRUE(Slot(2)->IsEmpty());
    EXPECT_FALSE(list->RemoveItem(under)) << "an item no slot shows";
}

TEST_F(ContainerSlots, inModeTwoASlotShowsOnlyWhileItHoldsAnItem)
{
    ASSERT_NE(list, nullptr);
    Fill(0, 2, 2);
    WorldEntity* item = Item(0x0300000000000030ull, kKind | 1);
    ASSERT_TRUE(list->AddItem(item));
    EXPECT_TRUE(Slot(1)->IsVisible());
    ASSERT_TRUE(list->RemoveItem(item));
    // The slot is hidden but stays in the list, so Slot(1) still finds it after its item has gone.
    EXPECT_FALSE(Slot(1)->IsVisible());
}

// The scripts' answer keeps an item out only in the views of occupied slots, and only with the
// two answers that mean so; the check hears the view's container and the item.
TEST_F(ContainerSlots, theScriptsAnswerKeepsAnItemOutOfTheOccupiedSlotViewsOnly)
{
    // The check is a lambda without captures, so it can share values with the test only through
    // statics. answer and asked are set anew for each case.
    static std::uint32_t answer = 0;
    static InstanceID askedItem = kInvalidEntityInstanceID;
    static int asked = 0;
    struct Restore {
        ContainerItemShownCheck previous;
        // Restoring in a destructor also covers an early exit through a fatal assertion, so this
        // check does not carry over into other tests.
        ~Restore() { SetContainerItemShownCheck(previous); }
    } restore{SetContainerItemShownCheck([](InstanceID, WorldEntity* item) {
        ++asked;
        askedItem = item->instanceID;
        return answer;
    })};
    struct Case {
        std::uint32_t mode, answer;
        bool placed;
        int asks;
    };
    // Modes 1, 2 and 6 ask once, modes 0 and 5 not at all, so there a refusing answer has no
    // effect. The two mode 1 cases ask and still place the item, because neither 0x1000009B nor 0
    // is one of the refusing answers.
    const Case cases[] = {{2, ItemContainerList::kNotPlacedA, false, 1}, {6, ItemContainerList::kNotPlacedB, false, 1},
                          {1, 0x1000009Bu, true, 1},                     {1, 0, true, 1},
                          {0, ItemContainerList::kNotPlacedA, true, 0},  {5, ItemContainerList::kNotPlacedB, true, 0}};
    InstanceID id = 0x0300000000000070ull;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", answer 0x" << std::hex << c.answer);
        // Takes the list back to an unbound state without slots. Otherwise Fill would append to
        // the slots of the previous case, and Slot(1) could still hold its item.
        list->Reset();
        list->ClearItems();
        Fill(0, 1, c.mode);
        answer = c.answer;
        asked = 0;
        // Each case has a new item id, so the comparison with askedItem cannot succeed on a value
        // left from the case before.
        WorldEntity* item = Item(++id, kKind | 1);
        EXPECT_EQ(list->AddItem(item), c.placed);
        EXPECT_EQ(asked, c.asks);
        if (c.asks != 0) {
            EXPECT_EQ(askedItem, id);
        }
        EXPECT_EQ(!Slot(1)->IsEmpty(), c.placed);
    }
}

TEST_F(ContainerSlots, dropsAskThePlayersMoveScriptUnlessTheItemAlreadyLiesThere)
{
    ASSERT_NE(list, nullptr);
    Fill(0, 3, 0);
    ScriptCallRecorder recorder;
    // The player's script host answers the recorder (the move is the player's script).
    auto* host = new FakeScriptHost;
    host->runtime = recorder.Runtime();
    // The player's existing game component has to go before the host can take its place.
    player->DetachComponent(kGameComponentType);
    ASSERT_TRUE(player->AttachComponent(host));
    // Gives up the test's own reference; the attached host stays with the player and keeps
    // reporting to the recorder.
    host->Release();
    WorldEntity* item = Item(0x0300000000000040ull, kKind | 2);
    // Index 1 is slot 2, which matches the item's place kKind | 2, so there is nothing to move.
    // The next drop aims at index 2, slot 3, and asks for one move.
    list->HandleDrop(list->GetItem(1), Dragged(2, item->instanceID), false);
    EXPECT_EQ(recorder.calls, 0u) << "the item already lies in slot 2";
    EXPECT_EQ(list->GetPendingSlot(), 0u);
    list->HandleDrop(list->GetItem(2), Dragged(2, item->instanceID), false);
    EXPECT_EQ(recorder.calls, 1u);
    EXPECT_EQ(recorder.calledId, game_script_calls::kInvokeEntityScript_092E_000F);
    list->HandleDrop(list->GetItem(2), nullptr, false);
    list->HandleDrop(list->GetItem(2), Dragged(2, kInvalidEntityInstanceID), false);
    EXPECT_EQ(recorder.calls, 1u) << "no dragged element or no item asks nothing";
}

TEST_F(ContainerSlots, aCompletedDropMovesOnlyWhenItsIdIsThePendingOneAndResetForgetsIt)
{
    ASSERT_NE(list, nullptr);
    Fill(0, 3, 0);
    ScriptCallRecorder recorder;
    auto* host = new FakeScriptHost;
    host->runtime = recorder.Runtime();
    player->DetachComponent(kGameComponentType);
    ASSERT_TRUE(player->AttachComponent(host));
    host->Release();
    WorldEntity* item = Item(0x0300000000000060ull, kKind | 1);
    // Drop 7 is meant for slot 3 while the item lies in slot 1, so its completion has a real move
    // to ask for. A completion with id 8 must leave the pending drop as it is.
    list->SetPendingDrop(7, 3);
    list->OnDropCompleted(item->instanceID, 0, 8);
    EXPECT_EQ(recorder.calls, 0u) << "another drop's completion";
    EXPECT_EQ(list->GetPendingDrop(), 7u);
    list->OnDropCompleted(item->instanceID, 0, 7);
    EXPECT_EQ(recorder.calls, 1u);
    EXPECT_EQ(list->GetPendingDrop(), 0u);
    EXPECT_EQ(list->GetPendingSlot(), 0u);

    // A reset has to forget the pending drop, or a late completion with id 9 could still ask for a
    // move on behalf of a list that has been let go.
    list->SetPendingDrop(9, 2);
    list->Reset();
    EXPECT_EQ(list->GetPendingDrop(), 0u);
    EXPECT_EQ(list->GetContainer(), kInvalidEntityInstanceID);
}

TEST_F(ContainerSlots, theDropTestAcceptsItemsAndShortcutsOfTheThreeTypesOnly)
{
    ASSERT_NE(list, nullptr);
    struct Case {
        std::uint32_t type;
        InstanceID item;
        bool own;
        bool accepted;
    };
    // Type 2 needs an item id, while types 8 and 10 pass without one. Type 3 is refused even with
    // an item, and a kOwnDragValue of 1 turns down a type 8 drag that would otherwise pass.
    const Case cases[] = {{2, 0x0300000000000050ull, false, true}, {2, kInvalidEntityInstanceID, false, false},
                          {8, kInvalidEntityInstanceID, false, true}, {10, kInvalidEntityInstanceID, false, true},
                          {3, 0x0300000000000050ull, false, false},   {8, kInvalidEntityInstanceID, true, false}};
    for (const Case& c : cases) {
        UIElement* dragged = Dragged(c.type, c.item);
        if (c.own) dragged->SetIntProperty(ItemContainerList::kOwnDragValue, 1);
        EXPECT_EQ(list->AcceptsDrop(dragged), c.accepted) << "type " << c.type;
    }
    EXPECT_FALSE(list->AcceptsDrop(nullptr));
}

TEST_F(ContainerSlots, aBoundListFollowsItsContainersItemsAsTheyComeMoveAndGo)
{
    ASSERT_NE(list, nullptr);
    Fill(0, 3, 0);
    WorldEntity* bag = entities.Make(0x0300000000000100ull);
    WorldEntity* first = Item(0x0300000000000101ull, kKind | 1);
    // The item is inside the bag, with its place set, before the list is bound, so Bind itself has
    // to pick it up.
    ASSERT_TRUE(AttachChild(bag, first, 1, nullptr));
    list->Bind(bag->instanceID, kKind, false, 0);
    EXPECT_EQ(Slot(1)->GetItemId(), first->instanceID) << "what the container holds when bound";
    EXPECT_EQ(list->FindSlotOfItem(first->instanceID), Slot(1));
    // The list listens to these properties on the item itself, which is how the place changes
    // below reach it without a call on the list.
    for (PropertyID id : {ItemContainerList::kItemPlace, ItemContainerList::kItemOwner, ItemContainerList::kNewItemFlag})
        EXPECT_TRUE(EntityProperties::IsListening(first, list, id)) << std::hex << id;

    WorldEntity* second = Item(0x0300000000000102ull, kKind | 2);
    ASSERT_TRUE(AttachChild(bag, second, 1, nullptr));
    EXPECT_EQ(Slot(2)->GetItemId(), second->instanceID) << "an item that enters";
    // Nothing but the place property changes here; the bag keeps the same children. The list has
    // to empty slot 2 and fill slot 3 from the property change alone.
    gameuitest::GameUIEntityWorld::SetBits(second, ItemContainerList::kItemPlace, kKind | 3);
    EXPECT_TRUE(Slot(2)->IsEmpty()) << "the item moved on";
    EXPECT_EQ(Slot(3)->GetItemId(), second->instanceID);
    EXPECT_EQ(list->FindSlotOfItem(second->instanceID), Slot(3));
    // The slot number is still 3 and the item is still in the bag, but its kind no longer matches,
    // so it drops out of the view.
    gameuitest::GameUIEntityWorld::SetBits(second, ItemContainerList::kItemPlace, 0x20000000u | 3);
    EXPECT_TRUE(Slot(3)->IsEmpty()) << "a place of another kind";
    EXPECT_EQ(list->FindSlotOfItem(second->instanceID), nullptr);

    ASSERT_TRUE(DetachFromParent(first));
    EXPECT_TRUE(Slot(1)->IsEmpty()) << "an item that leaves";
    // Listening has to end when the item leaves; otherwise a later change of its place could still
    // reach a list that no longer shows it.
    for (PropertyID id : {ItemContainerList::kItemPlace, ItemContainerList::kItemOwner, ItemContainerList::kNewItemFlag})
        EXPECT_FALSE(EntityProperties::IsListening(first, list, id)) << "the leaving item is no longer watched";
    list->Reset();
    // The item's place is still kKind | 1, so it would turn up in slot 1 if the list were still
    // following the bag.
    ASSERT_TRUE(AttachChild(bag, first, 1, nullptr));
    EXPECT_TRUE(Slot(1)->IsEmpty()) << "after the reset the list hears nothing";
}

TEST_F(ContainerSlots, aBoundListTakesOnlyAcceptedDropsAndADropOnASlotMovesTheItemThere)
{
    ASSERT_NE(list, nullptr);
    Fill(0, 3, 0);
    ScriptCallRecorder recorder;
    auto* host = new FakeScriptHost;
    host->runtime = recorder.Runtime();
    player->DetachComponent(kGameComponentType);
    ASSERT_TRUE(player->AttachComponent(host));
    host->Release();
    WorldEntity* bag = entities.Make(0x0300000000000200ull);
    WorldEntity* item = Item(0x0300000000000201ull, kKind | 1);
    ASSERT_TRUE(AttachChild(bag, item, 1, nullptr));
    UIElement* dragged = Dragged(2, item->instanceID);
    // DropOn sends a drop message to the slot instead of calling HandleDrop, so this also covers
    // how the drop finds its way from the slot to the list.
    DropOn(list->GetItem(2), dragged);
    EXPECT_EQ(recorder.calls, 0u) << "an unbound list takes no drop";
    list->Bind(bag->instanceID, kKind, false, 0);
    EXPECT_TRUE(ItemContainerList::AcceptsDropOn(dragged, *list)) << "the bound list's drop test";
    EXPECT_FALSE(ItemContainerList::AcceptsDropOn(Dragged(3, item->instanceID), *list)) << "another type";
    EXPECT_FALSE(ItemContainerList::AcceptsDropOn(dragged, *Slot(1))) << "not a container list";

    // Showing the item asks the slot's own scripts; count the drops' calls only.
    const std::uint32_t before = recorder.calls;
    // The recorder notes the call without moving anything, so the item stays in slot 1 and each
    // drop below starts from the same state.
    DropOn(list->GetItem(2), dragged);
    ASSERT_EQ(recorder.calls, before + 1) << "the drop on slot 3 asks the move script";
    EXPECT_EQ(recorder.calledId, game_script_calls::kInvokeEntityScript_092E_000F);
    DropOn(list->GetItem(0), dragged);
    EXPECT_EQ(recorder.calls, before + 1) << "the item already lies in slot 1";
    // A drag out of one of the list's own slots that the list accepts is the list's own move.
    DropOn(list->GetItem(2), dragged, list);
    EXPECT_EQ(recorder.calls, before + 1) << "a drag from this list";
    // The source is an element inside the list rather than the list itself, and this has to count
    // as a drag from the list too.
    DropOn(list->GetItem(2), dragged, Slot(1));
    EXPECT_EQ(recorder.calls, before + 1) << "a drag from one of this list's own slots";
    // Target and item are those of the two ignored drops; the source outside the list makes the
    // difference.
    DropOn(list->GetItem(2), dragged, ui.Plain(0x6300, 0, 0, 4, 4));
    EXPECT_EQ(recorder.calls, before + 2) << "a drag from elsewhere moves the item";
}

TEST_F(ContainerSlots, withoutALayoutLastSlotTheContainersOwnCountClosesTheRange)
{
    ASSERT_NE(list, nullptr);
    WorldEntity* bag = entities.Make(0x0300000000000300ull);
    // The source is shared beyond this test, so the previous one is kept and put back in the last
    // line. No fatal assertion stands in between that could skip the restoring.
    const ContainerLastSlotSource previous =
        SetContainerLastSlotSource([](WorldEntity* container) { return container != nullptr ? 5 : -1; });
    list->SetIntProperty(ContainerSlotList::kFirstSlot, 1);
    // kLastSlot has not been set, so the range is closed by the 5 that the source reports for the
    // bag.
    list->UpdateRange(bag->instanceID, kKind, false, 0);
    EXPECT_EQ(list->GetLastSlot(), 5) << "the container's count";
    list->Reset();
    // No entity has this id. The last slot comes out as 0, not as the -1 that the source returns
    // for a null container.
    list->UpdateRange(0x0300000000000399ull, kKind, false, 0);
    EXPECT_EQ(list->GetLastSlot(), 0) << "no container entity";
    list->Reset();
    // The source would still answer 5 for the bag, so a result of 3 shows that the property comes
    // first.
    list->SetIntProperty(ContainerSlotList::kLastSlot, 3);
    list->UpdateRange(bag->instanceID, kKind, false, 0);
    EXPECT_EQ(list->GetLastSlot(), 3) << "the layout's last slot wins";
    SetContainerLastSlotSource(previous);
}

TEST_F(ContainerSlots, aPlacedObjectDroppedOnASlotMovesOnlyWithItsKindAndOwner)
{
    ASSERT_NE(list, nullptr);
    Fill(0, 3, 0);
    ScriptCallRecorder recorder;
    auto* host = new FakeScriptHost;
    host->runtime = recorder.Runtime();
    player->DetachComponent(kGameComponentType);
    ASSERT_TRUE(player->AttachComponent(host));
    host->Release();
    WorldEntity* object = Item(0x0300000000000110ull, kKind | 1);
    // Makes a type 10 drag that names its object through kPlacedObject instead of kDraggedItem. A
    // kind of 0 or an invalid owner leaves that property out, so a test can drop either one.
    auto placed = [&](std::uint32_t kind, InstanceID owner) {
        UIElement* dragged = Dragged(10, kInvalidEntityInstanceID);
        dragged->SetInstanceIDProperty(ContainerSlotList::kPlacedObject, object->instanceID);
        if (kind != 0) dragged->SetEnumProperty(ContainerSlotList::kPlacedKind, kind);
        if (owner != kInvalidEntityInstanceID) dragged->SetInstanceIDProperty(ContainerSlotList::kPlacedOwner, owner);
        return dragged;
    };
    list->HandleDrop(list->GetItem(2), placed(0, kPlayerId), false);
    list->HandleDrop(list->GetItem(2), placed(4, kInvalidEntityInstanceID), false);
    EXPECT_EQ(recorder.calls, 0u) << "no placement kind, or no owner";
    // With both kind and owner present the drop goes through, but by another script call than the
    // move used for ordinary items.
    list->HandleDrop(list->GetItem(2), placed(4, kPlayerId), false);
    EXPECT_EQ(recorder.calls, 1u);
    EXPECT_EQ(recorder.calledId, game_script_calls::kInvokeScript_0A02_0006) << "the bank takes its own object out";
    // Fatal on purpose: the next line reads the second pushed value, which must exist.
    ASSERT_GE(recorder.pushed.size(), 2u);
    // Index 2 is slot 3, so the script gets kKind | 3 and not the object's own place, kKind | 1.
    EXPECT_EQ(recorder.pushed[1].value, kKind | 3u) << "into the slot under the pointer, of this list's kind";

    // The bank container the object was shown from travels with it.
    constexpr InstanceID kBankContainer = 0x0300000000000777ull;
    UIElement* withContainer = placed(4, kPlayerId);
    withContainer->SetInstanceIDProperty(ContainerSlotList::kPlacedContainer, kBankContainer);
    // Slot 1 is what the object's own place already says, yet the call still goes out: that match
    // does not hold back a placed object here.
    list->HandleDrop(list->GetItem(0), withContainer, false);
    EXPECT_EQ(recorder.calls, 2u);
    bool containerPushed = false;
    // Recorded values are compared as 32 bits, so the container is looked for by the low half of
    // its id, 0x777. The search runs over all pushed values and assumes no position.
    for (const auto& value : recorder.pushed)
        containerPushed = containerPushed || value.value == static_cast<std::uint32_t>(kBankContainer & 0xFFFFFFFFu);
    EXPECT_TRUE(containerPushed);
    EXPECT_EQ(recorder.pushed[1].value, kKind | 1u);
}

TEST_F(ContainerSlots, theSourceListLooksValuesUpByTheSlotNumberOfAnId)
{
    auto* source = dynamic_cast<ItemSourceList*>(
        ui.World().Build(uitest::MakeDesc(0x6300, ItemSourceList::kClassId, 0, 0, 200, 40)));
    ASSERT_NE(source, nullptr);
    source->SetValue(5, 77);
    // The top four bits of an id do not count: 0x10000005 and 0xF0000005 both come down to slot 5.
    // 0x10000000 comes down to 0, for which nothing is stored.
    struct Case {
        std::uint32_t id, value;
        bool held;
    } cases[] = {{0x00000005u, 77, true}, {0x10000005u, 77, true}, {0xF0000005u, 77, true},
                 {0x10000000u, 0, false}, {0x00000006u, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(source->LookupValue(c.id), c.value) << std::hex << c.id;
        // LookupValue returns 0 for a missing entry, so HasValue is what tells a missing entry
        // from a stored zero.
        EXPECT_EQ(source->HasValue(c.id), c.held) << std::hex << c.id;
    }
    EXPECT_EQ(source->GetItemIdAtPointer(), 0u) << "nothing under the pointer";
}

TEST_F(ContainerSlots, theItemOrderFollowsKeySlotsInListOrderAsTheyJoinAndLeave)
{
    auto* source = dynamic_cast<ItemSourceList*>(
        ui.World().Build(uitest::MakeDesc(0x6301, ItemSourceList::kClassId, 0, 0, 200, 40)));
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->GetItemOrder().empty());
    UIElement* slots[3] = {};
    // The keys are out of order on purpose: list order gives 7, 3, 9, while an order by key would
    // give 3, 7, 9.
    const std::uint32_t keys[3] = {7, 3, 9};
    for (int i = 0; i < 3; ++i) {
        slots[i] = ui.World().Build(uitest::MakeDesc(0x6400 + static_cast<UIElementID>(i), ItemSlotElement::kClassId,
                                                     0, 0, 32, 32));
        ASSERT_NE(slots[i], nullptr);
        source->AdoptKeySlot(keys[i], slots[i]);
    }
    source->AdoptKeySlot(4, nullptr);
    EXPECT_EQ(source->GetItemOrder(), (std::vector<std::uint32_t>{7, 3, 9}))
        << "list order, not key order; a null slot is not kept";
    // Takes the slot and its key out without destroying the element, which is adopted again below.
    source->RemoveItem(slots[1]);
    EXPECT_EQ(source->GetItemOrder(), (std::vector<std::uint32_t>{7, 9}));
    EXPECT_EQ(source->FindKeySlot(3), nullptr);
    // A slot that comes back joins at the end and does not return to its old position, so the
    // order becomes 7, 9, 3.
    source->AdoptKeySlot(3, slots[1]);
    EXPECT_EQ(source->GetItemOrder(), (std::vector<std::uint32_t>{7, 9, 3}));
    // A sorted list reports its new order: here the slots by their element ids, 7 9 3 back to 7 3 9.
    source->SortItems([](const UIElement* a, const UIElement* b) { return a->GetElementID() < b->GetElementID(); });
    EXPECT_EQ(source->GetItemOrder(), (std::vector<std::uint32_t>{7, 3, 9}));
    // A plain item without a key is no part of the order.
    source->AppendItem(ui.Plain(0x6410, 0, 0, 4, 4));
    EXPECT_EQ(source->GetItemOrder().size(), 3u);
    // The slots array points at destroyed elements from here on, so the checks below ask by key
    // and do not touch it.
    source->ClearItems();
    EXPECT_TRUE(source->GetItemOrder().empty()) << "a cleared list keeps no keys";
    EXPECT_EQ(source->FindKeySlot(7), nullptr) << "nor names a destroyed slot";
}

} // namespace container_slot_list_test
