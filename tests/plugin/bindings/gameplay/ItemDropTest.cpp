// Scripts dropping items and shortcuts into the backpack and a bank: the arguments are checked
// with fixed messages, and the moves reach the game's item scripts (recorded here) directly or
// through the split prompt.
#include "GameplayTestWorld.h"

#include <set>
#include <utility>
#include <vector>

#include "engine/shared/entity/EntityProperties.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/ui/items/containers/QuantityDialogs.h"
#include "plugin/bindings/gameplay/items/BackpackNative.h"
#include "plugin/bindings/gameplay/items/BankNative.h"
#include "plugin/bindings/gameplay/items/BankStorageSource.h"
#include "plugin/bindings/gameplay/ShortcutNative.h"
#include "plugin/runtime/LuaObject.h"

namespace itemdrop_test {

// The fixture makes entities for kItemA, kItemB and kNotAnItem. kGoneItem gets none, so looking it
// up fails, and kBankItem is known just as a property of a shortcut.
constexpr InstanceID kItemA = 0x0300000000000601, kItemB = 0x0300000000000602, kNotAnItem = 0x0300000000000603;
constexpr InstanceID kGoneItem = 0x0300000000000604, kBankItem = 0x0D00000000000701;
constexpr InstanceID kVaultBox = 0x0D00000000000001, kSharedBox = 0x0D00000000000002;

// Lower case with no leading zeros, so 0x0300000000000601 reads "300000000000601" in the expected
// calls. Sixteen digits and the terminator fit the buffer.
std::string Hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%llx", static_cast<unsigned long long>(value));
    return text;
}
// The kind in decimal, then the id in hex: kind 1 with kVaultBox gives "1/d00000000000001".
std::string Ref(const EntityTarget& target)
{
    return std::to_string(target.GetKind()) + "/" + Hex(target.GetId());
}

// The game layer: the backpack's positions, the storage container, and the item scripts' calls.
class FakeDropGame final : public GamePluginQueries {
public:
    // The key is the backpack position as scripts count it; a position missing from the map is an
    // empty slot and fails.
    bool QueryBackpackItem(WorldEntity*, std::uint32_t slot, InstanceID& id, DID& definition) override
    {
        const auto found = slots.find(slot);
        if (found == slots.end()) return false;
        id = found->second;
        definition = InvalidDID;
        return true;
    }
    // Gives the same container whatever the first argument is.
    bool QueryStorageContainer(std::uint32_t, GameStorageContainer& out) override
    {
        out = container;
        return true;
    }
    // Every entity but kNotAnItem counts as an item, so that id tests the refusal of something
    // that exists but is no item. Null is no item either.
    bool IsItemEntity(const WorldEntity* entity) override
    {
        return entity != nullptr && entity->instanceID != kNotAnItem;
    }
    // A quantity of 0 adds no suffix, so a plain move and a split one differ in the text: a split
    // of 5 ends in " x5".
    void MoveItemToBackpack(WorldEntity*, InstanceID item, InstanceID player, std::uint32_t slot,
                            std::uint32_t quantity) override
    {
        calls.push_back("move " + Hex(item) + " " + Hex(player) + " " + Hex(slot) +
                        (quantity != 0 ? " x" + std::to_string(quantity) : ""));
    }
    void PlaceDecoration(std::uint32_t decoration, std::uint32_t slot) override
    {
        calls.push_back("decorate " + std::to_string(decoration) + " " + Hex(slot));
    }
    // The " on " sets this apart from PlaceDecoration, so a test can tell a drop on an occupied
    // slot from one on an empty slot.
    void PlaceDecorationOn(std::uint32_t decoration, InstanceID target) override
    {
        calls.push_back("decorate " + std::to_string(decoration) + " on " + Hex(target));
    }
    void DepositBankItem(InstanceID item, InstanceID storage, const EntityTarget& reference, std::uint32_t chest,
                         std::uint32_t quantity) override
    {
        calls.push_back("deposit " + Hex(item) + " " + Hex(storage) + " " + Ref(reference) + " " + std::to_string(chest) +
                        (quantity != 0 ? " x" + std::to_string(quantity) : ""));
    }
    // This call carries no quantity, so the amount in a prompt's answer cannot show up in the
    // recorded text.
    void TakeBankItem(InstanceID item, InstanceID container, const EntityTarget& reference, InstanceID player,
                      std::uint32_t slot) override
    {
        calls.push_back("take " + Hex(item) + " " + Hex(container) + " " + Ref(reference) + " " + Hex(player) + " " +
                        Hex(slot));
    }
    void TransferBankItem(InstanceID item, InstanceID storage, const EntityTarget& source, const EntityTarget& own,
                          std::uint32_t chest) override
    {
        calls.push_back("transfer " + Hex(item) + " " + Hex(storage) + " " + Ref(source) + " " + Ref(own) + " " +
                        std::to_string(chest));
    }
    void MoveBankItemToChest(InstanceID item, InstanceID storage, const EntityTarget& own, std::uint32_t chest) override
    {
        calls.push_back("chest " + Hex(item) + " " + Hex(storage) + " " + Ref(own) + " " + std::to_string(chest));
    }
    // Hands over the calls and forgets them, so each check sees just what happened since the one
    // before. Two calls read "a; b", and no calls give "".
    std::string Calls()
    {
        std::string text;
        for (const std::string& call : calls) text += (text.empty() ? "" : "; ") + call;
        calls.clear();
        return text;
    }

