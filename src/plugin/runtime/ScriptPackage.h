// Packages and import. A script brings a package in with the global "import" and a dotted name;
// the state asks its resolver for the package, builds the chain of namespace tables the name
// describes under the outermost import's root (the globals), records it in the registry table
// "__packages" and lets the package load itself into its namespace table. A name imports once;
// a failed load removes the entry again, so a later import tries anew, and the outermost
// import's root is cleared on every path out, the failing ones included.
//
// Packages are reference-counted (AddRef/Release); a package whose count reaches 0 is deleted.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "plugin/runtime/LuaValue.h"

class CallFrame;
class ScriptState;

class ScriptPackage {
public:
    virtual RefString GetName() const = 0;
    virtual bool IncludesLastComponent() const = 0;
    virtual bool Load(ScriptState* state, const LuaRef& ns) = 0;

    void AddRef() noexcept { ++m_refCount; }
    void Release()
    {
        if (--m_refCount == 0) delete this;
    }

protected:
    ScriptPackage() = default;
    virtual ~ScriptPackage() = default;

private:
    std::int32_t m_refCount = 1;
};

class PackageResolver {
public:
    virtual ~PackageResolver() = default;
    // No reference is added for the caller.
    virtual ScriptPackage* FindPackage(const RefString& name) = 0;
    virtual RefString GetFullPath(const RefString& path);
};

// A Lua file run with the namespace table standing in for the globals: its global writes land
// in the namespace, its global reads fall through to the real globals.
class FilePackage final : public ScriptPackage {
public:
    FilePackage(const RefString& name, const RefString& path, bool isDirectory)
        : m_name(name), m_path(path), m_isDirectory(isDirectory)
    {
    }
    RefString GetName() const override { return m_name; }
    bool IncludesLastComponent() const override { return m_isDirectory; }
    bool Load(ScriptState* state, const LuaRef& ns) override;

private:
    RefString m_name;
    RefString m_path;
    bool m_isDirectory;
};

// A native and a file package of one name, loaded in order.
class CompositePackage final : public ScriptPackage {
public:
    CompositePackage(const RefString& name, bool includesLast) : m_name(name), m_includesLast(includesLast) {}
    void AddPart(ScriptPackage* package);
    RefString GetName() const override { return m_name; }
    bool IncludesLastComponent() const override { return m_includesLast; }
    bool Load(ScriptState* state, const LuaRef& ns) override;

private:
    ~CompositePackage() override;
    RefString m_name;
    bool m_includesLast;
    std::vector<ScriptPackage*> m_parts;
};

// The global "import".
std::int32_t ScriptImport(CallFrame* frame);
