// Plug-in data: the script class PluginData (Save and Load) and the per-state scheduler that
// batches saves and load handlers. A value is stored under a key (1 to 64 ASCII letters, digits
// or "_") in one of three scopes, Account (1), Server (2) or Character (3), as a file
// "<key>.plugindata" below "PluginData" beside the plug-ins folder:
//   Account    PluginData/<account>/AllServers
//   Server     PluginData/<account>/<server>/AllCharacters
//   Character  PluginData/<account>/<server>/<character>
// The file is "return " and the value's data text, lines ended with CR LF. The names come from
// the server: each must be one plain path component, or the folder cannot be built ("Unable to
// build path information!"). A data file is read and written only as a regular file whose real
// path lies inside the PluginData folder: a link out of it, to a file or a folder, is refused as
// the package loader refuses one, and so is a device or a FIFO ("The data file is not a regular
// file inside the plug-in data folder."). A file is replaced whole (temporary file, fsync,
// rename), so a failed write keeps the old file and is reported to the save's handler. Data files are read
// as source text only, run with an empty environment, and must give a value.
//
// Saves and loads outside plug-in loading are queued on the state's scheduler (hidden from
// scripts, in the registry's "PluginDataScheduler") and carried out by the first per-frame
// update 15 seconds after the oldest waiting one; while a plug-in loads, Load reads at once,
// and a closing state writes its saves at once and drops its loads. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/PluginClasses.h"

class ScriptState;

enum DataScope : std::int32_t { kDataScopeAccount = 1, kDataScopeServer = 2, kDataScopeCharacter = 3 };

inline constexpr std::uint32_t kDataBatchSeconds = 15;
// The text of one save, and of every save a state has waiting, at most.
inline constexpr std::size_t kMaxPluginDataBytes = 4u * 1024 * 1024;
inline constexpr std::size_t kMaxPendingDataBytes = 16u * 1024 * 1024;
inline constexpr const char* kDataTooLarge = "The data is too large to save.";

// Whether a text from outside may name one folder: not empty, no "/" or "\", no ":", no "..",
// no control characters.
bool IsPlainFolderName(const RefWString& name);
// The key's error text, or null for a valid key.
const char* CheckDataKey(const RefWString& key);

inline constexpr const char* kDataOutsideFolder = "The data file is not a regular file inside the plug-in data folder.";

enum class DataFolderResult { kBuilt, kNameMissing, kNameUnsafe };
// The PluginData folder beside the plug-ins folder (empty without one).
RefString GetPluginDataRoot();
// The account folder with "AllServers" (allServers) or the server's name.
DataFolderResult BuildPluginDataFolder(RefString& out, bool allServers);
// BuildPluginDataFolder(false), then "AllCharacters" (allCharacters) or the character's name.
DataFolderResult BuildPluginDataSubfolder(RefString& out, bool allCharacters);

struct PendingSave {
    RefString path;
    RefString data;
    LuaRef handler;
};

struct PendingLoad {
    LuaRef handler;
    LuaRef value;
};

// Writes the data (LF becomes CR LF) over the file at path, making its folders, when the path
// stays inside the PluginData folder; calls the handler, when it is a function, with (true, "") or (false, "Internal error while attempting
// to save data.").
bool WriteDataFile(const PendingSave& save);

class LuaPluginDataScheduler final : public LuaObject, public UIElementObserver {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kPluginDataScheduler;
    LuaPluginDataScheduler() = default;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    void QueueSave(PendingSave save);
    void QueueLoad(PendingLoad load);
    void ProcessLoads(bool force);
    void ProcessSaves(bool force);
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    bool IsUpdateRequested() const noexcept { return m_updateRequested; }
    std::size_t GetPendingSaveCount() const noexcept { return m_pendingSaves.size(); }
    // The text the queued saves hold.
    std::size_t GetPendingSaveBytes() const noexcept;
    std::size_t GetPendingLoadCount() const noexcept { return m_pendingLoads.size(); }

private:
    ~LuaPluginDataScheduler() override;
    void RequestUpdate();
    void DropUpdate();

    bool m_updateRequested = false;
    std::uint32_t m_loadBatchTime = 0;
    std::uint32_t m_saveBatchTime = 0;
    std::vector<PendingLoad> m_pendingLoads;
    std::vector<PendingSave> m_pendingSaves;
};

// The state's scheduler, made (with its hidden class) on first use; null without the class
// Object in the state.
LuaPluginDataScheduler* GetPluginDataScheduler(ScriptState* state);

namespace plugin_host {
// The natives of PluginData.Save and PluginData.Load.
void SavePluginData(ScriptState* state, std::int32_t scope, RefWString key, LuaRef value, LuaRef handler);
LuaRef LoadPluginData(ScriptState* state, std::int32_t scope, RefWString key, LuaRef handler);
} // namespace plugin_host
