#include "GameplayTestWorld.h"

#include "plugin/bindings/gameplay/items/BackpackNative.h"
#include "plugin/bindings/gameplay/items/EquipmentNative.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "plugin/runtime/ScriptState.h"

namespace backpack_test {

using Change = BackpackNative::Change;

constexpr std::uint32_t kBag = kBackpackContainer;
constexpr std::uint32_t kOtherBag = 0x20000000u;

InstanceID ItemID(std::uint32_t n)
{
    return 0x0300000000000200ull + n;
}

// The game layer's backpack: what each position holds.
class FakeBackpackQueries final : public GamePluginQueries {
public:
    bool QueryBackpackItem(WorldEntity*, std::uint32_t slot, InstanceID& id, DID& definition) override
    {
        const auto found = slots.find(slot);
        if (found == slots.end()) return false;
        id = found->second;
        definition = InvalidDID;
        return true;
    }
    bool QueryEquippedItem(WorldEntity*, std::uint32_t slot, InstanceID& id, DID& definition) override
    {
        const auto found = equipped.find(slot);
        if (found == equipped.end()) return false;
        id = found->second;
        definition = InvalidDID;
        return true;
    }
    std::map<std::uint32_t, InstanceID> slots;
    std::map<std::uint32_t, InstanceID> equipped;
};

struct QueueCase {
    const char* what;
    bool created; // a creation notice without a container came first
    std::uint32_t oldSlot;
    std::uint32_t newSlot;
    std::vector<BackpackNative::Change> expected;
};

} // namespace backpack_test

using backpack_test::FakeBackpackQueries;
using backpack_test::ItemID;
using backpack_test::kBag;
using backpack_test::kOtherBag;
using backpack_test::QueueCase;
using Change = BackpackNative::Change;

class BackpackTest : public GameplayWorld {
protected:
    BackpackTest()
    {
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kBackpackSizeProperty, PropertyType::Int));
        m_previous = SetGamePluginQueries(&game);
        for (std::uint32_t n = 1; n <= 8; ++n) entities.Make(ItemID(n));
    }
    ~BackpackTest() override { SetGamePluginQueries(m_previous); }

    void SetSize(std::int32_t size)
    {
        PropertyValue value(kBackpackSizeProperty);
        value.SetInt(size);
        EntityProperties::Set(player, value);
    }
    // The local player's backpack as the script global "bag", with its three item events written
    // to the global "log" as "Name Index[/NewIndex] item-or-nil".
    BackpackNative* OpenBackpack()
    {
        NewState();
        EXPECT_EQ(Run("bag = G.LocalPlayer.GetInstance():GetBackpack() log = {} "
                      "local function item(a) return a.Item and 'item' or 'nil' end "
                      "bag.ItemAdded = function(s, a) log[#log + 1] = 'ItemAdded ' .. a.Index .. ' ' .. item(a) end "
                      "bag.ItemRemoved = function(s, a) log[#log + 1] = 'ItemRemoved ' .. a.Index .. ' ' .. item(a) end "
                      "bag.ItemMoved = function(s, a) log[#log + 1] = 'ItemMoved ' .. a.OldIndex .. '/' .. a.NewIndex .. "
                      "' ' .. item(a) end"),
                  "");
        return LocalPlayerNative::GetInstance(current)->GetBackpack();
    }
    std::string Log() { return Run("local t = table.concat(log, ', ') log = {} return t"); }

    FakeBackpackQueries game;

private:
    GamePluginQueries* m_previous = nullptr;
};

TEST_F(BackpackTest, inventoryNoticesBecomeChangeRecords)
{
    const QueueCase cases[] = {
        {"a pending item moved in", true, 0, kBag | 5, {{BackpackNative::kAdded, 5, 0}}},
        {"a move inside the backpack", false, kBag | 2, kBag | 7, {{BackpackNative::kMoved, 2, 7}}},
        {"a move out to another container", false, kBag | 3, kOtherBag | 1, {{BackpackNative::kRemoved, 3, 0}}},
        {"a move in from another container", false, kOtherBag | 1, kBag | 4, {{BackpackNative::kAdded, 4, 0}}},
        {"a new item that is not pending", false, 0, kBag | 5, {}},
        {"between other containers", false, kOtherBag | 1, kOtherBag | 2, {}},
    };
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* bag = new BackpackNative();
        if (c.created) ECM_Game04::SendNotice_10000021(ItemID(1), 0, 0, 0, 0, 0);
        EXPECT_EQ(bag->IsPending(ItemID(1)), c.created);
        ECM_Game04::SendNotice_100003B5(ItemID(1), c.oldSlot, c.newSlot);
        EXPECT_FALSE(bag->IsPending(ItemID(1)));
        EXPECT_EQ(std::vector<Change>(bag->GetQueuedChanges().begin(), bag->GetQueuedChanges().end()), c.expected);
        EXPECT_EQ(bag->IsUpdateRequested(), !c.expected.empty());
        bag->Release();
    }
    // A creation notice naming the backpack is no pending item.
    auto* bag = new BackpackNative();
    ECM_Game04::SendNotice_10000021(ItemID(2), 0, kBag | 1, 0, 0, 0);
    EXPECT_FALSE(bag->IsPending(ItemID(2)));
    bag->Release();
}