    std::map<std::uint32_t, InstanceID> slots;
    GameStorageContainer container;
    std::vector<std::string> calls;
};

// The split prompt opens for the stacks listed.
class FakeSplitPrompt final : public QuantityDialogs {
public:
    // A refusal uses up no request id. The first prompt that opens gets 1, which leaves 0 free to
    // mean that nothing is pending.
    bool PromptStackSplit(InstanceID item, std::uint32_t& requestId) override
    {
        if (stacks.count(item) == 0) return false;
        requestId = ++lastRequest;
        return true;
    }
    // The stored items whose quantity prompt opens.
    bool PromptBankItemSplit(const PropertyCollection& data, const EntityTarget& storage, InstanceID container,
                             std::uint32_t& requestId) override
    {
        // Starts as the invalid id, so a shortcut without the bank item property is looked up
        // under that id and not under an uninitialized value.
        std::uint64_t item = kInvalidEntityInstanceID;
        data.GetInstanceID(kShortcutBankItemProperty, item);
        // Recorded before the stack check, so prompts that are refused appear in the list as well.
        bankPrompts.push_back({storage, container});
        if (bankStacks.count(item) == 0) return false;
        requestId = ++lastRequest;
        return true;
    }
    std::set<InstanceID> stacks;
    std::set<InstanceID> bankStacks;
    // The storage and container each bank-item prompt was given.
    std::vector<std::pair<EntityTarget, InstanceID>> bankPrompts;
    // One counter serves both kinds of prompt, so ids run on across the backpack and the bank
    // within a test.
    std::uint32_t lastRequest = 0;
};

// The script text of an item shortcut naming id (its DataID left out).
std::string Item(InstanceID id)
{
    // The id is padded to 16 digits: kItemA gives Q.Shortcut(2, '0x0300000000000601,0x00000000').
    // That is 46 characters and the terminator, well within the buffer.
    char text[64];
    std::snprintf(text, sizeof(text), "Q.Shortcut(2, '0x%016llX,0x00000000')", static_cast<unsigned long long>(id));
    return text;
}

// The message is searched for inside the result and not compared whole, because Run puts "error: "
// in front of the text Lua raises. The what field names the case when a check fails.
struct DropErrorCase {
    const char* what;
    std::string call;
    const char* message;
};

} // namespace itemdrop_test

using itemdrop_test::DropErrorCase;
using itemdrop_test::Item;
using itemdrop_test::kBankItem;
using itemdrop_test::kGoneItem;
using itemdrop_test::kItemA;
using itemdrop_test::kItemB;
using itemdrop_test::kNotAnItem;
using itemdrop_test::kSharedBox;
using itemdrop_test::kVaultBox;

