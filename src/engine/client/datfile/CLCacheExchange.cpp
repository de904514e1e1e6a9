// The data-file update exchange of CLCache and the other messages addressed to it.
#include <algorithm>

#include "engine/client/datfile/CLCache.h"
#include "core/log/LogSystem.h"

namespace clexchange_detail {

constexpr std::uint32_t kDeliveryOptionWord = 5;

// The DID fills the low 32 bits and the data type the high 32: DID 0x06000001 of type 2 gives
// 0x0000000206000001. HandleNetworkNotice splits keys by the same layout, so the two must change
// together.
std::uint64_t KeyOf(const DataID& id) { return id.did | (std::uint64_t{id.dataType} << 32); }

} // namespace clexchange_detail

using namespace clexchange_detail;

// The version markers and the language-list key survive a reset; only the progress of the exchange
// is forgotten.
void CLCache::ResetHandshake()
{
    m_handshakeState = 0;
    m_updateRecords.clear();
    m_awaited.Clear();
    m_byteCounter = 0;
    m_collected.clear();
    m_writtenEarly.clear();
}

bool CLCache::GetVersionMarker(const DataID& id, std::uint16_t& out) const { return m_versionMarkers.Get(KeyOf(id), out); }

// A DataID that is already tracked keeps its marker. Until a marker message replaces the initial
// 0, HandleNetworkNotice treats the DataID as matching whatever value a notice carries.
void CLCache::TrackVersionMarker(const DataID& id)
{
    if (!m_versionMarkers.Contains(KeyOf(id))) m_versionMarkers.Insert(KeyOf(id), std::uint16_t{0});
}

// Callers do not touch or release the message after this call; HandleExchangeStart releases its
// list only on the path where it is not sent.
HRESULT CLCache::SendToServer(NetMessage* message)
{
    MessageSendOptions options;
    options.word = kDeliveryOptionWord;
    options.destination = MessageAddress::Single(clmsg::kDataUpdateServiceAddress);
    return m_services->Send(message, options);
}

// Returns false when a file that belongs in the list has no iteration tracking, though the loop
// still adds the others. Closed archives, files marked out of date and kinds with flag 0x10 are
// passed over without making the result false.
bool CLCache::BuildFileList(const ArchiveMap& map, std::vector<CLFileListMessage::FileEntry>& out)
{
    bool complete = true;
    for (auto it = map.Begin(); it != map.End(); ++it) {
        CompoundDiskController& controller = it->value->controller;
        if (!controller.IsOpen() || m_outOfDate.Contains(it->key)) continue;
        const DataFileId id = DataFileIdOfKey(it->key);
        const std::int32_t row = FindDataFileKind(id);
        if (row >= 0 && (DataFileKindTable[row].flags & 0x10) != 0) continue;
        // Exporting the record needs iteration tracking.
        if (!controller.IsIterationTracking()) {
            complete = false;
            continue;
        }
        CLFileListMessage::FileEntry entry;
        entry.dataFileId = id;
        entry.record = controller.GetIterationRecord();
        out.push_back(std::move(entry));
    }
    return complete;
}

void CLCache::SendUpdateDone()
{
    SendToServer(new CLUpdateDoneMessage());
    m_handshakeState = 3;
}

// The handshake state moves from 1 (exchange started) to 2 (update list received), 3 (our done
// message sent) and 4 (the server's done message received). Each cast guards against a message
// whose type id matches but whose class does not; that is answered with E_FAIL, as is an unknown
// id.
HRESULT CLCache::HandleMessage(NetMessage* message)
{
    if (message == nullptr || message->Decode() < 0) return E_FAIL;
    switch (message->GetTypeId()) {
    case clmsg::kNotice:
        Notify(2, 0);
        return S_OK;
    case clmsg::kExchangeStart:
        if (auto* start = dynamic_cast<CLExchangeStartMessage*>(message)) {
            HandleExchangeStart(*start);
            return S_OK;
        }
        return E_FAIL;
    case clmsg::kUpdateList:
        if (auto* list = dynamic_cast<CLUpdateListMessage*>(message)) {
            HandleUpdateList(*list);
            return S_OK;
        }
        return E_FAIL;
    case clmsg::kRetire:
        if (auto* retire = dynamic_cast<CLRetireMessage*>(message)) {
            FailRecord(DataID::Raw(retire->did, retire->dataType));
            return S_OK;
        }
        return E_FAIL;
    case clmsg::kFileData:
        if (auto* data = dynamic_cast<CLFileDataMessage*>(message)) {
            HandleFileData(*data);
            return S_OK;
        }
        return E_FAIL;
    case clmsg::kVersionMarker:
        if (auto* marker = dynamic_cast<CLVersionMarkerMessage*>(message)) {
            // Only DataIDs already being tracked take a marker. One for any other DataID is
            // dropped, and the message still counts as handled.
            if (auto* value = m_versionMarkers.FindValue(KeyOf(DataID::Raw(marker->did, marker->dataType))))
                *value = marker->marker;
            return S_OK;
        }
        return E_FAIL;
    case clmsg::kUpdateDone:
        m_updateRecords.clear();
        m_awaited.Clear();
        m_versionMarkers.Clear();
        m_writtenEarly.clear();
        // State 1 here means that no update list came between the start and the server's done
        // message, so our own done message has not gone out yet. SendUpdateDone leaves state 3,
        // which the assignment below turns into 4.
        if (m_handshakeState == 1) {
            m_handshakeState = 2;
            SendUpdateDone();
        }
        m_handshakeState = 4;
        Notify(4, 0);
        return S_OK;
    case clmsg::kExtraSetState:
        if (auto* state = dynamic_cast<CLExtraSetStateMessage*>(message)) {
            if (state->flag == 0) DropExtraResourceSet();
            return S_OK;
        }
        return E_FAIL;
    default: return E_FAIL;
    }
}

