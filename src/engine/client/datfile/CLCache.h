// CLCache: the client's database cache over its data files.
//
// It finds the data directory, opens every data file of every resource set as a compound
// archive (global kinds, one file per region of the region list, one per language), keeps
// them in an archive map keyed by DataFileId, and answers which archive holds the file of a
// DataID (across the loaded resource sets). It switches the language, loads and unloads
// resource sets at run time, reports its sets to the server, and runs the data-file update
// exchange with the server (CLCache::HandleMessage).
//
// Threads: everything here runs on the main thread except what the worker does through
// FindArchive. The state the worker reads — the archive map, the loaded-set bits, the
// current region and language — is guarded by a reader-writer lock: the worker reads it
// shared, the main thread changes it exclusively. Archives leave the map at once but are
// destroyed only when the release request queued behind their removal comes back from the
// worker.
//
// Names from outside (resource-set names from the command line, language names from data)
// become file names, so only letters, digits, '_' and '-' are accepted; anything else is
// reported as error 201. Fatal exits (errors 201 and 207 during the update exchange) save
// and close every archive first and then end the process with a non-zero code through the
// services' exit hook, which tests replace.
#pragma once

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "core/container/BitSet.h"
#include "core/container/HashMap.h"
#include "core/util/BuildVersion.h"
#include "engine/client/datfile/CLCacheMessages.h"
#include "engine/client/datfile/CompoundDiskController.h"
#include "engine/client/datfile/ThreadedDBCache.h"
#include "engine/shared/database/DiskControllerFileSource.h"
#include "engine/shared/database/GeneralDataFile.h"

class NetMessage;
class MessageSendOptions;

// {10832A54-445F-4428-B847-958CB4995EE7}: the interface that answers the cache object itself.
inline constexpr IID IID_CLCache = MakeGuid(0x10832A54, 0x445F, 0x4428, 0xB847, 0x958CB4995EE7ull);

// The client's error numbers the cache reports, and their texts.
inline constexpr std::uint32_t kClientErrorDataFiles = 201;
inline constexpr std::uint32_t kClientErrorLanguageFile = 202;
inline constexpr std::uint32_t kClientErrorDataFileWrite = 207;
const char* ClientErrorText(std::uint32_t code);

struct CLCacheInitParams {
    bool readOnly = false;
    bool ignoreGameVersion = false;
    std::vector<DataFileId> outOfDateFiles;
    std::uint32_t language = 0;
    std::uint32_t region = 0;
    std::vector<std::string> resourceSets;
    std::string namePrefix;
    // Where the data-file search looks first (empty: the current directory, then
    // PROJECT_DAT, as the client does).
    std::string searchPath;

    // The option "HighResOutOfDate": the global "highres" file of resource-set index 0.
    void AddHighResOutOfDate() { outOfDateFiles.push_back(DataFileId{0, 0x01080000u}); }
    // The option "resource-set": comma-separated names appended in order (empty parts skipped).
    void AddResourceSets(const std::string& option);
};

// Shows a client error report to the user (the shell's localised message with the name as
// its first insert). Without one the report is a log line only.
using ClientErrorPresenter = void (*)(std::uint32_t code, const std::u16string& name);
void SetClientErrorPresenter(ClientErrorPresenter presenter);
bool HasClientErrorPresenter();

// The neighbours the cache reaches; the defaults do what a client without them would.
class CLCacheServices {
public:
    virtual ~CLCacheServices() = default;
    // The client's error report (texts empty but for the name). Default: a log line with
    // the name in its place, then the installed presenter.
    virtual void ReportClientError(std::uint32_t code, const std::u16string& name);
    // Ends the process at once; the archives have been saved and closed. Default: _exit.
    virtual void ImmediateExit(int code);
    // Sends to the server. Default: SendNetMessage.
    virtual HRESULT Send(NetMessage* message, const MessageSendOptions& options);
    // Whether the language-list key lists the language (name-filter value lists).
    virtual bool IsLanguageListed(std::uint32_t key, std::uint32_t language);
    // The region of the cell that a DataID of a region type names (world cells); false
    // when none can be derived.
    virtual bool RegionOfDataID(const DataID&, std::uint32_t&) { return false; }
    // The resource-set properties 1988 and 1992 of the world property source (entities).
    virtual void PublishResourceSetProperties(const BitSet&, const BitSet&) {}
    // The session notices (ECM_Session) subscription.
    virtual void SubscribeSessionNotices(class CLCache&) {}
    virtual void UnsubscribeSessionNotices(class CLCache&) {}
};

