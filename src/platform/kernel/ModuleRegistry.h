// The module registry: what LoadLibrary, GetProcAddress and FreeLibrary stand for here.
//
// Nothing is loaded from disk. Our layers register a module under the library name the
// callers use ("d3d9.dll", "corestrings.dll", ...) together with a table of named entry
// points, and callers load it by that name. A name nobody registered fails exactly as a
// missing library does (null handle, last error ERROR_MOD_NOT_FOUND), so the callers'
// "library missing" paths run as written, and tests register fakes.
//
// Name matching follows what Windows does for a library that is already loaded:
//   - a directory part ("C:\Windows\system32\", "plugins/") is ignored: only the file
//     name counts;
//   - a name without a "." gets ".dll" appended; a single trailing "." means "no
//     extension" and is dropped;
//   - the comparison ignores ASCII case ("D3D9.DLL" loads "d3d9.dll").
// Entry-point names are compared exactly (case matters, as for GetProcAddress).
//
// A module counts its loads: LoadLibrary adds one, FreeLibrary takes one away, and the
// module is "loaded" while the count is above zero. Handles are never reused, so a handle
// kept after its module was unregistered is rejected instead of reaching another module.
// All functions are thread-safe.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Opaque module handle, as in Windows; never dereferenced.
struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using HINSTANCE = HMODULE;
// An entry point as GetProcAddress returns it; cast it back to its real type to call it.
using FARPROC = void (*)();

namespace platform {

struct ModuleExport {
    std::string name;
    FARPROC address = nullptr;

    ModuleExport() = default;
    // Any function pointer can be exported; callers cast the FARPROC back to its type.
    template <typename R, typename... A>
    ModuleExport(std::string exportName, R (*function)(A...))
        : name(std::move(exportName)), address(reinterpret_cast<FARPROC>(function))
    {
    }
};

struct ModuleDefinition {
    std::string name;                  // as callers load it, e.g. "d3d9.dll"
    std::vector<ModuleExport> exports; // named entry points
    // Anything else the module carries (string resources, for example), for the layer
    // that reads it through GetModuleData. The registry neither owns nor reads it.
    const void* data = nullptr;
};

// False (and nothing changes) when the name is empty or a module of that name is already
// registered: the first registration wins.
bool RegisterModule(ModuleDefinition module);
// Removes the module; handles to it become invalid. False when no such module exists.
bool UnregisterModule(std::string_view name);
// Removes every module and forgets every handle (tests).
void ResetModuleRegistry();

// Null with ERROR_MOD_NOT_FOUND when no module of that name is registered (ERROR_INVALID_PARAMETER
// for a null name); otherwise the module's handle, with its load count raised by one.
HMODULE LoadLibrary(const char* name);
// The handle of a loaded module without counting a load (null and ERROR_MOD_NOT_FOUND when
// it is not loaded). A null name gives the handle of the program itself, which is always
// loaded and exports nothing.
HMODULE GetModuleHandle(const char* name);
// The named entry point, or null with ERROR_PROC_NOT_FOUND when the module has no such
// entry (ERROR_INVALID_HANDLE when the handle is not a loaded module).
FARPROC GetProcAddress(HMODULE module, const char* procName);
// Takes one load away. False with ERROR_INVALID_HANDLE when the handle is not a loaded module.
bool FreeLibrary(HMODULE module);

// The data pointer given at registration (null for an invalid handle).
const void* GetModuleData(HMODULE module);
// The registered name, or empty for an invalid handle.
std::string GetModuleName(HMODULE module);
// The current load count (0 when not loaded or unknown); for tests and diagnostics.
std::uint32_t GetModuleLoadCount(std::string_view name);

// The name as the registry compares it: file name only, ".dll" added when there is no
// extension, ASCII lower case. Exposed for tests and for callers that key tables by it.
std::string NormalizeModuleName(std::string_view name);

// A typed view of an entry point: ProcAs<int (*)(int)>(GetProcAddress(m, "f")).
template <typename Function> Function ProcAs(FARPROC proc)
{
    return reinterpret_cast<Function>(proc);
}

} // namespace platform
