// A world the client's entity factory can build entities in: one plain class description
// whose class properties load, with the two default collections every class store adds
// (selector 11, keys 6 and 1). For the entity tests and the loopback session of object
// maintenance, which build through the real factory.
#pragma once

#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/support/EntityTestWorld.h"

namespace cliententitytest {

inline constexpr DID kPlainDescription = 0x47000001;
inline constexpr DID kMasterMap = 0x28000012;
inline constexpr DID kDefaultsMap = 0x28000011;
inline constexpr DID kDefaults6 = 0x79000F06;
inline constexpr DID kDefaults1 = 0x79000F01;

// False when the database cache is missing, so nothing could be loaded.
inline bool PutPlainClientDescription(entitytest::EntityTestWorld& world)
{
    EntityDesc desc(0, 0x1F000001);
    desc.SetDID(kPlainDescription);
    world.PutDesc(desc);
    dbtest::DIDMapContent master;
    master.dids1 = {{15, proptest::kMap15}, {7, proptest::kMap7}, {11, kDefaultsMap}};
    world.properties.store.Put(kMasterMap, dbtest::WriteDIDMap(kMasterMap, master));
    dbtest::DIDMapContent defaults;
    defaults.dids2 = {{6, kDefaults6}, {1, kDefaults1}};
    world.properties.store.Put(kDefaultsMap, dbtest::WriteDIDMap(kDefaultsMap, defaults));
    world.PutProperties(kDefaults6, PropertyCollection());
    world.PutProperties(kDefaults1, PropertyCollection());
    DBCacheInterface* cache = GetDBCache();
    if (cache == nullptr) return false;
    cache->SetMasterDIDMap(kMasterMap);
    return true;
}

} // namespace cliententitytest
