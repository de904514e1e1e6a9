// The bag-window owner: opening and closing, merged and separate views, slot moves that would
// empty bag 1, growth of the inventory and the sort over all bags.

#include "game/client/state/InventoryUIManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/cinputmap/ActionEvent.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"

#include "core/container/Buffer.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace inventory_ui_test {

// Drives a bag manager through fakes, then checks the slot lists and flags it left on the bags and
// the calls the host recorded. The fixture adds three bags with ids 1 to 3, so index 0 here is the
// bag that the messages call bag 1. Tests act by calling the manager directly or by sending ECM
// notices that reach the same manager. Open and separate are read through static calls, as is the
// installed instance, so the tests that create the program's own manager first require that no
// instance is left.
class InventoryGlobalSource final : public GlobalNoticeSource {};

// Item 0 with data id 0 is an empty slot, which is what a bag makes for a new slot number. The
// sort tests build filled slots by hand.
struct FakeInventorySlot final : InventorySlot {
    FakeInventorySlot(std::uint32_t number, InstanceID item, std::uint32_t did, std::string name)
        : number(number), item(item), did(did), name(std::move(name))
    {
    }
    std::uint32_t SlotNumber() const override { return number; }
    InstanceID Item() const override { return item; }
    std::uint32_t ItemDataID() const override { return did; }
    std::string ItemName() const override { return name; }
    std::uint32_t number;
    InstanceID item;
    std::uint32_t did;
    std::string name;
};

// A bag holds slot elements; elements made for new slot numbers are owned by the bag.
struct FakeInventoryBag final : InventoryBag {
    explicit FakeInventoryBag(std::uint32_t id) : id(id) {}
    std::uint32_t SlotCount() const override { return static_cast<std::uint32_t>(slots.size()); }
    std::uint32_t PageSize() const override { return pageSize; }
    bool IsVisible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    void SetChildState(std::int32_t s) override { state = s; }
    void ShowAsOwnWindow(bool own) override { ownWindow = own; }
    std::uint32_t BagId() const override { return id; }
    // Kept apart from the bag id (bag 1 answers 1001), so a test can tell which of the two ids a
    // bag was found by.
    std::uint32_t ElementId() const override { return id + 1000; }
    // Each element lives in owned, while slots holds the plain pointer that gets listed and moved.
    // The elements are on the heap, so growing owned leaves the pointers in slots valid.
    void AppendNewSlots(const std::vector<std::uint32_t>& numbers) override
    {
        for (std::uint32_t n : numbers) {
            owned.push_back(std::make_unique<FakeInventorySlot>(n, 0, 0, ""));
            slots.push_back(owned.back().get());
        }
    }
    // One pass splits the list, so both halves keep their order: slots 1, 2, 3 with {3, 2} return
    // 2, 3 and leave 1. Numbers the bag does not hold are ignored. Removed elements stay in this
    // bag's owned list, so another bag may show them only as long as this bag lives.
    std::vector<InventorySlot*> RemoveSlots(const std::vector<std::uint32_t>& numbers) override
    {
        std::vector<InventorySlot*> removed;
        std::vector<InventorySlot*> kept;
        for (InventorySlot* s : slots) {
            const bool hit = std::find(numbers.begin(), numbers.end(), s->SlotNumber()) != numbers.end();
            (hit ? removed : kept).push_back(s);
        }
        slots = kept;
        return removed;
    }
    // Takes over pointers only; ownership stays with the bag that made the elements.
    void AppendSlots(const std::vector<InventorySlot*>& more) override
    {
        slots.insert(slots.end(), more.begin(), more.end());
    }
    std::vector<InventorySlot*> ListSlots() const override { return slots; }
    std::vector<std::uint32_t> SlotNumbers() const override
    {
        std::vector<std::uint32_t> out;
        for (const InventorySlot* s : slots)
            out.push_back(s->SlotNumber());
        return out;
    }
    // Replaces the shown list with new, empty elements, so item data does not carry over. The
    // earlier elements remain in owned, and pointers taken before the call stay valid until the
    // bag is destroyed.
    void SetSlotNumbers(const std::vector<std::uint32_t>& numbers) override
    {
        slots.clear();
        AppendNewSlots(numbers);
    }

    std::uint32_t id;
    // Two slots to a page keep the paging tests short: page n starts at index 2n.
    std::uint32_t pageSize = 2;
    bool visible = false;
    bool ownWindow = false;
    std::int32_t state = 0;
    std::vector<InventorySlot*> slots;
    std::vector<std::unique_ptr<FakeInventorySlot>> owned;
};

