// The network messages of the data-file update exchange and the other messages addressed to
// the client data-file cache.
//
// Every payload starts with the message base's flag byte; integers are little-endian.
// Readers check every count and length against the bytes left before allocating and fail
// the archive (E_FAIL) rather than guess: a 0x70 removal list or a 0xb5 file naming a DID of
// the reserved range (0xFFFF0000 and up: an archive's own records) is refused, and so is a
// 0xb5 file that claims to be compressed with a stored form that inflating would refuse
// (declared length beyond the archive's cap). Execute does nothing: the cache's handler
// acts on them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/BitSet.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/datfile/DataFileId.h"
#include "engine/shared/datfile/DiskController.h"
#include "net/message/NetMessage.h"

namespace clmsg {

inline constexpr std::uint32_t kNotice = 0x25;
inline constexpr std::uint32_t kUpdateList = 0x70;
inline constexpr std::uint32_t kRetire = 0xb4;
inline constexpr std::uint32_t kFileData = 0xb5;
inline constexpr std::uint32_t kExchangeStart = 0xdd;
inline constexpr std::uint32_t kFileList = 0xec;
inline constexpr std::uint32_t kVersionMarkerBase = 0x2c;
inline constexpr std::uint32_t kVersionMarker = 0xef;
inline constexpr std::uint32_t kUpdateDone = 0xf5;
inline constexpr std::uint32_t kExtraFileList = 0x136;
inline constexpr std::uint32_t kExtraSetState = 0x138;
inline constexpr std::uint32_t kResourceSets = 0x13d;

// The data-update service: the address the cache's messages name in both directions, and
// the one its network-service target answers.
inline constexpr MessageAddressValue kDataUpdateServiceAddress = 0x00000403ull | (std::uint64_t{0x06000000u} << 32);

// The first DID of the range an archive keeps for its own records.
inline constexpr DID kReservedDIDs = 0xFFFF0000u;

} // namespace clmsg

// One file of a 0x70 update list.
struct FileUpdateRecord {
    DataFileId dataFileId;
    std::uint32_t iteration = 0;
    std::vector<DataID> removals;
    std::vector<DataID> second;
    std::uint8_t stamp[8] = {};
};

class CLCacheMessage : public NetMessage {
public:
    using NetMessage::NetMessage;
    HRESULT Execute(MessageTarget*) override { return S_FALSE; }
};

// 0x25: a notice for the cache listeners.
class CLNoticeMessage final : public CLCacheMessage {
public:
    CLNoticeMessage() : CLCacheMessage(clmsg::kNotice) {}
};

class CLUpdateListMessage final : public CLCacheMessage {
public:
    CLUpdateListMessage() : CLCacheMessage(clmsg::kUpdateList) {}
    void Serialize(Archive& archive) override;
    std::uint32_t value = 0;
    std::vector<FileUpdateRecord> records;
};

class CLRetireMessage final : public CLCacheMessage {
public:
    CLRetireMessage() : CLCacheMessage(clmsg::kRetire) {}
    void Serialize(Archive& archive) override;
    std::uint32_t dataType = 0;
    DID did = InvalidDID;
    std::uint32_t unused = 0;
};

class CLFileDataMessage final : public CLCacheMessage {
public:
    CLFileDataMessage() : CLCacheMessage(clmsg::kFileData) {}
    void Serialize(Archive& archive) override;
    DataFileId dataFileId;
    std::uint32_t dataType = 0;
    DID did = InvalidDID;
    std::uint32_t iteration = 0;
    bool compressed = false;
    std::uint32_t blockValue = 0;
    BufferSlice data;
};

class CLExchangeStartMessage final : public CLCacheMessage {
public:
    CLExchangeStartMessage() : CLCacheMessage(clmsg::kExchangeStart) {}
    void Serialize(Archive& archive) override;
    std::uint32_t region = 0;
    std::uint32_t languageListKey = 0;
    std::vector<std::uint32_t> list;
};

class CLVersionMarkerMessage final : public CLCacheMessage {
public:
    // Created under the id of the base message (0x2c) and then given its own.
    CLVersionMarkerMessage() : CLCacheMessage(clmsg::kVersionMarker) {}
    void Serialize(Archive& archive) override;
    std::uint32_t dataType = 0;
    DID did = InvalidDID;
    std::uint16_t marker = 0;
};

class CLUpdateDoneMessage final : public CLCacheMessage {
public:
    CLUpdateDoneMessage() : CLCacheMessage(clmsg::kUpdateDone) {}
};

class CLExtraSetStateMessage final : public CLCacheMessage {
public:
    CLExtraSetStateMessage() : CLCacheMessage(clmsg::kExtraSetState) {}
    void Serialize(Archive& archive) override;
    std::uint32_t flag = 0;
};

// 0xec (or 0x136 for an extra resource set): the client's open data files.
class CLFileListMessage final : public CLCacheMessage {
public:
    explicit CLFileListMessage(bool extraSet = false)
        : CLCacheMessage(extraSet ? clmsg::kExtraFileList : clmsg::kFileList)
    {
    }
    void Serialize(Archive& archive) override;
    std::uint32_t language = 0;
    std::uint32_t one = 1;
    struct FileEntry {
        DataFileId dataFileId;
        IterationRecord record;
    };
    std::vector<FileEntry> files;
    std::vector<FileEntry> second;
};

class CLResourceSetsMessage final : public CLCacheMessage {
public:
    CLResourceSetsMessage() : CLCacheMessage(clmsg::kResourceSets) {}
    void Serialize(Archive& archive) override;
    BitSet wanted;
    BitSet loaded;
};

// Registers the factories of the incoming ids (first registration of an id wins).
void RegisterCLCacheMessages();
