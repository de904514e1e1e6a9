/*
 * Opens the game's .dat archives in three scopes (global, region and language), keeps them in a
 * map keyed by data file id, and finds the open archive that holds a given data ID. Init opens the
 * global files first, because the region list and the language names used later are looked up
 * through game data. The archive map and the set of loaded resource sets are read under
 * m_stateLock, shared for lookups and exclusive for changes. An archive that is replaced or
 * unloaded while the cache runs goes to m_releaseList and is deleted when the newest release
 * request is finished. A resource set added at run time is first opened into a separate map and
 * merged into the main one later.
 */
#include "engine/client/datfile/CLCache.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "core/log/LogSystem.h"
#include "engine/client/datfile/CLCacheTypes.h"
#include "engine/client/datfile/DataFileSearch.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DIDSubstitutionTable.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "engine/shared/position/Position.h"
#include "net/message/MessageDispatcher.h"

namespace clcache_detail {

// Guards g_logHook and stays held while the hook runs, so a hook must not call Log or
// SetCLCacheLogHook itself.
std::mutex g_logLock;
std::function<void(int, const std::string&)> g_logHook;
// Guards the g_control pointer. g_ready is atomic, so IsCLCacheReady can read it without this
// lock.
std::mutex g_controlLock;
ResourceSetControl* g_control = nullptr;
std::atomic<bool> g_ready{false};

// EnumMapper group in which LanguageName finds the text that becomes part of a language file's
// name.
constexpr std::uint32_t kLanguageEnum = 74;
// EnumMapper group used in both directions: set name to number in GetResourceSetNumber, number to
// name in GetResourceSetName.
constexpr std::uint32_t kResourceSetEnum = 140;
constexpr std::uint32_t kRegionListKey = 76;
constexpr std::uint32_t kEnumSelector = 7;
constexpr std::uint32_t kSubstitutionType = 88;
constexpr int kFatalExitCode = 1;

void Log(int level, const char* format, ...)
{
    // Longer messages are cut to 1023 characters plus the terminating zero; vsnprintf does not
    // write past the buffer.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    {
        std::lock_guard<std::mutex> guard(g_logLock);
        // An installed hook replaces the normal log: the message goes to one or the other, not to
        // both.
        if (g_logHook) {
            g_logHook(level, buffer);
            return;
        }
    }
    // The text is already formatted, so it goes through "%s"; passed as the format, a percent sign
    // in a file name would be read as a conversion.
    LogPrintfChannel(level, 0, "%s", buffer);
}

// Compares byte by byte. The casts to unsigned char matter because tolower is undefined for
// negative values other than EOF, which a plain char above 0x7F can give.
bool EqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// An empty prefix matches any text, which is why Init tests m_prefix for emptiness before it calls
// this.
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Each byte becomes one code unit of the same value, so the bytes are not decoded as UTF-8.
std::u16string Widen(const std::string& text)
{
    std::u16string out;
    for (unsigned char c : text) out.push_back(static_cast<char16_t>(c));
    return out;
}

// Loses information: a code unit of 0x80 or more becomes '?'. IsSafeFileNamePart refuses that
// character, so a set name narrowed this way cannot become a file name.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Null means that client errors are only logged.
std::atomic<ClientErrorPresenter> g_errorPresenter{nullptr};

// One instance shared by the caches that were given no services of their own, built on first use.
CLCacheServices& DefaultServices()
{
    static CLCacheServices services;
    return services;
}

// A kind-4 request: its own copy of the update records, which the worker reads.
class FileListRequest final : public LoadRequest {
public:
    explicit FileListRequest(std::vector<FileUpdateRecord> list)
        : LoadRequest(kRequestFileList, DataID()), records(std::move(list))
    {
    }
    std::vector<FileUpdateRecord> records;
};

} // namespace clcache_detail

using namespace clcache_detail;

// --- Free functions ---------------------------------------------------------------------------

const char* ClientErrorText(std::uint32_t code)
{
    switch (code) {
    case kClientErrorDataFiles: return "The game data files could not be opened or brought up to date.";
    // The %s is filled in by ReportClientError through a text replacement, not by a printf call.
    case kClientErrorLanguageFile: return "The data file of the language %s could not be opened.";
    case kClientErrorDataFileWrite: return "A game data file could not be written.";
    default: return "";
    }
}

// An empty function removes the hook, and messages go to the normal log again.
void SetCLCacheLogHook(std::function<void(int, const std::string&)> hook)
{
    std::lock_guard<std::mutex> guard(g_logLock);
    g_logHook = std::move(hook);
}

// The lock covers reading the pointer, not the lifetime of the cache behind it, so the caller must
// not use the result after that cache is destroyed.
ResourceSetControl* GetResourceSetControl()
{
    std::lock_guard<std::mutex> guard(g_controlLock);
    return g_control;
}

bool IsCLCacheReady() { return g_ready.load(); }

