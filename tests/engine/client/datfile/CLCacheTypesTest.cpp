/*
 * Checks the stored form of ScriptModuleData and the tables that map type numbers to factories and
 * type caches. The module tests turn one hex string into bytes, serialize an object from it and
 * compare fields, size and rewritten bytes. The table tests change state shared by the whole
 * process, so they undo it before they end.
 */
#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/datfile/CLCacheTypes.h"
#include "engine/client/mapnote/MapNote.h"
#include "engine/shared/database/DataIDSet.h"
#include "support/Bytes.h"

using testsupport::HexBytes;

namespace {

// Two DatStamps, link DID, format value, length, data.
const char* const kModule = "01000000 0200 0300 0400000000000000"
                            " 05000000 0600 0700 0800000000000000"
                            " 2000010e 09000000 03000000 aabbcc";

// The archive's error code is copied out because the archive is local to this helper; the result
// says whether the read succeeded.
bool ReadModule(ScriptModuleData& module, const testsupport::Bytes& bytes, HRESULT& error)
{
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    module.Serialize(archive);
    error = archive.GetError();
    return !archive.IsInError();
}

TEST(ScriptModuleData, readsAndWritesItsStoredForm)
{
    auto* module = new ScriptModuleData();
    HRESULT error = S_OK;
    ASSERT_TRUE(ReadModule(*module, HexBytes(kModule), error));
    EXPECT_EQ(module->firstHeader.a, 1u);
    EXPECT_EQ(module->firstHeader.d, 4u);
    EXPECT_EQ(module->secondHeader.c, 7u);
    EXPECT_EQ(module->linkDID, 0x0E010020u);
    EXPECT_EQ(module->formatValue, 9u);
    ASSERT_EQ(module->moduleData.GetLength(), 3u);
    EXPECT_EQ(module->moduleData.GetData()[0], 0xaa);
    // GetSize must match the stored length: two 16-byte stamps, three 4-byte words and 3 data
    // bytes make 47.
    EXPECT_EQ(module->GetSize(), HexBytes(kModule).size());
    MemoryArchive out;
    out.InitForWrite();
    module->Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    EXPECT_BYTES_EQ(HexBytes(kModule), testsupport::Bytes(written.GetData(), written.GetData() + written.GetLength()));
    module->Release();
}

TEST(ScriptModuleData, aLengthBeyondTheBytesFailsTheArchive)
{
    auto* module = new ScriptModuleData();
    HRESULT error = S_OK;
    testsupport::Bytes bytes = HexBytes(kModule);
    // Offset 40 is the low byte of the little-endian length: 16 + 16 for the stamps, 4 for the
    // link, 4 for the format value.
    bytes[40] = 0x04; // four bytes declared, three present
    EXPECT_FALSE(ReadModule(*module, bytes, error));
    EXPECT_EQ(error, E_FAIL);
    module->Release();
}

TEST(ScriptModuleData, reportsItsLinkAsTheOnlyDependency)
{
    auto* module = new ScriptModuleData();
    DataIDSet set(32);
    module->CollectDependencies(set);
    // A new module's unset link must not be collected as a dependency.
    EXPECT_EQ(set.Count(), 0u);
    module->linkDID = 0x0E010020;
    module->CollectDependencies(set);
    ASSERT_EQ(set.Count(), 1u);
    EXPECT_TRUE(set.Contains(DataID::Raw(0x0E010020, 1)));
    module->Release();
}

TEST(CLCacheTypes, theCacheClassesAnswerTheirTypesAndCreateEmptyObjects)
{
    const struct {
        DBObjectFactory factory;
        std::uint32_t type;
    } cases[] = {{&ScriptModuleData::Create, 1}, {&CellTreeData::Create, 24}, {&MapNoteList::Create, 45},
                 {&MapNoteRowList::Create, 68}};
    for (const auto& c : cases) {
        DBObject* object = c.factory();
        EXPECT_EQ(object->GetDataType(), c.type);
        DBObject* fresh = object->CreateNew();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->GetDataType(), c.type);
        EXPECT_EQ(fresh->GetDID(), InvalidDID);
        EXPECT_EQ(GetCLCacheTypeFactory(c.type), c.factory);
        fresh->Release();
        object->Release();
    }
}

DBTypeCache* g_made = nullptr;
DBTypeCache* MakeRenderCache(DBObjectFactory factory, std::uint32_t type)
{
    // Keeps just the latest cache made, so the check for type 5 holds as long as no later type
    // goes through this maker.
    g_made = new DBTypeCache(factory, type);
    return g_made;
}
DBObject* MakeModule() { return new ScriptModuleData(); }

TEST(CLCacheTypes, factoriesAndTheRenderTypeCacheCanBeHandedIn)
{
    // The factory and the maker must be in place before RegisterCLCacheTypeCaches uses them.
    SetCLCacheTypeFactory(2, &MakeModule);
    SetCLCacheTypeCacheMaker(&MakeRenderCache);
    RegisterCLCacheTypeCaches();
    EXPECT_EQ(GetTypeCacheOf(5), g_made);
    DBObject* object = GetTypeCacheOf(2)->CreateObjectFresh();
    ASSERT_NE(object, nullptr);
    object->Release();
    EXPECT_EQ(GetTypeCacheOf(6), nullptr);
    DeleteAllTypeCaches();
    // Puts the shared table back, so type 2 has no factory for tests that run later.
    ResetCLCacheTypeFactories();
    EXPECT_EQ(GetCLCacheTypeFactory(2), nullptr);
}

} // namespace