void CLCache::HandleExchangeStart(CLExchangeStartMessage& message)
{
    m_handshakeState = 1;
    m_byteCounter = 0;
    m_languageListKey = message.languageListKey;
    // The region is set before the list is built, so that the list describes the archives as they
    // stand after the change.
    bool ok = SetCurrentRegion(message.region);
    auto* list = new CLFileListMessage(false);
    list->language = GetLanguage();
    list->one = 1;
    if (ok) ok = BuildFileList(m_archives, list->files);
    if (ok) ok = m_services->IsLanguageListed(m_languageListKey, GetLanguage());
    // A failed region change, an untracked archive or an unlisted language each end the client
    // with error 201. The list has not been sent, so it is released here. The return matters when
    // a replaced exit hook lets FatalExit come back.
    if (!ok) {
        list->Release();
        m_services->ReportClientError(kClientErrorDataFiles, u"");
        FatalExit(kClientErrorDataFiles);
        return;
    }
    SendToServer(list);
}

void CLCache::HandleUpdateList(CLUpdateListMessage& message)
{
    m_handshakeState = 2;
    m_updateRecords = message.records;
    // The byte counter grows only while collecting is on; otherwise it stays 0 and a non-zero
    // total is reported as the difference. The subtraction is unsigned, so a total of 100 against
    // 120 counted bytes reports 4294967276, not -20.
    if (message.value != m_byteCounter) Notify(3, message.value - m_byteCounter);
    auto* request = new clcache_detail::FileListRequest(m_updateRecords);
    StartLoad(request);
    request->Release();
}

void CLCache::HandleFileData(CLFileDataMessage& message)
{
    const DataID id = DataID::Raw(message.did, message.dataType);
    DataArchive* archive = FindArchiveEntry(message.dataFileId);
    if (archive == nullptr || !archive->controller.IsOpen()) {
        LogPrintfChannel(kLogLevelError, 0, "CLCache: file data 0x%08X for data file {0x%08X, 0x%08X}, which is not open.\n",
                         message.did, message.dataFileId.low, message.dataFileId.high);
        return;
    }
    const std::uint32_t length = message.data.GetLength();
    if (m_collecting) {
        m_collected.push_back(id);
        m_byteCounter += length;
    }
    // New data ends the tracking of this DataID: later marker messages and notices pass it by
    // until TrackVersionMarker is called for it again.
    m_versionMarkers.RemoveAndDelete(KeyOf(id));
    auto* request = new FileWriteRequest(id);
    request->archive = &archive->controller;
    request->fileSetKey = DataFileKey(message.dataFileId);
    request->dataFileId = request->fileSetKey;
    request->fileData.data = message.data;
    request->writeFlags = message.compressed ? 12u : 1u;
    request->iteration = message.iteration;
    request->blockValue = message.blockValue;
    StartLoad(request);
    request->Release();
    // Listeners hear of the data once its write has been handed over. Whether the write succeeded
    // is known only in FinishFileRead.
    Notify(5, length);
}

// The worker's half of an update list: it deletes the listed files from their archives. The
// records' iterations are left to FinishFileList and FinishAwaited on the main thread.
bool CLCache::WorkFileList(LoadRequest& request)
{
    auto& list = static_cast<clcache_detail::FileListRequest&>(request);
    for (const FileUpdateRecord& record : list.records) {
        CompoundDiskController* controller = nullptr;
        {
            // The lock covers only the map lookup, so the main thread can change the map while
            // files are being removed.
            std::shared_lock<std::shared_mutex> lock(m_stateLock);
            if (DataArchive* archive = FindArchiveEntry(record.dataFileId)) controller = &archive->controller;
        }
        // Archives leave the map only on the main thread and are destroyed after the release
        // request behind this one: the pointer stays valid.
        if (controller == nullptr) continue;
        for (const DataID& id : record.removals) controller->RemoveFile(id.did, 0);
    }
    return true;
}

