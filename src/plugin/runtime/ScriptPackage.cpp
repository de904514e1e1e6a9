/*
 * Imports script packages by dotted name. ScriptImport passes the name to ScriptState::Import,
 * which finds the package, walks or builds its namespace tables, records it in the registry's
 * "__packages" and calls its Load. A FilePackage runs a file with the namespace as its globals; a
 * CompositePackage loads its parts into one namespace. Files being loaded can import further
 * packages, so Import is re-entrant.
 */
#include "plugin/runtime/ScriptPackage.h"

#include <vector>

#include <lua.hpp>

#include "core/file/FileSystem.h"
#include "plugin/runtime/NativeClosure.h"
#include "plugin/runtime/ScriptState.h"

namespace {

constexpr std::int32_t kReadAccess = 4;

// Splits at dots and drops empty pieces: "a..b" gives "a" and "b". The loop runs one step past the
// last character so that the final piece is stored too.
std::vector<RefString> SplitName(const RefString& name)
{
    std::vector<RefString> parts;
    const char* text = name.CStr();
    std::uint32_t start = 0;
    const std::uint32_t length = name.Length();
    for (std::uint32_t i = 0; i <= length; ++i) {
        if (i == length || text[i] == '.') {
            if (i > start) parts.push_back(RefString::FromChars(text + start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Clears "__toplevelnamespace" when the outermost import leaves, whichever way it leaves.
class OutermostImport {
public:
    OutermostImport(const LuaRef& registry, bool outermost) : m_registry(registry), m_outermost(outermost) {}
    ~OutermostImport()
    {
        if (!m_outermost) return;
        try {
            m_registry.Index(LuaValue("__toplevelnamespace")).SetValue(LuaValue());
        } catch (...) {
            // A second error while the first one unwinds: the first one travels on.
        }
    }
    OutermostImport(const OutermostImport&) = delete;
    OutermostImport& operator=(const OutermostImport&) = delete;

private:
    LuaRef m_registry;
    bool m_outermost;
};

} // namespace

RefString PackageResolver::GetFullPath(const RefString& path)
{
    RefString out;
    // The leading :: reaches the file system's function; the bare name would find this method. A
    // path it can't resolve comes back unchanged.
    if (!::GetFullPath(path, out)) return path;
    return out;
}

std::int32_t ScriptImport(CallFrame* frame)
{
    ScriptState* state = frame->GetState();
    if (frame->GetArgCount() < 1) state->RaiseError("Invalid call to import. Please specify a package name.");
    const RefString name = frame->Arg(0).ToString();
    if (!state->Import(name)) state->RaiseError("Failed to import package \"%s\".", name.CStr());
    return 0;
}

bool ScriptState::Import(const RefString& name)
{
    if (m_state == nullptr) return false;
    ScriptPackage* package = m_packageResolver != nullptr ? m_packageResolver->FindPackage(name) : nullptr;
    if (package == nullptr) RaiseError("Failed to resolve package \"%s\".", name.CStr());
    // The package stays alive while it loads, even when the resolver drops it meanwhile.
    package->AddRef();
    // Drops the reference on every way out, including a script error that unwinds through Import.
    struct Hold {
        ScriptPackage* package;
        ~Hold() { package->Release(); }
    } hold{package};

    LuaRef registry = GetRegistry();
    LuaRef root = GetGlobals();
    // While a package file runs, the globals may be its own namespace. Nested imports therefore
    // start from the root the outermost one stored: importing "c" from inside package "a.b" fills
    // c, not a.b.c.
    const LuaRef top = registry.Index(LuaValue("__toplevelnamespace")).GetRef();
    const bool outermost = top.IsNil();
    if (outermost)
        registry.Index(LuaValue("__toplevelnamespace")).SetRef(root);
    else
        root = top;
    const OutermostImport clear(registry, outermost);

    std::vector<RefString> components = SplitName(name);
    // For "a.b.c" the namespace is then a.b, and for a plain "a" it is the root itself.
    if (!package->IncludesLastComponent() && !components.empty()) components.pop_back();
    LuaRef ns = root;
    RefString path;
    for (const RefString& c : components) {
        if (!path.IsEmpty()) path.Append(".");
        path.AppendString(c);
        if (!ns.IsTableOrUserdata())
            RaiseError("Unable to import package \"%s\" into namespace. \"%s\" is not a table.", name.CStr(), path.CStr());
        LuaRef v = ns.Index(LuaValue(c)).GetRef();
        if (!v.IsNil()) {
            if (!v.IsTable())
                RaiseError("Unable to import package \"%s\" into namespace. \"%s\" is not a table.", name.CStr(),
                           path.CStr());
            ns = v;
        } else {
            // A missing level is created and stays in place even if the load fails later.
            LuaRef t = NewTable();
            ns.Index(LuaValue(c)).SetRef(t);
            ns = t;
        }
    }
    if (!ns.IsTable()) RaiseError("Import namespace \"%s\" is not a table.", path.CStr());

    LuaRef packages = registry.Index(LuaValue("__packages")).GetRef();
    if (packages.IsNil()) {
        packages = NewTable();
        registry.Index(LuaValue("__packages")).SetRef(packages);
    }
    // The entry is keyed by the full name and set before Load runs, so packages that import each
    // other get true here instead of recursing without end.
    if (!packages.Index(LuaValue(name)).GetRef().IsNil()) return true;
    const LuaRef info = NewTable();
    info.Index(LuaValue("Name")).SetString(name.CStr());
    ns.Index(LuaValue("_")).SetRef(info);
    const LuaTableField entry = packages.Index(LuaValue(name));
    entry.SetRef(ns);
    bool result = false;
    try {
        result = package->Load(this, ns);
    } catch (...) {
        // A script error raised inside the load: the entry goes before the error travels on.
        try {
            entry.SetValue(LuaValue());
        } catch (...) {
        }
        throw;
    }
    // Without an entry, a later import of the same name tries the load again.
    if (!result) entry.SetValue(LuaValue());
    return result;
}

bool FilePackage::Load(ScriptState* state, const LuaRef& ns)
{
    if (!CheckFileAccess(m_path, kReadAccess)) state->RaiseError("Unable to open package \"%s\".", m_name.CStr());
    const LuaRef globals = state->GetGlobals();
    LuaRef saved;
    bool switched = false;
    // When the namespace is the globals table itself nothing is switched; an "__index" pointing
    // back to its own table would make the lookup of a missing name loop.
    if (!globals.Equals(ns)) {
        const LuaRef mt = state->NewTable();
        // Names the file reads but the namespace lacks are found in the real globals, while its
        // global writes land in the namespace: x = 1 sets ns.x.
        mt.Index(LuaValue("__index")).SetRef(globals);
        saved = ns.GetMetatable();
        ns.SetMetatable(mt);
        // Must come before LoadFile, because a Lua 5.1 chunk takes its environment from the
        // globals in force when it is loaded.
        state->SetGlobals(ns);
        switched = true;
    }
    lua_State* L = state->GetLuaState();
    bool ok = false;
    {
        LuaStackGuard guard(L);
        ok = state->LoadFile(m_path) && state->GetStack()->ProtectedCall(0, 0, false);
    }
    if (switched) {
        state->SetGlobals(globals);
        ns.SetMetatable(saved);
    }
    return ok;
}

void CompositePackage::AddPart(ScriptPackage* package)
{
    if (package == nullptr) return;
    package->AddRef();
    // The list owns one reference per entry, given back in the destructor. A part added twice is
    // held twice and loads twice.
    m_parts.push_back(package);
}

bool CompositePackage::Load(ScriptState* state, const LuaRef& ns)
{
    // Parts load in the order they were added, and the first failure stops the rest without
    // undoing earlier ones. With no parts the result is true.
    for (ScriptPackage* part : m_parts)
        if (part != nullptr && !part->Load(state, ns)) return false;
    return true;
}

CompositePackage::~CompositePackage()
{
    for (ScriptPackage* part : m_parts) part->Release();
}