// Adds the item layer to the gameplay world: fake item queries and split prompts are installed for
// the test's lifetime, and the player gets a small backpack with one item in it. Tests call
// OpenScripts first, and OpenVault after it when they need the bank.
class ItemDropTest : public GameplayWorld {
protected:
    ItemDropTest()
    {
        // The base fixture defines just the gameplay properties. These are added before the
        // backpack size is set below and before any shortcut is given its values.
        MasterProperty* table = MasterProperty::Get();
        table->AddDefinition(proptest::MakeDefinition(kBackpackSizeProperty, PropertyType::Int));
        for (PropertyID id : {kShortcutDecorationProperty, kShortcutStorageKindProperty, kShortcutChestProperty})
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
        for (PropertyID id : {kShortcutBankItemProperty, kShortcutStorageProperty, kShortcutContainerProperty})
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::InstanceID));
        // Both setters return what was installed before, and the destructor puts it back.
        m_previous = SetGamePluginQueries(&game);
        m_previousDialogs = SetQuantityDialogs(&prompt);
        // kGoneItem is left out on purpose, so that a shortcut can name an item no entity has.
        for (InstanceID id : {kItemA, kItemB, kNotAnItem}) entities.Make(id);
        PropertyValue size(kBackpackSizeProperty);
        // Four slots make positions 1 to 4 valid, which is why the tests use 4 as the last good
        // position and 5 as the first bad one.
        size.SetInt(4);
        EntityProperties::Set(player, size);
        // Position 2 is the one occupied slot; drops on it take a different path from drops on 1,
        // 3 and 4.
        game.slots[2] = kItemB;
        // m_box just lends the container an address; its value is not read in this fixture.
        game.container = GameStorageContainer{&m_box, kVaultBox};
    }
    ~ItemDropTest() override
    {
        // The bank sources go while the fake queries and prompts are still installed. This runs
        // for tests that never opened the vault as well. The script states are released later, by
        // the base destructor.
        UnregisterBankStorageSources();
        SetQuantityDialogs(m_previousDialogs);
        SetGamePluginQueries(m_previous);
    }
    void OpenScripts()
    {
        // The new state supplies G, which the chunk below uses to reach the local player's
        // backpack. A failed ASSERT here returns from this helper but does not stop the test that
        // called it.
        NewState();
        ASSERT_EQ(Run("import 'Morvane.UI.Qorin' Q = Morvane.UI.Qorin bag = G.LocalPlayer.GetInstance():GetBackpack()\n"
                      ""),
                  "");
    }
    // The shortcut the global name holds, to give it a drag source's properties.
    ShortcutNative* ShortcutOf(const char* name)
    {
        // Reads the global from the current state, so the shortcut must have been made there. The
        // pop leaves the stack as it was found.
        lua_State* L = current->GetLuaState();
        lua_getglobal(L, name);
        auto* shortcut = static_cast<ShortcutNative*>(GetNativeObjectOf(LuaRef::FromStack(L, -1), plugin_class_keys::kShortcut));
        lua_pop(L, 1);
        return shortcut;
    }
    // A bank-item shortcut in the global name: kind 0 leaves the storage out.
    void MakeBankItemShortcut(const char* name, std::uint32_t kind, InstanceID storage, std::uint32_t chest)
    {
        // The script makes an empty shortcut of type 10, and its properties are then set from C++,
        // in the way a drag source would supply them.
        ASSERT_EQ(Run(std::string(name) + " = Q.Shortcut(10, '')"), "");
        PropertyCollection data;
        data.SetInstanceID(kShortcutBankItemProperty, kBankItem);
        if (kind != 0) data.SetEnum(kShortcutStorageKindProperty, kind);
        data.SetInstanceID(kShortcutStorageProperty, storage);
        // Unlike both storage ids, so the expected calls show whether the container or the storage
        // was passed on.
        data.SetInstanceID(kShortcutContainerProperty, 0x0D00000000000099);
        data.SetEnum(kShortcutChestProperty, chest);
        ShortcutOf(name)->SetProperties(data);
    }
    void OpenVault()
    {
        // The order matters: the sources must exist before the vault source can be fetched, and it
        // needs its owner and container before a script asks for the vault. The last line confirms
        // that the bank now counts as available.
        RegisterBankStorageSources();
        GetVaultSource()->OnSessionNotice();
        GetVaultSource()->SetOwner(0x0300000000000501, game.container);
        ASSERT_EQ(Run("vault = G.LocalPlayer.GetInstance():GetVault() return tostring(vault:IsAvailable())"), "true");
    }

    itemdrop_test::FakeDropGame game;
    itemdrop_test::FakeSplitPrompt prompt;

