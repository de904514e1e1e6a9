// The plug-in runtime's test harness: an engine with one state, a recording error handler on
// the engine and on the state, a resolver of test packages, and a check after every test that
// the Lua stack is back where the test found it.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/runtime/ScriptPackage.h"
#include "plugin/runtime/ScriptState.h"

namespace plugintest {

// Keeps errors and out-of-memory reports apart. With a shared log it also appends its name and the
// kind of report, such as "state:error", which shows the order in which several handlers were
// told.
struct RecordingHandler final : ScriptErrorHandler {
    explicit RecordingHandler(std::string who, std::vector<std::string>* order = nullptr)
        : name(std::move(who)), log(order)
    {
    }
    void OnScriptError(const ScriptErrorInfo& info) override
    {
        errors.emplace_back(info.message.CStr());
        if (log != nullptr) log->push_back(name + ":error");
    }
    void OnScriptOutOfMemory(const ScriptErrorInfo& info) override
    {
        outOfMemory.emplace_back(info.message.CStr());
        if (log != nullptr) log->push_back(name + ":memory");
    }
    std::string name;
    // Not owned and may be null; it must outlive the handler.
    std::vector<std::string>* log;
    std::vector<std::string> errors;
    std::vector<std::string> outOfMemory;
};

class TestResolver final : public PackageResolver {
public:
    // The resolver holds one reference to each added package and gives it back here.
    ~TestResolver() override
    {
        for (auto& entry : packages) entry.second->Release();
    }
    // Takes over the caller's reference, so a test does not release a package after adding it.
    void Add(ScriptPackage* package) { packages[package->GetName().CStr()] = package; }
    // The pointer is lent: no reference is added for the caller.
    ScriptPackage* FindPackage(const RefString& name) override
    {
        const auto found = packages.find(name.CStr());
        return found == packages.end() ? nullptr : found->second;
    }
    std::map<std::string, ScriptPackage*> packages;
};

// A native package that counts its loads and runs a body.
class CountingPackage final : public ScriptPackage {
public:
    CountingPackage(const char* name, bool includesLast, bool result = true)
        : m_name(name), m_includesLast(includesLast), m_result(result)
    {
    }
    RefString GetName() const override { return m_name; }
    bool IncludesLastComponent() const override { return m_includesLast; }
    // The load is counted before the body runs, so a body that looks at the counter sees its own
    // load. The result is fixed at construction and does not depend on the body.
    bool Load(ScriptState* state, const LuaRef& ns) override
    {
        ++loads;
        if (body) body(state, ns);
        return m_result;
    }
    int loads = 0;
    // A plain function pointer, so only a lambda without captures fits; a body passes its findings
    // on through globals or the namespace table.
    void (*body)(ScriptState*, const LuaRef&) = nullptr;

private:
    RefString m_name;
    bool m_includesLast;
    bool m_result;
};

// The members' order matters: order comes before the handlers that receive its address, and
// resolver comes before engine, so it is destroyed after it.
class LuaStateTest : public ::testing::Test {
protected:
    LuaStateTest() : engineHandler("engine", &order), stateHandler("state", &order)
    {
        engine.SetPackageResolver(&resolver);
        engine.GetErrorHandlers().Add(&engineHandler);
        state = engine.CreateState();
        state->GetErrorHandlers().Add(&stateHandler);
        L = state->GetLuaState();
    }
    ~LuaStateTest() override
    {
        // The destructor body runs before any member is destroyed, so the state is released while
        // the engine, its resolver and the handlers still exist.
        if (state != nullptr) state->Release();
    }
    // A fixture that overrides SetUp has to call this one, or TearDown compares with 0.
    void SetUp() override { m_top = lua_gettop(L); }
    void TearDown() override { EXPECT_EQ(lua_gettop(L), m_top) << "the Lua stack is not balanced"; }

    // Runs a chunk in a protected call; its error text (empty on success).
    std::string Run(const std::string& code, int results = 0)
    {
        // The leading "=" makes Lua use the rest as the chunk's name in messages. Syntax errors
        // are returned the same way as runtime errors.
        if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0) {
            // The text is copied before the pop, after which Lua may collect the string.
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        // On success the requested results stay on the stack and the caller has to pop them; on
        // failure only the error value is there, and it is popped below.
        if (lua_pcall(L, 0, results, 0) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        return std::string();
    }
    LuaRef Global(const char* name)
    {
        lua_getglobal(L, name);
        // The reference keeps the value after the pop, so the stack ends as it began.
        LuaRef out = LuaRef::FromStack(L, -1);
        lua_pop(L, 1);
        return out;
    }

    std::vector<std::string> order;
    TestResolver resolver;
    ScriptEngine engine;
    RecordingHandler engineHandler;
    RecordingHandler stateHandler;
    ScriptState* state = nullptr;
    lua_State* L = nullptr;

private:
    int m_top = 0;
};

} // namespace plugintest
