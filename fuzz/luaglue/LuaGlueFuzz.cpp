// Plug-in scripts against the object glue: a chunk from the input runs in a limited state that
// holds two pushed natives (o of the base class, d of a derived one) and the natives push(),
// value(x) (a member call that resolves its self), release(x) (the finalizer of x's block, run by
// hand) and the registry's IsA, on the class tables Base and Derived. Forged "__implementation" values, hand-run finalizers and
// repeated pushes never free a native early or twice: each is deleted exactly once, after the
// fuzzer's own reference goes. The glue's test classes are there too (T.Thing with typed getters
// and setters of every conversion, T.Special, T.Other, T.Faulty): fuzzed values through the
// thunks' argument adapters never crash, and every native they make is freed with its state.
// The UI's controls are there as UI.Control, UI.ControlList, UI.Graphic and UI.Color, over a
// live element manager: fuzzed parenting, list moves, events and setters never crash, never
// make a parenting cycle, and leave no registration behind once the state is closed. The text
// controls and the list box are there too (UI.Label, UI.TextBox, UI.Button, UI.CheckBox,
// UI.ListBox): fuzzed strings through the text and selection calls, and list calls with fuzzed
// positions and comparisons that answer anything or change the list, never crash. So do the
// tree view's script sort and filter (UI.TreeView, UI.TreeNode; Refresh lays the tree out) and
// proxies whose finalizers raise, loop or make windows, run by the collector or at the close.
#include <cstdint>

#include <lua.hpp>

#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/PluginFuzzState.h"
#include "plugin/bindings/host/EngineServices.h"
#include "plugin/bindings/ui/LuaColor.h"
#include "plugin/bindings/ui/LuaControl.h"
#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/NativeClosure.h"
#include "plugin/bindings/glue/ConstructibleClass.h"
#include "plugin/runtime/ScriptState.h"
#include "plugin/manager/PluginClassRegistrations.h"
#include "tests/plugin/bindings/glue/ThingClass.h"

namespace luagluefuzz {

constexpr std::uint32_t kBase = 0x7E200001;
constexpr std::uint32_t kDerived = 0x7E200002;

int g_deleted = 0;

struct FuzzObject final : LuaObject {
    std::uint32_t GetClassKey() const override { return kBase; }
    ~FuzzObject() override { ++g_deleted; }
};

struct BaseClass {
    static constexpr std::uint32_t kKey = kBase;
    using Native = FuzzObject;
};

FuzzObject* g_objects[2] = {};

std::int32_t Push(CallFrame* frame)
{
    const LuaRef pushed = PushNativeObject<BaseClass>(frame->GetState(), g_objects[0]);
    pushed.Push(frame->GetLuaState());
    return 1;
}

std::int32_t Value(CallFrame* frame)
{
    FuzzObject* self = GetSelfImplementation<BaseClass>(frame);
    lua_pushnumber(frame->GetLuaState(), self == g_objects[0] ? 1 : 2);
    return 1;
}

std::int32_t Release(CallFrame* frame)
{
    lua_State* L = frame->GetLuaState();
    const LuaRef value = frame->ArgRef(0);
    if (!value.IsTable()) return 0;
    value.Index(LuaValue("__implementation")).GetRef().Push(L);
    ReleaseScriptObject<kBase>(L);
    lua_pop(L, 1);
    return 0;
}

std::int32_t CallStack(CallFrame* frame)
{
    LuaValueArray arguments;
    for (std::int32_t i = 0; i < frame->GetArgCount(); ++i) arguments.Append(frame->Arg(i));
    const RefString text = plugin_host::EngineGetCallStack(frame->GetState(), arguments);
    lua_pushlstring(frame->GetLuaState(), text.CStr(), text.Length());
    return 1;
}

std::int32_t WriteNothing(CallFrame*)
{
    return 0;
}

// Morvane.UI's control classes in a namespace table of their own ("UI").
void DefineControlClasses(ScriptState* state)
{
    const LuaRef ns = state->NewTable();
    RegisterObjectClass(state, ns);
    RegisterControlListClass(state, ns);
    RegisterControlClass(state, ns);
    RegisterGraphicClass(state, ns);
    RegisterScrollableControlClass(state, ns);
    RegisterLabelClass(state, ns);
    RegisterUITextBoxClass(state, ns);
    RegisterUIButtonClass(state, ns);
    RegisterUICheckBoxClass(state, ns);
    RegisterListBoxClass(state, ns);
    RegisterTreeNodeListClass(state, ns);
    RegisterTreeNodeClass(state, ns);
    RegisterTreeViewClass(state, ns);
    RegisterUIWindowClass(state, ns);
    ns.Index(LuaValue("Color")).SetRef(RegisterConstructor<ColorClass>(state->NewTable(), LuaRef()));
    state->GetGlobals().Index(LuaValue("UI")).SetRef(ns);
    // The same classes as Morvane.UI, with the engine's call-stack text and a shell that writes
    // nothing, as plug-in code finds them.
    const LuaRef morvane = state->NewTable();
    morvane.Index(LuaValue("UI")).SetRef(ns);
    const LuaRef engine = state->NewTable();
    engine.Index(LuaValue("GetCallStack")).SetValue(LuaValue(NativeClosure(&CallStack)));
    morvane.Index(LuaValue("Engine")).SetRef(engine);
    const LuaRef shell = state->NewTable();
    shell.Index(LuaValue("WriteLine")).SetValue(LuaValue(NativeClosure(&WriteNothing)));
    morvane.Index(LuaValue("Shell")).SetRef(shell);
    state->GetGlobals().Index(LuaValue("Morvane")).SetRef(morvane);
    lua_State* L = state->GetLuaState();
    lua_getfield(L, LUA_REGISTRYINDEX, "__debug");
    lua_setfield(L, LUA_REGISTRYINDEX, "debug");
}

} // namespace luagluefuzz

