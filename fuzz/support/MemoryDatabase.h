#pragma once
// The process database cache over an in-memory store, for targets that load objects by id: the
// engine's registry, the type caches of data-id maps and surfaces, and a master map naming the
// maps of the selectors a target asks through. A target registers its own types, puts the stored
// forms it reads under their ids and lets the cache go (with every type cache) at the end.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/client/render/core/texture/Surface.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/database/support/MemoryFileStore.h"

namespace fuzzsupport {

class MemoryDatabase {
public:
    static constexpr DID kMasterMap = 0x28000000;
    using MapEntries = std::vector<std::pair<std::uint32_t, DID>>;

    MemoryDatabase() : m_registered(EnsureRegistry()), m_cache(new dbtest::TestDBCache(m_store))
    {
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, DIDMap::kDataType));
        RegisterTypeCache(new DBTypeCache([]() -> DBObject* { return new Surface(); }, Surface::kDataType));
    }
    ~MemoryDatabase()
    {
        m_cache->ReleaseAll();
        m_cache->ReleaseTypeCaches();
        m_cache->Release();
    }
    MemoryDatabase(const MemoryDatabase&) = delete;
    MemoryDatabase& operator=(const MemoryDatabase&) = delete;

    // The master map's selectors and the map each names.
    void SetMasterMap(const MapEntries& selectors)
    {
        PutMap(kMasterMap, selectors);
        m_cache->SetMasterDIDMap(kMasterMap);
    }
    void PutMap(DID map, const MapEntries& entries)
    {
        dbtest::DIDMapContent content;
        content.dids1 = entries;
        m_store.Put(map, dbtest::WriteDIDMap(map, content));
    }
    void Put(DID did, const dbtest::Bytes& bytes) { m_store.Put(did, bytes); }

private:
    static bool EnsureRegistry()
    {
        dbtest::EnsureEngineRegistry();
        return true;
    }

    [[maybe_unused]] bool m_registered;
    dbtest::MemoryFileStore m_store;
    dbtest::TestDBCache* m_cache;
};

} // namespace fuzzsupport
