// The data set the headless runs load: the client's start-up archives plus blocks of flat
// ground at height 10 in region 1's cell archive, opened through the client data-file cache.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "support/TempHome.h"

namespace integrationtest {

inline CellLocation Block(std::uint8_t x, std::uint8_t y)
{
    CellLocation l;
    l.region = 1;
    l.blockX = x;
    l.blockY = y;
    l.cell = CellOutside;
    return l;
}

inline datfiletest::BuildFile FlatBlock(const CellLocation& where)
{
    DID did = InvalidDID;
    EXPECT_TRUE(WorldCell::MakeCellDataID(LandBlockData::kDataType, where, did));
    auto* data = new LandBlockData();
    data->SetDID(did);
    data->primaryHeights.samples.assign(kHeightGridSize, static_cast<std::uint16_t>(10.0 * 65535.0 / 2000.0 + 0.5));
    datfiletest::BuildFile file;
    file.id = did;
    file.version = 38;
    file.bytes = dbtest::WriteObject(*data, file.version);
    data->Release();
    return file;
}

// Resets the services, writes the data set under home's "data" and opens the cache over it in
// the client's default language; the cache, or null (with a test failure) when it does not open.
inline CLCache* OpenFlatBlockSet(testsupport::TempHome& home, CLCacheServices& services,
                                 const std::vector<CellLocation>& blocks)
{
    ServiceRegistry::ResetForTesting();
    if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
    RegisterRegionDataTypes();
    std::filesystem::create_directories(home.Path("data"));
    clcachetest::ClientSetLayout set = clcachetest::ClientStartupLayout();
    for (const CellLocation& where : blocks)
        set.cellFiles.push_back(FlatBlock(where));
    if (!clcachetest::BuildClientSet(home.Path("data"), set)) {
        ADD_FAILURE() << "the data set was not written";
        return nullptr;
    }
    CLCache* cache = new CLCache(&services);
    if (!cache->Init(clcachetest::ParamsFor(home.Path("data"), 2))) {
        ADD_FAILURE() << "the cache did not open over the data set";
        cache->Release();
        return nullptr;
    }
    return cache;
}

} // namespace integrationtest
