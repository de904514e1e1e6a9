/*
 * Saves script values as text files in a data folder beside the plug-ins folder, and loads them
 * back. The two natives check the key, turn the scope into a folder and normally hand the work to
 * a scheduler, one for each script state, kept in its registry. Saves are turned into text at once
 * but written in batches; loads are read at once but their handlers are called in batches. A
 * closing state writes immediately, and a plug-in that is still loading gets its value
 * immediately. Periodic updates from the host drive the batches and are requested while work is
 * waiting.
 */
#include "plugin/bindings/host/PluginData.h"

#include <string>
#include <utility>

#include <lua.hpp>

#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/ContainedFile.h"
#include "plugin/bindings/host/PluginHostContext.h"
#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/ScriptState.h"
#include "plugin/runtime/TableTextWriter.h"

namespace {

constexpr std::uint32_t kUpdateKind = 7;
constexpr std::uint32_t kMaxKeyLength = 64;
// CheckFileAccess: whether the name exists.
constexpr std::int32_t kFileExists = 0;
constexpr char kSaveFailed[] = "Internal error while attempting to save data.";

std::uint32_t Now()
{
    // Without a host context the time reads as 0.
    PluginHostContext* context = PluginHostContext::Get();
    return context != nullptr ? context->GetCalendarTime() : 0;
}

bool IsKeyCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

DataFolderResult AppendName(RefString& path, const RefWString& name)
{
    // A missing name is told apart from an unusable one, because ScopeFolder words the two
    // differently for saves. The path is left as it was in both cases.
    if (name.IsEmpty()) return DataFolderResult::kNameMissing;
    if (!IsPlainFolderName(name)) return DataFolderResult::kNameUnsafe;
    PathAppend(path, RefString::FromWide(name, 65001));
    return DataFolderResult::kBuilt;
}

void ValidateDataKey(ScriptState* state, RefWString& key)
{
    // Checked before the suffix is added, since the dot in it is not a key character. "Settings"
    // then becomes "Settings.plugindata".
    if (const char* error = CheckDataKey(key)) state->RaiseError("%s", error);
    key.Append(u".plugindata");
}

// The folder of a scope, or a raise: saves name the scope they failed for; every other failure
// (an unknown scope aside) is the path message.
RefString ScopeFolder(ScriptState* state, std::int32_t scope, bool saving)
{
    RefString folder;
    DataFolderResult result = DataFolderResult::kBuilt;
    const char* missing = nullptr;
    switch (scope) {
    case kDataScopeAccount:
        result = BuildPluginDataFolder(folder, true);
        missing = "Failed to save account data.";
        break;
    case kDataScopeServer:
        result = BuildPluginDataSubfolder(folder, true);
        missing = "Failed to save server data.";
        break;
    case kDataScopeCharacter:
        result = BuildPluginDataSubfolder(folder, false);
        missing = "Failed to save character data.";
        break;
    default:
        // Raises leave the function: nothing is returned after this one or the last one below, so
        // RaiseError must not come back.
        state->RaiseError("Invalid data scope!");
    }
    if (result == DataFolderResult::kBuilt) return folder;
    // Just a missing account, server or character name gets the message of its scope. An unusable
    // name falls through to the path message.
    if (saving && result == DataFolderResult::kNameMissing) state->RaiseError("%s", missing);
    state->RaiseError("Unable to build path information!");
}

// Windows text mode wrote every line feed as CR LF.
std::string WithCrLf(const RefString& data)
{
    // "a\nb" grows from three bytes to four. A CR already before the line feed stays, so "\r\n"
    // becomes "\r\r\n".
    std::string out;
    // Reserves an eighth more for the added CRs, 900 bytes for 800; text with more line feeds just
    // makes the string grow.
    out.reserve(data.Length() + data.Length() / 8);
    for (const char* p = data.CStr(); *p != 0; ++p) {
        if (*p == '\n') out.push_back('\r');
        out.push_back(*p);
    }
    return out;
}

} // namespace

bool IsPlainFolderName(const RefWString& name)
{
    if (name.IsEmpty()) return false;
    const char16_t* text = name.CStr();
    for (std::uint32_t i = 0; text[i] != 0; ++i) {
        const char16_t c = text[i];
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':') return false;
        // Two dots in a row are refused anywhere in the name: "a..b" fails, "a.b" passes. Reading
        // one ahead is within bounds, as the last character is followed by the terminating zero.
        if (c == u'.' && text[i + 1] == u'.') return false;
    }
    return true;
}