// Callback objects told about cache events: 1 region changed (region), 2 message 0x25,
// 3 update total differs (difference), 4 exchange finished, 5 file data received (length).
class CLCacheListener {
public:
    virtual ~CLCacheListener() = default;
    virtual void OnCacheEvent(std::uint32_t event, std::uint32_t value) = 0;
};

// The run-time resource-set control script natives use (0 success, 68 refused).
class ResourceSetControl {
public:
    virtual ~ResourceSetControl() = default;
    virtual std::uint32_t EnableResourceSet(const std::string& name) = 0;
    virtual std::uint32_t EnableAndLoadResourceSet(const std::string& name) = 0;
    virtual std::uint32_t DisableResourceSet(const std::string& name) = 0;
    virtual std::uint32_t LoadResourceSet(const std::string& name) = 0;
    virtual std::uint32_t UnloadResourceSet(const std::string& name) = 0;
};
// The published control (the first to register stays); null when none.
ResourceSetControl* GetResourceSetControl();
// True once a cache has initialised successfully.
bool IsCLCacheReady();

inline constexpr std::uint32_t kResourceSetRefused = 68;

// The 64-bit key of a DataFileId (low word first).
inline std::uint64_t DataFileKey(const DataFileId& id) { return id.low | (std::uint64_t{id.high} << 32); }
inline DataFileId DataFileIdOfKey(std::uint64_t key)
{
    return DataFileId{static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)};
}
inline std::uint32_t FoldLanguage(std::uint32_t language) { return (language & 0xFFFF) | (language >> 16); }

// The name of a data file: "client_" + set + "_" (unless the set is empty or "default") +
// kind + suffix. False when the set name or the suffix carries anything but letters,
// digits, '_', '-' (and the suffix's ".dat").
bool BuildDataFileName(std::string& out, const std::string& prefix, const DataFileKind& row, const std::string& suffix,
                       const std::string& setName);
// Letters, digits, '_' and '-' only (the empty name passes).
bool IsSafeFileNamePart(const std::string& text);

// The id under which a DataID's file is looked for (resource-set index 0).
DataFileId DataFileIdForType(std::uint32_t dataType, std::uint32_t region, std::uint32_t language);
DataFileId LanguageDataFileId(std::uint32_t kind, std::uint32_t language, std::uint32_t index);

struct DataFileOpenRequest {
    std::uint32_t flags = 0;
    std::string prefix = "client_";
    std::string suffix;
    std::string setName;
    std::string directory;
    bool ignoreGameVersion = false;
    std::int32_t engineVersion = -1;
    std::int32_t gameVersion = -1;
    DataFileId dataFileId;
    GUID versionGuid;
};
// 2 open, 1 not open but tolerated (optional kind), 0 failed.
int OpenDataFile(CompoundDiskController& controller, const DataFileKind& row, const DataFileOpenRequest& request,
                 std::string* nameOut = nullptr);