private:
    int m_box = 0;
    GamePluginQueries* m_previous = nullptr;
    QuantityDialogs* m_previousDialogs = nullptr;
};

// Each case has one thing wrong and expects the exact message for it, along with no call to the
// game. Positions count from 1, so 0 and 5 are the nearest values outside a backpack of size 4.
TEST_F(ItemDropTest, aBackpackDropChecksItsArgumentsWithFixedMessagesAndMovesNothingThen)
{
    OpenScripts();
    // A valid item held in a global, so the position cases fail because of the position and not
    // because of the item.
    ASSERT_EQ(Run("a = " + Item(kItemA) + ":GetItem() return tostring(a ~= nil)"), "true");
    const DropErrorCase cases[] = {
        {"no item", "bag:PerformItemDrop(nil, 1, false)", "Drag and Drop failed! Item is invalid!"},
        {"position 0", "bag:PerformItemDrop(a, 0, false)", "Drag and Drop failed! Trying to place item out of bounds!"},
        {"past the size", "bag:PerformItemDrop(a, 5, false)", "Drag and Drop failed! Trying to place item out of bounds!"},
        {"a gone item", "bag:PerformItemDrop(" + Item(kGoneItem) + ":GetItem(), 1, false)",
         "Drag and Drop failed! Source item not found!"},
        {"not an item", "bag:PerformItemDrop(" + Item(kNotAnItem) + ":GetItem(), 1, false)",
         "Drag and Drop failed! Trying to drag in a non-item!"},
        {"no shortcut", "bag:PerformShortcutDrop(nil, 1, false)", "Drag and Drop failed! Invalid shortcut info!"},
        {"a shortcut past the size", "bag:PerformShortcutDrop(" + Item(kItemA) + ", 5, false)",
         "Drag and Drop failed! Trying to place item out of bounds!"},
        // Its Item is bound to the invalid id, which no entity has.
        {"an item shortcut naming nothing", "bag:PerformShortcutDrop(Q.Shortcut(2, 'x'), 1, false)",
         "Drag and Drop failed! Source item not found!"},
        {"a decoration without its value", "bag:PerformShortcutDrop(Q.Shortcut(8, ''), 1, false)",
         "Drag and Drop failed! Invalid decoration item info!"},
        {"a bank item without its id", "bag:PerformShortcutDrop(Q.Shortcut(10, ''), 1, false)",
         "Drag and Drop failed! Invalid bank item info!"},
    };
    for (const DropErrorCase& c : cases) {
        // The wrapper returns 'no error' when the call raises nothing, so a missing error shows up
        // in the failure text and not as an empty string.
        const std::string result = Run("return (function() " + c.call + " return 'no error' end)()");
        EXPECT_NE(result.find(c.message), std::string::npos) << c.what << ": " << result;
        // Checked inside the loop, so a move made by one case is reported under that case's name
        // and does not leak into the next.
        EXPECT_EQ(game.Calls(), "") << c.what;
    }
    // A bank item without its storage's kind is as invalid.
    MakeBankItemShortcut("b", 0, kVaultBox, 0);
    EXPECT_NE(Run("bag:PerformShortcutDrop(b, 1, false)").find("Invalid bank item info!"), std::string::npos);
    // Other shortcut types do nothing.
    EXPECT_EQ(Run("bag:PerformShortcutDrop(Q.Shortcut(6, 'skill'), 1, false)"), "");
    EXPECT_EQ(game.Calls(), "");
}