const char* CheckDataKey(const RefWString& key)
{
    // The answer is the message to raise, or null for a valid key.
    if (key.IsEmpty()) return "The key has no value!";
    if (key.Length() > kMaxKeyLength) return "The key must be less than 64 characters long!";
    for (const char16_t* p = key.CStr(); *p != 0; ++p)
        if (!IsKeyCharacter(*p)) return "The key contains invalid characters!";
    return nullptr;
}

RefString GetPluginDataRoot()
{
    PluginHostContext* context = PluginHostContext::Get();
    if (context == nullptr) return RefString();
    const RefString plugins = context->GetPluginsFolder();
    if (plugins.IsEmpty()) return RefString();
    // The data folder is a sibling of the plug-ins folder: "Game/Plugins" leads to
    // "Game/PluginData".
    RefString path = GetPathDirectory(plugins);
    PathAppend(path, RefString("PluginData"));
    return path;
}

DataFolderResult BuildPluginDataFolder(RefString& out, bool allServers)
{
    PluginHostContext* context = PluginHostContext::Get();
    RefString path = GetPluginDataRoot();
    if (path.IsEmpty()) return DataFolderResult::kNameMissing;
    // The context needs no null test here: without one the root would have been empty and the
    // function would have returned.
    DataFolderResult result = AppendName(path, context->GetDataAccountName());
    if (result != DataFolderResult::kBuilt) return result;
    if (allServers)
        PathAppend(path, RefString("AllServers"));
    else if ((result = AppendName(path, context->GetDataServerName())) != DataFolderResult::kBuilt)
        return result;
    // Written on success alone, so a failed call leaves the caller's string unchanged.
    out = path;
    return DataFolderResult::kBuilt;
}

DataFolderResult BuildPluginDataSubfolder(RefString& out, bool allCharacters)
{
    // Adds a level below the server folder, giving account/server/AllCharacters or
    // account/server/character under the root.
    RefString path;
    DataFolderResult result = BuildPluginDataFolder(path, false);
    if (result != DataFolderResult::kBuilt) return result;
    if (allCharacters)
        PathAppend(path, RefString("AllCharacters"));
    else if ((result = AppendName(path, PluginHostContext::Get()->GetDataCharacterName())) != DataFolderResult::kBuilt)
        return result;
    out = path;
    return DataFolderResult::kBuilt;
}

bool WriteDataFile(const PendingSave& save)
{
    // The folder is checked before it is made (no folder is made through a link out) and after.
    const RefString root = GetPluginDataRoot();
    const RefString folder = GetPathDirectory(save.path);
    // Asks again on each call, so the second use sees the folder as it is after being made.
    const auto inside = [&] { return platform::IsFolderUnder(root.CStr(), folder.CStr()); };
    // The steps run left to right and stop at the first failure, so a folder found to lie outside
    // the root is not created.
    bool ok = !root.IsEmpty() && MakeDirectories(root) && inside() && MakeDirectories(folder) && inside();
    // An existing file must be a regular one inside the folder; replacing it replaces a link, not
    // what it points at, but a link out is refused all the same.
    if (ok && CheckFileAccess(save.path, kFileExists)) ok = platform::IsRegularFileUnder(root.CStr(), save.path.CStr());
    if (ok) ok = SUCCEEDED(platform::WriteFileAtomically(std::string_view(save.path.CStr()), WithCrLf(save.data)));
    // The handler's call is its state's event work: it may come from a frame, outside any call.
    ScriptState* state = GetOwningScriptState(save.handler.GetState());
    // Without an owning state the handler is skipped, but the file has been written all the same.
    if (state != nullptr)
        state->RunEventWork([&] {
            // The handler gets (true, "") after a write and (false, message) after a failure. It
            // is optional for saves.
            if (save.handler.IsFunction()) save.handler.Call(LuaValue(ok), LuaValue(ok ? "" : kSaveFailed), 0);
        });
    return ok;
}

// --- Scheduler ------------------------------------------------------------------------------

LuaPluginDataScheduler::~LuaPluginDataScheduler()
{
    // Waiting saves are written now, whatever their age; waiting loads are dropped without a call
    // to their handlers.
    DropUpdate();
    ProcessSaves(true);
    m_pendingLoads.clear();
}

