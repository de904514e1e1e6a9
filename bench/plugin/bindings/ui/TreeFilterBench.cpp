// The filter pass of a script tree view: a tree of 5,000 nodes laid out again with its filter
// marked for re-application, once with a Lua filter (every node through the bridge and a
// protected call) and once with a native filter that keeps every node.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "UIScriptWorld.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "plugin/bindings/ui/lists/LuaTreeView.h"

namespace {

struct TreeWorld {
    TreeWorld()
    {
        RegisterScrollableControlClass(ui.state, ui.ns);
        RegisterTreeNodeListClass(ui.state, ui.ns);
        RegisterTreeNodeClass(ui.state, ui.ns);
        RegisterTreeViewClass(ui.state, ui.ns);
        ui.Publish();
        // 50 top-level nodes of 99 children each: 5,000 nodes.
        luaL_dostring(L, "tv = UI.TreeView() for i = 1, 50 do local n = UI.TreeNode() n.key = i\n"
                         "  tv:GetNodes():Add(n) for j = 1, 99 do local c = UI.TreeNode() c.key = j n:GetChildNodes():Add(c) end end\n"
                         "tv:ExpandAll() filter = function(n) return false end");
        view = GetNativeImplementation<TreeViewClass>(ui.Global("tv"));
    }
    ~TreeWorld() { luaL_dostring(L, "tv = nil collectgarbage() collectgarbage()"); }
    void Pass(UIElement_TreeView* tree) const
    {
        tree->MarkLayoutNeeded();
        tree->Layout();
    }
    UIScriptWorld ui{true};
    lua_State* L = ui.L;
    LuaTreeView* view = nullptr;
};

void BM_FilterPassLuaFilter5000Nodes(benchmark::State& bench)
{
    TreeWorld w;
    UIElement_TreeView* tree = w.view->GetTreeElement();
    w.view->SetFilter(w.ui.state->GetGlobals().Index(LuaValue("filter")).GetRef());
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
