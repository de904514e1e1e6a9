/*
 * Fills the script namespaces of the plug-in API with their class tables. RegisterBuiltinPackages
 * hands the registry one package per namespace, and importing a package runs its loader, which
 * walks the registration table and runs the rows of that namespace. FillPluginClassTable puts the
 * content into a class table: numbers for an enumeration, otherwise natives, bound methods and
 * properties. The remaining functions are targets for bound methods and a probe that logs what a
 * fresh state finds.
 */
#include "plugin/manager/GamePackages.h"

#include <cstring>
#include <ctime>
#include <utility>

#include <lua.hpp>

#include "core/log/LogSystem.h"
#include "engine/client/movement/ClientPhysicsClock.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"
#include "game/client/ui/plugins/gmPluginManagerPanel.h"
#include "plugin/bindings/gameplay/properties/LuaPropertyRegistrar.h"
#include "plugin/bindings/glue/MemberCallThunk.h"
#include "plugin/bindings/ui/PluginEnumRows.h"
#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/NativeClosure.h"
#include "plugin/runtime/PluginClasses.h"
#include "plugin/runtime/ScriptState.h"
#include "plugin/manager/PluginClassRegistrations.h"
#include "plugin/manager/PluginClassStep.h"
#include "plugin/manager/PluginManager.h"
#include "plugin/manager/PluginMethodRows.h"
#include "plugin/manager/PluginMethodTargets.h"
#include "plugin/manager/QorinUI.h"
#include "shell/client/Client.h"

namespace keys = plugin_class_keys;