void LuaPluginDataScheduler::RequestUpdate()
{
    // The flag keeps a second request from registering again while one is active, and empty queues
    // need no updates.
    if (m_updateRequested || (m_pendingLoads.empty() && m_pendingSaves.empty())) return;
    if (PluginHostContext* context = PluginHostContext::Get()) context->SetPeriodicUpdate(this, true);
    m_updateRequested = true;
}

void LuaPluginDataScheduler::DropUpdate()
{
    if (!m_updateRequested) return;
    if (PluginHostContext* context = PluginHostContext::Get()) context->SetPeriodicUpdate(this, false);
    m_updateRequested = false;
}

std::size_t LuaPluginDataScheduler::GetPendingSaveBytes() const noexcept
{
    std::size_t bytes = 0;
    // Counts the serialized text before line feeds are widened; SavePluginData holds this total to
    // its limit.
    for (const PendingSave& save : m_pendingSaves) bytes += save.data.Length();
    return bytes;
}

void LuaPluginDataScheduler::QueueSave(PendingSave save)
{
    m_pendingSaves.push_back(std::move(save));
    // The wait runs from the first save of a batch. Later ones join it without moving the time, so
    // steady saving cannot put the write off forever.
    if (m_pendingSaves.size() == 1) m_saveBatchTime = Now();
    RequestUpdate();
}

void LuaPluginDataScheduler::QueueLoad(PendingLoad load)
{
    m_pendingLoads.push_back(std::move(load));
    if (m_pendingLoads.size() == 1) m_loadBatchTime = Now();
    RequestUpdate();
}

void LuaPluginDataScheduler::ProcessLoads(bool force)
{
    if (m_pendingLoads.empty()) return;
    const std::uint32_t now = Now();
    // The subtraction is unsigned. If the clock is set back by one second the difference is
    // 4294967295, so the batch runs at once instead of waiting for the clock to catch up.
    if (!force && now - m_loadBatchTime < kDataBatchSeconds) return;
    m_loadBatchTime = now;
    // Loads the handlers queue meanwhile wait for the next batch.
    std::vector<PendingLoad> batch;
    batch.swap(m_pendingLoads);
    for (const PendingLoad& load : batch)
        RunEventWork([&] {
            // Hands over the value read when the load was requested, not the file's present
            // content.
            if (load.handler.IsFunction()) load.handler.Call(LuaValue(load.value), 0);
        });
}

void LuaPluginDataScheduler::ProcessSaves(bool force)
{
    if (m_pendingSaves.empty()) return;
    const std::uint32_t now = Now();
    if (!force && now - m_saveBatchTime < kDataBatchSeconds) return;
    m_saveBatchTime = now;
    std::vector<PendingSave> batch;
    // WriteDataFile calls handlers, and these may queue new saves. The swap keeps such an append
    // from disturbing the loop, and the new saves wait for another batch.
    batch.swap(m_pendingSaves);
    for (const PendingSave& save : batch) WriteDataFile(save);
}

void LuaPluginDataScheduler::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kUpdateKind) return;
    ProcessLoads(false);
    ProcessSaves(false);
    // Tested after both batches, because handlers may have queued more work meanwhile; updates
    // then go on.
    if (m_pendingLoads.empty() && m_pendingSaves.empty()) DropUpdate();
}

LuaPluginDataScheduler* GetPluginDataScheduler(ScriptState* state)
{
    if (state == nullptr || state->GetLuaState() == nullptr) return nullptr;
    const LuaRef registry = state->GetRegistry();
    // A scheduler made earlier is found through the registry, so later calls for the same state
    // share its queues.
    const LuaRef existing = registry.Index(LuaValue("PluginDataScheduler")).GetRef();
    if (LuaObject* native = GetNativeObjectOf(existing, LuaPluginDataScheduler::kScriptClassKey))
        return static_cast<LuaPluginDataScheduler*>(native);
    const LuaRef object = FindClassTable(state, plugin_class_keys::kObject);
    // The scheduler's class derives from the script class Object, so it cannot be made before that
    // class exists.
    if (object.IsEmpty() || object.IsNil()) return nullptr;
    LuaRef table = state->NewTable();
    const LuaRef registered = LuaClassRegistrar<LuaPluginDataScheduler::kScriptClassKey>::Register(table, object);
    const LuaRef globals = state->GetGlobals();
    // The class sits in the globals just while the object is pushed, and is taken out again below
    // on success and failure alike.
    globals.Index(LuaValue("PluginDataScheduler")).SetRef(registered);
    auto* native = new LuaPluginDataScheduler();
    const LuaRef pushed = PushNativeObjectAs(state, native, LuaPluginDataScheduler::kScriptClassKey,
                                             LuaPluginDataScheduler::kScriptClassKey,
                                             &ReleaseScriptObject<LuaPluginDataScheduler::kScriptClassKey>);
    // Scripts never see the class.
    globals.Index(LuaValue("PluginDataScheduler")).SetValue(LuaValue());
    if (pushed.IsEmpty() || pushed.IsNil()) {
        // The push gave no object, so the reference from new is the one to drop.
        native->Release();
        return nullptr;
    }
    // The registry entry keeps the script object alive, and with it the scheduler. It is stored
    // before our own reference goes, and the caller gets a borrowed pointer.
    registry.Index(LuaValue("PluginDataScheduler")).SetRef(pushed);
    // The script object's block holds the scheduler from now on.
    native->Release();
    return native;
}

