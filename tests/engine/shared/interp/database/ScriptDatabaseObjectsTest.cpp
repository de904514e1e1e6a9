/*
 * Checks the stored form of script data objects and programs, then follows them from the file
 * store through the cache and resolver into a running interpreter. The first tests need only
 * memory archives and compare exact bytes or damaged input. The later ones share a fixture that
 * assembles a program with two classes, the second of them a data class, whose data object has to
 * be in the store before the program can become ready. The last test closes the circle by saving a
 * live script object, storing its state and getting it back by id.
 */
#include "engine/shared/interp/database/ScriptDatabaseObjects.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/DBResolver.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "support/Bytes.h"
#include "support/script/ScriptAssembler.h"

namespace {

using testsupport::HexBytes;

// Tests add small offsets to these bases to form ids. Ids are stored low byte first, so
// kDatabaseBase69 + 5 is 0x70000005 and appears as 05 00 00 70.
constexpr DID kBase62 = 0x56000000;
constexpr DID kDatabaseBase69 = 0x70000000;

// Copies the written bytes into a vector of their own, so they can be compared, or read again,
// apart from the writer.
std::vector<std::uint8_t> WrittenScriptDatabase(MemoryArchive& writer)
{
    const BufferSlice slice = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

// The slice is built from the vector's raw pointer and length, so pass a named vector that
// outlives the archive, as the callers here do, and not a temporary.
MemoryArchive ReaderOf(const std::vector<std::uint8_t>& bytes)
{
    return MemoryArchive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

// A script data object as stored: DID, class, one dependency, settings, flag, two saved
// bytes, one 12-byte record and no table.
const char* const kDataObjectHex = "05 00 00 70"                // DID
                                   "07 00 00 00"                // class index
                                   "02 01"                      // bucket index 2 (47 buckets), one entry
                                   "09 00 00 70 10 00 00 00 03" // key, flags, extra
                                   "10 08"                      // the two settings
                                   "01"                         // flag
                                   "02 00 00 00 aa bb"          // saved state
                                   "01 01 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00" // records
                                   "00";                                                // no table

TEST(ScriptDataObject, writesTheStoredLayoutAndReadsItBack)
{
    ScriptDataObject* object = new ScriptDataObject(kDatabaseBase69 + 5);
    object->classIndex = 7;
    // The flags take four bytes and the extra value one, so 16 and 3 are stored as 10 00 00 00 03
    // after the key.
    object->dependencies.Insert(kDatabaseBase69 + 9, ScriptDataDependency{16, 3});
    object->flag = true;
    const std::uint8_t saved[] = {0xAA, 0xBB};
    object->savedState = BufferSlice(saved, 2);
    // The records are held by pointer because they are optional. A leading byte tells whether they
    // are present, then come a four-byte count and the three words of each record: 1 + 4 + 12 = 17
    // bytes here. The table is left null and takes a single zero byte.
    object->records = std::make_unique<Buffer<ScriptDataRecord>>();
    object->records->Add(ScriptDataRecord{{1, 2, 3}});

    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    object->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const std::vector<std::uint8_t> bytes = WrittenScriptDatabase(writer);
    // The two settings are never assigned above, so the bytes 10 08 are what a newly made object
    // writes for them.
    EXPECT_BYTES_EQ(HexBytes(kDataObjectHex), bytes);

    ScriptDataObject* copy = new ScriptDataObject();
    MemoryArchive reader = ReaderOf(bytes);
    copy->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(copy->GetDID(), kDatabaseBase69 + 5);
    EXPECT_EQ(copy->classIndex, 7);
    ASSERT_EQ(copy->dependencies.Count(), 1u);
    EXPECT_EQ(copy->dependencies.Find(kDatabaseBase69 + 9)->value.flags, 16u);
    EXPECT_EQ(copy->dependencies.Find(kDatabaseBase69 + 9)->value.extra, 3u);
    EXPECT_TRUE(copy->flag);
    EXPECT_TRUE(copy->savedState.Equals(BufferSlice(saved, 2)));
    ASSERT_NE(copy->records, nullptr);
    EXPECT_EQ((*copy->records)[0].words[2], 3u);
    EXPECT_EQ(copy->table, nullptr);

    // Writing the copy again also covers what the checks above pass over, such as the two
    // settings: a value lost in reading would change the bytes.
    MemoryArchive rewriter;
    rewriter.InitForWrite(BufferSlice());
    copy->Serialize(rewriter);
    EXPECT_EQ(WrittenScriptDatabase(rewriter), bytes);
    copy->Release();
    object->Release();
}

TEST(ScriptDataObject, damagedStoredFormsFailAndKeepNothingHalfRead)
{
    struct Case {
        const char* name;
        const char* hex;
        std::uint32_t flags;
    };
    // The first five cases hold a complete id and class 7, then go wrong further on: bucket index
    // 23, far more entries than the one that follows, a bucket count refused under the compact
    // flag, a saved state of 255 bytes with one present, and 65535 records with none present. The
    // last stops after two of the four class bytes.
    const Case cases[] = {
        {"bucketIndexBeyondThePrimeTable", "05 00 00 70 07 00 00 00 17 00", 0},
        {"entryCountBeyondTheBytes", "05 00 00 70 07 00 00 00 02 40 10 09 00 00 70 10 00 00 00 03", 0},
        {"bucketCountTooLargeWhenChecked", "05 00 00 70 07 00 00 00 0d 00 10 08 00 00 00 00 00 00 00",
         Archive::kFlagCompact},
        {"savedStateLongerThanTheBytes", "05 00 00 70 07 00 00 00 02 00 10 08 00 ff 00 00 00 aa", 0},
        {"recordCountBeyondTheBytes", "05 00 00 70 07 00 00 00 02 00 10 08 00 00 00 00 00 01 ff ff 00 00", 0},
        {"truncatedAfterTheClass", "05 00 00 70 07 00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = HexBytes(c.hex);
        MemoryArchive reader = ReaderOf(bytes);
        // Matters for the third case alone. Its bytes are complete, with bucket index 13 and no
        // entries, so the flag is what turns them into an error.
        reader.SetFlags(c.flags);
        ScriptDataObject* object = new ScriptDataObject();
        object->Serialize(reader);
        EXPECT_TRUE(reader.IsInError());
        // Class 7 was fully present in five of the cases, yet the object must still show -1. A
        // failed read may not leave behind the fields that came before the damage.
        EXPECT_EQ(object->classIndex, -1);
        EXPECT_EQ(object->dependencies.Count(), 0u);
        EXPECT_EQ(object->savedState.GetLength(), 0u);
        EXPECT_EQ(object->records, nullptr);
        object->Release();
    }
}

TEST(ScriptDataObject, reportsItsDependenciesWithTheirFlags)
{
    ScriptDataObject* object = new ScriptDataObject(kDatabaseBase69 + 5);
    object->dependencies.Insert(kDatabaseBase69 + 9, ScriptDataDependency{16, 0});
    object->dependencies.Insert(kDatabaseBase69 + 12, ScriptDataDependency{2, 0});
    // There is no fixture here to prepare the engine registry, so the test does it before
    // collecting.
    dbtest::EnsureEngineRegistry();
    DataIDSet set;
    object->CollectDependencies(set);
    EXPECT_EQ(set.Count(), 2u);
    // Each flag value must stay with its own id, which is why the two dependencies were given
    // different ones, 16 and 2.
    EXPECT_EQ(set.GetFlags(DataID(kDatabaseBase69 + 9, 0)), 16u);
    EXPECT_EQ(set.GetFlags(DataID(kDatabaseBase69 + 12, 0)), 2u);
    object->Release();
}

// --- The program and the database cache ---------------------------------------------------

class ScriptDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        ASSERT_TRUE(RegisterScriptDatabaseTypes());
        // class 1: one int member, default 4; class 2: a data class.
        init = as.Here();
        // The position was taken just before this code is emitted, so both classes below name its
        // first instruction as their initializer.
        as.Enter(0, 1).Op(69).Op(17);
        as.SetClass(1, {1, {InterpValue::MakeInt(4)}, {}, {init}, {}});
        as.SetClass(2, {2, {InterpValue::MakeInt(0)}, {}, {init}, {}});
        as.SetMemberTable(1, 1, {{0x1234, 0, 2}});
        as.SetMemberTable(1, 2, {{0x1234, 0, 2}});
        // Marking class 2 as a data class is what makes the program ask for a data object; class 1
        // brings no such dependency.
        as.AddDataClass(2);
    }
    void TearDown() override
    {
        // One test installs a services object that lives on its stack and is gone by now. The
        // pointer is cleared first so that the shutdown below cannot reach through it.
        InterpSetEngineServices(nullptr);
        InterpShutdown();
        TypeRegistry::Shutdown();
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }

    // Builds the stored form of a program: the id, the assembled image and the flag. The id is
    // written low byte first, so 0x56000001 becomes 01 00 00 56.
    std::vector<std::uint8_t> ProgramBytes(DID did) const
    {
        std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(did), static_cast<std::uint8_t>(did >> 8),
                                           static_cast<std::uint8_t>(did >> 16), static_cast<std::uint8_t>(did >> 24)};
        const std::vector<std::uint8_t> image = as.ImageBytes();
        bytes.insert(bytes.end(), image.begin(), image.end());
        bytes.push_back(1); // the flag byte
        return bytes;
    }
    void PutDataObject(DID did, std::int32_t classIndex, const std::vector<std::uint8_t>& state)
    {
        ScriptDataObject* object = new ScriptDataObject(did);
        object->classIndex = classIndex;
        object->savedState = BufferSlice(state.data(), static_cast<std::uint32_t>(state.size()));
        // The store receives the serialized bytes and not the object, so the object can be
        // released at once, and what the cache later delivers is read afresh from those bytes.
        store.Put(did, dbtest::WriteObject(*object));
        object->Release();
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    testsupport::ScriptAssembler as;
    std::uint32_t init = 0;
};

TEST_F(ScriptDatabase, theProgramAsksForAndHoldsItsClassDataObjects)
{
    const DID program = kBase62 + 1;
    // The id of a class's data object follows from the class index: 0x70000000 + 0x6000000 + 2
    // gives 0x76000002 for class 2.
    const DID classData = kDatabaseBase69 + 0x6000000 + 2;
    EXPECT_EQ(ScriptClassDataDID(2), classData);
    store.Put(program, ProgramBytes(program));
    PutDataObject(classData, 2, {});

    DBObject* object = GetDBObject(program, kScriptProgramDataType);
    ASSERT_NE(object, nullptr);
    auto* programObject = static_cast<ScriptProgramObject*>(object);
    ASSERT_NE(programObject->GetImage(), nullptr);
    EXPECT_TRUE(programObject->GetFlag());

    DataIDSet set;
    programObject->CollectDependencies(set);
    ASSERT_EQ(set.Count(), 1u);
    EXPECT_EQ(set.At(0).did, classData);
    // The request goes out with its own flag, so whoever walks the set can tell it from the
    // dependencies a data object lists.
    EXPECT_EQ(set.At(0).flags, kClassDataRequestFlag);

    // Activation succeeds because the data object was stored above, and the program then holds on
    // to it.
    EXPECT_TRUE(programObject->Activate());
    EXPECT_EQ(programObject->HeldClassDataCount(), 1u);
    object->Release();
}

TEST_F(ScriptDatabase, aMissingClassDataObjectLeavesTheProgramNotReady)
{
    const DID program = kBase62 + 1;
    store.Put(program, ProgramBytes(program));
    ScriptProgramObject* object = new ScriptProgramObject();
    std::vector<std::uint8_t> bytes = ProgramBytes(program);
    MemoryArchive reader = ReaderOf(bytes);
    object->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    // The object was read straight from an archive to keep the two steps apart: reading succeeds
    // without the class data, and only activation notices that 0x76000002 is not in the store.
    EXPECT_FALSE(object->Activate());
    EXPECT_EQ(object->HeldClassDataCount(), 0u);
    object->Release();
}

TEST_F(ScriptDatabase, aTruncatedProgramKeepsNoImage)
{
    std::vector<std::uint8_t> bytes = ProgramBytes(kBase62 + 1);
    // Half the bytes leave the image incomplete. The program must then report no image at all and
    // not a partial one.
    bytes.resize(bytes.size() / 2);
    MemoryArchive reader = ReaderOf(bytes);
    ScriptProgramObject* object = new ScriptProgramObject();
    object->Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_EQ(object->GetImage(), nullptr);
    object->Release();
}

TEST_F(ScriptDatabase, startUpLoadsTheProgramThroughTheResolver)
{
    const DID program = kBase62 + 1;
    store.Put(program, ProgramBytes(program));
    // Without this object the program could not become ready, as the test of the absent class data
    // shows.
    PutDataObject(kDatabaseBase69 + 0x6000000 + 2, 2, {});
    ScriptProgramLookup lookup;
    {
        DBResolver missing(lookup);
        // A failed load is tried on a resolver of its own, which is destroyed at the end of the
        // block before the real one is made.
        EXPECT_FALSE(missing.Load(kBase62 + 2));
        EXPECT_FALSE(missing.Load(kDatabaseBase69 + 1)) << "an id of another type";
    }
    DBResolver resolver(lookup);
    ASSERT_TRUE(resolver.Load(program));
    InterpStartupOptions options;
    options.tableEntries = 64;
    ASSERT_TRUE(InterpStartup(resolver, options));
    EXPECT_TRUE(InterpClassExists(1));
    EXPECT_TRUE(InterpClassExists(2));
    EXPECT_NE(InterpCurrentRuntime(), nullptr);
    // TearDown calls this again, so it has to accept an interpreter that is already stopped.
    InterpShutdown();
}

TEST_F(ScriptDatabase, scriptDataObjectsOfTheCacheBecomeScriptObjects)
{
    const DID program = kBase62 + 1;
    store.Put(program, ProgramBytes(program));
    PutDataObject(kDatabaseBase69 + 0x6000000 + 2, 2, {});
    ScriptProgramLookup lookup;
    DBResolver resolver(lookup);
    ASSERT_TRUE(resolver.Load(program));
    InterpStartupOptions options;
    options.tableEntries = 64;
    ASSERT_TRUE(InterpStartup(resolver, options));

    // The saved state of a class-1 object whose member holds 9, in the database form.
    const ScriptHandle proto = MakeScriptObject(1, nullptr);
    // The class default is 4, so a 9 read back later can only have come from the saved state and
    // not from ordinary construction.
    ReferenceTable::Instance().Lookup(proto)->slots[0] = InterpValue::MakeInt(9);
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    // The flag and the version have to be set before the graph is saved, because the archive must
    // already be in the database form when the first value is written.
    writer.SetFlags(Archive::kFlag2000);
    SetScriptStateVersion(writer, kScriptStateVersion);
    ASSERT_TRUE(SaveObjectGraph(proto, writer));
    // The state is filed under class index 1, the class of the object it was saved from; the slot
    // layout would not otherwise be sure to match.
    PutDataObject(kDatabaseBase69 + 40, 1, WrittenScriptDatabase(writer));

    DatabaseInterpServices services;
    InterpSetEngineServices(&services);
    const ScriptHandle h = GetOrCreateByDID(kDatabaseBase69 + 40, -1);
    ASSERT_NE(h, kNullScriptHandle);
    EXPECT_EQ(ReferenceTable::Instance().Lookup(h)->slots[0].AsInt(), 9);
    // Nothing was stored under this id, so the answer is the null handle and no empty object is
    // made up for it.
    EXPECT_EQ(GetOrCreateByDID(kDatabaseBase69 + 41, -1), kNullScriptHandle);
    ScriptDataObjectView view;
    // The program does exist in the store, so this refusal rests on the kind of object and not on
    // its absence.
    EXPECT_FALSE(services.GetScriptDataObject(program, view)) << "the program is no script data object";
}

} // namespace