namespace {

// Script strings are UTF-8.
RefWString WideFromScript(const LuaValue& text)
{
    RefWString out;
    RefWString::ConvertFromNarrow(text.ToString().CStr(), out, 65001);
    return out;
}

// --- Natives --------------------------------------------------------------------------------

// The clock service answers the game time; nothing while it is not registered.
std::int32_t EngineGetGameTime(CallFrame* frame)
{
    const ClientPhysicsClock* clock = GetClientPhysicsClock();
    // The return value of a native is the number of results it pushed, so the script gets no value
    // here rather than a time of zero.
    if (clock == nullptr) return 0;
    lua_pushnumber(frame->GetLuaState(), clock->GetGameTime());
    return 1;
}

std::int32_t ManagerLoadPlugin(CallFrame* frame)
{
    PluginManager* manager = PluginManager::Get();
    // The last argument is the name, which serves both call forms: PluginManager:LoadPlugin(name)
    // passes two arguments and index 1 is read, PluginManager.LoadPlugin(name) passes one and
    // index 0 is read.
    const LuaValue name = frame->Arg(frame->GetArgCount() - 1);
    bool loaded = false;
    // Anything but a string is answered with false and raises no error.
    if (manager != nullptr && name.GetTag() == LuaValue::kString)
        loaded = manager->LoadPlugin(WideFromScript(name));
    lua_pushboolean(frame->GetLuaState(), loaded);
    return 1;
}

std::int32_t NoResult(CallFrame*)
{
    return 0;
}

std::int32_t EmptyText(CallFrame* frame)
{
    lua_pushstring(frame->GetLuaState(), "");
    return 1;
}

void AddMethod(const LuaRef& table, const char* name, NativeFunction function)
{
    table.Index(LuaValue(name)).SetValue(LuaValue(NativeClosure(function)));
}

// The bound rows of the method table for the class, in table order.
void AddBoundMethods(const PluginClassRow& row, const LuaRef& table)
{
    for (std::uint32_t i = 0; i < kPluginMethodRowCount; ++i) {
        const PluginMethodRow& method = kPluginMethodRows[i];
        // kPluginMethodRows and kPluginMethodBinders run in parallel: the binder at index i
        // belongs to the row at index i, so both tables must keep the same order and length. A row
        // without a binder is passed over and the script finds no such method.
        if (method.classKey != row.key || kPluginMethodBinders[i] == nullptr) continue;
        InstallMethod(table, method.name, kPluginMethodBinders[i]());
    }
}

void AddNatives(const PluginClassRow& row, const LuaRef& table)
{
    switch (row.key) {
    case keys::kEngine:
        AddMethod(table, "GetGameTime", &EngineGetGameTime);
        break;
    case keys::kPluginManager:
        AddMethod(table, "LoadPlugin", &ManagerLoadPlugin);
        break;
    case keys::kDataScope:
        table.Index(LuaValue("Account")).SetInt(1);
        table.Index(LuaValue("Server")).SetInt(2);
        table.Index(LuaValue("Character")).SetInt(3);
        break;
    case keys::kShellCommand:
        AddMethod(table, "Execute", &NoResult);
        AddMethod(table, "GetHelp", &EmptyText);
        AddMethod(table, "GetShortHelp", &EmptyText);
        break;
    default:
        break;
    }
    // Runs for every class that gets here, also those the switch has no case for; most classes get
    // their content from these two calls alone.
    AddBoundMethods(row, table);
    RegisterClassProperties(row.key, table);
}

// The named numbers of enums.tsv for the enumeration, in table order.
void AddEnumerationValues(const PluginClassRow& row, const LuaRef& table)
{
    for (const PluginEnumRow& value : kPluginEnumRows)
        if (value.classKey == row.key) table.Index(LuaValue(value.member)).SetInt(value.value);
}

// Runs the registration of every bound row of one namespace, in table order, each only while
// its feature (with feature 1) is allowed; the results are not examined.
void RegisterNamespaceRows(ScriptState* state, const LuaRef& ns, const char* name)
{
    for (std::uint32_t i = 0; i < kPluginClassRegistrationCount; ++i) {
        const PluginClassRegistration& entry = kPluginClassRegistrations[i];
        // The namespace must match as a whole: loading "Morvane.UI" does not pick up the rows of
        // "Morvane.UI.Qorin", which LoadQorin registers. The null test comes first, so a row
        // without a function is skipped before its namespace is looked at.
        if (entry.function == nullptr || std::strcmp(entry.row->ns, name) != 0) continue;
        if (IsPluginClassEnabled(*entry.row)) entry.function(state, ns);
    }
}

bool LoadRoot(ScriptState* state, const LuaRef& ns)
{
    RegisterNamespaceRows(state, ns, "Morvane");
    return true;
}

bool LoadGameplay(ScriptState* state, const LuaRef& ns)
{
    RegisterNamespaceRows(state, ns, "Morvane.Gameplay");
    // Gameplay's own rows are registered before this import, because the attributes package looks
    // in Gameplay's table for the class table it is to fill.
    state->Import(RefString("Morvane.Gameplay.Attributes"));
    return true;
}

// Plug-ins also look three class attribute classes up under other spellings of their class's
// name; each spelling names the registered class table itself.
constexpr std::pair<const char*, const char*> kAttributeClassSpellings[] = {
    {"DuskfletchAttributes", "DuskBoltAttributes"},    {"SagecallerAttributes", "SageCallerAttributes"},
    {"SagewrightAttributes", "SageCallerAttributes"},  {"GlyphwrightAttributes", "SpellBinderAttributes"},
    {"StormchantAttributes", "SpellBinderAttributes"},
};

void AddAttributeClassSpellings(const LuaRef& ns)
{
    for (const auto& [spelling, name] : kAttributeClassSpellings) {
        const LuaRef table = ns.Index(LuaValue(name)).GetRef();
        // A class that was not registered gives no table and its spelling stays nil. A spelling
        // that already has a value keeps it. Otherwise both names lead to one and the same table,
        // so a script that changes DuskfletchAttributes changes DuskBoltAttributes too.
        if (table.IsTable() && ns.Index(LuaValue(spelling)).GetRef().IsNil())
            ns.Index(LuaValue(spelling)).SetRef(table);
    }
}

bool LoadAttributes(ScriptState* state, const LuaRef& ns)
{
    // Comes before the lookup below, which reads the Attributes entry that Gameplay's registration
    // puts in place.
    state->Import(RefString("Morvane.Gameplay"));
    // Gameplay's class Attributes takes the namespace's own name in Gameplay's table. Imported
    // second, this package finds that class table as its namespace and fills it; imported first,
    // its namespace table has just been replaced there by the class table, and the classes go
    // into the class table too, so they are reachable by the same name either way.
    LuaRef target = ns;
    // Read anew from the registry after the import. If any step of the lookup finds no table,
    // target stays the namespace this package was given.
    const LuaRef packages = state->GetRegistry().Index(LuaValue("__packages")).GetRef();
    if (packages.IsTable()) {
        const LuaRef gameplay = packages.Index(LuaValue("Morvane.Gameplay")).GetRef();
        if (gameplay.IsTable()) {
            const LuaRef current = gameplay.Index(LuaValue("Attributes")).GetRef();
            if (current.IsTable()) target = current;
        }
    }
    RegisterNamespaceRows(state, target, "Morvane.Gameplay.Attributes");
    AddAttributeClassSpellings(target);
    return true;
}

bool LoadUI(ScriptState* state, const LuaRef& ns)
{
    return RegisterUINamespace(state, ns);
}

bool LoadQorin(ScriptState* state, const LuaRef& ns)
{
    // The UI classes must be in the state first: a Qorin class with a base among them is left out
    // when FindPluginClassBase cannot find that base.
    state->Import(RefString("Morvane.UI"));
    RegisterNamespaceRows(state, ns, "Morvane.UI.Qorin");
    return true;
}

} // namespace