extern "C" int QORIN_FUZZ_ENTRY(luaglue)(const uint8_t* data, size_t size)
{
    using luagluefuzz::FuzzObject, luagluefuzz::BaseClass, luagluefuzz::g_objects, luagluefuzz::g_deleted,
        luagluefuzz::kBase, luagluefuzz::kDerived;
    g_deleted = 0;
    fuzzsupport::ControlElementManager controls;
    {
        ScriptEngine engine;
        ScriptState* state = fuzzsupport::CreateLimitedScriptState(engine);
        lua_State* L = state->GetLuaState();
        const int top = lua_gettop(L);
        RegisterClassBase(kDerived, kBase);
        LuaRef base = state->NewTable();
        base[LuaValue("GetValue")].SetValue(LuaValue(NativeClosure(&luagluefuzz::Value)));
        LuaClassRegistrar<kBase>::Register(base, LuaRef::Empty());
        LuaRef derived = state->NewTable();
        LuaClassRegistrar<kDerived>::Register(derived, base);
        g_objects[0] = new FuzzObject();
        g_objects[1] = new FuzzObject();
        LuaRef globals = state->GetGlobals();
        globals[LuaValue("Base")].SetRef(base);
        globals[LuaValue("Derived")].SetRef(derived);
        globals[LuaValue("o")].SetRef(PushNativeObject<BaseClass>(state, g_objects[0]));
        globals[LuaValue("d")].SetRef(PushNativeObject<BaseClass>(state, g_objects[1], kDerived));
        globals[LuaValue("push")].SetValue(LuaValue(NativeClosure(&luagluefuzz::Push)));
        globals[LuaValue("value")].SetValue(LuaValue(NativeClosure(&luagluefuzz::Value)));
        globals[LuaValue("release")].SetValue(LuaValue(NativeClosure(&luagluefuzz::Release)));
        globals.Release();
        gluetest::DefineTestClasses(state);
        UIElementManager& manager = controls.Get();
        luagluefuzz::DefineControlClasses(state);
        base.Release();
        derived.Release();
        if (state->LoadText(reinterpret_cast<const char*>(data), size, "=fuzz"))
            state->GetStack()->ProtectedCall(0, 0, true);
        fuzzsupport::Check(lua_gettop(L) == top);
        state->CollectGarbage();
        // The fuzzer's own references are still there.
        fuzzsupport::Check(g_deleted == 0);
        for (FuzzObject*& object : g_objects) {
            object->Release();
            object = nullptr;
        }
        state->Release();
        // Events the script asked for went with its controls.
        for (std::uint32_t kind : {4u, 6u, 7u}) {
            manager.ServiceUpdateRequests(kind, 0);
            manager.PurgeUpdateRequests();
            fuzzsupport::Check(manager.GetUpdateRequestListSize(kind) == 0);
        }
        manager.Update();
    }
    fuzzsupport::Check(g_deleted == 2);
    fuzzsupport::Check(gluetest::g_live == 0);
    return 0;
}