// Appends to the sets already listed. Empty parts are dropped but spaces are kept: "a,,b" adds "a"
// and "b", while "a, b" adds "a" and " b".
void CLCacheInitParams::AddResourceSets(const std::string& option)
{
    std::size_t start = 0;
    // start may equal the size after a trailing comma. substr allows that and gives an empty part,
    // and the search for a further comma then ends the loop.
    while (start <= option.size()) {
        const std::size_t comma = option.find(',', start);
        const std::string part = option.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty()) resourceSets.push_back(part);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

void CLCacheServices::ReportClientError(std::uint32_t code, const std::u16string& name)
{
    std::string text = ClientErrorText(code);
    // A text with a %s gets the name in its place; another text gets a non-empty name appended in
    // brackets. The finished text is passed to Log as an argument, so percent signs in the name do
    // no harm.
    const std::size_t insert = text.find("%s");
    if (insert != std::string::npos)
        text.replace(insert, 2, Narrow(name));
    else if (!name.empty())
        text += " (" + Narrow(name) + ")";
    Log(kLogLevelError, "Client error %u: %s\n", code, text.c_str());
    // The pointer is loaded once into a local, so a presenter removed by another thread between
    // the test and the call cannot turn the call into one through null.
    if (ClientErrorPresenter presenter = g_errorPresenter.load()) presenter(code, name);
}

void SetClientErrorPresenter(ClientErrorPresenter presenter) { g_errorPresenter.store(presenter); }

bool HasClientErrorPresenter()
{
    return g_errorPresenter.load() != nullptr;
}

// _exit runs no destructors or atexit handlers and flushes no stdio buffers, so whatever must
// reach the disk has to be closed before this call.
void CLCacheServices::ImmediateExit(int code) { _exit(code); }

HRESULT CLCacheServices::Send(NetMessage* message, const MessageSendOptions& options)
{
    return SendNetMessage(message, options);
}

bool CLCacheServices::IsLanguageListed(std::uint32_t key, std::uint32_t language)
{
    Buffer<std::uint32_t> values;
    if (!NameFilterSystem::GetValueList(key, values)) return false;
    for (std::uint32_t i = 0; i < values.Count(); ++i)
        if (values[i] == language) return true;
    return false;
}

// Letters, digits, '_' and '-' pass; a dot or a slash does not, so the text cannot lead out of the
// data directory. Empty text passes, which an empty prefix and the plain suffix ".dat" rely on.
bool IsSafeFileNamePart(const std::string& text)
{
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

// Builds prefix, set name with '_', row name and suffix. With prefix "client_" and suffix
// "_1.dat", the set "extra" gives "client_extra_<row name>_1.dat" and the set "default" gives
// "client_<row name>_1.dat". When a part is refused the result is false and out is left as it was.
bool BuildDataFileName(std::string& out, const std::string& prefix, const DataFileKind& row, const std::string& suffix,
                       const std::string& setName)
{
    static const std::string kExtension = ".dat";
    if (!IsSafeFileNamePart(setName) || !IsSafeFileNamePart(prefix)) return false;
    if (suffix.size() < kExtension.size() || suffix.compare(suffix.size() - kExtension.size(), kExtension.size(),
                                                            kExtension) != 0)
        return false;
    // Checks what stands before the extension, such as "_1" in "_1.dat"; the dot of the extension
    // itself would not pass.
    if (!IsSafeFileNamePart(suffix.substr(0, suffix.size() - kExtension.size()))) return false;
    out = prefix;
    if (!setName.empty() && !EqualsNoCase(setName, "default")) out += setName + "_";
    out += row.name;
    out += suffix;
    return true;
}

// Gives the id with set index 0. The top byte of high is the scope (1 global, 2 region, 3
// language), the next byte the kind, and the low 16 bits the set index, which FindArchiveInSets
// fills in. A type of no scope gives an empty id, which FindOpenArchive tests for.
DataFileId DataFileIdForType(std::uint32_t dataType, std::uint32_t region, std::uint32_t language)
{
    const std::uint32_t kind = DataTypeRegistry::GetDataFileKind(dataType);
    if (DataTypeRegistry::IsGlobalDataType(dataType)) return DataFileId{0, 0x01000000u | kind << 16};
    if (DataTypeRegistry::IsLanguageDataType(dataType)) return DataFileId{FoldLanguage(language), 0x03000000u | kind << 16};
    if (DataTypeRegistry::IsRegionDataType(dataType)) return DataFileId{region, 0x02000000u | kind << 16};
    return DataFileId{};
}

// index counts from 1 and is stored less one: kind 3 with index 2 gives a high word of 0x03030001.
// Index 0 would wrap to 0xFFFF.
DataFileId LanguageDataFileId(std::uint32_t kind, std::uint32_t language, std::uint32_t index)
{
    return DataFileId{FoldLanguage(language), 0x03000000u | (kind & 0xFF) << 16 | ((index - 1) & 0xFFFF)};
}

// Returns 2 when the file is open, 1 when it is not but its row is optional, and 0 on failure. A
// refused name gives 0 even for an optional row, and leaves nameOut untouched.
int OpenDataFile(CompoundDiskController& controller, const DataFileKind& row, const DataFileOpenRequest& request,
                 std::string* nameOut)
{
    std::uint32_t flags = request.flags;
    if ((row.flags & 0x4) != 0) flags |= DiskInitParams::kOpenAlways;
    // Comes after the line for 0x4 so that it wins when a row has both. The mask includes the
    // optional bit 0x8, so an optional row does not ask for kOpenAlways.
    if ((row.flags & 0x28) != 0) flags &= ~DiskInitParams::kOpenAlways;
    std::string name;
    if (!BuildDataFileName(name, request.prefix, row, request.suffix, request.setName)) return 0;
    if (nameOut != nullptr) *nameOut = name;
    std::string directory = request.directory;
    // The search runs only when the request names no directory. A data file directory reported by
    // the locator is preferred to the place where the file was found.
    if (directory.empty()) {
        DataFileLocator locator;
        if (LookForFile(locator, name, "", true))
            directory = !locator.dataFileDirectory.empty() ? locator.dataFileDirectory : locator.foundDirectory;
    }
    const bool optional = (row.flags & 0x8) != 0;
    // The file was not found and no flag would make one, so the controller is not tried at all.
    if (directory.empty() && (flags & (DiskInitParams::kCreate | DiskInitParams::kOpenAlways)) == 0) return optional ? 1 : 0;
    DiskInitParams params;
    params.fileName = name;
    params.directory = directory;
    // A request without a scope gets an id made from the row, with a low word and a set index of
    // 0.
    params.dataFileId = request.dataFileId.Scope() != 0 ? request.dataFileId
                                                         : DataFileId{0, row.scope << 24 | row.setNumber << 16};
    params.flags = flags;
    params.initialSize = 0x100000;
    params.maximumSize = 0xFFFFFFFFu;
    params.blockSize = row.blockSize;
    params.engineVersion = request.engineVersion;
    params.gameVersion = request.gameVersion;
    params.ignoreGameVersion = request.ignoreGameVersion;
    params.versionGuidA = request.versionGuid;
    if (controller.InitFile(params)) return 2;
    return optional ? 1 : 0;
}

// --- CLCache: construction and start-up -----------------------------------------------------

CLCache::SupportedVersions& CLCache::Versions()
{
    // Shared by the caches of the process and read at each opening, so a change affects files
    // opened afterwards and not those already open.
    static SupportedVersions versions;
    return versions;
}

// The cache does not take ownership of the services. They must outlive it, because the destructor
// still calls them.
CLCache::CLCache(CLCacheServices* services) : m_services(services != nullptr ? services : &DefaultServices()) {}

void CLCache::SetServices(CLCacheServices* services)
{
    m_services = services != nullptr ? services : &DefaultServices();
}

CLCache::~CLCache()
{
    // The worker has to end first, since it could still be using the archives and requests that
    // are deleted below.
    StopWorker();
    DropInFlight();
    // m_initialised is set even by an Init that failed before it subscribed, so
    // UnsubscribeSessionNotices has to accept a cache that is not subscribed.
    if (m_initialised) m_services->UnsubscribeSessionNotices(*this);
    {
        std::lock_guard<std::mutex> guard(g_controlLock);
        // A cache that is not the registered one must leave the pointer and the ready state of the
        // other alone.
        if (g_control == this) {
            g_control = nullptr;
            g_ready = false;
        }
    }
    ClearCacheIdentitySource(this);
    if (m_substitutions != nullptr) {
        m_substitutions->Release();
        m_substitutions = nullptr;
    }
    ReleaseAll();
    ReleaseTypeCaches();
    DeleteMap(m_archives);
    DeleteMap(m_extraArchives);
    // With the worker stopped, the list can be deleted here directly instead of waiting for
    // FinishRelease.
    for (DataArchive* archive : m_releaseList) delete archive;
    m_releaseList.clear();
    if (m_pendingRelease != nullptr) m_pendingRelease->Release();
    m_pendingRelease = nullptr;
}

// Names no resource set, so Init falls back to "default".
bool CLCache::InitWithValues(std::uint32_t language, std::uint32_t region, bool readOnly, bool ignoreGameVersion)
{
    CLCacheInitParams params;
    params.language = language;
    params.region = region;
    params.readOnly = readOnly;
    params.ignoreGameVersion = ignoreGameVersion;
    return Init(params);
}

// The order is fixed: the global files, the master DID map from their header, the region files,
// then the language files. A failed step skips the later ones, but the end of the method still
// runs, so the cache is registered and its worker started even when the result is false.
bool CLCache::Init(const CLCacheInitParams& params)
{
    Log(kLogLevelInfo, "CLCache::Init: called.\n");
    bool ok = GetInstalledDataTypeRegistry() != nullptr ? true : InstallDataTypeRegistry(new EngineDataTypeRegistry());

    m_setNames = params.resourceSets;
    m_readOnly = params.readOnly;
    m_ignoreGameVersion = params.ignoreGameVersion;
    m_searchPath = params.searchPath;
    ResetHandshake();
    m_prefix = params.namePrefix.empty() ? std::string() : params.namePrefix + "_";
    // 0xFF means listed but not tried yet. OpenKindFiles changes it to 1 or 0 when it reaches a
    // file with that key.
    for (const DataFileId& id : params.outOfDateFiles) m_outOfDate.Set(DataFileKey(id), 0xFFu);
    if (m_setNames.empty()) m_setNames.push_back("default");

    // 0 marks a set whose number is not known yet; numbers count from 1.
    m_setIds.assign(m_setNames.size(), 0);
    std::vector<std::uint32_t>& setIds = m_setIds;
    std::uint32_t lastId = 0;
    // The loop goes on after a failure, so the remaining names still lose their prefix.
    for (std::size_t i = 0; i < m_setNames.size(); ++i) {
        std::string& set = m_setNames[i];
        // With the prefix "abc_", "ABC_extra" becomes "extra", and "abc_" alone becomes "default".
        if (!m_prefix.empty() && StartsWithNoCase(set, m_prefix)) {
            set = set.substr(m_prefix.size());
            if (set.empty()) set = "default";
        }
        if (!ok) continue;
        std::string name;
        if (!BuildDataFileName(name, "client_", DataFileKindTable[0], ".dat", set)) {
            Log(kLogLevelError, "CLCache::Init: refused resource-set name [%s].\n", set.c_str());
            m_services->ReportClientError(kClientErrorDataFiles, u"");
            ok = false;
            continue;
        }
        DataFileLocator locator;
        if (!LookForFile(locator, name, m_searchPath, true)) {
            Log(kLogLevelInfo, "Failed to find dat file %s.\n", name.c_str());
            ok = false;
            continue;
        }
        // Overwritten for each set, so the region and language files opened after this loop are
        // looked for in the directory of the last set.
        m_dataDirectory = !locator.dataFileDirectory.empty() ? locator.dataFileDirectory : locator.foundDirectory;
        std::uint32_t resourceId = 0;
        // resourceId starts at 0, meaning not known, and the first file opened supplies it. It
        // stays 0 when every file was optional and absent, which counts as a failure here.
        if (OpenPortalDatFilesInternal(set, resourceId, m_archives) && resourceId != 0) {
            // Taken only now because EnterArchive locks m_stateLock itself during the opening, and
            // a shared_mutex must not be locked twice by one thread.
            std::unique_lock<std::shared_mutex> lock(m_stateLock);
            m_loaded.SetBit(resourceId - 1, true);
            m_wanted.SetBit(resourceId - 1, true);
            setIds[i] = resourceId;
            lastId = resourceId;
        } else {
            ok = false;
        }
    }

    if (ok) {
        // The global file of kind 3 of the last set opened; with set number 1 the high word is
        // 0x01030000.
        const DataFileId generalId{0, 0x01030000u | ((lastId - 1) & 0xFFFF)};
        DataArchive* general = FindArchiveEntry(generalId);
        if (general == nullptr) {
            ok = false;
        } else {
            m_masterArchive = generalId;
            const DID master = general->controller.GetHeaderUserWord();
            SetMasterDIDMap(master == 0 ? InvalidDID : master);
            RegisterCLCacheTypeCaches();
            m_substitutions = GetDBObject(DataTypeRegistry::GetBaseDID(kSubstitutionType), kSubstitutionType);
            // The cast gives null for a missing object or one of another type, and then no table
            // is set. The reference in m_substitutions is held until the destructor.
            if (auto* table = dynamic_cast<DIDSubstitutionTable*>(m_substitutions)) SetSubstitutionTable(table);
        }
    }

    if (ok) {
        bool regionsOk = true;
        for (std::size_t i = 0; i < m_setNames.size() && regionsOk; ++i) {
            // The known number is passed in, so a region file that belongs to another set is
            // detected and fails.
            std::uint32_t resourceId = setIds[i];
            regionsOk = OpenRegionDatFilesInternal(m_setNames[i], resourceId, m_archives);
        }
        if (regionsOk) regionsOk = SetCurrentRegion(params.region);
        if (!regionsOk) {
            m_services->ReportClientError(kClientErrorDataFiles, u"");
            ok = false;
        }
    }

    if (ok && params.language != 0) {
        for (std::size_t i = 0; i < m_setNames.size() && ok; ++i) {
            std::uint32_t resourceId = setIds[i];
            if (!OpenLanguageDatFilesInternal(m_setNames[i], params.language, resourceId, m_archives)) {
                std::string name = LanguageName(params.language);
                if (name.empty()) name = "Local";
                Log(kLogLevelInfo, "CLCache::Init: ERROR: failed to find local dat file [%s]\n", name.c_str());
                m_services->ReportClientError(kClientErrorLanguageFile, Widen(name));
                ok = false;
            }
        }
    }
    // The files were opened just above, so SetLanguage finds them in the map and mainly switches
    // the current language.
    if (ok && params.language != 0) ok = SetLanguage(params.language, params.ignoreGameVersion);
    if (ok) m_services->SubscribeSessionNotices(*this);
    m_initialised = true;
    {
        std::lock_guard<std::mutex> guard(g_controlLock);
        // The first cache stays the registered one, while g_ready below takes the result of the
        // latest Init.
        if (g_control == nullptr) g_control = this;
    }
    if (ok && GetCacheIdentitySource() == nullptr) SetCacheIdentitySource(this);
    g_ready = ok;
    StartWorker();
    return ok;
}

// --- Opening data files -----------------------------------------------------------------------

bool CLCache::OpenKindFiles(const std::string& set, const KindOpen& open, std::uint32_t& resourceId, ArchiveMap& map)
{
    for (const DataFileKind& row : DataFileKindTable) {
        if ((row.flags & 0x1) == 0 || row.scope != open.scope) continue;
        auto* archive = new DataArchive;
        DataFileOpenRequest request;
        // The two values differ only in bit 0x4, which is set for a read-only cache and for global
        // rows with flag 0x10.
        request.flags = m_readOnly || (open.scope == 1 && (row.flags & 0x10) != 0) ? 0xC6u : 0xC2u;
        request.suffix = open.suffix;
        request.setName = set;
        request.directory = m_dataDirectory;
        request.ignoreGameVersion = m_ignoreGameVersion;
        request.engineVersion = open.engineVersion;
        request.gameVersion = open.gameVersion;
        // Puts the region or language number in the low word. Global files have no request id and
        // leave this to OpenDataFile.
        if (open.requestId.Scope() != 0)
            request.dataFileId = DataFileId{open.requestId.low, open.scope << 24 | row.setNumber << 16};
        std::string name;
        int result = OpenDataFile(archive->controller, row, request, &name);
        if (result == 0 && open.tolerateFailure) result = 1;

        // Holds neither region, language nor set index, so one out-of-date entry covers the files
        // of this kind in every region, language and set.
        const std::uint64_t baseKey = DataFileKey(DataFileId{0, open.scope << 24 | row.setNumber << 16});
        // Read before the Close below, because the id is still needed to enter the archive in the
        // map.
        const DataFileId openedId = archive->controller.GetDataFileId();
        if (auto* value = m_outOfDate.FindValue(baseKey)) {
            *value = result == 2 ? 1u : 0u;
            // The archive is still entered in the map, but closed, and FindOpenArchive passes over
            // closed archives.
            if (result == 2) archive->controller.Close();
        }
        if (result == 2) {
            // The file stores the set index from 0, while set numbers count from 1.
            const std::uint32_t found = openedId.ResourceSetIndex() + 1;
            bool mismatch = false;
            if (resourceId != 0 && found != resourceId) {
                if (open.scope == 3)
                    Log(kLogLevelError, "ERROR CLCache::OpenLanguageDatFilesInternal() expected resource id %d but found %d.\n",
                        resourceId, found);
                else
                    Log(kLogLevelError, "ERROR CLCache::%s():%s has resource ID %d but I expected ID %d.\n", open.operation,
                        name.c_str(), found, resourceId);
                mismatch = true;
            }
            resourceId = found;
            // Entered even on a mismatch: the map then owns the archive, so returning false does
            // not leak it.
            EnterArchive(map, DataFileKey(openedId), archive);
            if (mismatch) return false;
        } else if (result == 1) {
            if (resourceId != 0) {
                // An absent file still gets a closed archive under the id it would have had. For
                // scope 3, row number 3 and set number 2 the high word is 0x03030001.
                const DataFileId id{open.scope == 1 ? 0u : open.requestId.low,
                                    open.scope << 24 | row.setNumber << 16 | ((resourceId - 1) & 0xFFFF)};
                archive->controller.SetDataFileId(id);
                EnterArchive(map, DataFileKey(id), archive);
            } else {
                // Without a set number there is no key to file the archive under.
                delete archive;
            }
        } else {
            if (open.scope == 2)
                Log(kLogLevelError, "ERROR CLCache::OpenRegionDatFilesInternal() failed loading\nregion <%d> from %s\n",
                    open.region, name.c_str());
            else if (open.scope == 3)
                Log(kLogLevelError,
                    "ERROR CLCache::OpenLanguageDatFilesInternal() failed getting\nlanguage name %s from group 0x%08X and item 0x%08X\n",
                    LanguageName(open.language).c_str(), kLanguageEnum, open.language);
            else
                Log(kLogLevelError, "ERROR CLCache::OpenPortalDatFilesInternal() failed loading %s\n", name.c_str());
            delete archive;
            // Archives entered for earlier rows stay in the map; clearing them is left to the
            // caller, as LoadResourceSet does.
            return false;
        }
    }
    return true;
}

bool CLCache::OpenPortalDatFilesInternal(const std::string& set, std::uint32_t& resourceId, ArchiveMap& map)
{
    KindOpen open{1, "OpenPortalDatFilesInternal", ".dat", DataFileId{}, Versions().engineGlobal, Versions().gameGlobal};
    return OpenKindFiles(set, open, resourceId, map);
}

// The keys of the mapped DIDMap are the region numbers. They are appended to the vector, and the
// object's reference is given back on each path.
bool CLCache::RegionList(std::vector<std::uint32_t>& regions)
{
    DBObject* object = GetMappedObject(kRegionListKey, kEnumSelector, DIDMap::kDataType);
    auto* map = dynamic_cast<DIDMap*>(object);
    if (map == nullptr) {
        if (object != nullptr) object->Release();
        return false;
    }
    for (auto it = map->DIDs1().Begin(); it != map->DIDs1().End(); ++it) regions.push_back(it->key);
    object->Release();
    return true;
}

bool CLCache::OpenRegionDatFilesInternal(const std::string& set, std::uint32_t& resourceId, ArchiveMap& map)
{
    std::vector<std::uint32_t> regions;
    if (!RegionList(regions)) return false;
    for (std::uint32_t region : regions) {
        // 0 is not a region.
        if (region == 0) continue;
        // The region is known to positions from here on, whether or not its own files open.
        if (region >= 1 && region <= 15) ValidRegionMask |= 1u << (region - 1);
        KindOpen open{2, "OpenRegionDatFilesInternal", "_" + std::to_string(region) + ".dat",
                      DataFileId{region, 0x02000000u}, Versions().engineRegion, Versions().gameGlobal};
        open.region = region;
        // Only region 1 must open; for the others a failure counts as an absent file. A file with
        // the wrong set number still fails for any region.
        open.tolerateFailure = region != 1;
        if (!OpenKindFiles(set, open, resourceId, map)) return false;
    }
    return true;
}

// Empty when the language is unknown; callers then show "Local" in their messages.
std::string CLCache::LanguageName(std::uint32_t language)
{
    RefString name;
    if (!EnumMapper::LookupName(kLanguageEnum, language, name)) return std::string();
    return name.CStr() != nullptr ? std::string(name.CStr()) : std::string();
}

bool CLCache::OpenLanguageDatFilesInternal(const std::string& set, std::uint32_t language, std::uint32_t& resourceId,
                                           ArchiveMap& map)
{
    const std::string name = LanguageName(language);
    if (name.empty()) {
        Log(kLogLevelError,
            "ERROR CLCache::OpenLanguageDatFilesInternal() failed getting\nlanguage name %s from group 0x%08X and item 0x%08X\n",
            "Local", kLanguageEnum, language);
        return false;
    }
    // The name comes from game data and goes into a file name, so it is checked before use.
    if (!IsSafeFileNamePart(name)) {
        Log(kLogLevelError, "CLCache: refused language name [%s].\n", name.c_str());
        m_services->ReportClientError(kClientErrorDataFiles, u"");
        return false;
    }
    KindOpen open{3, "OpenLanguageDatFilesInternal", "_" + name + ".dat", DataFileId{FoldLanguage(language), 0x03000000u},
                  Versions().engineGlobal, Versions().gameLanguage};
    open.language = language;
    return OpenKindFiles(set, open, resourceId, map);
}

// Takes ownership of the archive. An archive already under the key is not deleted here, because
// lookups hand out pointers that are used after the lock is gone.
void CLCache::EnterArchive(ArchiveMap& map, std::uint64_t key, DataArchive* archive)
{
    DataArchive* previous = nullptr;
    {
        std::unique_lock<std::shared_mutex> lock(m_stateLock, std::defer_lock);
        // Only m_archives is searched by lookups, so the map of a set still being loaded is filled
        // without the lock.
        if (&map == &m_archives) lock.lock();
        if (auto* value = map.FindValue(key)) {
            previous = *value;
            *value = archive;
        } else {
            map.Insert(key, archive);
        }
    }
    if (previous != nullptr) {
        m_releaseList.push_back(previous);
        QueueRelease();
    }
}

// Ownership passes to the caller: the map entry goes and the archive lives on. Null when the key
// is absent.
CLCache::DataArchive* CLCache::TakeArchive(ArchiveMap& map, std::uint64_t key)
{
    std::unique_lock<std::shared_mutex> lock(m_stateLock, std::defer_lock);
    if (&map == &m_archives) lock.lock();
    DataArchive* archive = nullptr;
    if (!map.Get(key, archive)) return nullptr;
    map.RemoveAndDelete(key);
    return archive;
}

// Deletes at once, without the release queue, so it is only for archives that nothing else can be
// using: after StopWorker, or in a map that lookups do not search.
void CLCache::DeleteMap(ArchiveMap& map)
{
    std::unique_lock<std::shared_mutex> lock(m_stateLock, std::defer_lock);
    if (&map == &m_archives) lock.lock();
    for (auto it = map.Begin(); it != map.End(); ++it) delete it->value;
    map.Clear();
}

void CLCache::QueueRelease()
{
    auto* request = new LoadRequest(kRequestRelease, DataID());
    // A newer request takes the place of the pending one, so archives added in between wait for
    // the newer one.
    if (m_pendingRelease != nullptr) m_pendingRelease->Release();
    m_pendingRelease = request;
    // This reference belongs to m_pendingRelease; the one from construction is given back after
    // StartLoad.
    request->AddRef();
    StartLoad(request);
    request->Release();
}

void CLCache::FinishRelease(LoadRequest& request)
{
    // Replacing A and then B queues two requests. The first is ignored here, and the second
    // deletes both archives.
    if (&request != m_pendingRelease) return;
    for (DataArchive* archive : m_releaseList) delete archive;
    m_releaseList.clear();
    m_pendingRelease->Release();
    m_pendingRelease = nullptr;
}

// --- Finding archives ---------------------------------------------------------------------------

CLCache::DataArchive* CLCache::FindArchiveEntry(const DataFileId& id) const
{
    // Needs the exact id, set index included, and may return a closed archive. It takes no lock
    // itself, because several callers already hold m_stateLock.
    DataArchive* archive = nullptr;
    return m_archives.Get(DataFileKey(id), archive) ? archive : nullptr;
}

// False until Init has found the master archive, and again once that archive is closed.
bool CLCache::GetVersionStamp(DatStamp& stamp, std::uint32_t& number)
{
    std::shared_lock<std::shared_mutex> lock(m_stateLock);
    if (m_masterArchive.IsEmpty()) return false;
    DataArchive* archive = FindArchiveEntry(m_masterArchive);
    if (archive == nullptr || !archive->controller.IsOpen()) return false;
    return archive->controller.GetDatStamp(&stamp, &number);
}

void CLCache::GetIdentityRecord(GUID& guid, RefWString& name) const
{
    guid = GUID{};
    name = RefWString();
}

bool CLCache::GetOutOfDateValue(const DataFileId& id, std::uint32_t& out) const
{
    return m_outOfDate.Get(DataFileKey(id), out);
}

// Unlike FindArchive, this can return the controller of a file that is not open.
DiskController* CLCache::GetDataFileController(const DataFileId& id)
{
    std::shared_lock<std::shared_mutex> lock(m_stateLock);
    DataArchive* archive = FindArchiveEntry(id);
    return archive != nullptr ? &archive->controller : nullptr;
}

namespace clcache_detail {

bool HoldsFile(CLCache::DataArchive* archive, DID did)
{
    FileEntry entry;
    return archive != nullptr && archive->controller.IsOpen() && archive->controller.GetFileEntry(did, &entry);
}

} // namespace clcache_detail

// key is a copy whose low 16 bits are replaced by each loaded set index in turn: 0x01030000
// becomes 0x01030002 for index 2. The lowest index that holds the file wins, and result is
// untouched when none does.
bool CLCache::FindArchiveInSets(const DataID& id, DataFileId key, DataArchive*& result)
{
    // Callers hold m_stateLock (shared or exclusive).
    for (std::uint32_t i = 0; i < m_loaded.BitCount(); ++i) {
        if (!m_loaded.Test(i)) continue;
        key.high = (key.high & 0xFFFF0000u) | i;
        DataArchive* archive = FindArchiveEntry(key);
        if (HoldsFile(archive, id.did)) {
            result = archive;
            return true;
        }
    }
    return false;
}

CLCache::DataArchive* CLCache::FindOpenArchive(const DataID& id, std::uint64_t fileSetKey)
{
    std::shared_lock<std::shared_mutex> lock(m_stateLock);
    DataArchive* found = nullptr;
    // The ids built here keep a scope in the top byte, so an upper half above 0xFFFFFF names one
    // exact file. A smaller value, such as the 0 from QueryFileDefault, starts the search by type.
    if ((fileSetKey >> 32) > 0xFFFFFFu) {
        found = FindArchiveEntry(DataFileIdOfKey(fileSetKey));
    } else {
        const std::uint32_t type = id.dataType;
        if (!DataTypeRegistry::IsGlobalDataType(type) || !FindArchiveInSets(id, DataFileIdForType(type, 0, 0), found)) {
            std::uint32_t region = GetRegion();
            std::uint32_t cellRegion = 0;
            // A region type uses the region its data ID belongs to, when that is known, instead of
            // the current one. The call is made with m_stateLock held, so RegionOfDataID must not
            // take that lock.
            if (DataTypeRegistry::IsRegionDataType(type) && m_services->RegionOfDataID(id, cellRegion)) region = cellRegion;
            const DataFileId key = DataFileIdForType(type, region, GetLanguage());
            if (key.IsEmpty() || !FindArchiveInSets(id, key, found)) {
                // Last resort for any type: the kind 3 file of the current language, in the set
                // with index 0 only.
                found = FindArchiveEntry(DataFileId{FoldLanguage(GetLanguage()), 0x03030000u});
                if (!HoldsFile(found, id.did)) found = nullptr;
            }
        }
    }
    return found != nullptr && found->controller.IsOpen() ? found : nullptr;
}

CompoundDiskController* CLCache::FindArchive(const DataID& id, std::uint64_t fileSetKey)
{
    DataArchive* archive = FindOpenArchive(id, fileSetKey);
    return archive != nullptr ? &archive->controller : nullptr;
}

DiskController* CLCache::FindArchiveForWork(const DataID& id, std::uint64_t fileSetKey)
{
    return FindArchive(id, fileSetKey);
}

// Follows the same search as FindArchive but returns the archive's source instead of its
// controller.
DBFileSource* CLCache::GetDiskController(const DataID& id, std::uint64_t dataFileId)
{
    DataArchive* archive = FindOpenArchive(id, dataFileId);
    return archive != nullptr ? &archive->source : nullptr;
}

bool CLCache::QueryFileDefault(const DataID& id) { return FindArchive(id, 0) != nullptr; }

// The pointer handed out carries its own reference, which the caller must release. Other interface
// ids go to the base class.
HRESULT CLCache::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_CLCache) {
        AddRef();
        *out = this;
        return S_OK;
    }
    return ThreadedDBCache::QueryInterface(iid, out);
}

