// The hot paths of the script controls: a Lua loop of c:SetLeft(c:GetLeft() + 1) on one control
// through the member-call thunks, against the same element field read and written by two bare
// lua_CFunctions; and one mouse-move message delivered to a control with a handler (observer,
// argument table, event) against the bare FireScriptEvent of the same handler.
#include <cstdint>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "../../LuaChunkLoop.h"
#include "UIScriptWorld.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "plugin/bindings/ui/LuaControl.h"
#include "plugin/runtime/ScriptEvents.h"

namespace {

// Times position updates and mouse-move delivery on a script control, each beside a shorter route
// to the same element or handler. ControlWorld makes the control and its handler in Lua, then
// publishes two C closures whose upvalue is the control's element, which this function reads back.
// Every benchmark builds its own world, so positions and handler totals are not carried over from
// one to another.
UIElement* ElementOf(lua_State* L)
{
    return static_cast<UIElement*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int BareGetLeft(lua_State* L)
{
    lua_pushnumber(L, ElementOf(L)->GetLayoutRect().left);
    return 1;
}

int BareSetLeft(lua_State* L)
{
    UIElement* element = ElementOf(L);
    // The position is set as a pair, so the current top is passed back to change only the left
    // edge.
    element->SetPosition(static_cast<std::int32_t>(lua_tonumber(L, 1)), element->GetLayoutRect().top);
    return 0;
}

struct ControlWorld {
    ControlWorld()
    {
        ui.Publish();
        luaL_dostring(L, "c = UI.Control() moves = 0 c.MouseMove = function(sender, args) moves = moves + args.X end");
        control = GetNativeImplementation<ControlClass>(ui.Global("c"));
        for (const auto& [name, function] : {std::pair{"bareGetLeft", &BareGetLeft}, std::pair{"bareSetLeft", &BareSetLeft}}) {
            lua_pushlightuserdata(L, control->GetElement());
            lua_pushcclosure(L, function, 1);
            lua_setglobal(L, name);
        }
    }
    // The control is dropped and collected while ui, and with it the Lua state, still exists.
    ~ControlWorld() { luaL_dostring(L, "c = nil collectgarbage()"); }
    void Loop(benchmark::State& bench, const char* code) { RunLuaChunkLoop(bench, L, code); }
    UIScriptWorld ui{false};
    // Must stay declared after ui, because members are initialised in order of declaration and
    // this one reads ui.L.
    lua_State* L = ui.L;
    LuaControl* control = nullptr;
};

void BM_SetLeftGetLeftThroughThunks(benchmark::State& bench)
{
    ControlWorld w;
    // Starting from 0 makes each pass do the same work, ending with the left edge at 100000.
    w.Loop(bench, "local c = c c:SetLeft(0) for i = 1, 100000 do c:SetLeft(c:GetLeft() + 1) end");
}

void BM_SetLeftGetLeftBareCFunctions(benchmark::State& bench)
{
    ControlWorld w;
    w.Loop(bench, "local get, set = bareGetLeft, bareSetLeft set(0) for i = 1, 100000 do set(get() + 1) end");
}

void BM_MouseMoveMessageToAHandler(benchmark::State& bench)
{
    ControlWorld w;
    UIElement* element = w.control->GetElement();
    UIMessage message;
    message.target = element;
    message.type = uimsg::kPointerMove;
    message.localX = 1;
    for (auto _ : bench) {
        // Each dispatch gets its own copy, so anything written to the message on the way does not
        // reach the next pass.
        UIMessage copy = message;
        GetUIElementManager()->DispatchMessage(copy);
    }
}

void BM_BareFireScriptEventOfTheHandler(benchmark::State& bench)
{
    ControlWorld w;
    const RefString name("MouseMove");
    const LuaRef args = w.ui.state->NewTable();
    // The handler adds args.X to a number, so the field must be set. The table is built once,
    // which keeps its cost out of the timing.
    args.Index(LuaValue("X")).SetNumber(1);
    for (auto _ : bench) benchmark::DoNotOptimize(FireScriptEvent(name, w.control->GetWeakSelf(), args));
}

} // namespace

BENCHMARK(BM_SetLeftGetLeftThroughThunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetLeftGetLeftBareCFunctions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MouseMoveMessageToAHandler);
BENCHMARK(BM_BareFireScriptEventOfTheHandler);
