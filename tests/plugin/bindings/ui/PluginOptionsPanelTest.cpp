// A loaded plug-in's options panel as the plug-in window asks the program's plug-in host for it:
// the control the plug-in's "GetOptionsPanel" function answers, called on its script object; a
// plug-in without the function, one whose function fails or answers no control, and one not
// loaded offer none.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/runtime/manager/ManagerPluginHost.h"

namespace {

class PluginOptionsPanels : public controltest::ControlTestWorld {
protected:
    PluginOptionsPanels() { PluginManager::Install(&m_manager); }
    ~PluginOptionsPanels() override { m_manager.UnloadAllPlugins(); }
    // A plug-in of the name whose package runs the Lua after importing the UI.
    void WriteOptionsPlugin(const std::string& name, const std::string& lua)
    {
        ASSERT_TRUE(m_home.WriteFile("Plugins/Options/" + name + ".plugin",
                                     "<Plugin><Information><Name>" + name +
                                         "</Name><Version>1.0</Version><Author>Me</Author></Information>"
                                         "<Package>Options." + name + ".Main</Package></Plugin>"));
        ASSERT_TRUE(m_home.WriteFile("Plugins/Options/" + name + "/Main.lua",
                                     "import 'Morvane' import 'Morvane.UI'\n" + lua));
    }
    ManagerPluginHost m_pluginHost;
};

TEST_F(PluginOptionsPanels, theOptionsPanelIsTheControlThePluginsFunctionAnswers)
{
    WriteOptionsPlugin("Offers", "Panel = Morvane.UI.Control() Panel:SetSize(120, 40)\n"
                                 "plugin.GetOptionsPanel = function(self) Asked = self:GetName() return Panel end\n");
    WriteOptionsPlugin("Silent", "x = 1\n");
    WriteOptionsPlugin("Fails", "plugin.GetOptionsPanel = function(self) error('no panel today') end\n");
    WriteOptionsPlugin("Wrong", "plugin.GetOptionsPanel = function(self) return 42 end\n");
    m_manager.RefreshAvailablePlugins();
    for (const char16_t* name : {u"Offers", u"Silent", u"Fails", u"Wrong"})
        ASSERT_TRUE(m_manager.LoadPluginIntoApartment(RefWString(name)));
    ScriptState* state = m_manager.GetApartmentState(RefWString(u"Default"));
    ASSERT_NE(state, nullptr);

    const std::shared_ptr<PluginOptionsPanel> panel = m_pluginHost.GetOptionsPanel(u"Offers");
    ASSERT_NE(panel, nullptr);
    const LuaRef offered = state->GetGlobals().Index(LuaValue("Options")).GetRef().Index(LuaValue("Offers"))
                               .GetRef().Index(LuaValue("Panel")).GetRef();
    LuaControl* control = GetNativeImplementation<ControlClass>(offered);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(panel->GetElement(), nullptr);
    EXPECT_EQ(panel->GetElement(), control->GetElement());
    panel->SetWidth(300);
    EXPECT_EQ(control->GetWidth(), 300);
    // Its function was called on the plug-in's own script object.
    lua_State* L = state->GetLuaState();
    ASSERT_EQ(luaL_loadstring(L, "return Options.Offers.Asked"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "Offers");
    lua_settop(L, 0);

    for (const char16_t* name : {u"Silent", u"Fails", u"Wrong", u"NotLoaded"})
        EXPECT_EQ(m_pluginHost.GetOptionsPanel(name), nullptr);
}

} // namespace
