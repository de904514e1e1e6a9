// The built-in packages of the plug-in API: "Morvane" (the root namespace), "Morvane.Gameplay",
// "Morvane.Gameplay.Attributes", "Morvane.UI" and "Morvane.UI.Qorin". Each load runs the
// generated Register<Class>Class of every bound row of its namespace in the order of the plug-in
// class table, each only while feature 1 and its own feature are allowed; a class whose base is
// not registered in the state is left out, and a pending row is skipped. Gameplay and its attributes import each other, so
// whichever a script imports first, both end up loaded with the bases first.
//
// The classes carry the natives this runtime serves (Engine's clock, QorinUI's element switch,
// the manager's load, the shell's command test); the method tables of the other classes come
// with the bindings of their objects.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "plugin/runtime/ScriptPackage.h"

class PackageRegistry;
class PluginManager;
struct PluginClassRow;

class BuiltinPackage final : public ScriptPackage {
public:
    using Loader = bool (*)(ScriptState* state, const LuaRef& ns);
    BuiltinPackage(std::uint32_t key, Loader loader) : m_key(key), m_loader(loader) {}
    RefString GetName() const override;
    bool IncludesLastComponent() const override { return true; }
    bool Load(ScriptState* state, const LuaRef& ns) override { return m_loader(state, ns); }

private:
    std::uint32_t m_key;
    Loader m_loader;
};

// Registers the five packages in their order; answers how many the registry took.
std::uint32_t RegisterBuiltinPackages(PackageRegistry& registry);

// The registration of Morvane.UI into its namespace table: the generated registration of every
// bound row of the namespace in class-table order, each behind feature 1 and its own (a base is
// registered before the classes derived from it, ControlList before Control). Always true.
bool RegisterUINamespace(ScriptState* state, const LuaRef& ns);

// Logs what a plug-in that imports Morvane.UI finds now: a state made as every plug-in state is,
// the namespace imported, its classes counted and a Control made there with its element. The
// state is closed again.
void LogUINamespaceOfANewState(PluginManager& manager);

// One row's generated registration (its feature is not asked): false for a pending row, a
// namespace row, or a base missing in the state.
bool RegisterPluginClassRow(ScriptState* state, const LuaRef& ns, const PluginClassRow& row);
