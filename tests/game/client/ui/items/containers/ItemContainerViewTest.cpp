/*
 * Binds ItemContainerView to a bag entity and a host element, then changes items, drops proxies,
 * selects tabs and destroys the host to see how the view follows. Item changes reach the view
 * through the bag's hierarchy and writes of kSlotPlace; the tests read the result from the slot
 * elements. Drops go the other way and end in a RequestMove, which the fake services record
 * without moving anything. With Shift held, a numbered quantity prompt comes in between, and its
 * answer arrives as a notice. The fixture must install the fake services and dialogs before Bind,
 * which already uses them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/containers/ItemContainerView.h"
#include "game/client/ui/items/containers/QuantityDialogs.h"
#include "support/gameui/GameUITestKit.h"

namespace itemcontainerview_test {

using View = ItemContainerView;
// The kind fills the high bits of a slot place and the low bits hold a slot number counted from 1,
// so kViewBagKind | 3 is 0x10000003, the third slot.
constexpr std::uint32_t kViewBagKind = 0x10000000u;
constexpr InstanceID kViewBag = 0x0300000000000100ull;
constexpr UIElementID kHostId = 0x6A00, kListId = 0x6A01, kTabsId = 0x6A02, kButtonA = 0x6A10, kButtonB = 0x6A11,
                      kPageA = 0x6A20, kPageB = 0x6A21, kSlotHostId = 0x6A30;
// Identifies the struct that wraps one tab's button and page inside the tabs array.
constexpr PropertyID kTabEntry = 0x6A0001;

class ContainerNoticeSource final : public GlobalNoticeSource {};

// The slot count, show answers, Shift, the slot layout and every move asked for.
class FakeContainerServices final : public ItemContainerServices {
public:
    // Gives the same answer for any container and kind, so the number of slots depends on the test
    // alone.
    std::uint32_t SlotCount(WorldEntity*, std::uint32_t) override { return slots; }
    std::uint32_t ShowAnswer(WorldEntity*, WorldEntity* item) override
    {
        const auto found = answers.find(item->instanceID);
        // Items without an entry get 0, which the tests use as the answer that lets a slot show.
        return found != answers.end() ? found->second : 0;
    }
    bool IsShiftHeld() override { return shift; }
    bool IsGameObject(WorldEntity*) override { return true; }
    UIElement* CreateSlot(std::uint32_t layout, UIElementID id) override
    {
        // Recorded before building, so a test can check the requested layout even if no element
        // results.
        created.emplace_back(layout, id);
        return build ? build(id) : nullptr;
    }
    void RequestMove(InstanceID container, std::uint32_t kind, InstanceID item, std::uint32_t slot,
                     std::uint32_t extra) override
    {
        // The request is only noted and the item stays where it is. A slot that was the target of
        // one drop is therefore still empty for the next.
        moves.push_back({container, kind, item, slot, extra});
    }

    struct Move {
        InstanceID container;
        std::uint32_t kind;
        InstanceID item;
        std::uint32_t slot, extra;
        // Lets a test compare all five fields of a move in one expectation.
        bool operator==(const Move&) const = default;
    };
    // Four slots divide evenly over the two tabs of AddTabs: 1 and 2, then 3 and 4.
    std::uint32_t slots = 4;
    std::map<InstanceID, std::uint32_t> answers;
    bool shift = false;
    std::function<UIElement*(UIElementID)> build;
    std::vector<std::pair<std::uint32_t, UIElementID>> created;
    std::vector<Move> moves;
};

// A split prompt that opens for every item but the single ones, numbering its requests.
class FakeQuantityDialogs final : public QuantityDialogs {
public:
    bool PromptStackSplit(InstanceID item, std::uint32_t& requestId) override
    {
        asked.push_back(item);
        // Refusing leaves requestId and the counter alone, so a refused item uses up no number.
        // Accepted ones get 41, 42 and so on, as the counter is raised before it is handed out.
        if (item == single) return false;
        requestId = ++next;
        return true;
    }
    // The invalid id matches no real item, so by default a prompt opens for all of them.
    InstanceID single = kInvalidEntityInstanceID;
    std::uint32_t next = 40;
    std::vector<InstanceID> asked;
};

// Hears the withdrawals of quantity prompts.
class HeardWithdrawals final : public ECM_Game15 {
public:
    HeardWithdrawals() { ECM_Game15::Subscribe(ECM_Game15::kId_100000B3, this); }
    // Must name the same id as the constructor, or the source would keep a pointer to a dead
    // listener.
    ~HeardWithdrawals() override { ECM_Game15::Unsubscribe(ECM_Game15::kId_100000B3, this); }
    void RecvNotice_100000B3(NoticeObject* request) override
    {
        // A notice without a request shows up as 0xFFFFFFFF, which cannot pass for 41 or 42 in a
        // comparison.
        heard.push_back(request != nullptr ? *static_cast<const std::uint32_t*>(request) : 0xFFFFFFFFu);
    }
    std::vector<std::uint32_t> heard;
};

class ItemListenerLog final : public ItemContainerItemListener {
public:
    void OnContainerItemAdded(WorldEntity*, WorldEntity* item) override { lines.push_back("added " + Id(item)); }
    void OnContainerItemRemoved(WorldEntity*, WorldEntity* item) override { lines.push_back("removed " + Id(item)); }
    // Keeps the low 12 bits in decimal, so 0x0300000000000007 reads "7". Items that agree in those
    // bits would look the same in the log.
    static std::string Id(WorldEntity* item) { return std::to_string(item->instanceID & 0xFFF); }
    std::vector<std::string> lines;
};

class ItemContainerViews : public ::testing::Test {
protected:
    ItemContainerViews()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {View::kSlotPlace, PropertyType::Bitfield32},   {View::kItemOwner, PropertyType::InstanceID},
            {View::kSlotIds, PropertyType::Array},          {View::kSlotStyle, PropertyType::Enum},
            {View::kSlotLabel, PropertyType::StringInfo},   {View::kTabs, PropertyType::Array},
            {View::kTabButton, PropertyType::Enum},         {View::kTabPage, PropertyType::Enum},
            {View::kSelected, PropertyType::Bool},          {View::kShortcutType, PropertyType::Enum},
            {View::kOwnDrag, PropertyType::Int},            {View::kDraggedItem, PropertyType::InstanceID},
            {kTabEntry, PropertyType::Struct}};
        // Property writes and Bind rely on these ids having a type, so they are defined before the
        // host and the bag are made.
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // Lets the element world build game classes such as ItemSlotElement from their class ids.
        RegisterGameUIFactories(&ui.World().Manager());
        entities.Factory().types.push_back(9);
        entities.Factory().realHierarchy = true;
        // The function is held by a member of the fixture it captures, so it lives no longer than
        // what it points to. It passes the id on, so slots keep the ids the view asked for.
        services.build = [this](UIElementID id) {
            return ui.World().Build(uitest::MakeDesc(id, ItemSlotElement::kClassId, 0, 0, 32, 32));
        };
        previous = SetItemContainerServices(&services);
        previousDialogs = SetQuantityDialogs(&dialogs);
        host = ui.Plain(kHostId, 0, 0, 400, 200);
        bag = entities.Make(kViewBag);
    }
    ~ItemContainerViews() override
    {
        // Both settings go back before the fake members are destroyed. The views are locals of the
        // test bodies and are gone by then.
        SetQuantityDialogs(previousDialogs);
        SetItemContainerServices(previous);
    }

    UIElement_ListBox* AddList(std::uint32_t style, UIElementID id = kListId)
    {
        // The 7 is the class id the element is built from; the cast holds only as long as that
        // class is a UIElement_ListBox.
        auto* list = static_cast<UIElement_ListBox*>(ui.World().Build(uitest::MakeDesc(id, 7, 0, 0, 200, 100), host));
        // The style must be set before Bind, which picks the slot element to create from it.
        list->SetEnumProperty(View::kSlotStyle, style);
        return list;
    }
    // Two tabs, each a button and a page under the host.
    void AddTabs(bool withButtons = true)
    {
        UIElement* tabs = ui.Plain(kTabsId, 0, 0, 4, 4, host);
        PropertyValue entries(View::kTabs);
        const std::pair<UIElementID, UIElementID> pairs[] = {{kButtonA, kPageA}, {kButtonB, kPageB}};
        for (const auto& [button, page] : pairs) {
            // Without buttons the entries below still name them, so the view meets ids that no
            // element has.
            if (withButtons) ui.Plain(button, 0, 0, 4, 4, host);
            ui.Plain(page, 0, 0, 4, 4, host);
            PropertyValue entry(kTabEntry);
            PropertyValue b(View::kTabButton), p(View::kTabPage);
            b.SetEnum(button);
            p.SetEnum(page);
            // Button and page go in as members of one struct. The finished array reads {button A,
            // page A}, {button B, page B}, and the position of an entry is the index of its tab.
            entry.MakePayloadUnique()->SetMember(View::kTabButton, b);
            entry.MakePayloadUnique()->SetMember(View::kTabPage, p);
            entries.Append(entry);
        }
        tabs->SetProperty(entries);
    }
    WorldEntity* Item(InstanceID low, std::uint32_t place, bool inBag = true)
    {
        WorldEntity* item = entities.Make(0x0300000000000000ull | low);
        // The place is written before the item is attached, so a bound view can place it as soon
        // as it arrives.
        gameuitest::GameUIEntityWorld::SetBits(item, View::kSlotPlace, place);
        // With inBag false the item exists outside the bag, which leaves its slot number free in
        // the view.
        if (inBag) {
            EXPECT_TRUE(AttachChild(bag, item, 1, nullptr));
        }
        return item;
    }
    UIElement* Dragged(std::uint32_t type, InstanceID item)
    {
        // The counter is raised first, so proxies get 0x6B01, 0x6B02 and so on, and no two in a
        // test share an id.
        UIElement* dragged = ui.Plain(0x6B00 + ++draggedCount, 0, 0, 4, 4);
        dragged->SetEnumProperty(View::kShortcutType, type);
        // For the invalid id the property is left out altogether instead of being written with an
        // invalid value.
        if (item != kInvalidEntityInstanceID) dragged->SetInstanceIDProperty(View::kDraggedItem, item);
        return dragged;
    }
    ItemSlotElement* ListSlot(UIElement_ListBox* list, std::int32_t i)
    {
        // The index counts from 0 while places count from 1: slot 3 is ListSlot(list, 2).
        return static_cast<ItemSlotElement*>(list->GetItem(i)->IsA(ItemSlotElement::kClassId));
    }

    // Members are destroyed in reverse order, so the notice source outlives the element and entity
    // worlds below it.
    ContainerNoticeSource global;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    FakeContainerServices services;
    FakeQuantityDialogs dialogs;
    ItemContainerServices* previous = nullptr;
    QuantityDialogs* previousDialogs = nullptr;
    UIElement* host = nullptr;
    WorldEntity* bag = nullptr;
    UIElementID draggedCount = 0;
};

} // namespace itemcontainerview_test

using namespace itemcontainerview_test;

TEST_F(ItemContainerViews, aListGetsOneSlotPerContainerSlotOfItsStyleAndShowsWhatTheBagHolds)
{
    UIElement_ListBox* list = AddList(2);
    // Of the four items just this one has both the right kind and a number from 1 to 4, and it
    // lands at index 2.
    Item(1, kViewBagKind | 3);
    Item(2, 3);                        // no kind: never placed
    Item(3, 0x20000000u | 1);          // another kind
    Item(4, kViewBagKind | 9);             // beyond the slots
    View view;
    ASSERT_TRUE(view.Bind(kViewBag, kViewBagKind, host, kListId, 0, 0));
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(services.created.front(), std::make_pair(View::kSlotLayout, View::kStyle2Slot));
    EXPECT_EQ(view.GetWatchedCount(), 4u) << "every game object of the bag is watched";
    std::vector<InstanceID> ids;
    // Gives one entry per slot, with the invalid id for an empty one, so an index here is a slot
    // position. CollectItemIds below leaves the empty ones out, so its indexes say nothing about
    // slots.
    view.CollectSlotItemIds(ids);
    EXPECT_EQ(ids, (std::vector<InstanceID>{kInvalidEntityInstanceID, kInvalidEntityInstanceID,
                                            0x0300000000000001ull, kInvalidEntityInstanceID}));
    ids.clear();
    view.CollectItemIds(ids);
    EXPECT_EQ(ids, std::vector<InstanceID>{0x0300000000000001ull});
    EXPECT_EQ(view.GetTabCount(), 1u) << "without tabs one page holds every slot";
    EXPECT_EQ(view.GetSlotsPerTab(), 4u);
}

TEST_F(ItemContainerViews, stylesOutsideOneToThreeMakeNoSlotsAndAMissingContainerFailsTheBind)
{
    UIElementID id = 0x6C00;
    // 0 and 4 lie just outside the accepted range on either side. A new list id is used in each
    // round because the earlier list stays under the same host.
    for (std::uint32_t style : {0u, 4u}) {
        UIElement_ListBox* list = AddList(style, ++id);
        View view;
        EXPECT_TRUE(view.Bind(kViewBag, kViewBagKind, host, id, 0, 0));
        EXPECT_EQ(list->GetItemCount(), 0) << "style " << style;
    }
    // A valid style again, so the failures below come from the container id and the null host
    // alone.
    AddList(1, ++id);
    View view;
    EXPECT_FALSE(view.Bind(0x0300000000000999ull, kViewBagKind, host, id, 0, 0));
    EXPECT_FALSE(view.Bind(kViewBag, kViewBagKind, nullptr, id, 0, 0));
}

TEST_F(ItemContainerViews, hidingViewKindsShowOnlyPlacedSlotsTheContainerLetsShow)
{
    UIElementID listId = 0x6C00;
    InstanceID low = 0x10;
    for (std::uint32_t kind : {0u, 1u, 2u, 5u, 6u}) {
        UIElement_ListBox* list = AddList(1, ++listId);
        WorldEntity* shown = Item(++low, kViewBagKind | 1);
        WorldEntity* refused = Item(++low, kViewBagKind | 2);
        WorldEntity* refusedB = Item(++low, kViewBagKind | 3);
        // Two different answers refuse; the item in slot 1 has no entry and gets 0.
        services.answers[refused->instanceID] = View::kNotShownA;
        services.answers[refusedB->instanceID] = View::kNotShownB;
        View view;
        ASSERT_TRUE(view.Bind(kViewBag, kViewBagKind, host, listId, 0, kind));
        // Kinds 1, 2 and 6 hide empty slots and those refused by either answer, while 0 and 5
        // leave all four visible.
        const bool hides = kind == 1 || kind == 2 || kind == 6;
        EXPECT_TRUE(ListSlot(list, 0)->IsVisible()) << kind;
        EXPECT_EQ(ListSlot(list, 1)->GetItemId(), refused->instanceID) << "placed even when not shown";
        EXPECT_EQ(ListSlot(list, 1)->IsVisible(), !hides) << kind;
        EXPECT_EQ(ListSlot(list, 2)->IsVisible(), !hides) << kind;
        EXPECT_EQ(ListSlot(list, 3)->IsVisible(), !hides) << "an empty slot, kind " << kind;
        // Emptying slot 1 must work out its visibility anew: it was visible while filled and is
        // now hidden under kinds 1, 2 and 6.
        ASSERT_TRUE(DetachFromParent(shown));
        EXPECT_TRUE(ListSlot(list, 0)->IsEmpty());
        EXPECT_EQ(ListSlot(list, 0)->IsVisible(), !hides) << kind;
        view.Unbind();
        EXPECT_EQ(list->GetItemCount(), 0) << "unbinding empties the list";
        // The next round must start with a bag that holds its own three items; leftovers would
        // compete for the same slots.
        DetachFromParent(refused);
        DetachFromParent(refusedB);
    }
}

TEST_F(ItemContainerViews, itemListenersHearItemsComeMoveAwayAndGo)
{
    UIElement_ListBox* list = AddList(1);
    View view;
    ItemListenerLog log;
    ASSERT_TRUE(view.Bind(kViewBag, kViewBagKind, host, kListId, 0, 0));
    view.AddItemListener(&log);
    // Added a second time on purpose: a doubled entry would make the lines below appear twice.
    view.AddItemListener(&log);
    // Made after Bind and AddItemListener, so the log hears it arrive.
    WorldEntity* item = Item(7, kViewBagKind | 1);
    EXPECT_EQ(ListSlot(list, 0)->GetItemId(), item->instanceID);
    gameuitest::GameUIEntityWorld::SetBits(item, View::kSlotPlace, kViewBagKind | 2);
    EXPECT_TRUE(ListSlot(list, 0)->IsEmpty());
    EXPECT_EQ(ListSlot(list, 1)->GetItemId(), item->instanceID);
    // Another kind in the high bits takes the item out of the view although it is still in the
    // bag, so the listener hears a removal. The slot number 2 does not matter then.
    gameuitest::GameUIEntityWorld::SetBits(item, View::kSlotPlace, 0x40000000u | 2);
    EXPECT_TRUE(ListSlot(list, 1)->IsEmpty());
    // Back into the view at slot 4, index 3, which counts as a new arrival. Detaching then gives
    // the last removal.
    gameuitest::GameUIEntityWorld::SetBits(item, View::kSlotPlace, kViewBagKind | 4);
    ASSERT_TRUE(DetachFromParent(item));
    EXPECT_TRUE(ListSlot(list, 3)->IsEmpty());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"added 7", "removed 7", "added 7", "removed 7"}))
        << "told once each time; a move within the view tells nothing";
    EXPECT_EQ(view.GetWatchedCount(), 0u);
}

TEST_F(ItemContainerViews, onlyItemShortcutsThatAreNotTheViewsOwnDragAreAccepted)
{
    UIElement* own = Dragged(2, 5);
    // The value is 0 on purpose: having the property is enough to mark the drag as the view's own,
    // even with 0 in it.
    own->SetIntProperty(View::kOwnDrag, 0);
    // Type 2 is accepted with or without an item; a missing item is left for HandleDrop to ignore.
    // Types 3 and 8 and an element without a shortcut type are refused.
    const std::tuple<UIElement*, bool> cases[] = {
        {Dragged(2, 5), true}, {Dragged(2, kInvalidEntityInstanceID), true}, {Dragged(3, 5), false},
        {Dragged(8, 5), false}, {own, false}, {ui.Plain(0x6BF0, 0, 0, 1, 1), false}};
    for (const auto& [dragged, accepted] : cases)
        EXPECT_EQ(View::AcceptsDrag(dragged, *host), accepted) << dragged->GetElementID();
    EXPECT_FALSE(View::AcceptsDrag(nullptr, *host));
}

TEST_F(ItemContainerViews, dropsOnSlotsOfAHostListMoveToTheSlotTheTargetNames)
{
    UIElement* slotHost = ui.Plain(kSlotHostId, 0, 0, 100, 40, host);
    PropertyValue ids(View::kSlotIds);
    // 0x6A39 names no element, so of three ids two slots remain.
    for (UIElementID id : {0x6A31u, 0x6A32u, 0x6A39u}) {
        // kSlotStyle serves here because it is defined as an enum, the type the entries are
        // written with.
        PropertyValue word(View::kSlotStyle);
        word.SetEnum(id);
        ids.Append(word);
    }
    slotHost->SetProperty(ids);
    for (std::uint32_t n : {1u, 2u}) {
        UIElement* slot = ui.World().Build(uitest::MakeDesc(0x6A30 + n, ItemSlotElement::kClassId, 0, 0, 32, 32), slotHost);
        // These slots carry their own places, 1 and 2, which both placing and dropping go by.
        slot->SetBitfieldProperty(View::kSlotPlace, kViewBagKind | n);
    }
    WorldEntity* item = Item(5, kViewBagKind | 2);
    View view;
    ASSERT_TRUE(view.Bind(kViewBag, kViewBagKind, host, kSlotHostId, 0, 0));
    // The host of these slots is a plain element, so there is no list box to return.
    EXPECT_EQ(view.GetSlotList(), nullptr);
    ASSERT_EQ(view.GetSlotCount(), 2u) << "only the ids naming item slots";
    auto* second = static_cast<ItemSlotElement*>(slotHost->FindDescendant(0x6A32));
    EXPECT_EQ(second->GetItemId(), item->instanceID) << "placed by the slot's own number";

    UIElement* first = slotHost->FindDescendant(0x6A31);
    // The target is slot 1 while the item sits in slot 2, so the request must take its number from
    // the target. The three calls after it lack one thing each that a move needs.
    view.HandleDrop(0x6A31, first, Dragged(2, item->instanceID));
    view.HandleDrop(0x6A31, first, Dragged(2, kInvalidEntityInstanceID));
    view.HandleDrop(0x6A31, first, nullptr);
    view.HandleDrop(0x6BFF, first, Dragged(2, item->instanceID));
    ASSERT_EQ(services.moves.size(), 1u) << "an invalid item, no payload or a stranger receiver move nothing";
    EXPECT_EQ(services.moves[0], (FakeContainerServices::Move{kViewBag, kViewBagKind, item->instanceID, 1, 0}));
    // Shift is not held, so the move went out at once and nothing is left pending.
    EXPECT_EQ(view.GetPendingSlot(), 0u);

    // A drop as the input router delivers it: its drop record (the dragged proxy) in a drop
    // message to the slot under the pointer.
    UIDropRecord record{Dragged(2, item->instanceID), nullptr, first, false};
    // The message carries the address of a record on this stack frame as an integer, so the record
    // must live until SendMessage returns.
    first->SendMessage(uimsg::kDrop, reinterpret_cast<std::uintptr_t>(&record), 0);
    ASSERT_EQ(services.moves.size(), 2u) << "the dropped proxy's item moves";
    EXPECT_EQ(services.moves[1], (FakeContainerServices::Move{kViewBag, kViewBagKind, item->instanceID, 1, 0}));
}

TEST_F(ItemContainerViews, aShiftDropWaitsForItsQuantityUnlessNoPromptOpensAndUnbindWithdrawsIt)
{
    UIElement_ListBox* list = AddList(1);
    AddTabs();
    WorldEntity* stack = Item(1, kViewBagKind | 1);
    // Kept out of the bag, so slot 2 stays empty and the first tab still has room for the last
    // drop.
    WorldEntity* single = Item(2, kViewBagKind | 2, false);
    dialogs.single = single->instanceID;
    HeardWithdrawals withdrawals;
    View view;
    ASSERT_TRUE(view.Bind(kViewBag, kViewBagKind, host, kListId, kTabsId, 0));
    ASSERT_EQ(list->GetItemCount(), 4);
    services.shift = true;

    // A single item opens no prompt: it moves at once with 0.
    view.HandleDrop(0, host->FindDescendant(kButtonB), Dragged(2, single->instanceID));
    ASSERT_EQ(services.moves.size(), 1u);
    EXPECT_EQ(services.moves[0].slot, 3u) << "the first empty slot of the second tab";
    EXPECT_EQ(services.moves[0].extra, 0u);

    // A page takes drops like its button. Slot 3 is still the first empty one, as the fake did not
    // move the single item. The refused prompt used no number, so this request is 41.
    view.HandleDrop(0, host->FindDescendant(kPageB), Dragged(2, stack->instanceID));
    EXPECT_EQ(services.moves.size(), 1u) << "waits for the quantity";
    EXPECT_EQ(view.GetRequestId(), 41u);
    EXPECT_EQ(view.GetPendingSlot(), 3u);
    ECM_Game15::SendNotice_100001F2(99, stack->instanceID, 5);
    EXPECT_EQ(services.moves.size(), 1u) << "another request's answer";
    // The request number matches the pending one, so the stored slot 3 is used together with the
    // quantity 5 from the notice.
    ECM_Game15::SendNotice_100001F2(41, stack->instanceID, 5);
    ASSERT_EQ(services.moves.size(), 2u);
    EXPECT_EQ(services.moves[1], (FakeContainerServices::Move{kViewBag, kViewBagKind, stack->instanceID, 3, 5}));

    view.HandleDrop(0, host->FindDescendant(kButtonA), Dragged(2, stack->instanceID));
    EXPECT_EQ(view.GetRequestId(), 42u);
    view.Unbind();
    // Just 42 is withdrawn: 41 was answered and no longer waits.
    EXPECT_EQ(withdrawals.heard, std::vector<std::uint32_t>{42u});
    EXPECT_EQ(view.GetRequestId(), 0u);
    ECM_Game15::SendNotice_100001F2(42, stack->instanceID, 5);
    EXPECT_EQ(services.moves.size(), 2u) << "an unbound view moves nothing";
}

TEST_F(ItemContainerViews, aDropOnAFullTabMovesNothingAndTheTabShowsItsPageInstead)
{
    UIElement_ListBox* list = AddList(1);
    AddTabs();
    Item(1, kViewBagKind | 1);
    View view;
    ASSERT_TRUE(view.Bind(kViewBag, kViewBagKind, host, kListId, kTabsId, 0));
    EXPECT_EQ(view.GetTabCount(), 2u);
    EXPECT_EQ(view.GetSlotsPerTab(), 2u);
    EXPECT_TRUE(host->FindDescendant(kButtonA)->IsVisible());
    // Takes the last empty slot of the first tab, so its button gives way to its page. The swap
    // must follow from the item arriving, as the test makes no call on the view.
    WorldEntity* second = Item(2, kViewBagKind | 2);
    EXPECT_FALSE(host->FindDescendant(kButtonA)->IsVisible()) << "tab 1 is full";
    EXPECT_TRUE(host->FindDescendant(kPageA)->IsVisible());
    // 0 means no empty slot, which cannot be mistaken for a slot because numbers start at 1. Tab 7
    // does not exist, so the whole list is searched and gives 3 again.
    EXPECT_EQ(view.FirstEmptySlotOfTab(0), 0u);
    EXPECT_EQ(view.FirstEmptySlotOfTab(1), 3u);
    EXPECT_EQ(view.FirstEmptySlotOfTab(7), 3u) << "past the tabs the whole list";
    // The search of this tab finds 0, and the drop must end there instead of asking for a move to
    // slot 0.
    view.HandleDrop(0, host->FindDescendant(kPageA), Dragged(2, second->instanceID));
    EXPECT_TRUE(services.moves.empty());
    EXPECT_EQ(list->GetItemCount(), 4);
}

TEST_F(ItemContainerViews, selectingTabsMovesTheSelectionAndTheCurrentTabDoesNothing)
{
    AddList(1);
    AddTabs();
    View view;
    ASSERT_TRUE(view.Bind(kViewBag, kViewBagKind, host, kListId, kTabsId, 0));
    UIElement* a = host->FindDescendant(kButtonA);
    UIElement* b = host->FindDescendant(kButtonB);
    // Bind has selected the first tab by itself.
    EXPECT_TRUE(a->IsPropertyTrue(View::kSelected));
    EXPECT_FALSE(b->IsPropertyTrue(View::kSelected));
    EXPECT_FALSE(host->FindDescendant(kPageA)->IsVisible()) << "pages start hidden";
    view.SelectTab(a);
    EXPECT_TRUE(a->IsPropertyTrue(View::kSelected));
    EXPECT_EQ(view.GetCurrentTab(), 0u);
    UIMessage select;
    // A message of type 53 with a tab button as its target has the same effect as calling
    // SelectTab with that button.
    select.type = 53;
    select.target = b;
    view.HandleMessage(select);
    EXPECT_EQ(view.GetCurrentTab(), 1u);
    EXPECT_FALSE(a->IsPropertyTrue(View::kSelected));
    EXPECT_TRUE(b->IsPropertyTrue(View::kSelected));
    view.SelectTab(host);
    EXPECT_EQ(view.GetCurrentTab(), 1u) << "not a tab";
}

TEST_F(ItemContainerViews, tabsWithoutButtonsCountZeroAndNeitherDivideNorIndexPastTheirArrays)
{
    UIElement_ListBox* list = AddList(1);
    AddTabs(false);
    Item(1, kViewBagKind | 1);
    View view;
    ASSERT_TRUE(view.Bind(kViewBag, kViewBagKind, host, kListId, kTabsId, 0));
    // The count goes by the buttons found, so it is 0 although two entries and two pages exist.
    // Slots per tab must then be 0 without dividing 4 by 0.
    EXPECT_EQ(view.GetTabCount(), 0u);
    EXPECT_EQ(view.GetSlotsPerTab(), 0u);
    // Slot 1 is taken, so the search over the whole list gives 2.
    EXPECT_EQ(view.FirstEmptySlotOfTab(0), 2u) << "no tab range: the whole list";
    // The pages alone stand for the tabs: selecting one reaches no button and scrolls nothing.
    view.SelectTab(host->FindDescendant(kPageB));
    EXPECT_EQ(view.GetCurrentTab(), 1u);
    view.SelectTab(host->FindDescendant(kPageA));
    EXPECT_EQ(view.GetCurrentTab(), 0u);
    services.shift = false;
    // The id is that of the item already in slot 1. With no tab range the drop on the second page
    // falls back to the same search and asks for slot 2, not 3.
    view.HandleDrop(0, host->FindDescendant(kPageB), Dragged(2, 0x0300000000000001ull));
    ASSERT_EQ(services.moves.size(), 1u);
    EXPECT_EQ(services.moves[0].slot, 2u);
    EXPECT_EQ(list->GetItemCount(), 4);
}

TEST_F(ItemContainerViews, aHostDestroyedFirstLeavesTheViewHarmless)
{
    UIElement_ListBox* list = AddList(1);
    AddTabs();
    WorldEntity* item = Item(1, kViewBagKind | 1);
    // On the heap, so the test can end the view at a chosen point after its host.
    auto view = std::make_unique<View>();
    ASSERT_TRUE(view->Bind(kViewBag, kViewBagKind, host, kListId, kTabsId, 0));
    EXPECT_NE(list, nullptr);
    // Takes the list and the other children along, so an element pointer the view had kept would
    // now dangle. GetSlotList returning null shows that it noticed.
    delete host;
    host = nullptr;
    EXPECT_EQ(view->GetSlotList(), nullptr);
    // The bag and the item still exist, so their changes can still reach the view, which must take
    // them without touching the lost slots.
    gameuitest::GameUIEntityWorld::SetBits(item, View::kSlotPlace, kViewBagKind | 2);
    ASSERT_TRUE(DetachFromParent(item));
    // The proxy is not a child of the host, so it is still a real element with a valid item; the
    // drop must end without a request all the same.
    view->HandleDrop(kListId, nullptr, Dragged(2, item->instanceID));
    EXPECT_TRUE(services.moves.empty());
    // Destroyed while the fixture's services and entities exist, so its cleanup runs with no
    // elements left to clean.
    view.reset();
}