TEST_F(BackpackTest, queuedChangesDrainOnceInOneUpdateWithIndicesFromOne)
{
    SetSize(8);
    game.slots = {{2, ItemID(2)}, {3, ItemID(3)}, {5, ItemID(5)}};
    BackpackNative* bag = OpenBackpack();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(Run("return bag:GetSize() .. ' ' .. tostring(bag:GetItem(2) ~= nil) .. ' ' .. tostring(bag:GetItem(9))"),
              "8 true nil");
    // Kind 1 at an empty slot the game now fills, kind 3 onto an occupied slot, kind 2 of the
    // third shown item (by its array place), all in one frame: one update request.
    game.slots[1] = ItemID(1);
    ECM_Game04::SendNotice_10000021(ItemID(1), 0, 0, 0, 0, 0);
    ECM_Game04::SendNotice_100003B5(ItemID(1), 0, kBag | 1);
    ECM_Game04::SendNotice_100003B5(ItemID(2), kBag | 2, kBag | 5);
    EXPECT_TRUE(bag->IsUpdateRequested());
    EXPECT_EQ(Log(), ""); // nothing is told before the update
    bag->OnUpdateRequest(kGameplayUpdateKind, 0);
    EXPECT_FALSE(bag->IsUpdateRequested());
    EXPECT_EQ(Log(), "ItemAdded 1 item, ItemMoved 2/5 item");
    EXPECT_EQ(Run("return tostring(bag:GetItem(2)) .. ' ' .. tostring(bag:GetItem(5) ~= nil)"), "nil true");
    // The third shown item (slot 3) leaves; the game has nothing there any more.
    game.slots.erase(3);
    ECM_Game04::SendNotice_10000184(ItemID(3), nullptr, 0, nullptr);
    EXPECT_EQ(std::vector<Change>(bag->GetQueuedChanges().begin(), bag->GetQueuedChanges().end()),
              (std::vector<Change>{{BackpackNative::kRemoved, 3, 0}}));
    bag->Update();
    EXPECT_EQ(Log(), "ItemRemoved 3 nil");
}

TEST_F(BackpackTest, slotOperationsFollowTheGameLayer)
{
    SetSize(5);
    game.slots = {{3, ItemID(3)}};
    BackpackNative* bag = OpenBackpack();
    // A removal while the game still reports an item there brings the new object at once.
    game.slots[3] = ItemID(4);
    bag->RemoveItemAt(3);
    EXPECT_EQ(Log(), "ItemRemoved 3 nil, ItemAdded 3 item");
    EXPECT_EQ(bag->GetItem(3)->GetInstanceID(), ItemID(4));
    // A move from an empty slot raises a nil item and empties the target.
    bag->MoveItem(1, 3);
    EXPECT_EQ(Log(), "ItemMoved 1/3 nil");
    EXPECT_EQ(bag->GetItem(3), nullptr);
    // Positions outside the slot array are empty slots.
    game.slots[9] = ItemID(5);
    bag->AddItemAt(9);
    bag->AddItemAt(0);
    bag->RemoveItemAt(7);
    EXPECT_EQ(Log(), "");
    game.slots[2] = ItemID(6);
    bag->AddItemAt(2);
    bag->MoveItem(2, 40);
    EXPECT_EQ(Log(), "ItemAdded 2 item, ItemMoved 2/40 item");
    EXPECT_EQ(bag->GetItem(2), nullptr);
}

TEST_F(BackpackTest, aCollectedScriptObjectStillKeepsTheSlotsInStep)
{
    SetSize(3);
    game.slots = {{1, ItemID(1)}};
    auto* bag = new BackpackNative();
    EXPECT_NE(bag->GetItem(1), nullptr);
    bag->MoveItem(1, 2);
    EXPECT_EQ(bag->GetItem(1), nullptr);
    EXPECT_NE(bag->GetItem(2), nullptr);
    // Growing adds what the game has in the new slots.
    game.slots[4] = ItemID(4);
    SetSize(4);
    EXPECT_NE(bag->GetItem(4), nullptr);
    SetSize(2);
    EXPECT_EQ(bag->GetSize(), 2);
    bag->Release();
}