void CLCache::SetIterationFromRecord(const FileUpdateRecord& record)
{
    if (DataArchive* archive = FindArchiveEntry(record.dataFileId))
        archive->controller.AddIteration(record.iteration, record.dataFileId);
}

// Turns each record's removals into writes to wait for. A record with none gets its iteration at
// once; the others get theirs in FinishAwaited when the last write is done. The awaited map stores
// positions in m_updateRecords, so that vector must not be reordered or shortened while entries
// remain.
void CLCache::FinishFileList(LoadRequest& request)
{
    (void)request;
    for (std::uint32_t index = 0; index < m_updateRecords.size(); ++index) {
        const FileUpdateRecord& record = m_updateRecords[index];
        if (FindArchiveEntry(record.dataFileId) == nullptr) continue;
        if (record.removals.empty()) {
            SetIterationFromRecord(record);
            continue;
        }
        for (const DataID& id : record.removals) m_awaited.Set(KeyOf(id), index);
    }
    FinishRequest(&request);
    if (m_awaited.Count() == 0) {
        SendUpdateDone();
        return;
    }
    // Some writes may have finished before the awaited map was filled, and they are settled now.
    // If record 0 removes A and B and A was written early, FinishAwaited(A) leaves B in the
    // record, and the iteration is added when B is written. Early DataIDs that no record names
    // fall out at FinishAwaited's first check.
    const std::vector<DataID> early = std::move(m_writtenEarly);
    m_writtenEarly.clear();
    for (const DataID& id : early) FinishAwaited(id);
}

// Strikes one written file off its record and adds the record's iteration when nothing is left on
// it. A DataID that is not awaited is ignored, so calling this twice for the same one does no
// harm.
void CLCache::FinishAwaited(const DataID& id)
{
    std::uint32_t index = 0;
    if (!m_awaited.Get(KeyOf(id), index)) return;
    m_awaited.RemoveAndDelete(KeyOf(id));
    if (index >= m_updateRecords.size()) return;
    FileUpdateRecord& record = m_updateRecords[index];
    auto it = std::find(record.removals.begin(), record.removals.end(), id);
    if (it == record.removals.end()) return;
    record.removals.erase(it);
    if (record.removals.empty()) SetIterationFromRecord(record);
}

// Reads and writes both end here. Plain reads go on to the base class; a write that did not reach
// the loaded state is fatal with error 207.
void CLCache::FinishFileRead(FileReadRequest* request)
{
    if (dynamic_cast<FileWriteRequest*>(request) == nullptr) {
        ThreadedDBCache::FinishFileRead(request);
        return;
    }
    if (request->state != LoadRequest::kLoaded) {
        m_services->ReportClientError(kClientErrorDataFileWrite, u"");
        FatalExit(kClientErrorDataFileWrite);
        FinishRequest(request);
        return;
    }
    // Only state 2 needs the bookkeeping. A DataID not in the awaited map may belong to a list
    // whose request has not finished yet, so it is kept for FinishFileList instead of being
    // dropped.
    if (m_handshakeState == 2) {
        if (m_awaited.Contains(KeyOf(request->dataId))) FinishAwaited(request->dataId);
        else m_writtenEarly.push_back(request->dataId);
    }
    // The written bytes are the stored form, not an object: only the request is finished.
    FinishRequest(request);
}

LoadRecord* CLCache::FailRecord(const DataID& id)
{
    m_versionMarkers.RemoveAndDelete(KeyOf(id));
    return ThreadedDBCache::FailRecord(id);
}

// Type 1 acts whatever the flag says; 0x1009 acts only when the flag is false. With markers A=0,
// B=5 and C=7, a notice of value 5 retires A and B and keeps C.
void CLCache::HandleNetworkNotice(std::uint32_t type, bool flag, std::uint16_t value)
{
    if (!(type == 1 || (type == 0x1009 && !flag))) return;
    // The matches are gathered first because FailRecord removes entries from the marker map, which
    // would disturb the iteration over it.
    std::vector<DataID> retired;
    for (auto it = m_versionMarkers.Begin(); it != m_versionMarkers.End(); ++it) {
        if (it->value == 0 || it->value == value)
            retired.push_back(DataID::Raw(static_cast<DID>(it->key), static_cast<std::uint32_t>(it->key >> 32)));
    }
    for (const DataID& id : retired) FailRecord(id);
}