class CLCache : public ThreadedDBCache,
                public DataFileControllerSource,
                public ResourceSetControl,
                public CacheIdentitySource {
public:
    // The archive, with the file source through which the database cache reads it.
    struct DataArchive {
        CompoundDiskController controller;
        DiskControllerFileSource source{controller};
    };
    using ArchiveMap = HashTable<HashMapNode<std::uint64_t, DataArchive*>>;

    // Supported data-pack versions (process-wide, set before Init).
    struct SupportedVersions {
        std::int32_t engineGlobal = -1;
        std::int32_t engineRegion = -1;
        std::int32_t gameLanguage = 3;
        std::int32_t gameGlobal = 0;
    };
    static SupportedVersions& Versions();

    // Services are not owned; null uses the defaults.
    explicit CLCache(CLCacheServices* services = nullptr);
    ~CLCache() override;

    // The neighbours, for a cache made by its class factory; set before Init (null: defaults).
    void SetServices(CLCacheServices* services);
    // The neighbours it reaches now (its built-in ones when none were given).
    CLCacheServices* GetServices() const { return m_services; }
    bool Init(const CLCacheInitParams& params);
    bool InitWithValues(std::uint32_t language, std::uint32_t region, bool readOnly, bool ignoreGameVersion);

    // DBCache: file access.
    DBFileSource* GetDiskController(const DataID& id, std::uint64_t dataFileId) override;
    bool QueryFileDefault(const DataID& id) override;
    LoadRecord* FailRecord(const DataID& id) override;
    void FinishFileRead(FileReadRequest* request) override;
    bool SetCurrentRegion(std::uint32_t region) override;
    HRESULT QueryInterface(REFIID iid, void** out) override;

    // The archive of a DataID (open archives only); any thread.
    CompoundDiskController* FindArchive(const DataID& id, std::uint64_t fileSetKey);
    bool FindArchiveInSets(const DataID& id, DataFileId key, DataArchive*& result);
    DiskController* GetDataFileController(const DataFileId& id) override;

    bool SetLanguage(std::uint32_t language, bool ignoreGameVersion);
    std::uint32_t GetLanguage() const { return m_language.load(std::memory_order_acquire); }
    std::uint32_t GetRegion() const { return m_region.load(std::memory_order_acquire); }

    std::uint32_t GetResourceSetNumber(const std::string& name);
    std::u16string GetResourceSetName(std::uint32_t number);

    // ResourceSetControl.
    std::uint32_t EnableResourceSet(const std::string& name) override;
    std::uint32_t EnableAndLoadResourceSet(const std::string& name) override { return LoadResourceSet(name); }
    std::uint32_t DisableResourceSet(const std::string& name) override;
    std::uint32_t LoadResourceSet(const std::string& name) override;
    std::uint32_t UnloadResourceSet(const std::string& name) override;
    bool DropExtraResourceSet();
    void PublishResourceSets();

    // The update exchange and the other messages (0 handled, E_FAIL for another id).
    HRESULT HandleMessage(NetMessage* message);
    // Network notices: type 1, or 0x1009 without its flag, retire marked DataIDs.
    void HandleNetworkNotice(std::uint32_t type, bool flag, std::uint16_t value);
    void ResetHandshake();
    std::uint32_t GetHandshakeState() const { return m_handshakeState; }
    std::uint32_t GetByteCounter() const { return m_byteCounter; }
    void SetLanguageListKey(std::uint32_t key) { m_languageListKey = key; }

    void AddListener(CLCacheListener* listener) { m_listeners.push_back(listener); }
    void RemoveListener(CLCacheListener* listener);

    // The data version of the open data files: the stamp and its number in the header of the
    // archive that names the master DID map (the "general" file of the last resource set).
    // False before Init succeeded, or when that archive is closed.
    bool GetVersionStamp(DatStamp& stamp, std::uint32_t& number);

    // The identity texts' record. No data file this cache opens carries one, so it reads as the
    // record that is absent: 16 zero bytes and the empty name. The first cache to open its files
    // answers the identity texts until it goes.
    void GetIdentityRecord(GUID& guid, RefWString& name) const override;

    // Saves and closes every archive (the fatal exit path and shutdown).
    void SaveAndCloseArchives();

    // Inspection.
    const std::string& GetDataDirectory() const { return m_dataDirectory; }
    const BitSet& GetLoadedSets() const { return m_loaded; }
    const BitSet& GetWantedSets() const { return m_wanted; }
    std::uint32_t ArchiveCount() const { return m_archives.Count(); }
    const DataFileId& GetMasterArchiveId() const { return m_masterArchive; }
    DataArchive* FindArchiveEntry(const DataFileId& id) const;
    bool GetOutOfDateValue(const DataFileId& id, std::uint32_t& out) const;
    std::uint32_t ReleaseListCount() const { return static_cast<std::uint32_t>(m_releaseList.size()); }
    bool HasPendingRelease() const { return m_pendingRelease != nullptr; }
    const std::vector<std::string>& GetResourceSetNames() const { return m_setNames; }
    bool GetVersionMarker(const DataID& id, std::uint16_t& out) const;
    // Starts keeping the version marker of a DataID (marker 0 until a 0xef names it).
    void TrackVersionMarker(const DataID& id);
    void SetCollecting(bool on) { m_collecting = on; }
    const std::vector<DataID>& GetCollected() const { return m_collected; }
    std::uint32_t AwaitedCount() const { return m_awaited.Count(); }
    const std::string& GetExtraSetName() const { return m_extraName; }

    // The open data files of a map (the archive map, or the extra set's), for 0xec/0x136.
    bool BuildFileList(const ArchiveMap& map, std::vector<CLFileListMessage::FileEntry>& out);

protected:
    bool WorkFileList(LoadRequest& request) override;
    void FinishFileList(LoadRequest& request) override;
    void FinishRelease(LoadRequest& request) override;
    DiskController* FindArchiveForWork(const DataID& id, std::uint64_t fileSetKey) override;

private:
    struct KindOpen {
        std::uint32_t scope;
        const char* operation;
        std::string suffix;
        DataFileId requestId;
        std::int32_t engineVersion;
        std::int32_t gameVersion;
        std::uint32_t region = 0;
        std::uint32_t language = 0;
        bool tolerateFailure = false;
    };

    DataArchive* FindOpenArchive(const DataID& id, std::uint64_t fileSetKey);
    bool OpenPortalDatFilesInternal(const std::string& set, std::uint32_t& resourceId, ArchiveMap& map);
    bool OpenRegionDatFilesInternal(const std::string& set, std::uint32_t& resourceId, ArchiveMap& map);
    bool OpenLanguageDatFilesInternal(const std::string& set, std::uint32_t language, std::uint32_t& resourceId,
                                      ArchiveMap& map);
    bool OpenKindFiles(const std::string& set, const KindOpen& open, std::uint32_t& resourceId, ArchiveMap& map);
    bool RegionList(std::vector<std::uint32_t>& regions);
    std::string LanguageName(std::uint32_t language);
    void EnterArchive(ArchiveMap& map, std::uint64_t key, DataArchive* archive);
    DataArchive* TakeArchive(ArchiveMap& map, std::uint64_t key);
    void QueueRelease();
    void DeleteMap(ArchiveMap& map);
    void Notify(std::uint32_t event, std::uint32_t value);
    void FatalExit(std::uint32_t code);
    HRESULT SendToServer(NetMessage* message);
    void SendFileList(const ArchiveMap& map, bool extraSet, std::uint32_t language);
    void SendUpdateDone();
    void HandleExchangeStart(CLExchangeStartMessage& message);
    void HandleFileData(CLFileDataMessage& message);
    void HandleUpdateList(CLUpdateListMessage& message);
    void FinishAwaited(const DataID& id);
    std::vector<DataID> m_writtenEarly; // writes finished before their update list completed
    void SetIterationFromRecord(const FileUpdateRecord& record);

    CLCacheServices* m_services;
    bool m_readOnly = false;
    bool m_ignoreGameVersion = false;
    std::vector<std::string> m_setNames;
    std::vector<std::uint32_t> m_setIds; // the resource id each listed set opened with
    DataFileId m_masterArchive{};        // the archive whose header names the master DID map
    std::string m_prefix;
    std::string m_searchPath;
    std::string m_dataDirectory;
    std::atomic<std::uint32_t> m_region{0};
    std::atomic<std::uint32_t> m_language{0};

    // Read by the worker under m_stateLock (shared); changed under it exclusively.
    mutable std::shared_mutex m_stateLock;
    ArchiveMap m_archives{23};
    BitSet m_loaded;

    HashTable<HashMapNode<std::uint64_t, std::uint32_t>> m_outOfDate{23};
    BitSet m_wanted;
    std::string m_extraName;
    std::uint32_t m_extraNumber = 0;
    ArchiveMap m_extraArchives{23};
    std::vector<DataArchive*> m_releaseList;
    LoadRequest* m_pendingRelease = nullptr;
    DBObject* m_substitutions = nullptr;
    std::vector<CLCacheListener*> m_listeners;
    bool m_initialised = false;

    // The update exchange (main thread only).
    std::uint32_t m_handshakeState = 0;
    std::vector<FileUpdateRecord> m_updateRecords;
    HashTable<HashMapNode<std::uint64_t, std::uint32_t>> m_awaited{23}; // DataID -> record index
    HashTable<HashMapNode<std::uint64_t, std::uint16_t>> m_versionMarkers{23};
    std::uint32_t m_byteCounter = 0;
    std::uint32_t m_languageListKey = 0;
    bool m_collecting = false;
    std::vector<DataID> m_collected;
};

// Lines the cache logs go here instead of the log system while a hook is set (tests).
void SetCLCacheLogHook(std::function<void(int level, const std::string& text)> hook);