TEST_F(BackpackTest, equipmentSlotsRaiseTheirItemsAndLookAgainAfterAnUnequip)
{
    game.equipped = {{1, ItemID(1)}, {21, ItemID(2)}};
    NewState();
    EXPECT_EQ(Run("eq = G.LocalPlayer.GetInstance():GetEquipment() log = {} "
                  "eq.ItemEquipped = function(s, a) log[#log + 1] = 'equipped ' .. a.Index end "
                  "eq.ItemUnequipped = function(s, a) log[#log + 1] = 'unequipped ' .. a.Index .. ' ' .. tostring(a.Item ~= nil) end "
                  "return eq:GetSize() .. ' ' .. tostring(eq:GetItem(21) ~= nil) .. ' ' .. tostring(eq:GetItem(2)) .. ' ' .. "
                  "tostring(eq:GetItem(22))"),
              "21 true nil nil");
    EquipmentNative* equipment = LocalPlayerNative::GetInstance(current)->GetEquipment();
    // An unequip while the game still has an item there brings the new one at once.
    game.equipped[1] = ItemID(3);
    equipment->UnequipItemAt(1);
    EXPECT_EQ(Log(), "unequipped 1 true, equipped 1");
    EXPECT_EQ(equipment->GetItem(1)->GetInstanceID(), ItemID(3));
    // An empty slot: an unequip does nothing, an equip without a game item neither.
    equipment->UnequipItemAt(5);
    equipment->EquipItemAt(5);
    game.equipped.erase(21);
    equipment->UnequipItemAt(21);
    EXPECT_EQ(Log(), "unequipped 21 true");
    EXPECT_EQ(equipment->GetItem(21), nullptr);
}

// The slot argument is a number truncated toward zero (a numeric string counts); anything else,
// or a slot outside 1 to 21, finds nothing. The slot enumeration's names index it directly.
TEST_F(BackpackTest, equipmentSlotsAreNumbersAndTheSlotNamesIndexThem)
{
    game.equipped = {{1, ItemID(1)}, {3, ItemID(3)}, {17, ItemID(17)}};
    NewState();
    ASSERT_EQ(Run("eq = G.LocalPlayer.GetInstance():GetEquipment()"), "");
    const struct {
        const char* slot;
        const char* expected;
    } cases[] = {{"0", "nil"},   {"-1", "nil"},     {"22", "nil"}, {"'x'", "nil"}, {"{}", "nil"},
                 {"1.9", "1"},   {"'3'", "3"},      {"G.Equipment.Legs", "3"}, {"G.Equipment.Shield", "17"},
                 {"G.Equipment.SecondaryWeapon", "17"}, {"2", "nil"}};
    for (const auto& c : cases)
        EXPECT_EQ(Run(std::string("local item = eq:GetItem(") + c.slot +
                      ") if item == nil then return 'nil' end\n"
                      "for i = 1, eq:GetSize() do if eq:GetItem(i) == item then return tostring(i) end end return '?'"),
                  c.expected)
            << c.slot;
}

TEST_F(BackpackTest, theLocalPlayerGoingAwayEndsTheSizeWatchAndTheBackpackStaysUsable)
{
    SetSize(2);
    BackpackNative* bag = OpenBackpack();
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(bag->IsWatchingLocalPlayer());
    // Another entity's departure is not the player's.
    ECM_Physics::SendNoticeToSource_0000001F(NoticeEntityOf(entities.Make(ItemID(9))), 0);
    EXPECT_TRUE(bag->IsWatchingLocalPlayer());
    ECM_Physics::SendNoticeToSource_0000001F(NoticeEntityOf(player), 0);
    EXPECT_FALSE(bag->IsWatchingLocalPlayer());
    EXPECT_EQ(bag->GetSize(), 2);
    entities.Destroy(player);
    // Closing the state destroys the backpack without touching the gone entity.
    NewState();
}

TEST_F(BackpackTest, theSizePropertyResizesTheSlotsBeforeSizeChangedIsRaised)
{
    SetSize(1);
    OpenBackpack();
    EXPECT_EQ(Run("sizes = {} bag.SizeChanged = function(s) sizes[#sizes + 1] = s:GetSize() end return bag:GetSize()"), "1");
    SetSize(4);
    SetSize(5000); // past what any game sends: held at the slot limit
    EXPECT_EQ(Run("return table.concat(sizes, ',')"), "4,4096");
}
