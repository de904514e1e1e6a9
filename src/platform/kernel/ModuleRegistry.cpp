/*
 * Answers the Windows library calls from a process-wide table of modules that the program
 * registers itself, without opening a library file. Registering files a module under its
 * normalized name with a load count of zero; LoadLibrary finds it by that name, raises the count
 * and returns the handle through which exports, data and name are then reached. Handle lookups
 * treat a count of zero as not loaded, so a module must be registered and then loaded before its
 * handle works. One mutex guards the name map and the record map, which are changed together so
 * that each name's handle has a record.
 */
#include "platform/kernel/ModuleRegistry.h"

#include <mutex>
#include <unordered_map>

#include "platform/base/Result.h"

namespace platform {

namespace {

struct ModuleRecord {
    // The spelling given at registration, which GetModuleName returns; lookups use the normalized
    // key instead.
    std::string name;
    std::unordered_map<std::string, FARPROC> exports;
    const void* data = nullptr;
    // LoadLibrary calls not yet matched by FreeLibrary.
    std::uint32_t loads = 0;
};

// Handle values are serial numbers shifted away from zero; they are never reused, so a
// stale handle cannot reach a module registered later.
constexpr std::uintptr_t kProgramHandleValue = 1u << 4;

struct ModuleTable {
    std::mutex mutex;
    std::unordered_map<std::string, std::uintptr_t> byName; // normalized name -> handle value
    std::unordered_map<std::uintptr_t, ModuleRecord> byHandle;
    // Serial 1 would give 1 << 4 = 16, the program's own handle; the first module gets 2 << 4 =
    // 32.
    std::uintptr_t nextSerial = 2;
};

ModuleTable& Modules()
{
    // Built on the first call, so registering from another file's static initializer finds a ready
    // table.
    static ModuleTable table;
    return table;
}

HMODULE ToHandle(std::uintptr_t value)
{
    return reinterpret_cast<HMODULE>(value);
}
std::uintptr_t FromHandle(HMODULE module)
{
    return reinterpret_cast<std::uintptr_t>(module);
}

// Caller holds the mutex. A loaded module's record, or null.
ModuleRecord* FindLoaded(ModuleTable& table, HMODULE module)
{
    auto it = table.byHandle.find(FromHandle(module));
    if (it == table.byHandle.end() || it->second.loads == 0) return nullptr;
    return &it->second;
}

} // namespace

// Reduces the spellings of a module to one key: "C:\Dir\Foo.DLL" and "foo" both give "foo.dll". A
// trailing dot means no extension, so "foo." gives "foo". Only ASCII letters are lowered, whatever
// the locale.
std::string NormalizeModuleName(std::string_view name)
{
    std::size_t cut = name.find_last_of("\\/:");
    if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
    std::string out(name);
    if (out.empty()) return out;
    if (out.find('.') == std::string::npos)
        out += ".dll";
    else if (out.back() == '.')
        out.pop_back();
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool RegisterModule(ModuleDefinition module)
{
    std::string key = NormalizeModuleName(module.name);
    // Empty for a name such as "dir/" or ".", which leaves nothing to look up.
    if (key.empty()) return false;
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    if (table.byName.count(key)) return false;
    ModuleRecord record;
    record.name = std::move(module.name);
    record.data = module.data;
    for (ModuleExport& e : module.exports)
        record.exports.emplace(std::move(e.name), e.address); // a repeated name: the first stays
    std::uintptr_t value = table.nextSerial++ << 4;
    table.byName.emplace(std::move(key), value);
    table.byHandle.emplace(value, std::move(record));
    return true;
}

bool UnregisterModule(std::string_view name)
{
    std::string key = NormalizeModuleName(name);
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    auto it = table.byName.find(key);
    if (it == table.byName.end()) return false;
    // The record goes first, because its handle value is read through the name entry erased next.
    // The load count is not consulted: handles still held stop working at once.
    table.byHandle.erase(it->second);
    table.byName.erase(it);
    return true;
}

void ResetModuleRegistry()
{
    // The serial counter is left running, so handles from before the reset match nothing
    // registered after it.
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    table.byName.clear();
    table.byHandle.clear();
}

HMODULE LoadLibrary(const char* name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string key = NormalizeModuleName(name);
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    auto it = table.byName.find(key);
    if (it == table.byName.end()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ModuleRecord& record = table.byHandle.at(it->second);
    // One more load would wrap the count to 0, and the module would look unloaded.
    if (record.loads == UINT32_MAX) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ++record.loads;
    return ToHandle(it->second);
}

HMODULE GetModuleHandle(const char* name)
{
    // A null name means the program itself, which has a fixed handle and no record in the table.
    if (!name) return ToHandle(kProgramHandleValue);
    std::string key = NormalizeModuleName(name);
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    auto it = table.byName.find(key);
    // Registered but not loaded counts as not found. Unlike LoadLibrary, a successful call leaves
    // the count alone.
    if (it == table.byName.end() || table.byHandle.at(it->second).loads == 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return ToHandle(it->second);
}

FARPROC GetProcAddress(HMODULE module, const char* procName)
{
    // Without this check the program's handle, having no record, would be reported as invalid
    // instead of as lacking the export.
    if (FromHandle(module) == kProgramHandleValue) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    ModuleRecord* record = FindLoaded(table, module);
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!procName) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    auto it = record->exports.find(procName);
    if (it == record->exports.end() || !it->second) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return it->second;
}

bool FreeLibrary(HMODULE module)
{
    if (FromHandle(module) == kProgramHandleValue) return true; // the program itself is never unloaded
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    ModuleRecord* record = FindLoaded(table, module);
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // At zero the record stays in the table, so a later LoadLibrary returns the same handle value.
    --record->loads;
    return true;
}

const void* GetModuleData(HMODULE module)
{
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    ModuleRecord* record = FindLoaded(table, module);
    return record ? record->data : nullptr;
}

std::string GetModuleName(HMODULE module)
{
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    ModuleRecord* record = FindLoaded(table, module);
    // Returned as a copy, which outlives the lock and the record.
    return record ? record->name : std::string();
}

std::uint32_t GetModuleLoadCount(std::string_view name)
{
    std::string key = NormalizeModuleName(name);
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    auto it = table.byName.find(key);
    // Gives 0 both for an unknown name and for a module that is registered but not loaded.
    return it == table.byName.end() ? 0 : table.byHandle.at(it->second).loads;
}

} // namespace platform