// Answers the manager from public fields that a test sets beforehand, and records what the manager
// reports so that the test can check it afterwards.
struct FakeInventoryHost final : InventoryHost {
    void StoreBagSlots(std::uint32_t bag, const std::vector<std::uint32_t>& slots) override
    {
        stores.push_back({bag, slots});
    }
    std::uint32_t StoredBagCount() override { return static_cast<std::uint32_t>(stored.size()); }
    // at() throws for an index past the stored lists, so asking beyond StoredBagCount shows up as
    // an exception and not as a read out of range.
    std::vector<std::uint32_t> StoredBagSlots(std::uint32_t bag) override { return stored.at(bag); }
    bool ScriptsReady() override { return ready; }
    void BagsChanged() override { ++changed; }
    std::int32_t InventorySize() override { return size; }
    std::uint32_t CurrentPanel() override { return panel; }
    void SetCurrentPanel(std::uint32_t p) override { panel = p; }
    // Clears the panel only while it still is the given one, with 0 meaning none. A window that
    // took the panel over therefore keeps it when the bags close.
    void ResetCurrentPanel(std::uint32_t id) override
    {
        if (panel == id) panel = 0;
    }
    void SetActionListener(bool r) override { listening = r; }
    void RefreshPanelLayout() override { ++layouts; }
    bool ElementSuppressed(std::uint32_t element) override { return element == suppressed; }
    std::string PlayerDebugText() override { return "player 7"; }
    void ReportError(const std::string& text) override { errors.push_back(text); }
    // The key is the data id as a single word, so data id 0x30 gives {0x30}. Data id 0 gives an
    // empty key.
    std::vector<std::uint32_t> SortKey(const InventorySlot& slot) override
    {
        return slot.ItemDataID() == 0 ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{slot.ItemDataID()};
    }
    InstanceID LocalPlayer() override { return 0x0200000000000007ull; }
    // Item 99 is the one id the host denies holding, and item 5 the one whose container is the
    // local player; UseItem is tested on both splits.
    bool HoldsItem(InstanceID item) override { return item != 99; }
    InstanceID ItemContainer(InstanceID item) override { return item == 5 ? LocalPlayer() : 0x0200000000000008ull; }
    void UseItemScript(InstanceID item, bool own) override { uses.push_back({item, own}); }

    // One recorded StoreBagSlots call. It copies the list, so later moves in the bag do not alter
    // what was stored at that moment.
    struct Store {
        std::uint32_t bag;
        std::vector<std::uint32_t> slots;
    };
    std::vector<Store> stores;
    std::vector<std::vector<std::uint32_t>> stored;
    bool ready = true;
    int changed = 0;
    std::int32_t size = 0;
    std::uint32_t panel = 0;
    bool listening = false;
    int layouts = 0;
    std::uint32_t suppressed = 0;
    std::vector<std::string> errors;
    std::vector<std::pair<InstanceID, bool>> uses;
};

class InventoryUIManagerTest : public ::testing::Test {
protected:
    // The manager is given raw pointers. Holding the bags by unique_ptr keeps their addresses
    // fixed while the vector grows.
    void SetUp() override
    {
        for (std::uint32_t i = 0; i < 3; ++i) {
            bags.push_back(std::make_unique<FakeInventoryBag>(i + 1));
            manager.AddBag(bags.back().get());
        }
    }
    // The index is the place in the fixture's vector, not in the manager's list. Once a test moves
    // bags[1] out, that entry is null and Bag(2) is the manager's second bag.
    FakeInventoryBag& Bag(std::size_t i) { return *bags[i]; }

    // Declaration order matters: the notice source and the host are built before the manager and
    // destroyed after it, since the manager is constructed with the host and reached by notices.
    InventoryGlobalSource global;
    FakeInventoryHost host;
    InventoryUIManager manager{host, 0x21000044};
    std::vector<std::unique_ptr<FakeInventoryBag>> bags;
};

} // namespace inventory_ui_test

using namespace inventory_ui_test;

// State, current panel and action listener have to change together. OnAction returns true only for
// an action it handles: 75 is turned down, while the close action closes the bags.
TEST_F(InventoryUIManagerTest, OpenCloseAndTheCloseActionKeepThePanelAndListenerInStep)
{
    ASSERT_EQ(InventoryUIManager::Get(), &manager);
    manager.Open();
    EXPECT_TRUE(InventoryUIManager::IsOpen());
    EXPECT_EQ(Bag(0).state, InventoryUIManager::kOpenState);
    EXPECT_EQ(host.panel, 0x21000044u);
    EXPECT_TRUE(host.listening);

    EXPECT_FALSE(manager.OnAction(75));
    EXPECT_TRUE(manager.OnAction(InventoryUIManager::kCloseAction));
    EXPECT_FALSE(InventoryUIManager::IsOpen());
    EXPECT_EQ(Bag(0).state, InventoryUIManager::kClosedState);
    EXPECT_EQ(host.panel, 0u);
    EXPECT_FALSE(host.listening);

    manager.Open();
    host.panel = 0x21000099; // another panel took over: closing leaves it
    manager.Toggle();
    EXPECT_EQ(host.panel, 0x21000099u);
}

