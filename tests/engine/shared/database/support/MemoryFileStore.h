// Test doubles for the database cache's file access: an in-memory store of stored objects
// (DID -> bytes + data version) and a cache that reads only from it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DBObject.h"

namespace dbtest {

using Bytes = std::vector<std::uint8_t>;

class MemoryFileStore : public DBFileSource {
public:
    void Put(DID did, const Bytes& bytes, std::uint32_t dataVersion = 38) { m_files[did] = {bytes, dataVersion}; }
    void Remove(DID did) { m_files.erase(did); }
    bool HasFile(DID did) override { return m_files.count(did) != 0; }
    bool ReadFile(DID did, DBFileData& out) override;
    std::uint32_t ReadCount() const { return m_reads; }

private:
    struct File {
        Bytes bytes;
        std::uint32_t version = 0;
    };
    std::map<DID, File> m_files;
    std::uint32_t m_reads = 0;
};

// A cache over one MemoryFileStore for every data file.
class TestDBCache : public DBCacheInterface {
public:
    explicit TestDBCache(MemoryFileStore& store) : m_store(store) {}
    DBFileSource* GetDiskController(const DataID&, std::uint64_t) override { return &m_store; }

private:
    MemoryFileStore& m_store;
};

// The object's stored form, written through a writing MemoryArchive (with the context of
// a data version when one is given).
Bytes WriteObject(DBObject& object, std::uint32_t dataVersion = 0);

} // namespace dbtest

namespace dbtest {
// Installs the engine's data-type registry unless one is installed.
void EnsureEngineRegistry();
} // namespace dbtest
