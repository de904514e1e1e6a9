/*
 * Checks the version contexts that tell serialization code which format of each tagged part a data
 * version uses, and how objects are read under them. GetVersionContext builds a context for a data
 * version and keeps it in a process-wide cache, which the tests reset before relying on its
 * content. DeserializeObject picks the context from the file's data version and lets the object
 * query it. The checked form also compares the stored DID with the requested one.
 */
#include "engine/shared/database/VersionContext.h"

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/shared/database/DIDSubstitutionTable.h"
#include "support/FakeClock.h"
#include "support/MemoryFileStore.h"

namespace {

// The array size forces exactly four characters plus the terminator at compile time.
std::uint32_t Tag(const char (&t)[5]) { return MakeVersionTag(t); }

TEST(VersionContext, buildsTheNewestValueOfEachTag)
{
    ResetVersionContextCacheForTesting();
    auto v1 = GetVersionContext(1);
    EXPECT_EQ(v1->Get(Tag("DObj")), 1u);
    EXPECT_EQ(v1->Get(Tag("BlPk")), 1u);
    EXPECT_EQ(v1->Get(Tag("Core")), 1u);
    EXPECT_EQ(v1->Get(Tag("DLSV")), 5u);
    EXPECT_EQ(v1->Get(Tag("VMVT")), 1u);
    // Version 38 is the last one with tags; 39 below gives an empty context.
    auto v38 = GetVersionContext(38);
    EXPECT_EQ(v38->Get(Tag("Core")), 2u);
    EXPECT_EQ(v38->Get(Tag("DLSV")), 10u);
    EXPECT_EQ(v38->Get(Tag("STOD")), 8u);
    EXPECT_EQ(v38->Get(Tag("REDE")), 24u);
    EXPECT_EQ(v38->Get(Tag("VMVT")), 5u);
    EXPECT_EQ(v38->Get(Tag("BlPk")), 10u);
    // The BlPk value changes between these neighbours, so an off-by-one in the version steps would
    // show.
    EXPECT_EQ(GetVersionContext(21)->Get(Tag("BlPk")), 6u);
    EXPECT_EQ(GetVersionContext(22)->Get(Tag("BlPk")), 7u);
    EXPECT_EQ(GetVersionContext(39)->PairCount(), 0u);
    // Get returns 0 for a tag that the context lacks.
    EXPECT_EQ(GetVersionContext(1000)->Get(Tag("Core")), 0u);
}

TEST(VersionContext, indexSixteenDeclaresElevenTagsAndEightDeclaresWhatSevenDoes)
{
    ResetVersionContextCacheForTesting();
    auto v16 = GetVersionContext(16);
    const struct {
        char tag[5];
        std::uint32_t version;
    } expected[] = {{"STOD", 3}, {"FLVT", 2}, {"LBDA", 6}, {"VMVT", 2}, {"DLSV", 7}, {"TLVT", 2},
                    {"MTRV", 2}, {"MDDI", 2}, {"LDVT", 2}, {"REDE", 4}, {"Core", 2}};
    for (const auto& e : expected) EXPECT_EQ(v16->Get(MakeVersionTag(e.tag)), e.version) << e.tag;
    EXPECT_EQ(v16->PairCount(), 11u + 2u) << "the eleven, DObj and BlPk";
    // A tag missing from the version's list is not filled in from elsewhere.
    EXPECT_EQ(v16->Get(Tag("ANAS")), 0u);
    auto v7 = GetVersionContext(7);
    auto v8 = GetVersionContext(8);
    EXPECT_EQ(v8->PairCount(), v7->PairCount());
    const char tags[][5] = {"Core", "DLSV", "VMVT", "LBDA", "REDE", "LDVT"};
    for (const auto& tag : tags)
        EXPECT_EQ(v8->Get(MakeVersionTag(tag)), v7->Get(MakeVersionTag(tag))) << tag;
}

TEST(VersionContext, setKeepsTheFirstValue)
{
    auto* context = new VersionContext();
    for (std::uint32_t i = 1; i <= 12; ++i) EXPECT_TRUE(context->Set(i, i * 10)); // beyond the inline pairs
    // Repeating the stored value succeeds; only a different value is refused, and the stored one
    // remains.
    EXPECT_TRUE(context->Set(3, 30));
    EXPECT_FALSE(context->Set(3, 31));
    EXPECT_EQ(context->Get(3), 30u);
    EXPECT_EQ(context->Get(12), 120u);
    context->Release();
}

TEST(VersionContext, cacheKeepsAtMostSixOnceTheClockRuns)
{
    ResetVersionContextCacheForTesting();
    // Without a running clock no time passes between uses, so all seven contexts stay.
    for (std::uint32_t v = 1; v <= 7; ++v) GetVersionContext(v);
    EXPECT_EQ(VersionContextCacheCount(), 7u); // used before the first second: kept
    ResetVersionContextCacheForTesting();
    testsupport::FakeClock fake;
    Clock::ResetForTesting();
    auto* clock = new Clock();
    clock->Start();
    Clock::Install(clock);
    // The installed clock stays in use below, so only the test's own reference is dropped here.
    clock->Release();
    fake.AdvanceSeconds(2.0);
    // Holds a reference across the loop, which requests seven more contexts while the cache may
    // keep six.
    auto held = GetVersionContext(30);
    for (std::uint32_t v = 1; v <= 7; ++v) {
        // Time has to move between requests, as contexts used in the first second are not trimmed.
        fake.AdvanceSeconds(2.0);
        GetVersionContext(v);
        EXPECT_LE(VersionContextCacheCount(), 6u);
    }
    // The trimmed context stays usable by the holder.
    EXPECT_EQ(held->Get(Tag("STOD")), 6u);
    // The clock is reset while the fake time source still exists, and the cache is then emptied
    // for later tests.
    Clock::ResetForTesting();
    ResetVersionContextCacheForTesting();
}

// Records the context value and archive flags that it sees while being read, so the tests can
// check how the archive was prepared. Its stored form is the header and one 32-bit payload.
class TestObject : public DBObject {
public:
    void Serialize(Archive& archive) override
    {
        SerializeHeader(archive);
        seenCore = archive.QueryContext(Tag("Core"));
        seenFlags = archive.GetFlags();
        archive.SerializeUInt32(payload);
    }
    std::uint32_t GetDataType() const override { return 73; }
    std::uint32_t seenCore = 0;
    std::uint32_t seenFlags = 0;
    std::uint32_t payload = 0;
};

// Clone gives the file data its own bytes, so it does not depend on the lifetime of the vector
// passed in.
DBFileData FileOf(const dbtest::Bytes& bytes, std::uint32_t version)
{
    DBFileData data;
    data.dataVersion = version;
    data.data = BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
    return data;
}

TEST(DeserializeObject, appliesTheContextOfTheDataVersion)
{
    dbtest::EnsureEngineRegistry();
    // The DID 0x28000001 followed by the payload 0x2A, which is 42.
    const dbtest::Bytes bytes = {0x01, 0x00, 0x00, 0x28, 0x2A, 0x00, 0x00, 0x00};
    auto* object = new TestObject();
    EXPECT_TRUE(DeserializeObject(*object, FileOf(bytes, 3)));
    EXPECT_EQ(object->seenCore, 2u);
    // Checks only that both bits of 0x2400 are set; other flags may be present.
    EXPECT_EQ(object->seenFlags & 0x2400u, 0x2400u);
    EXPECT_EQ(object->payload, 42u);
    // None of these versions has a context, so the read is refused although the bytes are well
    // formed.
    for (std::uint32_t version : {0u, 39u, 100u}) EXPECT_FALSE(DeserializeObject(*object, FileOf(bytes, version)));
    // Two bytes cannot hold even the 4-byte DID.
    EXPECT_FALSE(DeserializeObject(*object, FileOf({0x01, 0x00}, 3)));
    object->Release();
}

TEST(DeserializeObject, storedDIDMustBeTheRequestedOneOrItsSubstitute)
{
    dbtest::EnsureEngineRegistry();
    const dbtest::Bytes bytes = {0x01, 0x00, 0x00, 0x28, 0x2A, 0x00, 0x00, 0x00};
    auto* table = new DIDSubstitutionTable();
    // The key is the requested DID and the value is the one found in the file.
    table->Set(0x28000005, 0x28000001);
    auto* object = new TestObject();
    // No substitution table is needed when the stored DID is the requested one.
    EXPECT_TRUE(DeserializeObjectChecked(*object, FileOf(bytes, 3), 0x28000001, nullptr));
    EXPECT_FALSE(DeserializeObjectChecked(*object, FileOf(bytes, 3), 0x28000002, table));
    EXPECT_TRUE(DeserializeObjectChecked(*object, FileOf(bytes, 3), 0x28000005, table));
    // After a substituted read the object carries the requested DID, not the stored 0x28000001.
    EXPECT_EQ(object->GetDID(), 0x28000005u);
    object->Release();
    table->Release();
}

} // namespace