// The panel id read once the game data is open takes the place of the one the bags were made
// with, as the current panel too while they are open and still hold it.
TEST_F(InventoryUIManagerTest, aPanelIdGivenLaterIsTheCurrentPanelWhileTheBagsAreOpen)
{
    EXPECT_EQ(InventoryUIManager::ReadPanelDataID(), 0u) << "no game data open";
    manager.SetPanelDataID(0x21000045);
    EXPECT_EQ(host.panel, 0u) << "closed: nothing becomes current";
    manager.Open();
    EXPECT_EQ(host.panel, 0x21000045u);
    manager.SetPanelDataID(0x21000046);
    EXPECT_EQ(host.panel, 0x21000046u);
    host.panel = 0x21000099; // another panel took over: a new id leaves it
    manager.SetPanelDataID(0x21000047);
    EXPECT_EQ(host.panel, 0x21000099u);
    // Putting the newest id back as the current panel shows that the manager kept 0x21000047 even
    // though it did not make it current: Close compares with that id and clears the panel.
    host.panel = 0x21000047;
    manager.Close();
    EXPECT_EQ(host.panel, 0u);
}

// The inner block destroys the second manager before the last check, so its destructor must leave
// alone an instance pointer that belongs to another manager.
TEST_F(InventoryUIManagerTest, ASecondManagerIsBuiltButNotInstalled)
{
    FakeInventoryHost other;
    {
        InventoryUIManager second(other, 1);
        EXPECT_EQ(InventoryUIManager::Get(), &manager);
    }
    EXPECT_EQ(InventoryUIManager::Get(), &manager) << "destroying the spare leaves the instance";
}

// Calls count bags from 0 while the error text counts from 1. Removing 3 of 3 slots would empty
// bag 1 and is refused as a whole, with no slot moved and nothing stored; removing 2 of 3 leaves
// slot 1 and goes through.
TEST_F(InventoryUIManagerTest, MovingEveryBagOneSlotIsRefusedAndAllButOneIsAllowed)
{
    Bag(0).AppendNewSlots({1, 2, 3});
    manager.MoveInventorySlots(0, 1, {1, 2, 3});
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0], "InventoryUIManager::MoveInventorySlots:519> Unable to move slots! Bag 1 has 3 slots "
                              "and you are trying to remove 3 slots. Bag 1 must NEVER be empty!\nplayer 7");
    EXPECT_EQ(Bag(0).SlotCount(), 3u);
    EXPECT_TRUE(host.stores.empty());

    manager.MoveInventorySlots(0, 1, {2, 3});
    EXPECT_EQ(Bag(0).SlotNumbers(), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(Bag(1).SlotNumbers(), (std::vector<std::uint32_t>{2, 3}));
    // A move stores one list for each of the two bags, the source first. The destination's list
    // already contains the moved slots.
    ASSERT_EQ(host.stores.size(), 2u);
    EXPECT_EQ(host.stores[0].bag, 0u);
    EXPECT_EQ(host.stores[1].bag, 1u);
    EXPECT_EQ(host.stores[1].slots, (std::vector<std::uint32_t>{2, 3}));

    // Bag indices from a script that name no bag do nothing.
    manager.MoveInventorySlots(1, 3, {2});
    manager.MoveInventorySlots(7, 0, {2});
    manager.MoveSlots(1, 9, 0);
    EXPECT_EQ(host.stores.size(), 2u);
}

// With two slots to a page, page 2 starts at index 4, which in a bag of five holds only slot 8.
// After that move four slots remain, so index 4 is past the end and the same call finds nothing.
// Page 0 then yields 4 and 5, appended behind the 8 already there.
TEST_F(InventoryUIManagerTest, MoveSlotsTakesOnePageAndAPageBeyondTheBagDoesNothing)
{
    Bag(1).AppendNewSlots({4, 5, 6, 7, 8});
    manager.MoveSlots(1, 2, 2);
    EXPECT_EQ(Bag(2).SlotNumbers(), (std::vector<std::uint32_t>{8}));
    manager.MoveSlots(1, 2, 2);
    EXPECT_EQ(Bag(2).SlotCount(), 1u) << "page 2 now starts past the bag's end";
    manager.MoveSlots(1, 2, 0);
    EXPECT_EQ(Bag(2).SlotNumbers(), (std::vector<std::uint32_t>{8, 4, 5}));
}

TEST_F(InventoryUIManagerTest, TheNoticeCarriesTheSlotListOfAMove)
{
    Bag(0).AppendNewSlots({1, 2});
    Buffer<std::uint32_t> list;
    ASSERT_TRUE(list.Add(2));
    // The notice parameter is typed as NoticeObjectList, but here it carries a buffer of slot
    // numbers, hence the cast. The buffer is a local, so it has to be read during the send. Bag 1
    // keeps slot 1, so the move is allowed.
    ECM_Game05::SendNotice_100004D8(0, 2, reinterpret_cast<NoticeObjectList*>(&list));
    EXPECT_EQ(Bag(2).SlotNumbers(), (std::vector<std::uint32_t>{2}));
}

