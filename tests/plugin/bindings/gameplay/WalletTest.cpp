#include "GameplayTestWorld.h"

#include "engine/shared/database/DataTypeRegistry.h"

#include <set>

#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/items/WalletNative.h"
#include "plugin/runtime/ScriptState.h"

namespace wallet_test {

// The game layer's wallet: entries by key, in key order.
class FakeWalletQueries final : public GamePluginQueries {
public:
    bool QueryWalletKeys(WorldEntity*, std::vector<std::uint32_t>& out) override
    {
        for (const auto& [key, entry] : entries) out.push_back(key);
        return true;
    }
    bool QueryWalletEntry(WorldEntity*, std::uint32_t key, std::uint32_t& quantity, std::uint32_t& maximum) override
    {
        const auto found = entries.find(key);
        if (found == entries.end()) return false;
        quantity = found->second.first;
        maximum = found->second.second;
        return true;
    }
    bool QueryItemName(DID item, StringInfo& out) override
    {
        const auto found = names.find(item);
        if (found == names.end()) return false;
        out.SetLiteral(RefWString(found->second), false);
        return true;
    }
    bool IsAccountWalletItem(std::uint32_t key) override { return accountItems.count(key) != 0; }
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> entries;
    std::map<std::uint32_t, const char16_t*> names;
    std::set<std::uint32_t> accountItems;
};

} // namespace wallet_test

using wallet_test::FakeWalletQueries;

class WalletTest : public GameplayWorld {
protected:
    WalletTest() { m_previous = SetGamePluginQueries(&game); }
    ~WalletTest() override { SetGamePluginQueries(m_previous); }
    // The local player's wallet as "wallet", its events written to "log".
    WalletNative* OpenWallet()
    {
        NewState();
        EXPECT_EQ(Run("wallet = G.LocalPlayer.GetInstance():GetWallet() log = {} "
                      "wallet.ItemAdded = function(s, a) log[#log + 1] = 'added ' .. a.Index .. ' ' .. a.Item:GetQuantity() end "
                      "wallet.ItemRemoved = function(s, a) log[#log + 1] = 'removed ' .. a.Index end"),
                  "");
        return LocalPlayerNative::GetInstance(current)->GetWallet();
    }
    std::string Log() { return Run("local t = table.concat(log, ', ') log = {} return t"); }

    FakeWalletQueries game;

private:
    GamePluginQueries* m_previous = nullptr;
};

TEST_F(WalletTest, theWalletHoldsTheEntriesWithAQuantityAndFollowsTheNotices)
{
    game.entries = {{1, {10, 100}}, {2, {0, 50}}, {3, {7, 70}}};
    WalletNative* wallet = OpenWallet();
    ASSERT_NE(wallet, nullptr);
    // Entry 2 has nothing: the wallet skips it.
    EXPECT_EQ(Run("return wallet:GetSize() .. ' ' .. wallet:GetItem(2):GetMaxQuantity() .. ' ' .. tostring(wallet:GetItem(3))"),
              "2 70 nil");
    EXPECT_EQ(Run("q = 0 m = 0 local first = wallet:GetItem(1) "
                  "first.QuantityChanged = function() q = q + 1 end first.MaxQuantityChanged = function() m = m + 1 end"),
              "");
    // A change of a held entry; the same values again change nothing.
    ECM_Game08::SendNotice_100003C2(1, 12, 100);
    ECM_Game08::SendNotice_100003C2(1, 12, 100);
    EXPECT_EQ(Run("return q .. ' ' .. m .. ' ' .. wallet:GetItem(1):GetQuantity()"), "1 0 12");
    // An entry going to 0 leaves with its position; the ones after it move down.
    ECM_Game08::SendNotice_100003C2(1, 0, 100);
    EXPECT_EQ(Log(), "removed 1");
    EXPECT_EQ(Run("return wallet:GetSize() .. ' ' .. wallet:GetItem(1):GetQuantity()"), "1 7");
    // An unknown key with nothing changes nothing; with a quantity it is appended.
    ECM_Game08::SendNotice_100003C2(9, 0, 5);
    EXPECT_EQ(Log(), "");
    ECM_Game08::SendNotice_100003C2(9, 4, 5);
    EXPECT_EQ(Log(), "added 2 4");
    // A rebuild lets go of everything and tells of every entry again.
    game.entries = {{5, {1, 1}}};
    wallet->Rebuild();
    EXPECT_EQ(Log(), "added 1 1");
}