// --- Region, language, resource sets ----------------------------------------------------------------

bool CLCache::SetCurrentRegion(std::uint32_t region)
{
    {
        // Both copies of the region change under one lock, so a lookup does not run between them.
        std::unique_lock<std::shared_mutex> lock(m_stateLock);
        m_region.store(region, std::memory_order_release);
        ThreadedDBCache::SetCurrentRegion(region);
    }
    // Called after the lock is released, so a listener may look up archives.
    Notify(1, region);
    return true;
}

// Opens the new language's files before it drops the old ones, so on failure the previous language
// stays current with its files in place.
bool CLCache::SetLanguage(std::uint32_t language, bool ignoreGameVersion)
{
    const std::uint32_t previous = GetLanguage();
    if (language == previous) return true;
    const bool savedIgnore = m_ignoreGameVersion;
    // OpenKindFiles reads this member, so the argument stands in for it during the opening; the
    // saved value is put back on success and failure alike.
    m_ignoreGameVersion = ignoreGameVersion;
    bool ok = true;
    const DataFileKind& row = DataFileKindTable[1]; // the language-scope row ("local")
    auto hasLanguageFile = [&](std::uint32_t index) {
        return FindArchiveEntry(DataFileId{FoldLanguage(language), 0x03000000u | row.setNumber << 16 | index}) != nullptr;
    };
    auto reportFailure = [&]() {
        std::string name = LanguageName(language);
        m_services->ReportClientError(kClientErrorLanguageFile, Widen(name.empty() ? std::string("Local") : name));
        ok = false;
    };
    std::vector<std::uint32_t> loaded;
    for (std::uint32_t i = 0; i < m_loaded.BitCount(); ++i)
        if (m_loaded.Test(i)) loaded.push_back(i);
    // The names last only until PublishResourceSets clears them; after that the loaded bits decide
    // which sets get a file.
    if (!m_setNames.empty()) {
        for (std::size_t i = 0; i < m_setNames.size(); ++i) {
            const std::string& set = m_setNames[i];
            std::uint32_t resourceId = 0;
            // A set whose file of this language is open already keeps it.
            const std::uint32_t number = i < m_setIds.size() ? m_setIds[i] : 0;
            if (number != 0 && hasLanguageFile(number - 1)) continue;
            if (!OpenLanguageDatFilesInternal(set, language, resourceId, m_archives)) {
                reportFailure();
                break;
            }
        }
    } else {
        for (std::uint32_t index : loaded) {
            if (hasLanguageFile(index)) continue;
            std::uint32_t resourceId = index + 1;
            const std::string set = Narrow(GetResourceSetName(index + 1));
            if (!OpenLanguageDatFilesInternal(set, language, resourceId, m_archives)) {
                reportFailure();
                break;
            }
        }
    }
    m_ignoreGameVersion = savedIgnore;
    if (ok) {
        for (std::uint32_t index : loaded) {
            const DataFileId old{FoldLanguage(previous), 0x03000000u | row.setNumber << 16 | index};
            // When both languages fold to the same number, the old file is also the new one and
            // must stay.
            if (FoldLanguage(previous) == FoldLanguage(language)) continue;
            if (DataArchive* archive = TakeArchive(m_archives, DataFileKey(old))) m_releaseList.push_back(archive);
        }
        if (!m_releaseList.empty()) QueueRelease();
        std::unique_lock<std::shared_mutex> lock(m_stateLock);
        m_language.store(language, std::memory_order_release);
        SetCurrentLanguage(language);
    }
    return ok;
}