TEST_F(InventoryUIManagerTest, GrowthAppendsToBagOneOnlyAfterTheFirstDistribution)
{
    host.ready = false;
    host.size = 4;
    host.stored = {{1, 2}, {3}, {}, {77}}; // more stored lists than bags: the extra is ignored
    // The growth notice comes too early to have an effect, yet slot 4 is not lost: the later
    // distribution works from the host's size of 4.
    manager.OnInventorySizeChanged(0, 4);
    EXPECT_EQ(Bag(0).SlotCount(), 0u) << "nothing before the stored lists are handed out";

    manager.OnPlayerAttached();
    EXPECT_EQ(Bag(0).SlotCount(), 0u) << "waits for the scripts";
    ECM_Game05::SendNotice_100004D9();
    // Slots 1, 2 and 3 come from the stored lists. Slot 4 is within the size but in no list, so it
    // goes to the end of bag 1.
    EXPECT_EQ(Bag(0).SlotNumbers(), (std::vector<std::uint32_t>{1, 2, 4}));
    EXPECT_EQ(Bag(1).SlotNumbers(), (std::vector<std::uint32_t>{3}));
    ECM_Game05::SendNotice_100004D9();
    EXPECT_EQ(Bag(0).SlotCount(), 3u) << "the notice distributes once";

    manager.OnInventorySizeChanged(4, 2);
    EXPECT_EQ(Bag(0).SlotCount(), 3u) << "a smaller inventory removes nothing";
    // Growing from 4 to 6 adds exactly the numbers 5 and 6, and they go to bag 1 whatever the
    // other bags hold.
    manager.OnInventorySizeChanged(4, 6);
    EXPECT_EQ(Bag(0).SlotNumbers(), (std::vector<std::uint32_t>{1, 2, 4, 5, 6}));
    EXPECT_EQ(Bag(1).SlotCount(), 1u);
}

TEST_F(InventoryUIManagerTest, AServerInventorySizeIsClampedToTenThousandSlots)
{
    // With size 0 and no stored lists this hands out nothing, but it counts as the first
    // distribution; without it the growth below would be ignored.
    manager.OnPlayerAttached();
    // The size is cut to kMaxSlots before any slots are made. Without the limit this call would
    // try to create about two billion elements.
    manager.OnInventorySizeChanged(0, 0x7FFFFFFF);
    EXPECT_EQ(Bag(0).SlotCount(), static_cast<std::uint32_t>(InventoryUIManager::kMaxSlots));
}

TEST_F(InventoryUIManagerTest, SeparateMergeAndResetFollowTheFlags)
{
    Bag(0).AppendNewSlots({1});
    manager.Open();
    // Separating closes the merged view and turns the bags into windows of their own, which is why
    // IsOpen is false afterwards.
    ECM_Game05::SendNotice_100004DC();
    EXPECT_TRUE(InventoryUIManager::IsSeparate());
    EXPECT_FALSE(InventoryUIManager::IsOpen());
    EXPECT_TRUE(Bag(2).ownWindow);
    // The argument is a bag id, not an index. While separate, bag id 1 counts as outside; 42 names
    // no bag and gives false.
    EXPECT_TRUE(manager.IsBagOutsideMergedView(1));
    EXPECT_FALSE(manager.IsBagOutsideMergedView(42));

    Bag(2).visible = true;
    ECM_Game05::SendNotice_100004D7();
    EXPECT_TRUE(Bag(2).visible) << "toggling all bags waits while they are separate";

    // The reset needs both values to be 0: the first names the window, the second is the flag.
    // This call has the right window and the wrong flag; the loop below tries the reverse.
    ECM_Game06::SendNotice_1000004D(0, 1);
    EXPECT_TRUE(InventoryUIManager::IsSeparate()) << "only flag 0 resets";
    // The close notices a panel toggle fires name other windows: the bags stay as they are.
    for (std::int32_t other : {0x1000042A, 0x100020EC}) {
        ECM_Game06::SendNotice_1000004D(other, 0);
        EXPECT_TRUE(InventoryUIManager::IsSeparate()) << std::hex << other;
        EXPECT_TRUE(Bag(2).visible) << std::hex << other;
    }
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(InventoryUIManager::IsSeparate());
    EXPECT_FALSE(Bag(0).ownWindow);
    EXPECT_FALSE(Bag(2).visible);
    // The total covers the whole test: one refresh for separating and one for the reset, with none
    // from the notices that were turned down.
    EXPECT_EQ(host.layouts, 2);
    EXPECT_FALSE(manager.IsBagOutsideMergedView(1));
    EXPECT_TRUE(manager.IsBagOutsideMergedView(2)) << "an empty bag is outside the merged view";
}

