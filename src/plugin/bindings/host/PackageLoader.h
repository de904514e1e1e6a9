// PackageLoader: the head of a plug-in state's package chain. A dotted name (Author.MyPlugin.Main:
// parts of ASCII letters, digits and "_" between single dots) names "Author/MyPlugin/Main.lua"
// below the plug-ins folder, or "Author/MyPlugin/__init__.lua" when "Author/MyPlugin" is a
// folder. A package the rest of the chain (the built-in packages) knows and a file of the same
// name load together, the built-in part first. Each name is resolved once per state: the cache
// keeps the package for the state's life.
//
// Relative paths from plug-ins stay below the root: empty and ".." parts are dropped, and so is
// any part holding ":" (which would otherwise make the rest an absolute path). Paths are built
// with "/" (the program's separator). Main thread only.
#pragma once

#include <map>
#include <string>

#include "core/string/RefString.h"
#include "plugin/runtime/ScriptPackage.h"

class ScriptState;

bool IsValidPackageName(const RefString& name);
RefString MakeSafeRelativePath(const RefString& path);
// root, then the safe form of relative.
RefString BuildPackagePath(const RefString& root, const RefString& relative);

class PackageLoader final : public PackageResolver {
public:
    // owner: the state errors are raised on (one reference held); next: the rest of the chain
    // (not owned).
    PackageLoader(ScriptState* owner, PackageResolver* next, const RefString& root);
    ~PackageLoader() override;
    PackageLoader(const PackageLoader&) = delete;
    PackageLoader& operator=(const PackageLoader&) = delete;

    // Null for an invalid name; raises "Unable to resolve package \"%s\"." when neither the
    // chain nor a file has it. The package stays owned by the cache.
    ScriptPackage* FindPackage(const RefString& name) override;
    RefString GetFullPath(const RefString& path) override { return BuildPath(path); }
    RefString BuildPath(const RefString& relative) const { return BuildPackagePath(m_root, relative); }
    // Look for files even when the chain has the package (the manager sets it).
    void SetLookForFiles(bool on) noexcept { m_lookForFiles = on; }
    std::size_t GetCacheSize() const noexcept { return m_cache.size(); }

    // The file package of the name, or null (raising the resolve message when report is set).
    ScriptPackage* ResolvePackageFile(const RefString& name, bool report);

private:
    ScriptState* m_owner;
    PackageResolver* m_next;
    RefString m_root;
    bool m_lookForFiles = false;
    std::map<std::string, ScriptPackage*> m_cache;
};
