/*
 * Checks a reach query request on its own, then the saved forms of the targeting objects. The
 * first tests feed hits to a request by hand, read its verdict, and pass its fields through a
 * memory archive. The later ones go through SerializePersistentValue, which works on a bare
 * pointer; the archive's mode decides whether the object is written out or the pointer is filled
 * in. Reading back depends on process-wide registrations, so the fixture files them before each
 * test and clears them afterwards. The last test writes files only when an environment variable
 * names a folder.
 */
#include "game/client/targeting/ReachQueryRequest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/interp/values/PersistentObjectValue.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"
#include "game/client/targeting/TargetFilters.h"
#include "game/client/targeting/TargetingValueTypes.h"
#include "support/Bytes.h"

using physicstest::PhysicsTestWorld;

namespace {

// Owns one reference to a heap request and gives it up with Release, not delete. Copying a holder
// would release that one reference twice, so hand on the pointer or a reference instead.
struct RequestHolder {
    ReachQueryRequest* request = new ReachQueryRequest();
    ~RequestHolder() { request->Release(); }
};

TEST(ReachQueryRequest, keepsTheNearestHitAndNotesTheTarget)
{
    RequestHolder held;
    ReachQueryRequest& request = *held.request;
    request.end = PhysicsTestWorld::Outdoor(1, 1, 50.0f, 50.0f);
    request.target = 0x70;
    EXPECT_TRUE(request.IsClear());
    // With no hit stored, the result falls back to the end position, so end has to be set before
    // this check.
    EXPECT_TRUE(request.ResultPosition().frame.origin == request.end.frame.origin);

    const Position near = PhysicsTestWorld::Outdoor(1, 1, 10.0f, 10.0f);
    const Position far = PhysicsTestWorld::Outdoor(1, 1, 20.0f, 20.0f);
    request.OnHit(0x71, 10.0f, near);
    EXPECT_FALSE(request.IsClear());
    EXPECT_TRUE(request.ResultPosition().frame.origin == near.frame.origin);
    request.OnHit(0x72, 20.0f, far); // farther: nothing changes
    request.OnHit(0x73, 10.0f, far); // equally near: not replaced
    EXPECT_TRUE(request.hit.frame.origin == near.frame.origin);
    EXPECT_EQ(10.0f, request.nearestDistance);
    // At 30 this hit lies behind the one at 10, so the stored hit stays. It still makes the
    // request clear, because reaching the target outranks an obstacle in front of it.
    request.OnHit(0x70, 30.0f, far); // the target, behind the hit
    EXPECT_TRUE(request.IsClear());
    EXPECT_TRUE(request.hit.frame.origin == near.frame.origin);

    RequestHolder other;
    other.request->OnHit(kInvalidEntityInstanceID, 5.0f, near); // an invalid id never reaches
    EXPECT_FALSE(other.request->reached);
}

TEST(ReachQueryRequest, savesItsFieldsAndRefusesABadReachedByte)
{
    RequestHolder held;
    held.request->reached = true;
    // Eight different bytes, so a swapped word or byte order would show in the comparison below.
    held.request->target = 0x0102030405060708ull;
    MemoryArchive writer;
    writer.InitForWrite();
    held.request->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice slice = writer.GetWrittenSlice();
    testsupport::Bytes written(slice.GetData(), slice.GetData() + slice.GetLength());
    // Three empty positions (a flag byte each), reached, the id low word first, the distance.
    EXPECT_BYTES_EQ(testsupport::HexBytes("00 00 01 0807060504030201 00 FFFF7F7F"), written);

    RequestHolder back;
    MemoryArchive reader(BufferSlice(written.data(), static_cast<std::uint32_t>(written.size())).Clone());
    back.request->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_TRUE(back.request->reached);
    EXPECT_EQ(0x0102030405060708ull, back.request->target);

    // Index 2 is the reached flag, after the one-byte forms of two empty positions. A 2 is neither
    // false nor true, and reading it must put the archive in error.
    written[2] = 2;
    MemoryArchive bad(BufferSlice(written.data(), static_cast<std::uint32_t>(written.size())).Clone());
    back.request->Serialize(bad);
    EXPECT_TRUE(bad.IsInError());
}

// The script values of the six types save their object by class id and read back only
// classes on the allow-list.
class TargetingValueTypes : public testing::Test {
protected:
    void SetUp() override { RegisterTargetingValueTypes(); }
    void TearDown() override
    {
        GameValueTypeContributions().ResetForTesting();
        ResetScriptPersistentClassesForTesting();
    }
};

TEST_F(TargetingValueTypes, aSavedFilterValueReadsBackAsTheSameClass)
{
    PhysicsTestWorld world; // files the entity filter classes
    // SetUp has already registered once; this second call runs now that the world has filed the
    // filter classes.
    RegisterTargetingValueTypes();
    const ValueTypeContributionList& rows = GameValueTypeContributions();
    for (std::uint32_t id : {398u, 3906u, 417u, 464u, 420u, 421u}) {
        const std::int32_t row = rows.FindRow(id);
        // This has to stop the test: a negative row would become a huge index in the cast below.
        ASSERT_GE(row, 0);
        EXPECT_TRUE(rows.IsContributed(static_cast<std::uint32_t>(row))) << id;
    }

    auto* filter = new TargetRangeFilter();
    filter->SetRange(4.0f);
    // A void pointer drops the type, so no later cast can adjust the address. It must hold exactly
    // the IUnknown pointer, the type the value is cast back to after reading.
    void* payload = static_cast<IUnknown*>(static_cast<ObjectFilter*>(filter));
    MemoryArchive writer;
    writer.InitForWrite();
    ASSERT_TRUE(SerializePersistentValue(&payload, writer));
    const BufferSlice written = writer.GetWrittenSlice();

    void* read = nullptr;
    MemoryArchive reader(written.Clone());
    ASSERT_TRUE(SerializePersistentValue(&read, reader));
    ASSERT_NE(nullptr, read);
    InterfaceHolder<ObjectFilter> asFilter;
    asFilter.QueryFromPointer(static_cast<IUnknown*>(read));
    ASSERT_TRUE(asFilter);
    EXPECT_EQ(TargetRangeFilter::ClassId, *asFilter->GetClassID());
    EXPECT_EQ(4.0f, static_cast<TargetRangeFilter*>(asFilter.Get())->range);
    // The value read back carries a reference of its own, which the test must release separately
    // from the holder's.
    static_cast<IUnknown*>(read)->Release();
    filter->Release();

    // A class off the list creates nothing.
    ResetScriptPersistentClassesForTesting();
    // The same bytes were read without trouble above. Only the emptied allow-list makes this read
    // fail, and the pointer stays null.
    void* refused = nullptr;
    MemoryArchive again(written.Clone());
    EXPECT_FALSE(SerializePersistentValue(&refused, again));
    EXPECT_EQ(nullptr, refused);
}

// Seeds for the game value fuzz target (fuzz/gamevalues/corpus): run with
// QORIN_WRITE_FUZZ_SEEDS=<corpus folder> to write the saved forms of the handle types.
TEST_F(TargetingValueTypes, writesFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QORIN_WRITE_FUZZ_SEEDS");
    if (folder == nullptr) GTEST_SKIP() << "QORIN_WRITE_FUZZ_SEEDS not set";
    PhysicsTestWorld world;
    RegisterTargetingValueTypes();
    // Takes over the caller's reference and releases it at the end, so an object must not be used
    // after it is passed in. The folder must already exist, since fopen creates only the file.
    const auto write = [&](const char* name, std::uint32_t typeId, IUnknown* object) {
        void* payload = object;
        MemoryArchive archive;
        archive.InitForWrite();
        ASSERT_TRUE(SerializePersistentValue(&payload, archive));
        const BufferSlice slice = archive.GetWrittenSlice();
        // The type id goes in front of the saved form, low byte first: 398 is 0x018E and becomes
        // 8E 01.
        std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(typeId), static_cast<std::uint8_t>(typeId >> 8)};
        bytes.insert(bytes.end(), slice.GetData(), slice.GetData() + slice.GetLength());
        std::FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        object->Release();
    };
    auto* request = new ReachQueryRequest();
    request->target = 0x70;
    write("reachqueryrequest", 398, request);
    auto* range = new TargetRangeFilter();
    range->allowedDataIDs.InsertKey(0x70000001);
    range->SetRange(5.0f);
    // Going through ObjectFilter selects the same IUnknown pointer as in the round-trip test
    // above.
    write("targetrangefilter", 3906, static_cast<ObjectFilter*>(range));
    auto* scripted = new ScriptedTargetFilter();
    scripted->requiredBits = 3;
    write("scriptedtargetfilter", 420, static_cast<ObjectFilter*>(scripted));
    auto* category = new TargetCategoryFilter();
    category->categoryMask = 6;
    write("targetcategoryfilter", 464, static_cast<ObjectFilter*>(category));
}

} // namespace
