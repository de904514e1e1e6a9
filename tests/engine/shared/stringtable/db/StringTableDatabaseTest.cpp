/*
 * Runs string table and grammar records through the database path: a record is serialized into an
 * in-memory file store, and a lookup by DID then has to find and load it through the test cache.
 * The fixture owns that store and cache and installs the string table services that StringInfo
 * reaches. Teardown reverses the setup, so the services are gone before the cache is emptied and
 * released.
 */
#include "engine/shared/stringtable/db/StringTableDatabase.h"

#include <gtest/gtest.h>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

constexpr DID kTableDid = 0x25000001;
constexpr DID kGrammarDid = 0x58000000;

class StringTableDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        ASSERT_TRUE(RegisterStringTableTypes());
        InstallDatabaseStringTableServices();
    }
    void TearDown() override
    {
        SetStringTableServices(nullptr);
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    // Two pieces surround one variable: with hash 7 set to "world", rendering gives "Hello, " +
    // "world" + "!". The store keeps the serialized bytes, so the object itself can be released at
    // once.
    void StoreTable()
    {
        auto* table = static_cast<StringTableObject*>(StringTableObject::Create());
        table->SetDID(kTableDid);
        StringTableEntry& entry = table->AddEntry(0x101);
        entry.pieces.Add(RefWString(u"Hello, "));
        entry.pieces.Add(RefWString(u"!"));
        entry.variableHashes.Add(7);
        store.Put(kTableDid, dbtest::WriteObject(*table));
        table->Release();
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

TEST_F(StringTableDatabaseTest, rendersATableLoadedThroughTheCache)
{
    StoreTable();
    StringInfo s;
    s.SetTokenAndTableID(0x101, kTableDid);
    EXPECT_EQ(s.GetTable(), kTableDid) << "the registry knows the DID as a string table";
    s.SetStringVariable(7, RefWString(u"world"));
    RefWString out;
    EXPECT_EQ(s.Render(out, 0, false), kRenderOk);
    EXPECT_EQ(std::u16string(out.GetView()), u"Hello, world!");
    EXPECT_EQ(GetStringTableTokenCount(kTableDid), 1u);
}

// Nothing is stored under kTableDid here, so the token cannot be resolved and Render answers with
// its own code for a missing table.
TEST_F(StringTableDatabaseTest, aMissingTableRendersReasonThree)
{
    StringInfo s;
    s.SetTokenAndTableID(0x101, kTableDid);
    RefWString out;
    EXPECT_EQ(s.Render(out, 0, false), kRenderTableMissing);
}

TEST_F(StringTableDatabaseTest, theGrammarRecordLoadsFromItsArchive)
{
    auto* record = static_cast<LanguageGrammarObject*>(LanguageGrammarObject::Create());
    record->SetDID(kGrammarDid);
    record->defaultRadix = 10;
    record->digits = u"0123456789";
    store.Put(kGrammarDid, dbtest::WriteObject(*record));
    record->Release();
    auto* loaded = GetDBObjectAs<LanguageGrammarObject>(kGrammarDid);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->defaultRadix, 10);
    EXPECT_EQ(std::u16string(loaded->digits.GetView()), u"0123456789");
    loaded->Release();
}

} // namespace
