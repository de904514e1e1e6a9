/*
 * Turns a dotted package name into a package, from the rest of the chain, from a file below the
 * root, or from both joined. FindPackage checks the name, then its cache, then the chain, and
 * looks for a file when the chain has nothing or file lookup is switched on. The cache owns one
 * reference to each package it holds, and callers borrow the pointer. Failed names are not cached,
 * so a later request searches again.
 */
#include "plugin/bindings/host/PackageLoader.h"

#include <filesystem>
#include <system_error>

#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "platform/fs/ContainedFile.h"
#include "platform/fs/Path.h"
#include "plugin/runtime/ScriptState.h"

namespace {

constexpr std::int32_t kReadAccess = 4;

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsDirectory(const RefString& path)
{
    // With an error code a failed lookup answers false instead of throwing.
    std::error_code error;
    return std::filesystem::is_directory(platform::ResolvePathCase(std::string_view(path.CStr())), error);
}

} // namespace

bool IsValidPackageName(const RefString& name)
{
    const char* text = name.CStr();
    const std::uint32_t length = name.Length();
    if (length == 0) return false;
    for (std::uint32_t i = 0; i < length; ++i) {
        // A dot needs a name character after it, so "A..B" and "A." fail here. A leading dot falls
        // through to the check below and fails there.
        if (text[i] == '.' && i > 0) {
            if (i + 1 >= length || !IsNameCharacter(text[i + 1])) return false;
            continue;
        }
        if (!IsNameCharacter(text[i])) return false;
    }
    return true;
}

RefString MakeSafeRelativePath(const RefString& path)
{
    // "../a//C:/b" keeps just the parts "a" and "b".
    RefString out;
    const char* text = path.CStr();
    const std::uint32_t length = path.Length();
    std::uint32_t start = 0;
    // Runs one step past the last character, so the final part is handled like those that end in a
    // separator.
    for (std::uint32_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != '/' && text[i] != '\\') continue;
        const RefString part = RefString::FromChars(text + start, i - start);
        start = i + 1;
        if (part.IsEmpty() || part.Equals(RefString(".."), false)) continue;
        // "C:" or "x:y" would make the rest of the path absolute (or name a stream).
        bool colon = false;
        for (std::uint32_t k = 0; k < part.Length(); ++k) colon = colon || part.CStr()[k] == ':';
        if (colon) continue;
        PathAppend(out, part);
    }
    return out;
}

RefString BuildPackagePath(const RefString& root, const RefString& relative)
{
    RefString out = root;
    PathAppend(out, MakeSafeRelativePath(relative));
    SetPathSeparators(out, false);
    return out;
}

PackageLoader::PackageLoader(ScriptState* owner, PackageResolver* next, const RefString& root)
    : m_owner(owner), m_next(next), m_root(root)
{
    // The owner may be null; lookups then answer null where they would have raised.
    if (m_owner != nullptr) m_owner->AddRef();
}

PackageLoader::~PackageLoader()
{
    // Gives back the reference held by each cache entry, while the owner state is still
    // referenced.
    for (auto& entry : m_cache) entry.second->Release();
    if (m_owner != nullptr) m_owner->Release();
}

ScriptPackage* PackageLoader::ResolvePackageFile(const RefString& name, bool report)
{
    RefString relativePath;
    {
        // Dots become separators.
        std::string text(name.CStr());
        for (char& c : text)
            if (c == '.') c = '/';
        relativePath = RefString(text.c_str());
    }
    RefString path = BuildPackagePath(m_root, relativePath);
    bool isFolder = false;
    // Tested before the extension is added. A folder wins over a file of the same name: without an
    // "__init__.lua" in it the lookup fails, even if "MyPlugin.lua" lies beside it.
    if (IsDirectory(path)) {
        PathAppend(path, RefString("__init__.lua"));
        isFolder = true;
    }
    ChangeExtension(path, RefString(".lua"));
    // A package is a regular file inside the plug-ins folder: a link that leads out of it, or to
    // a device, is no package.
    if (CheckFileAccess(path, kReadAccess) &&
        (m_root.IsEmpty() || platform::IsRegularFileUnder(std::string_view(m_root.CStr()), std::string_view(path.CStr()))))
        return new FilePackage(name, path, isFolder);
    if (report && m_owner != nullptr) m_owner->RaiseError("Unable to resolve package \"%s\".", name.CStr());
    return nullptr;
}

ScriptPackage* PackageLoader::FindPackage(const RefString& name)
{
    if (!IsValidPackageName(name)) return nullptr;
    const auto cached = m_cache.find(name.CStr());
    if (cached != m_cache.end()) return cached->second;
    ScriptPackage* chain = m_next != nullptr ? m_next->FindPackage(name) : nullptr;
    ScriptPackage* file = nullptr;
    // A missing file is an error just when the chain has no package either, hence the report
    // argument.
    if (chain == nullptr || m_lookForFiles) file = ResolvePackageFile(name, chain == nullptr);
    ScriptPackage* result = nullptr;
    if (chain != nullptr && file != nullptr) {
        // A built-in package's namespace is its whole name: a file beside it must not move it
        // up a level (Morvane.lua would otherwise put the root classes into the globals).
        auto* composite = new CompositePackage(name, chain->IncludesLastComponent() || file->IncludesLastComponent());
        composite->AddPart(chain);
        composite->AddPart(file);
        // Drops the reference that came with the new file package, now that the composite has it.
        // The chain's package is borrowed, so nothing is dropped for it.
        file->Release();
        result = composite;
    } else if (chain != nullptr) {
        // The destructor releases every cached entry, so a borrowed package needs a reference of
        // its own.
        chain->AddRef();
        result = chain;
    } else if (file != nullptr) {
        result = file;
    } else {
        if (m_owner != nullptr) m_owner->RaiseError("Unable to load package \"%s\".", name.CStr());
        return nullptr;
    }
    m_cache.emplace(name.CStr(), result);
    return result;
}