// The game receives a slot word, not the bare position: position 4 arrives as 0x40000004 and
// position 1 as 0x40000001.
TEST_F(ItemDropTest, aBackpackDropMovesTheItemToItsSlotWordAndOntoItselfDoesNothing)
{
    OpenScripts();
    // b comes from the backpack itself, through the fake's position 2, so it is kItemB. a is made
    // from a shortcut and lies in no slot.
    ASSERT_EQ(Run("a = " + Item(kItemA) + ":GetItem() b = bag:GetItem(2) return tostring(b ~= nil)"),
              "true");
    // The size itself is in bounds.
    EXPECT_EQ(Run("bag:PerformItemDrop(a, 4, false)"), "");
    // Item, player and slot word, in that order. No quantity follows because the whole item moves.
    EXPECT_EQ(game.Calls(), "move 300000000000601 200000000000001 40000004");
    EXPECT_EQ(Run("bag:PerformShortcutDrop(" + Item(kItemA) + ", 1, false)"), "");
    EXPECT_EQ(game.Calls(), "move 300000000000601 200000000000001 40000001");
    // The item at position 2 dropped on position 2.
    EXPECT_EQ(Run("bag:PerformItemDrop(b, 2, false)"), "");
    EXPECT_EQ(game.Calls(), "");
    // Decorations go to an empty slot by its word, onto an item by that item.
    ASSERT_EQ(Run("d = Q.Shortcut(8, '')"), "");
    // A type 8 shortcut made from empty text has no decoration value, which the previous test
    // shows is refused, so the value is set here.
    PropertyCollection decoration;
    decoration.SetEnum(kShortcutDecorationProperty, 77);
    ShortcutOf("d")->SetProperties(decoration);
    EXPECT_EQ(Run("bag:PerformShortcutDrop(d, 3, false) bag:PerformShortcutDrop(d, 2, false)"), "");
    // Position 3 is empty and is named by its slot word. Position 2 holds kItemB, so the second
    // call names that item and no slot.
    EXPECT_EQ(game.Calls(), "decorate 77 40000003; decorate 77 on 300000000000602");
    // A bank item comes out of its storage into the slot.
    MakeBankItemShortcut("s", 1, kVaultBox, 0);
    EXPECT_EQ(Run("bag:PerformShortcutDrop(s, 3, false)"), "");
    // After the item come the shortcut's container, ending in 99, the storage as kind and id, the
    // player, and the slot word for position 3.
    EXPECT_EQ(game.Calls(), "take d00000000000701 d00000000000099 1/d00000000000001 200000000000001 40000003");
}

// A split drop makes no move by itself: the backpack keeps the request id and the slot until an
// answer comes. It holds one request at a time, so a later drop replaces the earlier one.
TEST_F(ItemDropTest, aSplitDropWaitsForThePromptAndASecondDropWithdrawsTheFirstRequest)
{
    // kItemB is left out of the stacks, so its split drop below finds no prompt to open.
    prompt.stacks = {kItemA};
    prompt.bankStacks = {kBankItem};
    OpenScripts();
    ASSERT_EQ(Run("a = " + Item(kItemA) + ":GetItem() c = " + Item(kItemB) + ":GetItem()"),
              "");
    // The native object behind the script's bag, needed because the pending request and slot are
    // read from C++ here.
    BackpackNative* bag = LocalPlayerNative::GetInstance(current)->GetBackpack();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(Run("bag:PerformItemDrop(a, 1, true)"), "");
    EXPECT_EQ(game.Calls(), "") << "the prompt finishes the move";
    // 1 is the first id the fake prompt hands out.
    EXPECT_EQ(bag->GetPendingSplit(), 1u);
    // The slot word for position 1, kept for the answer, which brings an item and a quantity but
    // no slot.
    EXPECT_EQ(bag->GetDropSlot(), 0x40000001u);
    // A single item opens no prompt: it moves whole, and the open request is withdrawn first.
    EXPECT_EQ(Run("bag:PerformItemDrop(c, 3, true)"), "");
    EXPECT_EQ(game.Calls(), "move 300000000000602 200000000000001 40000003");
    // 0 means that nothing is pending. An answer to request 1 arriving now would no longer belong
    // to this backpack.
    EXPECT_EQ(bag->GetPendingSplit(), 0u);
    // A bank item stack opens the bank-item prompt.
    MakeBankItemShortcut("s", 2, kSharedBox, 0);
    EXPECT_EQ(Run("bag:PerformShortcutDrop(s, 4, true)"), "");
    EXPECT_EQ(game.Calls(), "");
}