TEST_F(InventoryUIManagerTest, ToggleAllBagsShowsOrHidesTheBagsThatHoldSlots)
{
    Bag(0).AppendNewSlots({1});
    Bag(1).AppendNewSlots({2});
    // Suppresses the second bag by its element id, 1002.
    host.suppressed = Bag(1).ElementId();
    manager.ToggleAllBags();
    EXPECT_TRUE(Bag(0).visible);
    EXPECT_FALSE(Bag(1).visible) << "suppressed by a plug-in";
    EXPECT_FALSE(Bag(2).visible) << "holds no slots";
    host.suppressed = 0;
    // Shown by hand so that the next toggle starts with two visible bags and has to hide both. The
    // first toggle could not show this one while it was suppressed.
    Bag(1).visible = true;
    manager.ToggleAllBags();
    EXPECT_FALSE(Bag(0).visible);
    EXPECT_FALSE(Bag(1).visible);
}

// Plug-ins name a bag by its element or by their backpack number (bag n: 0x10000002 + n); a bag
// switched off is hidden at once and stays so when switched on again.
TEST_F(InventoryUIManagerTest, aBagAPlugInSwitchesOffByItsBackpackNumberIsHiddenAndCounted)
{
    Bag(0).AppendNewSlots({1});
    Bag(1).AppendNewSlots({2});
    Bag(0).visible = true;
    EXPECT_EQ(manager.SuppressedBagCount(), 0u);
    // Bag(0) has bag id 1: the plug-ins' first backpack.
    host.suppressed = InventoryUIManager::kFirstPluginBackpack;
    EXPECT_TRUE(manager.IsBagSuppressed(Bag(0)));
    EXPECT_FALSE(manager.IsBagSuppressed(Bag(1)));
    EXPECT_EQ(manager.SuppressedBagCount(), 1u);
    // The result says whether the id names a bag, not whether anything changed: switching on shows
    // nothing and still returns true, as does switching off the third bag, which is already
    // hidden.
    EXPECT_TRUE(manager.OnElementEnabled(InventoryUIManager::kFirstPluginBackpack, false));
    EXPECT_FALSE(Bag(0).visible);
    manager.ToggleAllBags();
    EXPECT_FALSE(Bag(0).visible) << "held back while switched off";
    EXPECT_TRUE(Bag(1).visible);
    host.suppressed = 0;
    Bag(1).visible = false;
    EXPECT_TRUE(manager.OnElementEnabled(InventoryUIManager::kFirstPluginBackpack, true));
    EXPECT_FALSE(Bag(0).visible) << "switching on opens nothing";
    EXPECT_TRUE(manager.OnElementEnabled(Bag(2).ElementId(), false)) << "by its element id";
    EXPECT_FALSE(manager.OnElementEnabled(0x10000009, false)) << "the vitals are no bag";
}

// Item 0 and item 99, which the host does not hold, run no script. Item 5 lies in the local player
// and runs with own set to true; item 6 lies in another container and runs with false.
TEST_F(InventoryUIManagerTest, UseItemPicksTheScriptByTheItemsContainer)
{
    manager.UseItem(0);
    manager.UseItem(99);
    manager.UseItem(5);
    manager.UseItem(6);
    ASSERT_EQ(host.uses.size(), 2u);
    EXPECT_EQ(host.uses[0], (std::pair<InstanceID, bool>{5, true}));
    EXPECT_EQ(host.uses[1], (std::pair<InstanceID, bool>{6, false}));
}

// The program's manager listens to the input manager while its bags are open: the close action
// ends them there (the listener was once a stand-in and the action never reached the bags).
TEST(ProgramInventoryManager, theCloseActionFromTheInputManagerClosesTheOpenBags)
{
    // Only the first manager becomes the instance, so one left over from an earlier test would
    // keep the program's manager from being installed.
    ASSERT_EQ(InventoryUIManager::Get(), nullptr);
    ASSERT_TRUE(CreateProgramInventoryManager());
    FakeInventoryBag bag(0x10003A9B);
    InventoryUIManager::Get()->AddBag(&bag);
    // Sends the action through the input manager instead of calling OnAction, so it reaches the
    // bags only if Open registered the listener.
    const auto close = [] {
        ActionEvent event;
        event.action = InventoryUIManager::kCloseAction;
        event.flags = kEventFlagTransition;
        event.SetValue(1.0f, 0.0f, 1.0f, 0.0f);
        CInputManager::Get().ApplyActionEvent(event);
    };
    CInputManager::Get().SetActive(true); // the window has the focus
    InventoryUIManager::Get()->Open();
    ASSERT_TRUE(InventoryUIManager::IsOpen());
    close();
    EXPECT_FALSE(InventoryUIManager::IsOpen());
    EXPECT_EQ(bag.state, InventoryUIManager::kClosedState);
    InventoryUIManager::Get()->Open();
    EXPECT_TRUE(DestroyProgramInventoryManager());
    // Nothing is checked after this call; the point is that the event no longer reaches the
    // destroyed manager. The bags were open when it was destroyed, so Close had not removed the
    // listener beforehand.
    close(); // the listener went with the manager
    // The input manager is shared by the process, so the active state set above must not carry
    // over into later tests.
    CInputManager::Get().ResetForTesting();
}

