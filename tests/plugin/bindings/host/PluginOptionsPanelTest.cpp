// A loaded plug-in's options panel as the plug-in window asks for it: the control the plug-in's
// GetOptionsPanel returns, held while the window keeps it; none for a plug-in without the
// function, one whose function fails or returns no control, and one that is not loaded.
#include "HostTestKit.h"

#include "engine/client/ui/uielement/UITestWorld.h"
#include "plugin/manager/ManagerPluginHost.h"

namespace hosttest {

class PluginOptionsPanels : public HostTest {
protected:
    bool Load(const char16_t* name) { return m_manager->LoadPluginIntoApartment(RefWString(name)); }

    uitest::UIPropertyTable m_properties;
    uitest::UIWorld m_ui;
};

TEST_F(PluginOptionsPanels, theWindowGetsTheControlAPluginsGetOptionsPanelReturns)
{
    WritePlugin("Author", "Tuned",
                "import 'Morvane.UI'\n"
                "asked = 0\n"
                "panel = Morvane.UI.Control() panel:SetSize(40, 30)\n"
                "plugin.GetOptionsPanel = function(self) asked = asked + 1 askedBy = self:GetName() return panel end\n");
    WritePlugin("Author", "Plain", "x = 1\n");
    WritePlugin("Author", "Broken", "plugin.GetOptionsPanel = function() error('no panel today') end\n");
    WritePlugin("Author", "Odd", "plugin.GetOptionsPanel = function() return 7 end\n");
    m_manager->RefreshAvailablePlugins();
    for (const char16_t* name : {u"Tuned", u"Plain", u"Broken", u"Odd"}) ASSERT_TRUE(Load(name)) << m_errors.All();

    ManagerPluginHost host;
    std::shared_ptr<PluginOptionsPanel> panel = host.GetOptionsPanel(u"tuned");
    ASSERT_NE(panel, nullptr) << m_errors.All();
    EXPECT_EQ(Eval(Default(), "return tostring(Author.Tuned.asked)"), "1");
    EXPECT_EQ(Eval(Default(), "return tostring(Author.Tuned.askedBy)"), "Tuned") << "not called on the plug-in's object";
    ASSERT_NE(panel->GetElement(), nullptr);
    panel->SetWidth(120);
    EXPECT_EQ(Eval(Default(), "return tostring(Author.Tuned.panel:GetWidth())"), "120")
        << "the window's width did not reach the plug-in's control";

    EXPECT_EQ(host.GetOptionsPanel(u"Plain"), nullptr);
    EXPECT_EQ(host.GetOptionsPanel(u"Odd"), nullptr);
    EXPECT_EQ(host.GetOptionsPanel(u"Elsewhere"), nullptr);
    EXPECT_EQ(host.GetOptionsPanel(u"Broken"), nullptr);
    EXPECT_NE(m_errors.All().find("no panel today"), std::string::npos) << "the plug-in's error was not reported";

    // The window's hold keeps the control when the plug-in lets go of it.
    EXPECT_EQ(Eval(Default(), "Author.Tuned.panel = nil collectgarbage() return 'dropped'"), "dropped");
    EXPECT_NE(panel->GetElement(), nullptr) << "the shown panel went with the plug-in's last reference";

    // The window may still hold the panel when the plug-ins go; it is let go of afterwards.
    m_manager->UnloadAllPlugins();
    EXPECT_EQ(host.GetOptionsPanel(u"Tuned"), nullptr) << "an unloaded plug-in still offers its panel";
    panel->GetElement();
    panel.reset();
}

} // namespace hosttest
