// A fixture with a database cache over an in-memory store, in which tests put visual
// descriptions and appearance tables that the code under test then loads by DID.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"

namespace objdesctest {

// A variant that leaves a trace of itself: a mesh override for part selector 1 whose mesh is
// the marker (and, in part mode, nothing unless a part is added).
inline AppearanceChangeSet MarkedVariant(float threshold, std::uint32_t marker)
{
    AppearanceChangeSet variant;
    variant.threshold = threshold;
    variant.meshOverrides.push_back({1.0f, marker, 1});
    return variant;
}

class ObjDescWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        ASSERT_TRUE(RegisterVisualDescType());
        ASSERT_TRUE(RegisterAppearanceTableType());
    }
    void TearDown() override
    {
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    // Stores the object under did (written with the versions of dataVersion when not 0) and
    // releases it.
    void Store(DID did, DBObject* object, std::uint32_t dataVersion = 0)
    {
        object->SetDID(did);
        store.Put(did, dbtest::WriteObject(*object, dataVersion));
        object->Release();
    }
    AppearanceTable* NewTable(std::initializer_list<std::uint32_t> parents = {})
    {
        auto* table = new AppearanceTable();
        table->parents.assign(parents.begin(), parents.end());
        return table;
    }
    static void AddVariant(AppearanceTable& table, std::uint32_t key, const AppearanceChangeSet& variant)
    {
        table.entries.FindOrInsert(key)->variants.push_back(variant);
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

} // namespace objdesctest