// 0 means an unknown name. An empty name stands for "default".
std::uint32_t CLCache::GetResourceSetNumber(const std::string& name)
{
    std::uint32_t value = 0;
    if (!EnumMapper::LookupValue(kResourceSetEnum, RefString(name.empty() ? "default" : name.c_str()), value)) return 0;
    return value;
}

std::u16string CLCache::GetResourceSetName(std::uint32_t number)
{
    RefString name;
    if (!EnumMapper::LookupName(kResourceSetEnum, number, name) || name.CStr() == nullptr) return std::u16string();
    return Widen(name.CStr());
}

// Only records and announces the wish; no file is opened here.
std::uint32_t CLCache::EnableResourceSet(const std::string& name)
{
    const std::uint32_t number = GetResourceSetNumber(name);
    if (number == 0) return kResourceSetRefused;
    m_wanted.SetBit(number - 1, true);
    PublishResourceSets();
    return 0;
}

std::uint32_t CLCache::DisableResourceSet(const std::string& name)
{
    const std::uint32_t number = GetResourceSetNumber(name);
    if (number == 0) return 0;
    // Cleared before the unloading so that the state UnloadResourceSet publishes already has it,
    // and nothing needs to be sent twice.
    m_wanted.SetBit(number - 1, false);
    if (m_loaded.Test(number - 1)) return UnloadResourceSet(name);
    PublishResourceSets();
    return 0;
}

