// The world of the hostile plug-in tests: a plug-in state of the program's plug-in manager (its
// memory, object, instruction and time limits) in the control test world, whose reported errors
// are recorded, and a runner that calls a chunk as native code calls plug-in code.
#pragma once

#include <cstddef>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/client/ui/uicontrol/ControlTestSupport.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/bindings/ui/lists/LuaTreeView.h"
#include "plugin/runtime/LuaTestHarness.h"

namespace controltest {

class HostilePluginTest : public ControlTestWorld {
protected:
    HostilePluginTest()
    {
        controltest::AddControlProperties();
        RegisterControlElementClasses(*GetUIElementManager());
        m_state->GetErrorHandlers().Add(&m_errors);
        EXPECT_EQ(Run("plugin = {} UI = Morvane.UI"), "");
    }
    ~HostilePluginTest() override { m_state->GetErrorHandlers().Remove(&m_errors); }

    // Runs a chunk as native code runs plug-in code: one protected call under the budget. ""
    // when it succeeded, else the error it reported.
    std::string RunAsPlugin(const std::string& code)
    {
        lua_State* L = m_state->GetLuaState();
        if (luaL_loadstring(L, code.c_str()) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_settop(L, 0);
            return error;
        }
        const std::size_t before = m_errors.errors.size();
        const bool ok = m_state->GetStack()->ProtectedCall(0, 0, false);
        lua_settop(L, 0);
        if (ok) return "";
        return m_errors.errors.size() > before ? m_errors.errors.back() : "?";
    }
    static bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    std::size_t CountErrors(const std::string& part) const
    {
        std::size_t count = 0;
        for (const std::string& error : m_errors.errors)
            if (error.find(part) != std::string::npos) ++count;
        return count;
    }
    UIElement_TreeView* Tree()
    {
        auto* view = static_cast<LuaTreeView*>(ControlOf("tv"));
        return view != nullptr ? view->GetTreeElement() : nullptr;
    }

    plugintest::RecordingHandler m_errors{"state"};
};

} // namespace controltest