// The storage a bank item comes from decides the call: a loose item is deposited, an item of this
// vault changes chest, and one from the other storage is transferred.
TEST_F(ItemDropTest, aBankDropDepositsMovesBetweenChestsAndTransfersFromTheOtherStorage)
{
    OpenScripts();
    // Unavailable: that comes first, whatever the arguments.
    EXPECT_EQ(Run("unavailable = G.LocalPlayer.GetInstance():GetSharedStorage()"), "");
    EXPECT_NE(Run("unavailable:PerformShortcutDrop(nil, 99, false)").find("The bank is not available."),
              std::string::npos);
    // Opened after the check above, which needs a bank that is not available yet.
    OpenVault();
    // Chests count from 0 and end at 10, so -1 and 11 are the nearest bad values. A missing item
    // and an item shortcut naming nothing share one message.
    const DropErrorCase cases[] = {
        {"no shortcut", "vault:PerformShortcutDrop(nil, 0, false)", "Invalid shortcut information."},
        {"chest 11", "vault:PerformShortcutDrop(" + Item(kItemA) + ", 11, false)", "Invalid target chest."},
        {"a negative chest", "vault:PerformShortcutDrop(" + Item(kItemA) + ", -1, false)", "Invalid target chest."},
        {"an item shortcut naming nothing", "vault:PerformShortcutDrop(Q.Shortcut(2, 'x'), 0, false)",
         "Failed to get the item to deposit."},
        {"a gone item", "vault:PerformShortcutDrop(" + Item(kGoneItem) + ", 0, false)",
         "Failed to get the item to deposit."},
        {"not an item", "vault:PerformShortcutDrop(" + Item(kNotAnItem) + ", 0, false)",
         "Invalid item for deposit."},
    };
    for (const DropErrorCase& c : cases) {
        const std::string result = Run("return (function() " + c.call + " return 'no error' end)()");
        EXPECT_NE(result.find(c.message), std::string::npos) << c.what << ": " << result;
        EXPECT_EQ(game.Calls(), "") << c.what;
    }
    // Chest 10 is the last.
    EXPECT_EQ(Run("vault:PerformShortcutDrop(" + Item(kItemA) + ", 10, false)"), "");
    // The storage appears twice: once as a bare id and once as a reference with its kind, 1 for
    // the vault.
    EXPECT_EQ(game.Calls(), "deposit 300000000000601 d00000000000001 1/d00000000000001 10");
    // A stored item of this vault: to another chest, or nothing when it is there already.
    MakeBankItemShortcut("own", 1, kVaultBox, 3);
    EXPECT_EQ(Run("vault:PerformShortcutDrop(own, 3, false) vault:PerformShortcutDrop(own, 5, false)"), "");
    // Two drops but one call: the item already lies in chest 3, so just the drop on chest 5
    // reaches the game.
    EXPECT_EQ(game.Calls(), "chest d00000000000701 d00000000000001 1/d00000000000001 5");
    // From the shared storage into this vault's chest.
    MakeBankItemShortcut("shared", 2, kSharedBox, 3);
    EXPECT_EQ(Run("vault:PerformShortcutDrop(shared, 3, false)"), "");
    // Chest 3 to chest 3 still moves the item, because the storages differ. The first reference is
    // where it comes from, the second is this vault.
    EXPECT_EQ(game.Calls(), "transfer d00000000000701 d00000000000001 2/d00000000000002 1/d00000000000001 3");
    // A source without a kind does nothing; other types do nothing.
    MakeBankItemShortcut("kindless", 0, kSharedBox, 3);
    EXPECT_EQ(Run("vault:PerformShortcutDrop(kindless, 1, false) vault:PerformShortcutDrop(Q.Shortcut(6, ''), 1, false)"),
              "");
    EXPECT_EQ(game.Calls(), "");
    // A split deposit of a stack waits for the prompt, keeping the chest.
    prompt.stacks = {kItemA};
    EXPECT_EQ(Run("vault:PerformShortcutDrop(" + Item(kItemA) + ", 7, true)"), "");
    EXPECT_EQ(game.Calls(), "");
    // The lambda takes a reference to the global vault and pops the stack before the native object
    // is looked up, so the state's stack stays level.
    auto* vault = static_cast<BankNative*>(GetNativeObjectOf(
        [&] {
            lua_State* L = current->GetLuaState();
            lua_getglobal(L, "vault");
            LuaRef ref = LuaRef::FromStack(L, -1);
            lua_pop(L, 1);
            return ref;
        }(),
        plugin_class_keys::kBank));
    ASSERT_NE(vault, nullptr);
    // Still the first id, since the drops before this one asked for no split and so opened no
    // prompt.
    EXPECT_EQ(vault->GetPendingSplit(), 1u);
    EXPECT_EQ(vault->GetSplitChest(), 7u);
}