// Opens the set into m_extraArchives, where lookups do not see it, and sends the server its file
// list. The set becomes usable when DropExtraResourceSet merges it.
std::uint32_t CLCache::LoadResourceSet(const std::string& requested)
{
    const std::string name = requested.empty() ? std::string("default") : requested;
    const std::uint32_t number = GetResourceSetNumber(name);
    // A set already loaded, or the one now being loaded, counts as success.
    if ((number != 0 && m_loaded.Test(number - 1)) || (!m_extraName.empty() && EqualsNoCase(name, m_extraName))) return 0;
    // Only one set can be on its way in at a time.
    if (!m_extraName.empty() || !IsSafeFileNamePart(name)) return kResourceSetRefused;
    m_extraName = name;
    std::uint32_t resourceId = number;
    bool ok = OpenPortalDatFilesInternal(name, resourceId, m_extraArchives) &&
              OpenRegionDatFilesInternal(name, resourceId, m_extraArchives);
    if (ok && GetLanguage() != 0) ok = OpenLanguageDatFilesInternal(name, GetLanguage(), resourceId, m_extraArchives);
    std::vector<CLFileListMessage::FileEntry> files;
    if (ok) ok = BuildFileList(m_extraArchives, files);
    if (ok) {
        m_extraNumber = resourceId;
        auto* message = new CLFileListMessage(true);
        message->language = GetLanguage();
        message->files = std::move(files);
        SendToServer(message);
        return 0;
    }
    // Removes whatever part of the set did open.
    DeleteMap(m_extraArchives);
    m_extraName.clear();
    m_extraNumber = 0;
    if (number != 0) m_wanted.SetBit(number - 1, false);
    PublishResourceSets();
    return kResourceSetRefused;
}

