// Archive helpers the static world data tests share: write an object or record with a set of
// section versions, read bytes back with the same.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/region/Region.h"
#include "support/Bytes.h"

namespace regiontest {

using testsupport::Bytes;
using testsupport::HexBytes;
using Versions = std::initializer_list<std::pair<std::uint32_t, std::uint32_t>>;

template <class T> Bytes Write(T& object, Versions versions = {}, bool* failed = nullptr)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    for (const auto& [tag, version] : versions)
        archive.DeclareVersion(tag, version);
    object.Serialize(archive);
    if (failed != nullptr) *failed = archive.IsInError();
    const BufferSlice slice = archive.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Whether the whole read went without an archive error.
template <class T> bool Read(const Bytes& bytes, T& object, Versions versions = {}, std::uint32_t* left = nullptr)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    for (const auto& [tag, version] : versions)
        archive.DeclareVersion(tag, version);
    object.Serialize(archive);
    if (left != nullptr) *left = archive.GetBytesLeft();
    return !archive.IsInError();
}

inline Bytes Join(std::initializer_list<const char*> parts)
{
    Bytes out;
    for (const char* part : parts) {
        const Bytes b = HexBytes(part);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// A database over an in-memory store whose master map names regions through selector 17.
class RegionWorld : public ::testing::Test {
protected:
    static constexpr DID kMaster = 0x28000000, kRegionMap = 0x28000011;

    // The region map: region number -> DID of its Region object.
    void SetUpRegions(std::initializer_list<std::pair<std::uint32_t, DID>> regions)
    {
        dbtest::EnsureEngineRegistry();
        ResetRegionCacheForTesting();
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache(&Region::Create, Region::kDataType));
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, DIDMap::kDataType));
        cache->SetMasterDIDMap(kMaster);
        dbtest::DIDMapContent master;
        master.dids1 = {{Region::kMapSelector, kRegionMap}};
        store.Put(kMaster, dbtest::WriteDIDMap(kMaster, master));
        dbtest::DIDMapContent map;
        map.dids1.assign(regions.begin(), regions.end());
        store.Put(kRegionMap, dbtest::WriteDIDMap(kRegionMap, map));
    }
    // Stores the region (under its DID) and releases it.
    void PutRegion(Region* region)
    {
        store.Put(region->GetDID(), dbtest::WriteObject(*region, 38));
        region->Release();
    }
    void TearDown() override
    {
        ResetRegionCacheForTesting();
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

} // namespace regiontest
