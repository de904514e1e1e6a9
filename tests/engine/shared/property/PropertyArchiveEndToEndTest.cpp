// The synthetic master table and a property collection saved into a real data archive on
// disk and loaded back through the database cache.
#include <gtest/gtest.h>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DiskControllerFileSource.h"
#include "engine/shared/datfile/ArchiveBuilder.h"
#include "engine/shared/datfile/DiskController.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "support/PropertyTestWorld.h"
#include "support/TempHome.h"

namespace {

using namespace proptest;

// Serves every DID from the one file source, whatever its type. It keeps a reference, so the
// source has to outlive the cache.
class PropertyEndArchiveCache : public DBCacheInterface {
public:
    explicit PropertyEndArchiveCache(DBFileSource& source) : m_source(source) {}
    DBFileSource* GetDiskController(const DataID&, std::uint64_t) override { return &m_source; }

private:
    DBFileSource& m_source;
};

TEST(PropertyArchiveEndToEnd, tableAndCollectionsLoadFromAnArchive)
{
    testsupport::TempHome home;
    datfiletest::Deterministic deterministic;
    constexpr DID kCollection = 0x78000020;

    MasterProperty* table = BuildMasterTable();
    std::vector<datfiletest::BuildFile> files;
    // The table and its companion objects are turned into bytes here, so the table can be released
    // once the loop is done.
    for (const auto& [did, bytes] : StandardFiles(*table)) {
        datfiletest::BuildFile file;
        file.id = did;
        file.bytes = bytes;
        file.version = 38;
        files.push_back(file);
    }
    table->Release();
    // The collection is written while the table is available, as the data tools would.
    {
        // Property values need a master table to bind to, and this world supplies one. The block
        // ends its life before the test sets up its own cache, so the later loads cannot be
        // answered from the world's store.
        PropertyTestWorld world;
        PropertyCollection values;
        values.Set(IntValue(kCount, 21));
        values.Set(TextProperty(kName, "from disk"));
        datfiletest::BuildFile file;
        file.id = kCollection;
        file.bytes = WriteDBProperties(kCollection, values);
        file.version = 38;
        // Only the collection is marked for compression, so the archive covers a file with the
        // flag set beside files without it.
        file.compress = true;
        files.push_back(file);
    }
    ASSERT_TRUE(datfiletest::BuildArchive(home.Root(), "client_general.dat", files));

    SimpleDiskController controller;
    ASSERT_TRUE(controller.InitFile(datfiletest::OpenParams(home.Root(), "client_general.dat")));
    DiskControllerFileSource source(controller);
    dbtest::EnsureEngineRegistry();
    // Drops any table that is still held, so the Get below has to load it from the archive.
    MasterProperty::ResetGlobal();
    auto* cache = new PropertyEndArchiveCache(source);
    RegisterPropertyTypeCaches();
    cache->SetMasterDIDMap(kMasterDIDMap);

    ASSERT_NE(MasterProperty::Get(), nullptr);
    PropertyCollection loaded;
    ASSERT_TRUE(LoadDBProperties(DataID(kCollection, 0), loaded));
    std::int32_t count = 0;
    EXPECT_TRUE(loaded.GetInt(kCount, count));
    EXPECT_EQ(count, 21);
    RefString line;
    ASSERT_TRUE(loaded.Find(kName)->ToLine(line));
    EXPECT_STREQ(line.CStr(), "Name = from disk");

    // Teardown runs from the users down to the source: the values and the global table go first,
    // then the cache with its objects and type caches. The controller is closed last, because the
    // cache's file source reads through it.
    loaded.Clear();
    MasterProperty::ResetGlobal();
    cache->ReleaseAll();
    cache->ReleaseTypeCaches();
    cache->Release();
    controller.Close();
}

} // namespace
