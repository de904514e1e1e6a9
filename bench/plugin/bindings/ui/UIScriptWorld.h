// A script state over a live UI element manager, its UI namespace holding the classes every
// control needs (Object, ControlList, Control): the control benchmarks register the classes they
// measure on top, through `ns`, and publish the namespace as "UI" with Publish().
#pragma once

#include <lua.hpp>

#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "plugin/runtime/ScriptState.h"
#include "plugin/manager/PluginClassRegistrations.h"

struct UIScriptWorld {
    // Controls that make their own element kinds (list boxes, tree views) need the control
    // element classes; a plain Control does not.
    explicit UIScriptWorld(bool controlElements)
    {
        CreateUIElementManager();
        GetUIElementManager()->Initialize();
        if (controlElements)
            RegisterControlElementClasses(*GetUIElementManager());
        state = engine.CreateState();
        L = state->GetLuaState();
        ns = state->NewTable();
        RegisterObjectClass(state, ns);
        RegisterControlListClass(state, ns);
        RegisterControlClass(state, ns);
    }
    ~UIScriptWorld()
    {
        ns.Release();
        state->Release();
        GetUIElementManager()->Shutdown();
        DestroyUIElementManager();
    }
    UIScriptWorld(const UIScriptWorld&) = delete;
    UIScriptWorld& operator=(const UIScriptWorld&) = delete;

    void Publish() const { state->GetGlobals().Index(LuaValue("UI")).SetRef(ns); }
    LuaRef Global(const char* name) const { return state->GetGlobals().Index(LuaValue(name)).GetRef(); }

    ScriptEngine engine;
    ScriptState* state = nullptr;
    lua_State* L = nullptr;
    LuaRef ns;
};