// A wallet item's own members answer from the game's scripts and its record; the Entity members,
// reached through the Entity class table, treat it as an entity bound to none.
TEST_F(WalletTest, walletItemsNameThemselvesWhileTheEntityMembersSeeNoEntity)
{
    game.entries = {{0x27000101, {0x80000000u, 0xFFFFFFFFu}}, {0x27000102, {3, 4}}};
    game.names = {{0x27000101, u"Silver Token"}};
    game.accountItems = {0x27000102};
    ASSERT_NE(OpenWallet(), nullptr);
    EXPECT_EQ(Run("local a, b = wallet:GetItem(1), wallet:GetItem(2)\n"
                  "return a:GetName() .. '|' .. b:GetName() .. '|' .. tostring(a:IsAccountItem()) .. ' ' .. "
                  "tostring(b:IsAccountItem()) .. '|' .. a:GetQuantity() .. ' ' .. a:GetMaxQuantity()"),
              "Silver Token||false true|2147483648 4294967295");
    // Without a database record: an empty description and no pictures.
    EXPECT_EQ(Run("local a = wallet:GetItem(1) return '[' .. a:GetDescription() .. '] ' .. a:GetImage() .. ' ' .. a:GetSmallImage()"),
              "[] 0 0");
    EXPECT_EQ(Run("local a = wallet:GetItem(1) return '[' .. G.Entity.GetName(a) .. '] ' .. tostring(a:IsLocalPlayer()) .. "
                  "' ' .. tostring(a:IsA(G.Entity))"),
              "[] false true");
    // With its record: the description's text and both pictures, unsigned past the top bit.
    const DID key = DataTypeRegistry::GetBaseDID(50) + 0x207;
    if (MasterProperty* table = MasterProperty::Get()) {
        table->AddDefinition(proptest::MakeDefinition(0x10000F2A, PropertyType::StringInfo));
        for (PropertyID id : {PropertyID{0x10000E9C}, PropertyID{0x10004798}})
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::UInt32));
    }
    PropertyCollection record;
    StringInfo description;
    description.SetLiteral(RefWString(u"Minted in the hills"), false);
    record.SetStringInfo(0x10000F2A, description);
    record.SetUInt(0x10000E9C, 0x80000005u);
    record.SetUInt(0x10004798, 0x41000006u);
    entities.PutDataObject(key, record);
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(key), 1, 1);
    EXPECT_EQ(Run("local c = wallet:GetItem(3) return c:GetDescription() .. ' ' .. c:GetImage() .. ' ' .. c:GetSmallImage()"),
              "Minted in the hills 2147483653 1090519046");
    // Another class's object is no wallet item.
    EXPECT_NE(Run("return G.WalletItem.GetName(wallet)").find("Invaild member function call."), std::string::npos);
}

TEST_F(WalletTest, withoutALocalPlayerTheWalletIsEmpty)
{
    game.entries = {{1, {10, 100}}};
    entities.SetLocalPlayer(nullptr);
    auto* wallet = new WalletNative();
    EXPECT_EQ(wallet->GetSize(), 0);
    wallet->Release();
}

namespace wallet_test {

class FakeTrainableSkills final : public GamePluginQueries {
public:
    bool QueryTrainableSkills(std::vector<ScriptRecord379>& out) override
    {
        out = records;
        return true;
    }
    std::vector<ScriptRecord379> records;
};

ScriptRecord379 Trainable(std::uint32_t id, bool gambit, std::uint32_t level)
{
    ScriptRecord379 record;
    record.recordID = id;
    record.flag2 = gambit;
    record.word1 = level;
    return record;
}

} // namespace wallet_test

TEST_F(GameplayWorld, untrainedListsHoldTheTrainableRecordsOfTheirKind)
{
    wallet_test::FakeTrainableSkills skills;
    GamePluginQueries* previous = SetGamePluginQueries(&skills);
    skills.records = {wallet_test::Trainable(0x70000001, false, 10), wallet_test::Trainable(0x70000002, true, 20),
                      wallet_test::Trainable(0, false, 30), wallet_test::Trainable(0x70000004, false, 40)};
    auto* skillList = new SkillListNative(SkillListNative::kCharacterSkills, true);
    auto* gambits = new SkillListNative(SkillListNative::kGambits, true);
    auto* trained = new SkillListNative(SkillListNative::kCharacterSkills, false);
    for (SkillListNative* list : {skillList, gambits, trained}) list->BuildUntrained();
    // The invalid DataID is passed over; a trained list builds nothing here.
    ASSERT_EQ(skillList->GetCount(), 2);
    EXPECT_EQ(static_cast<UntrainedSkillNative*>(skillList->GetItem(2))->GetRequiredLevel(), 40u);
    ASSERT_EQ(gambits->GetCount(), 1);
    EXPECT_EQ(gambits->GetItem(1)->GetSkill(), 0x70000002u);
    EXPECT_EQ(trained->GetCount(), 0);
    EXPECT_EQ(skillList->GetItem(0), nullptr);
    EXPECT_EQ(skillList->GetItem(3), nullptr);
    // Scripts see them as UntrainedSkill objects.
    NewState();
    lua_State* L = current->GetLuaState();
    ScriptObjectOf(current, skillList).Push(L);
    lua_setglobal(L, "list");
    EXPECT_EQ(Run("local s = list:GetItem(1) return tostring(s:IsA(G.UntrainedSkill)) .. ' ' .. s:GetRequiredLevel()"), "true 10");
    for (SkillListNative* list : {skillList, gambits, trained}) list->Release();
    SetGamePluginQueries(previous);
}
