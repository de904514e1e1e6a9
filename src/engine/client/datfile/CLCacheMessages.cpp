/*
 * Turns the payloads of the data-file update messages into bytes and back. Each Serialize method
 * runs one field sequence for both directions and branches on the archive's direction just where
 * reading needs checks or storage, so a changed field order changes the wire format for both
 * sides. Small helpers carry the shared shapes: a word, a file id, a list of DIDs and a list of
 * file entries. Failures are left in the archive rather than returned, so the caller has to look
 * at the archive after Serialize. The registration function at the end lets the message factory
 * build the incoming types by id.
 */
#include "engine/client/datfile/CLCacheMessages.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeContainers.h"
#include "core/serialize/VersionList.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "net/message/MessageFactory.h"

namespace clmsg_detail {

constexpr std::uint32_t kTagIter = MakeVersionTag("Iter");

// False means the archive gave no word. Callers must test it where the value then sizes a loop or
// an allocation; plain fields drop it and leave the failure to the archive.
bool Word(Archive& archive, std::uint32_t& value) { return archive.SerializeUInt32(value) != nullptr; }

void DataFileIdField(Archive& archive, DataFileId& id)
{
    Word(archive, id.low);
    Word(archive, id.high);
}

// The default type of a removal DID the registry does not know, by the record's scope.
std::uint32_t DefaultTypeOfScope(std::uint32_t scope)
{
    switch (scope) {
    case 1: return 62;
    case 2: return 17;
    case 3: return 32;
    // Another scope gives 0, and DIDList still appends the id, with type 0.
    default: return 0;
    }
}

// Just the DID travels, not its type. The reader derives the type again, first from the registry
// and then from the scope of the file the list belongs to, so scope has no effect when writing.
void DIDList(Archive& archive, std::vector<DataID>& list, std::uint32_t scope)
{
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    if (!Word(archive, count)) return;
    if (archive.IsWriting()) {
        for (DataID& id : list) Word(archive, id.did);
        return;
    }
    // Dividing the bytes left, rather than multiplying the count, keeps the test from wrapping:
    // 0x40000001 * 4 would be 4 in 32 bits. With 10 bytes left, 10 / 4 is 2, so a count of 3 is
    // refused before reserve runs.
    if (count > archive.GetBytesLeft() / 4) {
        archive.SetError(E_FAIL);
        return;
    }
    list.clear();
    list.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        DID did = 0;
        if (!Word(archive, did)) return;
        // The server may not remove an archive's own records.
        if (did >= clmsg::kReservedDIDs || did == InvalidDID) {
            archive.SetError(E_FAIL);
            return;
        }
        std::uint32_t type = DataTypeRegistry::GetTypeOfDID(did);
        if (type == 0) type = DefaultTypeOfScope(scope);
        list.push_back(DataID::Raw(did, type));
    }
}

// When writing, the loop walks the entries already present; when reading, the list is first
// resized to the count so that the same loop can fill it. The records are versioned, so the caller
// must declare the "Iter" version first.
void FileEntries(Archive& archive, std::vector<CLFileListMessage::FileEntry>& list)
{
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    if (!Word(archive, count)) return;
    if (archive.IsReading()) {
        // Each entry takes at least its id and the record's value count.
        if (count > archive.GetBytesLeft() / 12) {
            archive.SetError(E_FAIL);
            return;
        }
        list.resize(count);
    }
    for (auto& entry : list) {
        DataFileIdField(archive, entry.dataFileId);
        entry.record.Serialize(archive);
        // Stops at the first bad entry, so a truncated message does not run through the remaining
        // count.
        if (archive.IsInError()) return;
    }
}

// The factory argument is unused and is there to fit the signature that Register takes. The caller
// receives a new object.
template <class T> NetMessage* Make(MessageFactory&) { return new T(); }

NetMessage* MakeVersionMarker(MessageFactory&)
{
    // The class extends the message of id 0x2c: it is built as that and then renamed.
    return new CLVersionMarkerMessage();
}

} // namespace clmsg_detail

using namespace clmsg_detail;

void CLUpdateListMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    Word(archive, value);
    std::uint32_t count = static_cast<std::uint32_t>(records.size());
    if (!Word(archive, count)) return;
    if (archive.IsReading()) {
        // A record takes at least 8 + 4 + 4 + 4 + 8 bytes.
        if (count > archive.GetBytesLeft() / 28) {
            archive.SetError(E_FAIL);
            return;
        }
        // assign replaces whatever the message held, so a reused object does not mix old removals
        // into the new records.
        records.assign(count, FileUpdateRecord());
    }
    for (FileUpdateRecord& record : records) {
        DataFileIdField(archive, record.dataFileId);
        Word(archive, record.iteration);
        // The scope comes from the id read just above, so the id has to stay ahead of both lists.
        DIDList(archive, record.removals, record.dataFileId.Scope());
        DIDList(archive, record.second, record.dataFileId.Scope());
        if (std::uint8_t* p = archive.GetBytes(8)) {
            if (archive.IsWriting()) std::copy(record.stamp, record.stamp + 8, p);
            else std::copy(p, p + 8, record.stamp);
        }
        if (archive.IsInError()) return;
    }
}

void CLRetireMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    Word(archive, dataType);
    Word(archive, did);
    Word(archive, unused);
}

// The reader tests the length, then the DID, then the compressed form, and stores the bytes last,
// so data is not replaced when one of these tests fails. The fields before the length are already
// overwritten by then.
void CLFileDataMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    DataFileIdField(archive, dataFileId);
    Word(archive, dataType);
    Word(archive, did);
    Word(archive, iteration);
    archive.SerializeBool(compressed);
    Word(archive, blockValue);
    std::uint32_t length = data.GetLength();
    if (!Word(archive, length)) return;
    if (archive.IsWriting()) {
        if (length != 0) {
            if (std::uint8_t* p = archive.GetBytes(length)) std::copy(data.GetData(), data.GetData() + length, p);
        }
        return;
    }
    // Without this test a huge length would reach GetBytes and Clone.
    if (length > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    if (did >= clmsg::kReservedDIDs || did == InvalidDID) {
        archive.SetError(E_FAIL);
        return;
    }
    // An empty payload is valid: no bytes are requested, and data becomes an empty slice below.
    const std::uint8_t* p = length != 0 ? archive.GetBytes(length) : nullptr;
    if (length != 0 && p == nullptr) return;
    if (compressed && !CheckCompressedForm(p, length, nullptr)) {
        archive.SetError(E_FAIL);
        return;
    }
    // Clone gives the message its own copy, so data does not depend on the archive's buffer.
    data = length != 0 ? BufferSlice(p, length).Clone() : BufferSlice();
    // A clone of another length means the copy was not made in full, which counts as a read
    // failure.
    if (length != 0 && data.GetLength() != length) archive.SetError(E_FAIL);
}

void CLExchangeStartMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    Word(archive, region);
    Word(archive, languageListKey);
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    if (!Word(archive, count)) return;
    if (archive.IsReading()) {
        if (count > archive.GetBytesLeft() / 4) {
            archive.SetError(E_FAIL);
            return;
        }
        list.assign(count, 0);
    }
    for (std::uint32_t& value : list)
        if (!Word(archive, value)) return;
}

void CLVersionMarkerMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    Word(archive, dataType);
    Word(archive, did);
    if (std::uint8_t* p = archive.GetBytes(2)) {
        if (archive.IsWriting()) serialize_detail::StoreLE16(p, marker);
        else marker = serialize_detail::LoadLE16(p);
    }
}

void CLExtraSetStateMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    Word(archive, flag);
}

void CLFileListMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    // Must come before FileEntries, whose iteration records are read and written by this version.
    archive.DeclareVersion(kTagIter, 2);
    Word(archive, language);
    Word(archive, one);
    FileEntries(archive, files);
    FileEntries(archive, second);
    // Written as 0; when reading, the word is consumed and dropped.
    std::uint32_t zero = 0;
    Word(archive, zero);
    // The 0x136 form ends with two more bytes, written as 0 and skipped when reading. The id
    // chosen in the constructor decides this, so both ends must build the message with the same
    // extraSet.
    if (GetTypeId() == clmsg::kExtraFileList) {
        if (std::uint8_t* p = archive.GetBytes(2)) {
            if (archive.IsWriting()) serialize_detail::StoreLE16(p, 0);
        }
    }
}

void CLResourceSetsMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeBitSet(archive, wanted);
    SerializeBitSet(archive, loaded);
}

// The two file-list ids and kResourceSets get no factory here.
void RegisterCLCacheMessages()
{
    MessageFactory& factory = MessageFactory::Instance();
    factory.Register(clmsg::kNotice, &Make<CLNoticeMessage>);
    factory.Register(clmsg::kUpdateList, &Make<CLUpdateListMessage>);
    factory.Register(clmsg::kRetire, &Make<CLRetireMessage>);
    factory.Register(clmsg::kFileData, &Make<CLFileDataMessage>);
    factory.Register(clmsg::kExchangeStart, &Make<CLExchangeStartMessage>);
    factory.Register(clmsg::kVersionMarker, &MakeVersionMarker);
    factory.Register(clmsg::kUpdateDone, &Make<CLUpdateDoneMessage>);
    factory.Register(clmsg::kExtraSetState, &Make<CLExtraSetStateMessage>);
}