// An answer is matched by its request id. It completes the drop that is waiting for that id, once,
// and clears it; any other answer changes nothing.
TEST_F(ItemDropTest, thePromptsAnswerCompletesThePendingSplitAndAStaleAnswerDoesNothing)
{
    prompt.stacks = {kItemA};
    OpenScripts();
    OpenVault();
    ASSERT_EQ(Run("a = " + Item(kItemA) + ":GetItem()"), "");
    BackpackNative* bag = LocalPlayerNative::GetInstance(current)->GetBackpack();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(Run("bag:PerformItemDrop(a, 3, true)"), "");
    ASSERT_EQ(bag->GetPendingSplit(), 1u);
    // Another request's answer is not this drop's.
    ECM_Game15::SendNotice_100001F2(7, kItemA, 5);
    // Request 7 was never handed out, so the drop goes on waiting under id 1.
    EXPECT_EQ(game.Calls(), "");
    EXPECT_EQ(bag->GetPendingSplit(), 1u);
    ECM_Game15::SendNotice_100001F2(1, kItemA, 5);
    // The slot comes from the drop, position 3, and the quantity 5 from the answer.
    EXPECT_EQ(game.Calls(), "move 300000000000601 200000000000001 40000003 x5");
    EXPECT_EQ(bag->GetPendingSplit(), 0u);
    // Answered once: the same answer again moves nothing.
    ECM_Game15::SendNotice_100001F2(1, kItemA, 5);
    EXPECT_EQ(game.Calls(), "");
    // A split deposit takes the answer's quantity into the chest it kept.
    EXPECT_EQ(Run("vault:PerformShortcutDrop(" + Item(kItemA) + ", 7, true)"), "");
    EXPECT_EQ(game.Calls(), "");
    ECM_Game15::SendNotice_100001F2(1, kItemA, 9);
    EXPECT_EQ(game.Calls(), "") << "the backpack's answered request and a stale one";
    // The vault's prompt was the second to open, so its request is 2 although it is the vault's
    // first.
    ECM_Game15::SendNotice_100001F2(2, kItemA, 2);
    // Chest 7 was kept from the drop; the quantity 2 comes from the answer.
    EXPECT_EQ(game.Calls(), "deposit 300000000000601 d00000000000001 1/d00000000000001 7 x2");
    ECM_Game15::SendNotice_100001F2(2, kItemA, 2);
    EXPECT_EQ(game.Calls(), "");
}