std::uint32_t CLCache::UnloadResourceSet(const std::string& name)
{
    const std::uint32_t number = GetResourceSetNumber(name);
    if (number == 0 || !m_loaded.Test(number - 1)) return 0;
    const std::uint32_t index = number - 1;
    {
        std::unique_lock<std::shared_mutex> lock(m_stateLock);
        // The keys are collected first so that the map is not changed while it is being walked.
        std::vector<std::uint64_t> keys;
        // The low 16 bits of high are the set index in every scope, so the set's global, region
        // and language files go together: set number 3 matches index 2.
        for (auto it = m_archives.Begin(); it != m_archives.End(); ++it)
            if ((DataFileIdOfKey(it->key).high & 0xFFFF) == index) keys.push_back(it->key);
        for (std::uint64_t key : keys) {
            DataArchive* archive = nullptr;
            m_archives.Get(key, archive);
            m_archives.RemoveAndDelete(key);
            m_releaseList.push_back(archive);
        }
        m_loaded.SetBit(index, false);
    }
    if (!m_releaseList.empty()) QueueRelease();
    PublishResourceSets();
    return 0;
}

// Moves the extra set into the main map and marks it loaded. False when no set is waiting.
bool CLCache::DropExtraResourceSet()
{
    if (m_extraName.empty()) return false;
    {
        std::unique_lock<std::shared_mutex> lock(m_stateLock);
        for (auto it = m_extraArchives.Begin(); it != m_extraArchives.End(); ++it) {
            DataArchive* previous = nullptr;
            if (m_archives.Get(it->key, previous)) {
                m_releaseList.push_back(previous);
                m_archives.Set(it->key, it->value);
            } else {
                m_archives.Insert(it->key, it->value);
            }
        }
        // Clear and not DeleteMap, since m_archives now owns these archives.
        m_extraArchives.Clear();
        // Set under the same lock as the archives, so a lookup sees the set either whole or not at
        // all.
        if (m_extraNumber != 0) m_loaded.SetBit(m_extraNumber - 1, true);
    }
    if (m_extraNumber != 0) m_wanted.SetBit(m_extraNumber - 1, true);
    if (!m_releaseList.empty()) QueueRelease();
    m_extraName.clear();
    m_extraNumber = 0;
    PublishResourceSets();
    return true;
}