double plugin_methods::EngineGetLocalTime()
{
    return static_cast<double>(static_cast<std::int32_t>(std::time(nullptr)));
}

IntPair plugin_methods::EngineGetScriptVersion()
{
    return IntPair(13, 0);
}

std::int32_t plugin_methods::EngineGetLanguage()
{
    // Without a client there is no language to name: Language.Invalid.
    const Client* client = Client::Get();
    return client != nullptr ? static_cast<std::int32_t>(client->GetLanguage()) : 0;
}

void plugin_methods::ManagerShowOptions(LuaPlugin* plugin)
{
    gmPluginManagerPanel* panel = gmPluginManagerPanel::GetInstance();
    if (panel == nullptr || plugin == nullptr) return;
    const RefWString name = plugin->GetName();
    // A plug-in without a name has no page to show, so the panel is left as it is.
    if (name.CStr() == nullptr || *name.CStr() == 0) return;
    panel->ShowOptionsPage(std::u16string(name.CStr()));
}

bool plugin_methods::ShellIsCommand(const RefWString& name)
{
    // The registry is asked about the name only once it is known to exist; before that no name
    // counts as a command.
    return chat::ChatCommandRegistry::Exists() && chat::ChatCommandRegistry::IsCommand(name);
}

RefString BuiltinPackage::GetName() const
{
    return RefString(GetPluginClassName(m_key));
}

// The result, not the base, tells success from failure. A row with baseKey 0 gives true with an
// empty base, while a row that names a base the state lacks gives false.
bool FindPluginClassBase(ScriptState* state, const PluginClassRow& row, LuaRef& base)
{
    base = LuaRef();
    if (row.baseKey == 0) return true;
    base = FindClassTable(state, row.baseKey);
    return !base.IsEmpty() && !base.IsNil();
}

void FillPluginClassTable(const PluginClassRow& row, const LuaRef& table)
{
    if (row.kind == PluginClassKind::Enumeration)
        AddEnumerationValues(row, table);
    else
        AddNatives(row, table);
}

