#include "GameplayTestWorld.h"

#include "plugin/bindings/gameplay/ItemNatives.h"
#include "plugin/bindings/gameplay/ShortcutNative.h"
#include "plugin/runtime/LuaObject.h"

class ShortcutTest : public GameplayWorld {};

TEST_F(ShortcutTest, scriptsMakeShortcutsWithATypeAndDataOrEmpty)
{
    NewState();
    EXPECT_EQ(Run("import 'Morvane.UI.Qorin' Q = Morvane.UI.Qorin\n"
                  "local s = Q.Shortcut(2, '0x0300000000000201,0x70000100')\n"
                  "local e = Q.Shortcut() local odd = Q.Shortcut('two', 5) local three = Q.Shortcut(6, 'x', 'y')\n"
                  "return s:GetType() .. ' ' .. s:GetData() .. ' | ' .. e:GetType() .. ' [' .. e:GetData() .. '] | ' ..\n"
                  "odd:GetType() .. ' ' .. odd:GetData() .. ' | ' .. three:GetType() .. ' [' .. three:GetData() .. '] ' ..\n"
                  "tostring(s:IsA(Morvane.Object))"),
              "2 0x0300000000000201,0x70000100 | 0 [] | 0 5 | 0 [] true");
    // The type is stored as given.
    EXPECT_EQ(Run("local s = Morvane.UI.Qorin.Shortcut() s:SetType(99) s:SetData('Emote') return s:GetType() .. ' ' .. s:GetData()"),
              "99 Emote");
}

namespace shortcut_test {

struct ItemDataCase {
    const char* what;
    std::uint32_t type;
    const char* data;
    InstanceID id;       // kInvalidEntityInstanceID: no item
    DID definition;
};

} // namespace shortcut_test

TEST_F(ShortcutTest, anItemShortcutMakesTheItemItsDataNamesAndOthersNone)
{
    using shortcut_test::ItemDataCase;
    constexpr InstanceID kLive = 0x0300000000000202;
    WorldEntity* live = entities.Make(kLive);
    ASSERT_NE(live, nullptr);
    const ItemDataCase cases[] = {
        {"an item with its DataID", 2, "0x0300000000000201,0x70000100", 0x0300000000000201, 0x70000100},
        {"lower-case digits", 2, "0x0300000000000abc,0x7000010f", 0x0300000000000ABC, 0x7000010F},
        {"no DataID: the live entity's", 2, "0x0300000000000202,0x00000000", kLive, live->GetDataID()},
        {"another type", 6, "0x0300000000000201,0x70000100", kInvalidEntityInstanceID, InvalidDID},
        {"no comma", 2, "0x0300000000000201", kInvalidEntityInstanceID, InvalidDID},
        {"no 0x", 2, "0300000000000201,0x70000100", kInvalidEntityInstanceID, InvalidDID},
        {"trailing text", 2, "0x0300000000000201,0x70000100 ", kInvalidEntityInstanceID, InvalidDID},
        {"an id past 64 bits", 2, "0x103000000000000201,0x70000100", kInvalidEntityInstanceID, InvalidDID},
        {"empty", 2, "", kInvalidEntityInstanceID, InvalidDID},
    };
    NewState();
    lua_State* L = current->GetLuaState();
    for (const ItemDataCase& c : cases) {
        ASSERT_EQ(Run("import 'Morvane.UI.Qorin' it = Morvane.UI.Qorin.Shortcut(" + std::to_string(c.type) + ", '" +
                      c.data + "'):GetItem()"),
                  "")
            << c.what;
        lua_getglobal(L, "it");
        auto* item = static_cast<ItemNative*>(GetNativeObjectOf(LuaRef::FromStack(L, -1), ItemNative::kScriptClassKey));
        lua_pop(L, 1);
        if (c.id == kInvalidEntityInstanceID) {
            EXPECT_EQ(item, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(item->GetInstanceID(), c.id) << c.what;
        EXPECT_EQ(item->GetItemInfo() != nullptr ? item->GetItemInfo()->GetDefinition() : InvalidDID, c.definition)
            << c.what;
    }
    // Each request makes a new item; without items allowed there is none.
    EXPECT_EQ(Run("local s = Morvane.UI.Qorin.Shortcut(2, '0x0300000000000201,0x70000100')\n"
                  "return tostring(rawequal(s:GetItem(), s:GetItem())) .. ' ' .. tostring(s:GetItem():IsA(G.Item))"),
              "false true");
    features.Disallow(130);
    EXPECT_EQ(Run("return tostring(Morvane.UI.Qorin.Shortcut(2, '0x0300000000000201,0x70000100'):GetItem())"), "nil");
}