// Bank item splits are answered by a different notice from stack splits. A right request id in the
// wrong notice must not complete the drop, so both notices are sent with the same id.
TEST_F(ItemDropTest, aSplitBankItemWaitsForTheBankItemPromptAndItsAnswerCompletesIt)
{
    prompt.bankStacks = {kBankItem};
    OpenScripts();
    OpenVault();
    BackpackNative* bag = LocalPlayerNative::GetInstance(current)->GetBackpack();
    ASSERT_NE(bag, nullptr);
    // Taken out into the backpack: the prompt's request is kept, the stack's prompt's answer is
    // not its answer.
    MakeBankItemShortcut("b", 1, kVaultBox, 0);
    EXPECT_EQ(Run("bag:PerformShortcutDrop(b, 3, true)"), "");
    EXPECT_EQ(game.Calls(), "");
    ASSERT_EQ(bag->GetPendingSplit(), 1u);
    // Tells which of the two notices the pending request waits for, since the request id alone
    // does not.
    EXPECT_TRUE(bag->IsBankItemSplitPending());
    ECM_Game15::SendNotice_100001F2(1, kBankItem, 4);
    ECM_Game15::SendNotice_100003D4(9, kBankItem, 4, nullptr, 0);
    // The first answer had the right id but came as the stack prompt's notice; the second was the
    // right notice with the unknown id 9.
    EXPECT_EQ(game.Calls(), "");
    // Without the player's entity the answer waits.
    entities.SetLocalPlayer(nullptr);
    ECM_Game15::SendNotice_100003D4(1, kBankItem, 4, nullptr, 0);
    EXPECT_EQ(game.Calls(), "");
    entities.SetLocalPlayer(player);
    // The same answer works now because the earlier one left the request pending and did not use
    // it up.
    ECM_Game15::SendNotice_100003D4(1, kBankItem, 4, nullptr, 0);
    // The answer's quantity of 4 is not part of this call, so the text is the same as for a whole
    // item.
    EXPECT_EQ(game.Calls(), "take d00000000000701 d00000000000099 1/d00000000000001 200000000000001 40000003");
    EXPECT_EQ(bag->GetPendingSplit(), 0u);
    ECM_Game15::SendNotice_100003D4(1, kBankItem, 4, nullptr, 0);
    EXPECT_EQ(game.Calls(), "");
    // From the shared storage into the vault's chest 6: the transfer waits for the same prompt.
    MakeBankItemShortcut("shared", 2, kSharedBox, 3);
    EXPECT_EQ(Run("vault:PerformShortcutDrop(shared, 6, true)"), "");
    EXPECT_EQ(game.Calls(), "");
    // The vault's request is 2, because the prompt counter runs on from the backpack's request 1.
    ECM_Game15::SendNotice_100001F2(2, kBankItem, 4);
    EXPECT_EQ(game.Calls(), "") << "the stack prompt's answer";
    ECM_Game15::SendNotice_100003D4(2, kBankItem, 4, nullptr, 0);
    // The shortcut lies in chest 3 of the shared storage; the target is chest 6, kept from the
    // drop.
    EXPECT_EQ(game.Calls(), "transfer d00000000000701 d00000000000001 2/d00000000000002 1/d00000000000001 6");
    // Each prompt was given the storage the item lies in and the shortcut's container, which its
    // answer carries back.
    const std::vector<std::pair<EntityTarget, InstanceID>> given{
        {EntityTarget(1, kVaultBox), 0x0D00000000000099}, {EntityTarget(2, kSharedBox), 0x0D00000000000099}};
    // Compares order as well as content: the backpack's prompt came first, with the vault as
    // storage, then the vault's prompt with the shared storage.
    EXPECT_EQ(prompt.bankPrompts, given);
    // A stored item that is no stack moves at once.
    prompt.bankStacks.clear();
    // A split is asked for, but the emptied set makes the prompt refuse, so the transfer to chest
    // 4 goes out without waiting for an answer.
    EXPECT_EQ(Run("vault:PerformShortcutDrop(shared, 4, true)"), "");
    EXPECT_EQ(game.Calls(), "transfer d00000000000701 d00000000000001 2/d00000000000002 1/d00000000000001 4");
}