// Gives the table that already stands under the class's name in the namespace, for Engine and
// PluginManager only. An empty reference means there is none, or that the class is not one of
// these two.
LuaRef FindExtendedPluginClass(const PluginClassRow& row, const LuaRef& ns)
{
    if (row.key != keys::kEngine && row.key != keys::kPluginManager) return LuaRef();
    if (!ns.IsTable()) return LuaRef();
    LuaRef existing = ns.Index(LuaValue(row.name)).GetRef();
    if (!existing.IsTable()) return LuaRef();
    return existing;
}

bool RegisterUINamespace(ScriptState* state, const LuaRef& ns)
{
    RegisterNamespaceRows(state, ns, "Morvane.UI");
    return true;
}

void LogUINamespaceOfANewState(PluginManager& manager)
{
    ScriptState* state = manager.CreatePluginState();
    if (state == nullptr) return;
    std::uint32_t classes = 0;
    // Stays null when the probe fails to load or run; the log line then reports 0 classes and a
    // Control without an element.
    const LuaControl* control = nullptr;
    // The "and" keeps the chunk from failing when Control is not registered: probe then becomes
    // nil instead of the call raising an error.
    static constexpr char kProbe[] = "import 'Morvane' import 'Morvane.UI' probe = Morvane.UI.Control and Morvane.UI.Control()";
    // The length leaves out the terminating zero of the array, which is not part of the script
    // text.
    if (state->LoadText(kProbe, sizeof(kProbe) - 1, "=probe") && state->GetStack()->ProtectedCall(0, 0, true)) {
        // Counts the rows whose class table is really in the state, so a class held back by its
        // feature or a missing base is not counted.
        for (const PluginClassRow& row : kPluginClassRows)
            if (row.kind != PluginClassKind::Namespace && std::strcmp(row.ns, "Morvane.UI") == 0 &&
                !FindClassTable(state, row.key).IsNil())
                ++classes;
        control = GetNativeImplementation<ControlClass>(state->GetGlobals().Index(LuaValue("probe")).GetRef());
    }
    const UIElement* element = control != nullptr ? control->GetElement() : nullptr;
    if (element != nullptr)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Plug-in UI: a new state registers %u Morvane.UI classes; a Control made there is a "
                         "%dx%d element of the element manager\n",
                         classes, element->GetWidth(), element->GetHeight());
    else
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Plug-in UI: a new state registers %u Morvane.UI classes; a Control made there has no element\n",
                         classes);
    // Must stay behind the log calls: the control and its element belong to this state and are not
    // held here.
    state->Release();
}

bool RegisterPluginClassRow(ScriptState* state, const LuaRef& ns, const PluginClassRow& row)
{
    for (std::uint32_t i = 0; i < kPluginClassRegistrationCount; ++i) {
        const PluginClassRegistration& entry = kPluginClassRegistrations[i];
        // Rows are matched by address, so the caller has to pass the table's own row; a copy with
        // equal fields would find nothing and give false.
        if (entry.row == &row) return entry.function != nullptr && entry.function(state, ns);
    }
    return false;
}

std::uint32_t RegisterBuiltinPackages(PackageRegistry& registry)
{
    const struct {
        std::uint32_t key;
        BuiltinPackage::Loader loader;
    } packages[] = {{keys::kNsMorvane, &LoadRoot},
                    {keys::kNsGameplay, &LoadGameplay},
                    {keys::kNsAttributes, &LoadAttributes},
                    {keys::kNsUI, &LoadUI},
                    {keys::kNsQorin, &LoadQorin}};
    std::uint32_t registered = 0;
    for (const auto& entry : packages) {
        auto* package = new BuiltinPackage(entry.key, entry.loader);
        // A package the registry takes is left to it. A refused one still belongs to this
        // function, which releases it and does not count it, so with one refusal among the five
        // the answer is 4.
        if (registry.RegisterPackage(package))
            ++registered;
        else
            package->Release();
    }
    return registered;
}
