// scripts/check-layers over a small tree of its own: the plug-in layer's rooms are ordered
// runtime, bindings, manager, so an include runs down that order or stays in its room, and the
// layers' own order still holds beside it.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace {

struct LayerIncludeCase {
    const char* name;
    const char* includer; // under src/
    // Each case names a header that the fixture's constructor writes, so the include has a target
    // in the tree.
    const char* header;   // under src/, the text of the include
    // Sets both expectations: exit code 1 with the includer named in the report, or 0 without it.
    bool refused;
};

// gtest builds the fixture anew for each case, so the tree holds the constructor's headers and the
// one includer that the test body writes.
class LayerCheck : public testsupport::TempHomeTest, public ::testing::WithParamInterface<LayerIncludeCase> {
protected:
    LayerCheck()
    {
        std::ifstream script(QORIN_CHECK_LAYERS_SCRIPT);
        std::stringstream text;
        text << script.rdbuf();
        // RunCheck passes no tree on the command line and does not change folder, so it is the
        // place of this copy that ties the check to the small tree.
        EXPECT_TRUE(m_home.WriteFile("tree/scripts/check-layers", text.str()));
        for (const char* header : {"plugin/runtime/State.h", "plugin/bindings/ui/Control.h", "plugin/manager/Manager.h",
                                   "game/client/Game.h", "core/Core.h"})
            EXPECT_TRUE(m_home.WriteFile(std::string("tree/src/") + header, "#pragma once\n"));
    }

    // The check's exit code over the tree, with its report in output.
    int RunCheck(std::string& output) const
    {
        // Both output streams go to the report file, so a Python error shows up in the failure
        // message too.
        const std::string command = "python3 '" + m_home.Path("tree/scripts/check-layers") + "' > '" +
                                    m_home.Path("report.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        output = m_home.ReadFile("report.txt").value_or("");
        // std::system gives a wait status, not an exit code. A shell ended by a signal becomes -1,
        // which matches neither expected code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_P(LayerCheck, refusesAnIncludeOnlyWhenItRunsUpTheLayersOrTheRooms)
{
    const LayerIncludeCase& c = GetParam();
    // The include is the first line of the file, which is why the report is searched for ":1:"
    // after the path below.
    ASSERT_TRUE(m_home.WriteFile(std::string("tree/src/") + c.includer,
                                 std::string("#include \"") + c.header + "\"\nint x;\n"));
    std::string output;
    EXPECT_EQ(RunCheck(output), c.refused ? 1 : 0) << output;
    // The exit code alone could be 1 for another reason, so the report must also name the place:
    // "src/plugin/runtime/Loop.cpp:1:" for runtimeUsesBindings.
    EXPECT_EQ(output.find(std::string("src/") + c.includer + ":1:") != std::string::npos, c.refused) << output;
}

// The lambda makes each case's name part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Includes, LayerCheck,
    ::testing::Values(LayerIncludeCase{"runtimeUsesBindings", "plugin/runtime/Loop.cpp", "plugin/bindings/ui/Control.h", true},
                      LayerIncludeCase{"runtimeUsesManager", "plugin/runtime/Loop.cpp", "plugin/manager/Manager.h", true},
                      LayerIncludeCase{"bindingsUseManager", "plugin/bindings/ui/Button.cpp", "plugin/manager/Manager.h", true},
                      LayerIncludeCase{"bindingsUseRuntime", "plugin/bindings/ui/Button.cpp", "plugin/runtime/State.h", false},
                      LayerIncludeCase{"managerUsesBindings", "plugin/manager/Apartments.cpp", "plugin/bindings/ui/Control.h", false},
                      LayerIncludeCase{"managerUsesRuntime", "plugin/manager/Apartments.cpp", "plugin/runtime/State.h", false},
                      LayerIncludeCase{"runtimeUsesItsOwn", "plugin/runtime/Loop.cpp", "plugin/runtime/State.h", false},
                      LayerIncludeCase{"runtimeUsesTheGameBelow", "plugin/runtime/Loop.cpp", "game/client/Game.h", false},
                      LayerIncludeCase{"gameUsesThePlugInLayer", "game/client/Window.cpp", "plugin/runtime/State.h", true},
                      LayerIncludeCase{"coreUsesTheGame", "core/Text.cpp", "game/client/Game.h", true}),
    [](const ::testing::TestParamInfo<LayerIncludeCase>& info) { return std::string(info.param.name); });

} // namespace
