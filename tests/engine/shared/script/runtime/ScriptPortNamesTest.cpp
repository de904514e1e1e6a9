// The names a script port shows come from the loaded data when no test installs its own:
// port types and states from their enumeration mappers, parameters from the property table.
#include <gtest/gtest.h>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {

constexpr DID kMaster = 0x28000000, kMappers = 0x28000007;
constexpr DID kPortTypes = 0x23000001, kStates = 0x23000002;

// Keeps a database in memory in which a name is found by steps: the master map leads under
// EnumMapper::kMapSelector to kMappers, that map gives one mapper id per name key, and the mapper
// turns a value into its name.
class ScriptPortNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lookup is global; one left installed by another test would win over the data stored
        // below.
        SetScriptPortNameLookup(nullptr);
        dbtest::EnsureEngineRegistry();
        // The cache reads from the store member, which outlives it: TearDown releases the cache
        // before the members are destroyed.
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache(&EnumMapper::Create, EnumMapper::kDataType));
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, DIDMap::kDataType));
        cache->SetMasterDIDMap(kMaster);
        dbtest::DIDMapContent master;
        master.dids1 = {{EnumMapper::kMapSelector, kMappers}};
        store.Put(kMaster, dbtest::WriteDIDMap(kMaster, master));
        dbtest::DIDMapContent mappers;
        mappers.dids1 = {{kPortTypeNamesKey, kPortTypes}, {kStateNamesKey, kStates}};
        store.Put(kMappers, dbtest::WriteDIDMap(kMappers, mappers));
        store.Put(kPortTypes, dbtest::WriteEnumMapper(kPortTypes, {InvalidDID, {{kScriptPortFlow, "Flow"}}, {}}));
        store.Put(kStates, dbtest::WriteEnumMapper(kStates, {InvalidDID, {{1, "Idle"}, {2, "Walk"}}, {}}));
    }
    void TearDown() override
    {
        // The order goes from the contents outward: cached objects first, then the type caches
        // that made them, and the cache itself last.
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

TEST_F(ScriptPortNamesTest, theDataGivesThePortTypeAndStateNames)
{
    struct Case {
        std::uint32_t key, value;
        const char* name;
    };
    const Case cases[] = {
        {kPortTypeNamesKey, kScriptPortFlow, "Flow"},
        {kStateNamesKey, 2, "Walk"},
        {kStateNamesKey, 9, ""},         // a value the mapper does not name
        {kPortTypeNamesKey + 1, 1, ""},  // a key the data maps to no mapper
        {kPropertyNamesKey, 0x1234, ""}, // no property table is loaded
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, LookUpScriptPortName(c.key, c.value)) << c.key << "/" << c.value;

    // The new port comes with a reference that belongs to the caller, hence the Release once its
    // text was read.
    ScriptPort* plain = CreatePlainScriptPort(kScriptPortFlow);
    EXPECT_EQ("[Flow]", plain->GetDisplayText());
    plain->Release();
}

// Ignores key and value, so this text can only come from the installed lookup and not from the
// data.
std::string Fixed(std::uint32_t, std::uint32_t)
{
    return "fixed";
}

TEST_F(ScriptPortNamesTest, anInstalledLookupWinsAndNullPutsTheDataBack)
{
    SetScriptPortNameLookup(&Fixed);
    EXPECT_EQ("fixed", LookUpScriptPortName(kStateNamesKey, 1));
    SetScriptPortNameLookup(nullptr);
    EXPECT_EQ("Idle", LookUpScriptPortName(kStateNamesKey, 1));
}

} // namespace
