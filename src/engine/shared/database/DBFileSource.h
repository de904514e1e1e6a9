// DBFileData and DBFileSource: how the database cache reaches the stored bytes of objects.
//
// The cache never opens archives itself: the data-file cache supplies, per DataID and data
// file, a DBFileSource that answers whether a file exists and reads its bytes with the data
// version they were written in. Tests supply an in-memory store.
#pragma once

#include <cstdint>

#include "core/serialize/SharedBuffer.h"
#include "engine/shared/database/DataID.h"

// One stored file as read: a caller word, the data version, the bytes.
struct DBFileData {
    std::uint32_t word = 0;
    std::uint32_t dataVersion = 0;
    BufferSlice data;
};

// The data-file id of the default data-file set.
inline constexpr std::uint64_t kDefaultDataFileId = 0;

class DBFileSource {
public:
    virtual ~DBFileSource() = default;
    virtual bool HasFile(DID did) = 0;
    virtual bool ReadFile(DID did, DBFileData& out) = 0;
};
