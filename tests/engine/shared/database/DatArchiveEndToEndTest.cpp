// Objects loaded through the cache from a real data archive built on disk.
#include <gtest/gtest.h>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DiskControllerFileSource.h"
#include "engine/shared/datfile/ArchiveBuilder.h"
#include "engine/shared/datfile/DiskController.h"
#include "support/DatabaseWriters.h"
#include "support/TempHome.h"

namespace {

// Answers with the same file source for any id and type, so all loads go to the one archive. It
// keeps only a reference, so the source must outlive the cache.
class ArchiveCache : public DBCacheInterface {
public:
    explicit ArchiveCache(DBFileSource& source) : m_source(source) {}
    DBFileSource* GetDiskController(const DataID&, std::uint64_t) override { return &m_source; }

private:
    DBFileSource& m_source;
};

// Follows two mapping steps: key 7 in map 0x28000000 gives 0x28000007, and key 42 in that map
// gives 0x28000042, whose text is then read.
TEST(DatArchiveEndToEnd, mappedObjectsLoadFromAnArchive)
{
    testsupport::TempHome home;
    datfiletest::Deterministic deterministic;
    dbtest::DIDMapContent master;
    master.dids1 = {{7, 0x28000007}};
    dbtest::DIDMapContent sub;
    sub.dids1 = {{42, 0x28000042}};
    dbtest::DIDMapContent leaf;
    leaf.texts1 = {{1, "leaf"}};
    std::vector<datfiletest::BuildFile> files(3);
    files[0].id = 0x28000000;
    files[0].bytes = dbtest::WriteDIDMap(0x28000000, master);
    files[1].id = 0x28000007;
    files[1].bytes = dbtest::WriteDIDMap(0x28000007, sub);
    // Only the middle map is compressed, so the chain passes through both storage forms.
    files[1].compress = true;
    files[2].id = 0x28000042;
    files[2].bytes = dbtest::WriteDIDMap(0x28000042, leaf);
    // The data version selects the serialization context, and 38 has one while 39 does not.
    for (auto& file : files) file.version = 38;
    ASSERT_TRUE(datfiletest::BuildArchive(home.Root(), "client_general.dat", files));

    SimpleDiskController controller;
    ASSERT_TRUE(controller.InitFile(datfiletest::OpenParams(home.Root(), "client_general.dat")));
    DiskControllerFileSource source(controller);
    dbtest::EnsureEngineRegistry();
    auto* cache = new ArchiveCache(source);
    RegisterTypeCache(new DBTypeCache(&DIDMap::Create, 73));
    // No master map is named here, yet the lookup below still has to start at 0x28000000, the only
    // file with key 7.
    cache->SetMasterDIDMap(InvalidDID);

    auto* object = static_cast<DIDMap*>(GetMappedDBObject(42, 7, 73));
    ASSERT_NE(object, nullptr);
    RefString text;
    EXPECT_TRUE(object->LookupText(1, text));
    EXPECT_STREQ(text.CStr(), "leaf");
    object->Release();
    // An id that the archive does not hold gives null.
    EXPECT_EQ(GetDBObject(0x28000099, 73), nullptr);

    // Cached objects go first, then the type caches, then the cache itself. The controller closes
    // last because the source used by the cache refers to it.
    cache->ReleaseAll();
    cache->ReleaseTypeCaches();
    cache->Release();
    controller.Close();
}

} // namespace