void CLCache::PublishResourceSets()
{
    // From here on SetLanguage goes by m_loaded, because the start-up names no longer describe the
    // sets.
    m_setNames.clear();
    m_setIds.clear();
    m_services->PublishResourceSetProperties(m_wanted, m_loaded);
    auto* message = new CLResourceSetsMessage();
    message->wanted = m_wanted;
    message->loaded = m_loaded;
    SendToServer(message);
}

// Removes the first match only, so a listener added twice stays registered once.
void CLCache::RemoveListener(CLCacheListener* listener)
{
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (*it == listener) {
            m_listeners.erase(it);
            return;
        }
    }
}

void CLCache::Notify(std::uint32_t event, std::uint32_t value)
{
    // A copy, so a listener can remove itself during the call. One removed by another listener is
    // still called in this round and must stay alive until it ends.
    const std::vector<CLCacheListener*> listeners = m_listeners;
    for (CLCacheListener* listener : listeners) listener->OnCacheEvent(event, value);
}

// Closes the archives without deleting them, so pointers to them stay valid while FindOpenArchive
// finds nothing open.
void CLCache::SaveAndCloseArchives()
{
    // The worker may be writing: it finishes its request and ends before anything closes.
    StopWorker();
    std::unique_lock<std::shared_mutex> lock(m_stateLock);
    for (auto it = m_archives.Begin(); it != m_archives.End(); ++it) it->value->controller.Close();
    for (auto it = m_extraArchives.Begin(); it != m_extraArchives.End(); ++it) it->value->controller.Close();
    // With the worker stopped, these may never reach FinishRelease, so they are closed here too.
    for (DataArchive* archive : m_releaseList) archive->controller.Close();
}

void CLCache::FatalExit(std::uint32_t code)
{
    Log(kLogLevelError, "CLCache: fatal error %u, closing the data files.\n", code);
    // Must come before the exit, which runs no destructors that would close the files.
    SaveAndCloseArchives();
    m_services->ImmediateExit(kFatalExitCode);
}