// --- Natives --------------------------------------------------------------------------------

void plugin_host::SavePluginData(ScriptState* state, std::int32_t scope, RefWString key, LuaRef value, LuaRef handler)
{
    // A closing state does not wait for a batch: the file is written before this call returns, and
    // no scheduler is looked up or made.
    const bool immediate = state->IsClosing();
    LuaPluginDataScheduler* scheduler = nullptr;
    if (!immediate) {
        scheduler = GetPluginDataScheduler(state);
        if (scheduler == nullptr) state->RaiseError("The game is unable to perform the requested operation.");
    }
    ValidateDataKey(state, key);
    RefString path = ScopeFolder(state, scope, true);
    RefString data;
    // The text is made outside the script's memory: it is held to a size of its own, and the
    // saves waiting for the next batch to one total.
    bool tooLarge = false;
    // The value becomes text now, so changes the script makes to a table after this call do not
    // reach the file.
    if (!SerializeDataText(value, data, kMaxPluginDataBytes, tooLarge))
        state->RaiseError("%s", tooLarge ? kDataTooLarge : "Failed to serialize data.");
    // The new text counts toward the total, so a save that would pass the limit is refused before
    // it is queued. Immediate saves have no scheduler and skip this test.
    if (scheduler != nullptr && scheduler->GetPendingSaveBytes() + data.Length() > kMaxPendingDataBytes)
        state->RaiseError("%s", kDataTooLarge);
    PathAppend(path, RefString::FromWide(key, 65001));
    PendingSave save{path, data, handler};
    if (immediate)
        WriteDataFile(save);
    else
        scheduler->QueueSave(std::move(save));
}

LuaRef plugin_host::LoadPluginData(ScriptState* state, std::int32_t scope, RefWString key, LuaRef handler)
{
    const LuaRef loading = state->GetRegistry().Index(LuaValue("LoadingPlugin")).GetRef();
    // Just a boolean true counts as loading; another value, such as the number 1, leaves the load
    // queued.
    const bool immediate = loading.GetType() == LUA_TBOOLEAN && loading.ToBoolean();
    LuaPluginDataScheduler* scheduler = nullptr;
    if (!immediate) {
        scheduler = GetPluginDataScheduler(state);
        if (scheduler == nullptr) state->RaiseError("The game is unable to perform the requested operation.");
        // A queued load returns nothing useful to its caller, so without a handler the value would
        // be lost.
        if (!handler.IsFunction())
            state->RaiseError("The data load event handler must be specified and a valid function.");
    }
    ValidateDataKey(state, key);
    RefString path = ScopeFolder(state, scope, false);
    PathAppend(path, RefString::FromWide(key, 65001));
    // A file that is there must be a regular one inside the folder (a missing one loads nil).
    if (CheckFileAccess(path, kFileExists) && !platform::IsRegularFileUnder(GetPluginDataRoot().CStr(), path.CStr()))
        state->RaiseError("%s", kDataOutsideFolder);
    // Read before the branch, so both ways deliver the content as of this call.
    LuaRef value = LoadDataFile(state, path);
    if (!immediate) {
        scheduler->QueueLoad(PendingLoad{handler, value});
        return LuaRef();
    }
    // While the plug-in loads, the handler is optional: it is called before the return, and the
    // caller gets the same value as the result.
    if (handler.IsFunction()) handler.Call(LuaValue(value), 0);
    return value;
}
