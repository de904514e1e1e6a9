// The world of the control binding tests: the UI element core with its property table and a
// live element manager, the program's plug-in manager (with a host that does nothing) under an
// allow-all feature mask, one plug-in state with Morvane and Morvane.UI imported (Color and its
// ready-made colours with it), and a scripted input state.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "plugin/bindings/glue/ConstructibleClass.h"
#include "plugin/bindings/ui/ControlInput.h"
#include "plugin/bindings/ui/LuaColor.h"
#include "plugin/bindings/ui/LuaControl.h"
#include "plugin/bindings/ui/LuaControlList.h"
#include "plugin/runtime/ClassRegistry.h"
#include "plugin/manager/PluginManager.h"
#include "support/TempHome.h"
#include "support/plugin/PluginFeatureMask.h"
#include "support/plugin/SilentPluginManagerHost.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace controltest {

// The properties the text elements of labels read, for worlds whose labels show text.
inline void AddTextProperties()
{
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    const struct {
        PropertyID id;
        PropertyType type;
    } entries[] = {{112, PropertyType::StringInfo}, {759, PropertyType::Bool},   {843, PropertyType::Bool},
                   {1687, PropertyType::Bool},      {1689, PropertyType::Bool},  {675, PropertyType::Int},
                   {844, PropertyType::Int},        {1310, PropertyType::Int},   {372, PropertyType::Int},
                   {1144, PropertyType::Int},       {842, PropertyType::Int},    {1688, PropertyType::Color},
                   {443, PropertyType::Bool},       {1768, PropertyType::Color}, {1311, PropertyType::Bool},
                   {113, PropertyType::Bool},       {1066, PropertyType::Bool},  {38, PropertyType::Bool}};
    for (const auto& e : entries)
        if (table->FindDefinition(e.id) == nullptr) table->AddDefinition(proptest::MakeDefinition(e.id, e.type));
}


using SilentHost = plugintest::SilentPluginManagerHost;

class FakeInput final : public ControlInputState {
public:
    bool Exists() const override { return exists; }
    bool IsAltDown() const override { return alt; }
    bool IsControlDown() const override { return control; }
    bool IsShiftDown() const override { return shift; }
    std::int32_t GetMouseX() const override { return mouseX; }
    std::int32_t GetMouseY() const override { return mouseY; }
    bool exists = false, alt = false, control = false, shift = false;
    std::int32_t mouseX = 0, mouseY = 0;
};

class ControlTestWorld : public ::testing::Test {
protected:
    ControlTestWorld() : m_manager(RefString(m_home.Path("Plugins").c_str()), &m_host)
    {
        m_previousInput = SetControlInputState(&m_input);
        m_state = m_manager.CreatePluginState();
        EXPECT_EQ(Run("import 'Morvane' import 'Morvane.UI'"), "");
    }
    ~ControlTestWorld() override
    {
        if (m_state != nullptr) m_state->Release();
        SetControlInputState(m_previousInput);
    }

    // Runs a chunk; "" when it succeeded, else the error text.
    std::string Run(const std::string& code)
    {
        lua_State* L = m_state->GetLuaState();
        std::string error;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, 0);
        return error;
    }
    // The value of a Lua expression as text ("nil" for nil).
    std::string Eval(const std::string& expression)
    {
        lua_State* L = m_state->GetLuaState();
        std::string out = "error";
        if (luaL_loadstring(L, ("return tostring(" + expression + ")").c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0)
            out = lua_tostring(L, -1);
        else
            out += std::string(": ") + (lua_isstring(L, -1) ? lua_tostring(L, -1) : "?");
        lua_settop(L, 0);
        return out;
    }
    // The native of the control a global names.
    LuaControl* ControlOf(const char* global)
    {
        return GetNativeImplementation<ControlClass>(m_state->GetGlobals().Index(LuaValue(global)).GetRef());
    }
    UIElement* ElementOf(const char* global)
    {
        LuaControl* control = ControlOf(global);
        return control != nullptr ? control->GetElement() : nullptr;
    }
    // A message to the element, as the framework delivers it to the element's observers.
    void Send(UIElement* element, std::uint32_t type, std::uintptr_t param1 = 0, std::int32_t x = 0, std::int32_t y = 0)
    {
        ASSERT_NE(element, nullptr);
        UIMessage message;
        message.target = element;
        message.targetId = element->GetElementID();
        message.type = type;
        message.param1 = param1;
        message.localX = x;
        message.localY = y;
        GetUIElementManager()->DispatchMessage(message);
    }
    void Collect() { lua_gc(m_state->GetLuaState(), LUA_GCCOLLECT, 0); }
    // A fresh plug-in state in place of the first, with Morvane and Morvane.UI imported under the
    // features allowed now.
    void NewState()
    {
        if (m_state != nullptr) m_state->Release();
        m_state = m_manager.CreatePluginState();
        EXPECT_EQ(Run("import 'Morvane' import 'Morvane.UI'"), "");
    }

    uitest::UIPropertyTable m_properties;
    uitest::UIWorld m_ui;
    testsupport::TempHome m_home;
    SilentHost m_host;
    plugintest::ScopedPluginFeatureMask m_features;
    FakeInput m_input;
    ControlInputState* m_previousInput = nullptr;
    PluginManager m_manager;
    ScriptState* m_state = nullptr;
};

} // namespace controltest