// A negative result sorts the first entry earlier. Each check settles one level of the order, with
// the levels above it equal.
TEST(InventoryEntryOrder, EmptyFirstThenKeyThenNameThenUnsignedLowWord)
{
    FakeInventorySlot empty(1, 0, 0, "");
    FakeInventorySlot keyed(2, 10, 5, "b");
    FakeInventorySlot longer(3, 11, 5, "b");
    FakeInventorySlot alpha(4, 12, 0x20, "Alpha");
    FakeInventorySlot beta(5, 13, 0x20, "beta");
    FakeInventorySlot low(6, 0x0100000000000001ull, 0x20, "ALPHA");
    // The low words are 1 and 0x80000002. Taken as signed, the second is negative and would come
    // first; a signed 32-bit difference fails too, as 1 - 0x80000002 wraps to the positive
    // 0x7FFFFFFF.
    FakeInventorySlot high(7, 0x0100000080000002ull, 0x20, "alpha");
    using E = InventoryUIManager::SortEntry;
    // Keys are passed in by hand and not derived from the data id, so the same slot can be
    // compared under different keys. The const_cast is there because SortEntry takes a non-const
    // slot pointer.
    const auto cmp = [](const InventorySlot& a, std::vector<std::uint32_t> ka, const InventorySlot& b,
                        std::vector<std::uint32_t> kb) {
        return InventoryUIManager::CompareEntries(E{const_cast<InventorySlot*>(&a), std::move(ka), 0},
                                                  E{const_cast<InventorySlot*>(&b), std::move(kb), 0});
    };
    EXPECT_LT(cmp(empty, {}, keyed, {5}), 0);
    EXPECT_EQ(cmp(empty, {}, empty, {}), 0);
    EXPECT_LT(cmp(keyed, {5}, alpha, {}), 0) << "an empty key sorts after a non-empty one";
    EXPECT_LT(cmp(longer, {5, 1}, keyed, {5}), 0) << "the longer of two keys sharing a prefix first";
    EXPECT_GT(cmp(keyed, {0x80000000u}, keyed, {0x7FFFFFFFu}), 0) << "key words compare unsigned";
    EXPECT_LT(cmp(alpha, {1}, beta, {1}), 0) << "names ignore case";
    EXPECT_LT(cmp(low, {1}, high, {1}), 0) << "low words 2^31 apart still order smaller first";
    // A default entry, which was given no slot, ties with a filled one, unlike an empty slot,
    // which sorts ahead of it.
    EXPECT_EQ(InventoryUIManager::CompareEntries(E{}, E{&keyed, {5}, 0}), 0);
}

TEST_F(InventoryUIManagerTest, SortRefillsTheBagsInOrderAndKeepsTheirCounts)
{
    FakeInventorySlot a(1, 0x0100000080000002ull, 0x30, "Sword");
    FakeInventorySlot b(2, 0x0100000000000001ull, 0x30, "sword");
    FakeInventorySlot c(3, 0, 0, "");
    FakeInventorySlot d(4, 40, 0x10, "Apple");
    FakeInventorySlot e(5, 41, 0x30, "Axe");
    // The slots are set directly and live on the stack, not in owned, so the results can be
    // compared by pointer: the sort must move these very elements and not make new ones.
    Bag(0).slots = {&a, &b};
    Bag(2).slots = {&c, &d, &e};

    // The sorted order is c (empty), d (key 0x10), e (Axe), b, a. Refilling by the old counts
    // gives two to the first bag, none to the second and three to the third.
    manager.SortInventory();
    const std::vector<InventorySlot*> first = Bag(0).ListSlots();
    const std::vector<InventorySlot*> third = Bag(2).ListSlots();
    EXPECT_EQ(first, (std::vector<InventorySlot*>{&c, &d}));
    EXPECT_EQ(third, (std::vector<InventorySlot*>{&e, &b, &a})) << "equal key and name: smaller low word first";
    EXPECT_EQ(Bag(1).SlotCount(), 0u);
    // The empty second bag stores no list, so stores[1] is the third bag's.
    ASSERT_EQ(host.stores.size(), 2u);
    EXPECT_EQ(host.stores[1].slots, (std::vector<std::uint32_t>{5, 2, 1}));
    EXPECT_EQ(host.changed, 1);

    manager.SeparateBags();
    // Cleared so that any entry found below could only come from the second sort.
    host.stores.clear();
    manager.SortInventory();
    EXPECT_TRUE(host.stores.empty()) << "no sort while the bags are separate";
}

