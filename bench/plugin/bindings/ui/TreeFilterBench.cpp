// The filter pass of a script tree view: a tree of 5,000 nodes laid out again with its filter
// marked for re-application, once with a Lua filter (every node through the bridge and a
// protected call) and once with a native filter that keeps every node.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "plugin/bindings/ui/LuaTreeView.h"
#include "plugin/runtime/ScriptState.h"
#include "plugin/runtime/manager/PluginClassRegistrations.h"

namespace {

struct TreeWorld {
    TreeWorld()
    {
        CreateUIElementManager();
        GetUIElementManager()->Initialize();
        RegisterControlElementClasses(*GetUIElementManager());
        state = engine.CreateState();
        L = state->GetLuaState();
        const LuaRef ns = state->NewTable();
        RegisterObjectClass(state, ns);
        RegisterControlListClass(state, ns);
        RegisterControlClass(state, ns);
        RegisterScrollableControlClass(state, ns);
        RegisterTreeNodeListClass(state, ns);
        RegisterTreeNodeClass(state, ns);
        RegisterTreeViewClass(state, ns);
        state->GetGlobals().Index(LuaValue("UI")).SetRef(ns);
        // 50 top-level nodes of 99 children each: 5,000 nodes.
        luaL_dostring(L, "tv = UI.TreeView() for i = 1, 50 do local n = UI.TreeNode() n.key = i\n"
                         "  tv:GetNodes():Add(n) for j = 1, 99 do local c = UI.TreeNode() c.key = j n:GetChildNodes():Add(c) end end\n"
                         "tv:ExpandAll() filter = function(n) return false end");
        view = GetNativeImplementation<TreeViewClass>(state->GetGlobals().Index(LuaValue("tv")).GetRef());
    }
    ~TreeWorld()
    {
        luaL_dostring(L, "tv = nil collectgarbage() collectgarbage()");
        state->Release();
        GetUIElementManager()->Shutdown();
        DestroyUIElementManager();
    }
    void Pass(UIElement_TreeView* tree) const
    {
        tree->MarkLayoutNeeded();
        tree->Layout();
    }
    ScriptEngine engine;
    ScriptState* state = nullptr;
    lua_State* L = nullptr;
    LuaTreeView* view = nullptr;
};

void BM_FilterPassLuaFilter5000Nodes(benchmark::State& bench)
{
    TreeWorld w;
    UIElement_TreeView* tree = w.view->GetTreeElement();
    w.view->SetFilter(w.state->GetGlobals().Index(LuaValue("filter")).GetRef());
    for (auto _ : bench) {
        // The bridge the tree view installs for its script filter.
        tree->SetFilter([](const UIElement* element) { return !LuaTreeView::FilterCallback(element); });
        w.Pass(tree);
    }
    bench.counters["shown"] = tree->GetShownCount();
}

void BM_FilterPassNativeFilter5000Nodes(benchmark::State& bench)
{
    TreeWorld w;
    UIElement_TreeView* tree = w.view->GetTreeElement();
    for (auto _ : bench) {
        tree->SetFilter([](const UIElement*) { return true; });
        w.Pass(tree);
    }
    bench.counters["shown"] = tree->GetShownCount();
}

} // namespace

BENCHMARK(BM_FilterPassLuaFilter5000Nodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPassNativeFilter5000Nodes)->Unit(benchmark::kMillisecond);
