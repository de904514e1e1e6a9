#include "GameplayTestWorld.h"

#include "plugin/bindings/gameplay/ShortcutNative.h"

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