// A bag window that goes leaves the list, and bag 1 takes the slots it held (as numbers: the
// window's slot elements go with it), storing nothing; the bags after it move up. Bag 1 and a bag
// not in the list stay. (The list could replace a bag but not remove one, so a window of bags 2
// to 6 would have dangled once its root was gone.)
TEST_F(InventoryUIManagerTest, aBagThatGoesLeavesTheListAndBagOneTakesItsSlots)
{
    Bag(0).AppendNewSlots({1, 2});
    Bag(1).AppendNewSlots({3, 4});
    Bag(2).AppendNewSlots({5});
    FakeInventoryBag stranger(9);
    EXPECT_FALSE(manager.RemoveBag(&stranger));
    EXPECT_FALSE(manager.RemoveBag(nullptr));
    EXPECT_FALSE(manager.RemoveBag(&Bag(0))) << "bag 1 is replaced, never removed";
    ASSERT_EQ(manager.BagCount(), 3u);

    {
        // Taking the pointer out of the vector destroys the bag at the end of this block. Slots 3
        // and 4 die with it, so bag 1 must hold new elements under those numbers. bags[1] is null
        // from here on.
        const std::unique_ptr<FakeInventoryBag> going = std::move(bags[1]);
        EXPECT_TRUE(manager.RemoveBag(going.get()));
    }
    EXPECT_EQ(manager.BagCount(), 2u);
    EXPECT_EQ(Bag(0).SlotNumbers(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(host.stores.empty()) << "the scripts keep the lists the going window had";
    // What walks the list reaches only the bags still there: the third bag is the second now.
    manager.MoveInventorySlots(1, 0, {5});
    EXPECT_EQ(Bag(2).SlotCount(), 0u);
    EXPECT_EQ(Bag(0).SlotNumbers(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    manager.SeparateBags();
    EXPECT_TRUE(Bag(0).ownWindow);
    EXPECT_TRUE(Bag(2).ownWindow);
}

// A bag window that comes after the slots were shared out (the root's bag windows made after the
// login, or made again) gets the slots the scripts stored for its place: back from bag 1, new
// where no bag holds them, never one another bag holds; a place the scripts keep no list for
// takes nothing.
TEST_F(InventoryUIManagerTest, aBagThatJoinsAfterTheDistributionTakesItsStoredSlotsFromBagOne)
{
    host.size = 6;
    // The fourth list has no bag yet. Slot 6 is within the size of 6 but in none of the first
    // three lists, so the distribution gives it to bag 1.
    host.stored = {{1, 2}, {3, 4}, {5}, {6, 9, 6}};
    manager.OnPlayerAttached();
    ASSERT_EQ(Bag(1).SlotNumbers(), (std::vector<std::uint32_t>{3, 4}));
    {
        const std::unique_ptr<FakeInventoryBag> going = std::move(bags[1]);
        ASSERT_TRUE(manager.RemoveBag(going.get()));
    }
    // The third bag is the second now; its own list went to bag 1 with the going bag's.
    ASSERT_EQ(Bag(0).SlotNumbers(), (std::vector<std::uint32_t>{1, 2, 6, 3, 4}));
    // Cleared so that the count of three below covers only what the joining bags cause.
    host.stores.clear();

    FakeInventoryBag again(2), fourth(4), fifth(5);
    manager.AddBag(&again);
    EXPECT_EQ(again.SlotCount(), 0u) << "the third place's list (5) is the second bag's now";
    // The fourth place's list is {6, 9, 6}: 6 is taken back from bag 1, 9 is made new although the
    // size is only 6, and the repeated 6 is skipped.
    manager.AddBag(&fourth);
    EXPECT_EQ(fourth.SlotNumbers(), (std::vector<std::uint32_t>{6, 9})) << "6 from bag 1, once; 9 was nowhere";
    EXPECT_EQ(Bag(0).SlotNumbers(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(Bag(2).SlotNumbers(), (std::vector<std::uint32_t>{5})) << "the third bag keeps its own";
    ASSERT_EQ(host.stores.size(), 3u) << "the move is stored for both bags, the new slot for the fourth";
    EXPECT_EQ(host.stores.back().slots, (std::vector<std::uint32_t>{6, 9}));
    manager.AddBag(&fourth);
    EXPECT_EQ(manager.BagCount(), 4u) << "a bag already in the list is not added twice";
    manager.AddBag(&fifth);
    EXPECT_EQ(fifth.SlotCount(), 0u) << "the scripts keep no list for a fifth place";
}

// Before the first distribution a joining bag takes nothing: the stored lists are handed out then.
TEST_F(InventoryUIManagerTest, aBagThatJoinsBeforeTheDistributionWaitsForIt)
{
    host.stored = {{1}, {}, {}, {2}};
    FakeInventoryBag fourth(4);
    manager.AddBag(&fourth);
    EXPECT_EQ(fourth.SlotCount(), 0u);
    host.size = 2;
    manager.OnPlayerAttached();
    EXPECT_EQ(fourth.SlotNumbers(), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(Bag(0).SlotNumbers(), (std::vector<std::uint32_t>{1}));
}

// The program's manager keeps its panel id in the UI element manager while the bags are open;
// closing gives the default back only while the bags' panel is still the current one.
TEST(ProgramInventoryManager, theOpenBagsAreTheElementManagersCurrentPanel)
{
    ASSERT_EQ(InventoryUIManager::Get(), nullptr);
    // The element manager is created before the program's manager and destroyed after it, because
    // opening and closing the bags writes the current panel there.
    CreateUIElementManager();
    UIElementManager& elements = *GetUIElementManager();
    ASSERT_TRUE(CreateProgramInventoryManager());
    InventoryUIManager& manager = *InventoryUIManager::Get();
    FakeInventoryBag bag(0x10003A9B);
    manager.AddBag(&bag);
    manager.SetPanelDataID(0x21000044);
    manager.Open();
    EXPECT_EQ(elements.GetCurrentPanelID(), 0x21000044u);
    manager.SetPanelDataID(0x21000045);
    EXPECT_EQ(elements.GetCurrentPanelID(), 0x21000045u) << "a panel id read later takes the old one's place";
    manager.Close();
    EXPECT_EQ(elements.GetCurrentPanelID(), UIElementManager::kDefaultPanelID);
    manager.Open();
    elements.SetCurrentPanelID(0x21000099); // another panel took over
    manager.Close();
    EXPECT_EQ(elements.GetCurrentPanelID(), 0x21000099u);
    EXPECT_TRUE(DestroyProgramInventoryManager());
    DestroyUIElementManager();
}

// The sort-order table: one list per category, the first element of a category winning; an
// element without a category, or of another type, is skipped; a table value of another type
// leaves no list.
TEST(InventorySortOrder, eachCategoryKeepsItsFirstListAndOthersAreSkipped)
{
    proptest::PropertyTestWorld world;
    constexpr PropertyID kTable = 0x10005FB2, kCategory = 0x10003B5F, kList = 0x10003B5E;
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kTable, PropertyType::Array));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kCategory, PropertyType::Enum));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kList, PropertyType::Array));
    // Builds one table element: a record with a category, unless withCategory is false, and a list
    // of words. An empty words vector still sets a list, which differs from having none.
    const auto element = [](std::uint32_t category, std::vector<std::uint32_t> words, bool withCategory = true) {
        PropertyValue entry(proptest::kRecord);
        entry.MakePayloadUnique();
        if (withCategory) {
            EXPECT_TRUE(PropertyValueNested::SetObjectEnum(entry, kCategory, category));
        }
        PropertyValue list(kList);
        for (std::uint32_t word : words) {
            PropertyValue value(proptest::kFile);
            EXPECT_TRUE(value.SetUInt(word));
            EXPECT_TRUE(list.Append(value));
        }
        EXPECT_TRUE(entry.GetWritableSubCollection()->Set(list));
        return entry;
    };
    PropertyValue table(kTable);
    // Category 1 appears twice and must keep the first list. Category 4 has an empty list, 6 is
    // passed but never written into its element, and the last element is not a record at all.
    ASSERT_TRUE(table.Append(element(1, {0x10000050, 0x10000051})));
    ASSERT_TRUE(table.Append(element(1, {0x10000099})));
    ASSERT_TRUE(table.Append(element(4, {})));
    ASSERT_TRUE(table.Append(element(6, {7}, false)));
    PropertyValue notAnEntry(proptest::kFile);
    ASSERT_TRUE(notAnEntry.SetUInt(2));
    ASSERT_TRUE(table.Append(notAnEntry));
    InventoryUIManager::FillSortOrderTable(table);

    // Seeded with a value no list contains, so an output left untouched can be told from one that
    // was cleared or filled.
    std::vector<std::uint32_t> out{9};
    EXPECT_TRUE(InventoryUIManager::GetSortKey(1, out));
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0x10000050, 0x10000051}));
    EXPECT_TRUE(InventoryUIManager::GetSortKey(4, out));
    EXPECT_TRUE(out.empty()) << "a category with an empty list has one";
    out = {9};
    EXPECT_FALSE(InventoryUIManager::GetSortKey(6, out)) << "an element without a category";
    EXPECT_FALSE(InventoryUIManager::GetSortKey(2, out));
    EXPECT_EQ(out, std::vector<std::uint32_t>{9}) << "a missing category leaves the output";

    // Filling from a value that is not an array drops the earlier table as well: category 1, found
    // above, is gone.
    InventoryUIManager::FillSortOrderTable(notAnEntry);
    EXPECT_FALSE(InventoryUIManager::GetSortKey(1, out));
    InventoryUIManager::ResetSortOrderTable();
    EXPECT_FALSE(InventoryUIManager::GetSortKey(1, out)) << "no data cache: nothing to build from";
}
