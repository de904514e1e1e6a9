// The program's path of a script control: a state the program's plug-in manager makes, with
// Morvane.UI imported as a plug-in imports it, a Control made from Lua that wants updates, and
// the element manager's own frame update delivering them.
#include <string>

#include <gtest/gtest.h>

#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/runtime/PluginClasses.h"

using controltest::ControlTestWorld;

TEST_F(ControlTestWorld, aControlThatWantsUpdatesGetsOneUpdateEachFrame)
{
    ASSERT_EQ(Run("updates = 0 line = nil\n"
                  "local c = Morvane.UI.Control() c:SetWantsUpdates(true)\n"
                  "c.Update = function(sender, args)\n"
                  "  assert(next(args) == nil) updates = updates + 1\n"
                  "  if updates == 10 then line = updates .. ' updates' sender:SetWantsUpdates(false) end\n"
                  "end\n"
                  "holder = Morvane.UI.Control() c:SetParent(holder)"),
              "");
    for (int frame = 0; frame < 12; ++frame) GetUIElementManager()->Update();
    EXPECT_EQ(Eval("updates"), "10");
    EXPECT_EQ(Eval("line"), "10 updates");
}

TEST_F(ControlTestWorld, everyStateOfTheManagerRegistersTheUIClassesBehindTheirFeatures)
{
    EXPECT_EQ(Eval("type(Morvane.UI.Control) .. ' ' .. type(Morvane.UI.ControlList) .. ' ' .. type(Morvane.UI.Graphic)"),
              "table table table");
    ScriptState* second = m_manager.CreatePluginState();
    lua_State* L = second->GetLuaState();
    m_features.Disallow(8);
    ASSERT_EQ(luaL_loadstring(L, "import 'Morvane' import 'Morvane.UI' return Morvane.UI.Control, Morvane.UI.Graphic"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 2, 0), 0) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_isnil(L, -2)) << "feature 8 off: no Control";
    EXPECT_TRUE(lua_istable(L, -1));
    lua_settop(L, 0);
    second->Release();
}
